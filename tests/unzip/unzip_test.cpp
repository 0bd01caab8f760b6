// UnZipToFolder: every plain entry lands inside the folder; escapes, links and special
// files are refused without stopping the rest.
#include "platform/unzip/unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/unzip/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using testzip::ZipEntry;

class UnzipTest : public ::testing::Test {
 protected:
  // Each test gets its own folder under the temp directory, made by mkdtemp, which fills in the
  // X's in place. Extraction targets root/box/out, two levels down, so Tree can show anything
  // written beside out or at root. TearDown removes the whole folder.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tandrel-unzip-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    out = root / "box" / "out";
    fs::create_directories(out);
  }
  void TearDown() override { fs::remove_all(root); }

  // The archive is always written to root/in.zip, replacing the one before. An empty build is
  // reported as a failure but is still written.
  std::string WriteZip(const std::vector<ZipEntry>& entries) {
    const std::vector<uint8_t> bytes = testzip::BuildZip(entries);
    EXPECT_FALSE(bytes.empty());
    const fs::path zip = root / "in.zip";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    std::ofstream(zip, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return zip.string();
  }

  // Gives empty text for a file that is missing.
  static std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }

  // Every path below root, relative to it.
  std::vector<std::string> Tree() const {
    // The list includes box and in.zip. The directory walk does not follow directory links by
    // default, so a planted link is listed but not entered.
    std::vector<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root))
      all.push_back(fs::relative(e.path(), root).string());
    std::sort(all.begin(), all.end());
    return all;
  }

  fs::path root, out;
};

TEST_F(UnzipTest, ExtractsFilesAndFolders) {
  // "img/deep/b.jpg" has no folder entries for its parents, so extraction must create them.
  // "empty.txt" must still exist as a file.
  const std::string zip = WriteZip({{"index.htm", "<html>hi</html>", ZipEntry::Kind::File, ""},
                                    {"pages/", "", ZipEntry::Kind::Folder, ""},
                                    {"pages/a.htm", "A", ZipEntry::Kind::File, ""},
                                    {"img/deep/b.jpg", "B", ZipEntry::Kind::File, ""},
                                    {"empty.txt", "", ZipEntry::Kind::File, ""}});
  unzip::CUnZipDLL unzipper;
  EXPECT_EQ(unzipper.UnZipToFolder(zip, out.string()), 0) << unzipper.LastError();
  EXPECT_EQ(Slurp(out / "index.htm"), "<html>hi</html>");
  EXPECT_EQ(Slurp(out / "pages/a.htm"), "A");
  EXPECT_EQ(Slurp(out / "img/deep/b.jpg"), "B");
  EXPECT_TRUE(fs::is_regular_file(out / "empty.txt"));
}

struct HostileCase {
  const char* name;
  ZipEntry entry;
};

