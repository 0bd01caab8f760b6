// Saving through the real file layer and loading back: exact for the lossless formats,
// atomic replacement of the target, and loading by signature when the name lies.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::MakePattern;
using kittest::SamePixels;
using kittest::TempFolder;

// Reads the whole file as bytes. A missing file gives an empty string, so a later comparison fails
// rather than throws.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is flushed and closed at the end of this statement, before the caller goes
// on.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One lossless format: its format code and the file name used inside the temporary folder.
struct LosslessCase {
  const char* name;
  int format;
  const char* file;
};

class LosslessRoundTrip : public ::testing::TestWithParam<LosslessCase> {};

// Odd widths exercise row padding (BMP pads rows to 4 bytes).
TEST_P(LosslessRoundTrip, SaveThenLoadIsExactWithResolution) {
  TempFolder folder;
  // 13 pixels of 3 bytes make 39-byte rows, so BMP pads each row by one byte. Every size saves to
  // the same path, so each later save replaces the earlier file.
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{13, 7}, std::pair{64, 33}}) {
    CImage original = MakePattern(w, h);
    // Different X and Y values catch swapped axes as well as lost resolution.
    original.SetXDpi(300);
    original.SetYDpi(150);
    const std::string path = folder.File(GetParam().file);
    ASSERT_TRUE(original.Save(path, GetParam().format)) << original.GetLastError();
    CImage loaded;
    ASSERT_TRUE(loaded.Load(path, GetParam().format)) << loaded.GetLastError();
    EXPECT_TRUE(SamePixels(original, loaded)) << w << "x" << h;
    EXPECT_EQ(loaded.GetBpp(), 24);
    EXPECT_EQ(loaded.GetType(), GetParam().format);
    EXPECT_EQ(loaded.GetXDpi(), 300);
    EXPECT_EQ(loaded.GetYDpi(), 150);
  }
  EXPECT_EQ(folder.Count(), 1u);  // the target only, no temporary file
}

