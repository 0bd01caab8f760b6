// "pv.tn" in a folder that may belong to someone else: links, pipes, devices, giant
// sparse fields and read-only folders, on real files. Whatever lies there, the user's
// own files are never written, nothing blocks, and every thumbnail is still shown.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/thumbcache/cache_records.h"
#include "photofile/folder_images.h"
#include "browser/document/doc_thumbnails.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using imagekit::CImage;
using testing::ModificationTime;
using testing::ReadText;
using testing::SetModificationTime;
using testing::TempFolder;
using testing::WriteText;

void MakePhoto(const std::string& path, int seed) {
  CImage image;
  ASSERT_TRUE(image.Create(10, 10));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 30; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(seed * 50 + x * 7 + y);
  }
  ASSERT_TRUE(image.Save(path, imagekit::kFormatJpeg)) << image.GetLastError();
}

// What a child process that opened the folder and built its sheet twice saw.
struct ChildSheet {
  bool ended = false;  // false: killed (blocked, endless, out of memory) or privileges kept
  int failed = 0;
  int cached = 0;
};

// Opens the folder and builds its sheet twice, as the browser does, in a child process:
// a blocking open or an endless read there ends with the watchdog's alarm instead of
// stopping the test run. With asUnprivileged, a root child first drops to "nobody",
// whom permission bits bind.
ChildSheet OpenFolderInChild(const std::string& folder, bool asUnprivileged = false) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);
    if (asUnprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(255);
    }
    CDabrinDoc doc;
    CheckThumbnailCache(doc, folder);
    std::vector<std::string> names;
    photofile::ListFolderImages(folder, names);
    int failed = 0, cached = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& name : names) {
        CImage target;
        ThumbnailOrigin origin = ThumbnailOrigin::kFailed;
        GetThumbnail(doc, folder, name, target, &origin);
        failed += origin == ThumbnailOrigin::kFailed;
        cached += origin == ThumbnailOrigin::kCache;
      }
    }
    CImage scanned;  // the single-record scan must not block or follow either
    if (!names.empty()) cached += ReadCachedThumbnail(scanned, folder, names[0], ImageFileStamp(folder + "/" + names[0]));
    ::_exit(failed * 16 + cached);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildSheet sheet;
  sheet.ended = WIFEXITED(status) && WEXITSTATUS(status) != 255;
  if (sheet.ended) {
    sheet.failed = WEXITSTATUS(status) / 16;
    sheet.cached = WEXITSTATUS(status) % 16;
  }
  return sheet;
}

// Makes path a file of size bytes that starts with head and has nothing (a hole) after it.
void MakeSparse(const std::string& path, const std::string& head, off_t size, const std::string& tail = "") {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(fd, size - static_cast<off_t>(tail.size())), 0);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);
}

enum class Planted { kLinkToUserFile, kDanglingLink, kNamedPipe, kLinkToDevZero, kFolder };