TEST_F(UnzipTest, HostileEntriesRefusedOthersStillExtracted) {
  // Each hostile entry is placed between two plain files. UnZipToFolder returns 1 with "refused"
  // in its error, yet both neighbours are extracted. The Tree check proves nothing else was
  // written anywhere under root.
  const HostileCase cases[] = {
      {"dot-dot", {"../escaped.txt", "x", ZipEntry::Kind::File, ""}},
      {"dot-dot deep", {"a/../../escaped.txt", "x", ZipEntry::Kind::File, ""}},
      {"dot-dot at end", {"a/..", "x", ZipEntry::Kind::File, ""}},
      {"absolute",
       {(fs::temp_directory_path() / "tandrel-absolute-escape.txt").string(), "x",
        ZipEntry::Kind::File, ""}},
      {"symlink out", {"link", "", ZipEntry::Kind::Symlink, "../.."}},
      {"symlink absolute", {"abs-link", "", ZipEntry::Kind::Symlink, "/etc/passwd"}},
      {"character device", {"tty", "", ZipEntry::Kind::CharDevice, ""}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // out is emptied for each case, but in.zip is simply overwritten by the next WriteZip.
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string zip = WriteZip({{"before.txt", "1", ZipEntry::Kind::File, ""},
                                      c.entry,
                                      {"after.txt", "2", ZipEntry::Kind::File, ""}});
    unzip::CUnZipDLL unzipper;
    EXPECT_EQ(unzipper.UnZipToFolder(zip, out.string()), 1);
    EXPECT_NE(unzipper.LastError().find("refused"), std::string::npos) << unzipper.LastError();
    EXPECT_EQ(Tree(), (std::vector<std::string>{"box", "box/out", "box/out/after.txt",
                                                "box/out/before.txt", "in.zip"}));
  }
  // The absolute path lies outside root, where Tree does not look, so it is checked on its own.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "tandrel-absolute-escape.txt"));
}

TEST_F(UnzipTest, LinkThenFileThroughItCannotEscape) {
  // A classic: a link entry pointing out, then a file entry written "through" it.
  const std::string zip = WriteZip({{"web", "", ZipEntry::Kind::Symlink, "../.."},
                                    {"web/escaped.txt", "x", ZipEntry::Kind::File, ""},
                                    {"ok.txt", "fine", ZipEntry::Kind::File, ""}});
  // The link resolves from out, two levels up, to root. Because the link is refused, out/web is
  // not a symlink, nothing reaches root, and ok.txt is still extracted.
  unzip::CUnZipDLL unzipper;
  EXPECT_EQ(unzipper.UnZipToFolder(zip, out.string()), 1);
  EXPECT_FALSE(fs::exists(root / "escaped.txt"));
  EXPECT_FALSE(fs::is_symlink(out / "web"));
  EXPECT_EQ(Slurp(out / "ok.txt"), "fine");
}

TEST_F(UnzipTest, PlantedLinkInsideTheFolderIsNotFollowed) {
  // The link exists before extraction and points at root. Writing through it is refused, and the
  // call returns 1.
  fs::create_symlink(root, out / "planted");
  const std::string zip = WriteZip({{"planted/escaped.txt", "x", ZipEntry::Kind::File, ""}});
  unzip::CUnZipDLL unzipper;
  EXPECT_EQ(unzipper.UnZipToFolder(zip, out.string()), 1);
  EXPECT_FALSE(fs::exists(root / "escaped.txt"));
}

TEST_F(UnzipTest, FolderReachedThroughALinkStillWorks) {
  // Giving the target folder by a path that passes through a link is accepted. Only links met
  // inside the folder are refused.
  fs::create_symlink(out, root / "via-link");
  const std::string zip = WriteZip({{"sub/a.txt", "A", ZipEntry::Kind::File, ""}});
  unzip::CUnZipDLL unzipper;
  EXPECT_EQ(unzipper.UnZipToFolder(zip, (root / "via-link").string()), 0) << unzipper.LastError();
  EXPECT_EQ(Slurp(out / "sub/a.txt"), "A");
}

TEST_F(UnzipTest, BadInputsFailCleanly) {
  // A missing archive, a file that is not an archive and a missing target folder each return 1.
  // None of them leaves anything in out.
  unzip::CUnZipDLL unzipper;
  EXPECT_EQ(unzipper.UnZipToFolder((root / "missing.zip").string(), out.string()), 1);
  std::ofstream(root / "junk.zip") << "this is not a zip archive at all";
  EXPECT_EQ(unzipper.UnZipToFolder((root / "junk.zip").string(), out.string()), 1);
  const std::string zip = WriteZip({{"a.txt", "A", ZipEntry::Kind::File, ""}});
  EXPECT_EQ(unzipper.UnZipToFolder(zip, (root / "no-such-folder").string()), 1);
  EXPECT_TRUE(fs::is_empty(out));
}

// Archives that unpack to far more than they weigh are stopped at the limits, and every
// file and folder they wrote is removed; what was in the folder before stays.
TEST_F(UnzipTest, ArchivesPastTheLimitsAreStoppedAndRemoved) {
  // The 20 MB of zeros compress to a few kB and pass the default ratio limit of 100, so extraction
  // stops there. The 3 MB file is below the 4 MB ratio floor, so no ratio is checked and it is
  // extracted. Under the small limits, two 700 kB files make 1400 kB, which is past the 1 MB cap.
  // When a limit stops extraction, files written before it, such as index.htm, are removed as
  // well.
  const std::string zeros20M(20u << 20, '\0');
  const std::string zeros3M(3u << 20, '\0');
  const std::string zeros700k(700u << 10, '\0');
  unzip::UnzipLimits small;
  small.maxTotalBytes = 1u << 20;
  small.maxRatio = 0;  // no ratio limit
  const struct {
    const char* name;
    std::vector<ZipEntry> entries;
    unzip::UnzipLimits limits;
    const char* error;  // null: extracted
  } cases[] = {
      {"20 MB of zeros in a few kB",
       {{"index.htm", "<p/>", ZipEntry::Kind::File, ""},
        {"pages/deep/zeros.bin", zeros20M, ZipEntry::Kind::File, ""},
        {"after.htm", "x", ZipEntry::Kind::File, ""}},
       {},
       "the archive unpacks to more than 100 times its size"},
      {"under the ratio floor",
       {{"zeros.bin", zeros3M, ZipEntry::Kind::File, ""}}, {}, nullptr},
      {"total beyond the cap",
       {{"a.bin", zeros700k, ZipEntry::Kind::File, ""},
        {"sub/b.bin", zeros700k, ZipEntry::Kind::File, ""}},
       small,
       "the archive unpacks to more than 1 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    fs::create_directories(out / "kept");
    std::ofstream(out / "kept" / "old.txt") << "old";
    const std::string zip = WriteZip(c.entries);
    // The archive itself stays under 1 MiB, so each limit is reached by the unpacked sizes, not by
    // the archive's size.
    ASSERT_LT(fs::file_size(zip), 1u << 20);
    unzip::CUnZipDLL unzipper;
    // An empty {} gives the default limits.
    unzipper.SetLimits(c.limits);
    if (c.error) {
      EXPECT_EQ(unzipper.UnZipToFolder(zip, out.string()), 1);
      EXPECT_TRUE(unzipper.StoppedAtLimit());
      EXPECT_EQ(unzipper.LastError(), c.error);
      EXPECT_EQ(Tree(), (std::vector<std::string>{"box", "box/out", "box/out/kept",
                                                  "box/out/kept/old.txt", "in.zip"}));
    } else {
      EXPECT_EQ(unzipper.UnZipToFolder(zip, out.string()), 0) << unzipper.LastError();
      EXPECT_FALSE(unzipper.StoppedAtLimit());
      EXPECT_EQ(fs::file_size(out / "zeros.bin"), zeros3M.size());
    }
    EXPECT_EQ(Slurp(out / "kept" / "old.txt"), "old");
  }
}

TEST(UnzipLimits, Defaults) {
  // The defaults are 512 MiB in total, a ratio of 100, and a ratio floor of 4 MiB. A new CUnZipDLL
  // starts with these limits.
  const unzip::UnzipLimits limits;
  EXPECT_EQ(limits.maxTotalBytes, uint64_t{512} << 20);
  EXPECT_EQ(limits.maxRatio, 100u);
  EXPECT_EQ(limits.ratioFloorBytes, uint64_t{4} << 20);
  EXPECT_EQ(unzip::CUnZipDLL().Limits().maxTotalBytes, limits.maxTotalBytes);
}

TEST(IsSafeEntryPath, Table) {
  // ".." is unsafe only as a whole path part, so "..a/b.." passes. Empty paths, absolute paths,
  // "." and "./" are refused, while "./a" and "a/" are accepted.
  const struct {
    const char* path;
    bool safe;
  } cases[] = {{"a.txt", true},   {"a/b/c.htm", true}, {"./a", true},   {"a/", true},
               {"..a/b..", true}, {"", false},         {"/a", false},   {"..", false},
               {"../a", false},   {"a/../b", false},   {"a/..", false}, {".", false},
               {"./", false}};
  for (const auto& c : cases) EXPECT_EQ(unzip::IsSafeEntryPath(c.path), c.safe) << c.path;
}

}  // namespace