INSTANTIATE_TEST_SUITE_P(Formats, LosslessRoundTrip,
                         ::testing::Values(LosslessCase{"Bmp", kFormatBmp, "a.bmp"},
                                           LosslessCase{"Png", kFormatPng, "a.png"},
                                           LosslessCase{"Tiff", kFormatTiff, "a.tif"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRoundTrip, PngKeepsAlphaExactly) {
  TempFolder folder;
  const CImage original = MakePattern(9, 5, true);
  ASSERT_TRUE(original.Save(folder.File("a.png"), kFormatPng));
  CImage loaded;
  ASSERT_TRUE(loaded.Load(folder.File("a.png"), kFormatPng));
  EXPECT_TRUE(SamePixels(original, loaded));
  EXPECT_EQ(loaded.GetBpp(), 32);
}

// A blank 200x200 image holds 120000 bytes of pixels. The encoding must stay under 12000, a tenth
// of that, which raw strips cannot reach.
TEST(SaveRoundTrip, TiffIsWrittenCompressed) {
  CImage flat;
  ASSERT_TRUE(flat.Create(200, 200));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(flat.Encode(kFormatTiff, bytes));
  EXPECT_LT(bytes.size(), 200u * 200 * 3 / 10);
}

// Users misname files; the signature decides.
TEST(SaveRoundTrip, LoadsBySignatureWhenMisnamed) {
  TempFolder folder;
  const CImage original = MakePattern(6, 4);
  // Each case writes one format under a name and format request that suggest another. The loaded
  // type must be the one actually written.
  struct Case {
    int written;
    const char* name;
    int asked;
  } cases[] = {{kFormatPng, "photo.jpg", kFormatJpeg},
               {kFormatBmp, "photo.tif", kFormatTiff},
               {kFormatTiff, "photo.png", kFormatPng}};
  for (const Case& c : cases) {
    ASSERT_TRUE(original.Save(folder.File(c.name), c.written));
    CImage loaded;
    ASSERT_TRUE(loaded.Load(folder.File(c.name), c.asked)) << c.name << ": " << loaded.GetLastError();
    EXPECT_EQ(loaded.GetType(), c.written) << c.name;
    EXPECT_TRUE(SamePixels(original, loaded)) << c.name;
  }
}

// Saves in a child process without root's power to write anywhere; true when Save succeeded.
bool SaveAsUnprivileged(const std::string& path) {
  // The fork keeps the dropped privileges in the child, so the test process keeps its own for
  // later tests.
  const pid_t child = ::fork();
  if (child == 0) {
    // Group is dropped before user because, once the user ID is not root, the group can no longer
    // be changed. Exit 2 marks a failed drop, 1 a failed Save and 0 success. _exit skips the
    // atexit handlers and stream flushes the child shares with the parent.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(MakePattern(4, 4).Save(path, kFormatBmp) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Status 2 means the child still ran as root, where directory permissions do not stop writes, so
  // the result would prove nothing.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AtomicSave, ReadOnlyFolderFailsAndKeepsOldFile) {
  TempFolder folder;
  const std::string path = folder.File("old.bmp");
  WriteAll(path, "previous contents");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // With the folder at 0555, no new entry can be created in it and nothing can be renamed into it,
  // so the save must fail.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
  EXPECT_FALSE(SaveAsUnprivileged(path));
  ::chmod(folder.Path().c_str(), 0755);
  EXPECT_EQ(ReadAll(path), "previous contents");
  EXPECT_EQ(folder.Count(), 1u);
}

// The rename step fails (the target is a folder): the temporary file must go.
TEST(AtomicSave, FailedRenameLeavesNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder.File("taken");
  // A directory takes the target name, so renaming the finished file onto it fails.
  ASSERT_TRUE(std::filesystem::create_directory(path));
  // The file inside keeps the directory non-empty.
  WriteAll(path + "/inside", "x");
  CImage image = MakePattern(4, 4);
  EXPECT_FALSE(image.Save(path, kFormatPng));
  EXPECT_FALSE(image.GetLastError().empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // A count of 1 means only the directory remains: the temporary file was deleted after the failed
  // rename.
  EXPECT_EQ(folder.Count(), 1u);
}

TEST(AtomicSave, FailingEncodeLeavesTargetUntouched) {
  TempFolder folder;
  const std::string path = folder.File("keep.png");
  WriteAll(path, "previous contents");
  const CImage empty;
  // Each of these three saves fails before anything touches the target, so its old contents and
  // the count must survive all three.
  EXPECT_FALSE(empty.Save(path, kFormatPng));         // nothing to encode
  EXPECT_FALSE(MakePattern(3, 3).Save(path, kFormatGif));  // GIF is read only
  EXPECT_FALSE(MakePattern(3, 3).Save(path, 5));           // no such format
  EXPECT_EQ(ReadAll(path), "previous contents");
  EXPECT_EQ(folder.Count(), 1u);
}

TEST(AtomicSave, ReplacesExistingFileAndKeepsItsPermissions) {
  TempFolder folder;
  const std::string path = folder.File("replace.bmp");
  WriteAll(path, "previous contents");
  // The replacement must carry over the old file's 0600 mode rather than take a fresh one.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  const CImage image = MakePattern(5, 3);
  ASSERT_TRUE(image.Save(path, kFormatBmp));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CImage loaded;
  ASSERT_TRUE(loaded.Load(path, kFormatBmp));
  EXPECT_TRUE(SamePixels(image, loaded));
  EXPECT_EQ(folder.Count(), 1u);
}

// The temporary file has a short name of its own, so any name the system allows saves
// (NAME_MAX is 255 bytes; 80 three-byte characters are 240), and none is left behind.
TEST(AtomicSave, LongestFileNamesSave) {
  TempFolder folder;
  std::string cjk;
  for (int i = 0; i < 80; ++i) cjk += "\xE5\x86\x99";  // U+5199
  // 251 bytes plus ".bmp" is exactly 255, and the 240 bytes of cjk plus ".bmp" make 244. The last
  // name has no extension, so the explicit format alone decides.
  for (const std::string& name : {std::string(251, 'n') + ".bmp", cjk + ".bmp", std::string(255, 'x')}) {
    const std::string path = folder.File(name);
    const CImage image = MakePattern(3, 2);
    ASSERT_TRUE(image.Save(path, kFormatBmp)) << name.size() << ": " << image.GetLastError();
    CImage loaded;
    ASSERT_TRUE(loaded.Load(path, kFormatBmp)) << name.size();
    EXPECT_TRUE(SamePixels(image, loaded));
    // Saving a second time goes through the replace path with the same long name.
    ASSERT_TRUE(image.Save(path, kFormatBmp)) << "replacing, " << name.size();
    EXPECT_EQ(folder.Count(), 1u) << name.size();
    // Removing the file lets the next name start from an empty folder, so its count of 1 means
    // something.
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace imagekit