TEST(HostileCacheFile, AnythingButARegularFileIsLeftAloneAndNeverBlocks) {
  const struct {
    const char* what;
    Planted planted;
  } cases[] = {
      {"link to one of the user's files", Planted::kLinkToUserFile},
      {"dangling link", Planted::kDanglingLink},
      {"named pipe", Planted::kNamedPipe},
      {"link to /dev/zero", Planted::kLinkToDevZero},
      {"folder", Planted::kFolder},
  };
  // The folder's owner may also have kept the browsing user from writing in it, so that
  // nothing planted there can be removed or replaced.
  for (const bool readOnly : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (readOnly ? " in a read-only folder" : ""));
      TempFolder shared, home;
      MakePhoto(shared / "a.jpg", 1);
      MakePhoto(shared / "x\necho owned >>profile\n.jpg", 2);  // a name chosen by the folder's owner
      const std::string cache = shared / "pv.tn";
      const std::string profile = home / ".profile";
      WriteText(profile, "PATH=/usr/bin\n");
      ASSERT_TRUE(SetModificationTime(profile, 1'000'000'000));
      // The user's files are the browsing user's own: writable by the unprivileged child.
      ASSERT_EQ(::chmod(profile.c_str(), 0666), 0);
      ASSERT_EQ(::chmod(home.Path().c_str(), 0777), 0);
      switch (c.planted) {
        case Planted::kLinkToUserFile: fs::create_symlink(profile, cache); break;
        case Planted::kDanglingLink: fs::create_symlink(home / "created", cache); break;
        case Planted::kNamedPipe: ASSERT_EQ(::mkfifo(cache.c_str(), 0666), 0); break;
        case Planted::kLinkToDevZero: fs::create_symlink("/dev/zero", cache); break;
        case Planted::kFolder: fs::create_directory(cache); break;
      }
      const fs::file_type before = fs::symlink_status(cache).type();
      if (readOnly) {
        ASSERT_EQ(::chmod(shared.Path().c_str(), 0555), 0);
      }

      const ChildSheet sheet = OpenFolderInChild(shared.Path(), /*asUnprivileged=*/readOnly);
      EXPECT_TRUE(sheet.ended) << "blocked, crashed, or kept its privileges";
      EXPECT_EQ(sheet.failed, 0);  // every thumbnail shown, decoded each time
      EXPECT_EQ(sheet.cached, 0);

      EXPECT_EQ(fs::symlink_status(cache).type(), before);
      EXPECT_EQ(ReadText(profile), "PATH=/usr/bin\n");
      EXPECT_EQ(ModificationTime(profile), 1'000'000'000);
      EXPECT_FALSE(fs::exists(fs::symlink_status(home / "created")));
      if (c.planted == Planted::kFolder) {
        EXPECT_TRUE(fs::is_empty(cache));
      }
    }
  }
}

TEST(HostileCacheFile, ReadOnlyFolderDecodesEveryTime) {
  TempFolder tmp;
  MakePhoto(tmp / "a.jpg", 1);
  MakePhoto(tmp / "b.jpg", 2);
  ASSERT_EQ(::chmod(tmp.Path().c_str(), 0555), 0);
  // Root ignores permission bits: the child drops them first.
  const ChildSheet sheet = OpenFolderInChild(tmp.Path(), /*asUnprivileged=*/true);
  ASSERT_TRUE(sheet.ended) << "could not drop privileges, or blocked";
  EXPECT_EQ(sheet.failed, 0);
  EXPECT_EQ(sheet.cached, 0);
  EXPECT_FALSE(fs::exists(tmp / "pv.tn"));
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whether "nobody" can open path for reading (a child drops root's rights first).
bool ReadableByNobody(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The thumbnails show the photos: a cache the browser creates is its owner's alone,
// whatever the umask, so a user kept from a private photo cannot see it there. A cache
// found in the folder keeps the mode it has.
TEST(HostileCacheFile, NewCacheIsPrivateAndAFoundOneKeepsItsMode) {
  TempFolder tmp;
  ASSERT_EQ(::chmod(tmp.Path().c_str(), 0755), 0);  // others may look into the folder
  MakePhoto(tmp / "private.jpg", 1);
  ASSERT_EQ(::chmod((tmp / "private.jpg").c_str(), 0600), 0);
  const mode_t umaskBefore = ::umask(022);
  {
    CDabrinDoc doc;
    CheckThumbnailCache(doc, tmp.Path());
    CImage target;
    EXPECT_TRUE(GetThumbnail(doc, tmp.Path(), "private.jpg", target));
  }
  EXPECT_EQ(ModeOf(tmp / "pv.tn"), 0600u);
  EXPECT_FALSE(ReadableByNobody(tmp / "private.jpg"));
  EXPECT_FALSE(ReadableByNobody(tmp / "pv.tn"));

  // Someone made the cache readable: it is appended to and kept, mode and all.
  ASSERT_EQ(::chmod((tmp / "pv.tn").c_str(), 0644), 0);
  const auto size = fs::file_size(tmp / "pv.tn");
  MakePhoto(tmp / "b.jpg", 2);
  {
    CDabrinDoc doc;
    CheckThumbnailCache(doc, tmp.Path());
    CImage target;
    ThumbnailOrigin origin = ThumbnailOrigin::kFailed;
    EXPECT_TRUE(GetThumbnail(doc, tmp.Path(), "b.jpg", target, &origin));
    EXPECT_EQ(origin, ThumbnailOrigin::kDecoded);
  }
  EXPECT_GT(fs::file_size(tmp / "pv.tn"), size);
  EXPECT_EQ(ModeOf(tmp / "pv.tn"), 0644u);
  ::umask(umaskBefore);
}

// The reader on real sparse files of 64 MB: a field that never ends is given up after
// the longest field a writer makes, and giant record data is never allocated.
TEST(HostileCacheFile, SparseEndlessFieldsEndTheRecordEarly) {
  constexpr off_t kSize = off_t{64} << 20;
  const struct {
    const char* what;
    std::string head;
    std::uint64_t stopsBefore;
  } cases[] = {
      {"endless name", "<", 1 + kMaxNameField + 2},
      {"endless stamp", "<a.jpg:", 7 + kMaxStampField + 2},
      {"endless length", "<a.jpg:s:", 9 + kMaxLengthField + 2},
  };
  TempFolder tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSparse(tmp / "pv.tn", c.head, kSize);
    const int fd = ::open((tmp / "pv.tn").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileSource source(fd);
    CacheRecordReader reader(source);
    CacheRecordHeader header;
    EXPECT_EQ(reader.NextHeader(header), CacheStep::kCorrupt);
    EXPECT_LT(reader.Position(), c.stopsBefore);
    ThumbnailIndex index;
    EXPECT_EQ(ReadCacheIndex(source, index), 0u);
    ::close(fd);
  }

  MakeSparse(tmp / "pv.tn", "<a.jpg:s:60000000:", kSize, ">");
  const int fd = ::open((tmp / "pv.tn").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FileSource source(fd);
  CacheRecordReader reader(source);
  CacheRecordHeader header;
  ASSERT_EQ(reader.NextHeader(header), CacheStep::kRecord);
  std::vector<std::uint8_t> data;
  EXPECT_EQ(reader.ReadData(header, data), CacheStep::kCorrupt);
  EXPECT_EQ(data.capacity(), 0u);
  ::close(fd);
}

// A few gigabytes that cost the folder's owner nothing on disk.
TEST(HostileCacheFile, GiantSparseCacheFilesCostNothing) {
  constexpr off_t kSize = off_t{4} << 30;
  TempFolder tmp;
  MakePhoto(tmp / "a.jpg", 1);
  const std::string stamp = ImageFileStamp(tmp / "a.jpg");

  // "<" and then zeros: the index ends at once; the file is started afresh.
  MakeSparse(tmp / "pv.tn", "<", kSize);
  ChildSheet sheet = OpenFolderInChild(tmp.Path());
  ASSERT_TRUE(sheet.ended) << "blocked or crashed";
  EXPECT_EQ(sheet.failed, 0);
  EXPECT_EQ(sheet.cached, 2);  // decoded once, then from the new cache (sheet and scan)
  EXPECT_LT(fs::file_size(tmp / "pv.tn"), 100'000u);

  // A record of the photo whose data is almost the whole file is not read: the photo is
  // decoded and its new record appended and used.
  const std::string prefix = "<a.jpg:" + stamp + ":";
  const off_t length = kSize - static_cast<off_t>(prefix.size() + 10 + 1) - 1;  // ">" is the last byte
  ASSERT_EQ(std::to_string(length).size(), 10u);
  MakeSparse(tmp / "pv.tn", prefix + std::to_string(length) + ":", kSize, ">");
  sheet = OpenFolderInChild(tmp.Path());
  ASSERT_TRUE(sheet.ended) << "blocked or crashed";
  EXPECT_EQ(sheet.failed, 0);
  EXPECT_EQ(sheet.cached, 1);  // the second pass; the scan stops at the giant record
  EXPECT_GT(fs::file_size(tmp / "pv.tn"), static_cast<std::uintmax_t>(kSize));
}

}  // namespace
}  // namespace browser
