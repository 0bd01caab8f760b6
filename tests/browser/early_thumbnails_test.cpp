// Thumbnails decoded ahead at start-up, on real files in temporary folders: what the
// sheet takes from them is what a plain decode gives, byte for byte, and only for the
// file as it is now.
#include "browser/thumbcache/early_thumbnails.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/thumbcache/thumbnail_cache.h"
#include "photofile/folder_images.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Photo-like pictures saved with the real codecs, of different shapes and formats.
struct PhotoCase {
  const char* name;
  int width, height;
  int format;
};
constexpr PhotoCase kPhotos[] = {
    {"a_wide.jpg", 640, 360, imagekit::kFormatJpeg},   {"b_tall.jpg", 300, 700, imagekit::kFormatJpeg},
    {"c_small.jpg", 60, 40, imagekit::kFormatJpeg},    {"d_picture.png", 320, 240, imagekit::kFormatPng},
    {"e_bitmap.bmp", 200, 150, imagekit::kFormatBmp},  {"f_square.jpg", 256, 256, imagekit::kFormatJpeg},
};

void WritePhotos(const std::string& folder) {
  unsigned seed = 1;
  for (const PhotoCase& photo : kPhotos) {
    const imagekit::CImage image = testing::MakePhotoLike(photo.width, photo.height, seed++);
    ASSERT_TRUE(image.Save(photofile::JoinFolderPath(folder, photo.name), photo.format)) << photo.name;
  }
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  photofile::ListFolderImages(folder, names);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> Pixels(const imagekit::CImage& image) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < image.GetHeight(); ++y) {
    pixels.insert(pixels.end(), image.Row(y), image.Row(y) + 3 * static_cast<std::size_t>(image.GetWidth()));
  }
  return pixels;
}

// What the sheet's decoding threads get for each name, with and without the early ones.
void ExpectSameAsPlain(const std::string& folder, const std::vector<std::string>& names, EarlyThumbnails* early,
                       const ThumbnailSpec& spec = ThumbnailSpec()) {
  for (const std::string& name : names) {
    PreparedThumbnail plain, taken;
    PrepareThumbnail(ThumbnailIndex(), folder, name, spec, plain);
    PrepareThumbnail(ThumbnailIndex(), folder, name, spec, taken, early);
    EXPECT_EQ(taken.ok, plain.ok) << name;
    EXPECT_EQ(taken.origin, plain.origin) << name;
    EXPECT_EQ(taken.stamp, plain.stamp) << name;
    EXPECT_EQ(taken.record, plain.record) << name;
    EXPECT_EQ(taken.thumb.GetWidth(), plain.thumb.GetWidth()) << name;
    EXPECT_EQ(taken.thumb.GetHeight(), plain.thumb.GetHeight()) << name;
    EXPECT_EQ(taken.thumb.GetJpegQuality(), plain.thumb.GetJpegQuality()) << name;
    EXPECT_EQ(Pixels(taken.thumb), Pixels(plain.thumb)) << name;
  }
}

TEST(EarlyThumbnails, TakenResultsEqualPlainDecodesAndNothingIsWritten) {
  TempFolder temp;
  WritePhotos(temp.Path());
  const std::vector<std::string> names = Listing(temp.Path());
  ASSERT_EQ(names.size(), std::size(kPhotos));
  const int quality = ThumbnailSpec().quality;
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const std::string folder = temp.Path() + "/run" + std::to_string(threads);
    fs::create_directory(folder);
    for (const std::string& name : names) fs::copy_file(temp.Path() + "/" + name, folder + "/" + name);
    EarlyThumbnails early(folder, names, quality, threads);
    early.WaitIdle();
    // Decoding ahead creates no cache file, nor anything else.
    EXPECT_EQ(FolderEntries(folder), names);
    // The records the sheet appends and the pictures it shows are the plain ones (the
    // plain decode creates the cache file the sheet appends to).
    ExpectSameAsPlain(folder, names, &early);
    EXPECT_EQ(early.Taken(), static_cast<int>(names.size()));
    // A result is taken once: the next cell of that name is decoded as usual.
    ExpectSameAsPlain(folder, {names[0]}, &early);
    EXPECT_EQ(early.Taken(), static_cast<int>(names.size()));
  }
}

TEST(EarlyThumbnails, TakenWithoutRecordAndAtOtherSizes) {
  TempFolder temp;
  WritePhotos(temp.Path());
  const std::vector<std::string> names = Listing(temp.Path());
  // The cell sizes of the other icon modes: the same resample of the same picture.
  ThumbnailSpec small;
  small.width = 80;
  small.height = 60;
  {
    EarlyThumbnails early(temp.Path(), names, small.quality, 2);
    early.WaitIdle();
    ExpectSameAsPlain(temp.Path(), names, &early, small);
    EXPECT_EQ(early.Taken(), static_cast<int>(names.size()));
  }
  // A cache file that cannot be used (a folder of that name): no record is kept, and
  // the picture keeps a plain decode's JPEG quality.
  const std::string unusable = temp.Path() + "/unusable";
  fs::create_directory(unusable);
  for (const std::string& name : names) fs::copy_file(temp.Path() + "/" + name, unusable + "/" + name);
  fs::create_directory(unusable + "/" + kThumbnailCacheName);
  {
    EarlyThumbnails early(unusable, names, small.quality, 2);
    early.WaitIdle();
    ExpectSameAsPlain(unusable, names, &early);
    EXPECT_EQ(early.Taken(), static_cast<int>(names.size()));
  }
}

TEST(EarlyThumbnails, NotTakenForAnotherFolderQualityOrAfterDrop) {
  TempFolder temp;
  WritePhotos(temp.Path());
  const std::vector<std::string> names = Listing(temp.Path());
  const int quality = ThumbnailSpec().quality;
  EarlyThumbnails early(temp.Path(), names, quality, 2);
  early.WaitIdle();
  imagekit::CImage thumb;
  std::vector<std::uint8_t> record;
  EXPECT_FALSE(early.Take(temp.Path() + "/", names[0], quality, true, thumb, record));
  EXPECT_FALSE(early.Take(temp.Path(), names[0], quality - 1, true, thumb, record));
  EXPECT_FALSE(early.Take(temp.Path(), "not_listed.jpg", quality, true, thumb, record));
  EXPECT_FALSE(thumb.IsValid());
  EXPECT_TRUE(record.empty());
  early.Drop();
  EXPECT_FALSE(early.Take(temp.Path(), names[0], quality, true, thumb, record));
  ExpectSameAsPlain(temp.Path(), names, &early);
  EXPECT_EQ(early.Taken(), 0);
}

// A file rewritten, replaced or removed after it was decoded ahead.
struct ChangeCase {
  const char* what;
  void (*change)(const std::string& path);
};
const ChangeCase kChanges[] = {
    {"rewritten in place, same time",
     [](const std::string& path) {
       struct stat before {};
       ASSERT_EQ(::stat(path.c_str(), &before), 0);
       ASSERT_TRUE(testing::MakePhotoLike(640, 360, 77).Save(path, imagekit::kFormatJpeg));
       ASSERT_TRUE(testing::SetModificationTime(path, before.st_mtime));
     }},
    {"replaced by another file",
     [](const std::string& path) {
       const std::string other = path + ".new";
       ASSERT_TRUE(testing::MakePhotoLike(200, 300, 78).Save(other, imagekit::kFormatJpeg));
       ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
     }},
    {"touched", [](const std::string& path) { ASSERT_TRUE(testing::SetModificationTime(path, 1000000000)); }},
    {"removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }},
};

TEST(EarlyThumbnails, FileChangedAfterTheEarlyDecodeIsDecodedAgain) {
  for (const ChangeCase& change : kChanges) {
    SCOPED_TRACE(change.what);
    TempFolder temp;
    WritePhotos(temp.Path());
    const std::vector<std::string> names = Listing(temp.Path());
    EarlyThumbnails early(temp.Path(), names, ThumbnailSpec().quality, 2);
    early.WaitIdle();
    change.change(temp.Path() + "/a_wide.jpg");
    ExpectSameAsPlain(temp.Path(), {"a_wide.jpg"}, &early);
    EXPECT_EQ(early.Taken(), 0);
    // The others are still taken.
    ExpectSameAsPlain(temp.Path(), {"b_tall.jpg", "d_picture.png"}, &early);
    EXPECT_EQ(early.Taken(), 2);
  }
}

TEST(EarlyThumbnails, HostileNamesAndOtherFilesAreLeftToThePlainPath) {
  TempFolder temp;
  const std::string folder = temp.Path() + "/photos";
  fs::create_directory(folder);
  WritePhotos(folder);
  // Things named like images that are not regular files, and names the cache cannot hold.
  ASSERT_EQ(::mkfifo((folder + "/pipe.jpg").c_str(), 0600), 0);
  fs::create_directory(folder + "/folder.jpg");
  fs::create_symlink(folder + "/missing.jpg", folder + "/dangling.jpg");
  fs::create_symlink(folder + "/a_wide.jpg", folder + "/link.jpg");
  fs::copy_file(folder + "/b_tall.jpg", folder + "/colon:name.jpg");
  fs::copy_file(folder + "/c_small.jpg", temp.Path() + "/outside.jpg");
  WritePhotos(temp.Path());
  std::vector<std::string> names = {"pipe.jpg", "folder.jpg", "dangling.jpg", "link.jpg", "colon:name.jpg",
                                    "../outside.jpg", "sub/x.jpg", "..", ".", "", "a_wide.jpg", "a_wide.jpg"};
  EarlyThumbnails early(folder, names, ThumbnailSpec().quality, 2);
  early.WaitIdle();  // a pipe is never opened: this returns
  imagekit::CImage thumb;
  std::vector<std::uint8_t> record;
  for (const char* name : {"pipe.jpg", "folder.jpg", "dangling.jpg", "../outside.jpg", "sub/x.jpg", "..", ""}) {
    EXPECT_FALSE(early.Take(folder, name, ThumbnailSpec().quality, true, thumb, record)) << name;
  }
  // Whatever is taken is what the plain path makes (which also decides about the ":").
  ExpectSameAsPlain(folder, {"pipe.jpg", "folder.jpg", "dangling.jpg", "link.jpg", "colon:name.jpg", "a_wide.jpg"},
                    &early);
  EXPECT_EQ(early.Taken(), 3);  // link.jpg, colon:name.jpg, a_wide.jpg (its first listing)
  EXPECT_FALSE(fs::exists(temp.Path() + "/" + kThumbnailCacheName));
}

}  // namespace
}  // namespace browser
