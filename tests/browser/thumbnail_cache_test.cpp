// The thumbnail cache "pv.tn" on real photos in temporary folders.
#include "browser/document/doc_thumbnails.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "browser/thumbcache/cache_file_pvt.h"
#include "browser/thumbcache/cache_records.h"
#include "browser/thumbcache/thumbnail_sheet.h"
#include "photofile/folder_images.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using imagekit::CImage;
using testing::ReadText;
using testing::SetModificationTime;
using testing::TempFolder;
using testing::WriteText;

// A small photo with a pattern of its own.
void MakePhoto(const std::string& path, int seed, int format = imagekit::kFormatJpeg) {
  // Each photo is 48 x 36 with three bytes per pixel, and its first and third bytes depend on the
  // seed so that no two seeds give the same picture; the casts wrap, so seed 7 at x 0 gives 280,
  // stored as 24. ASSERT_TRUE here only leaves this function, so callers go on after a failed
  // save.
  CImage image;
  ASSERT_TRUE(image.Create(48, 36));
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      row[3 * x] = static_cast<uint8_t>(seed * 40 + x * 4);
      row[3 * x + 1] = static_cast<uint8_t>(y * 6);
      row[3 * x + 2] = static_cast<uint8_t>(255 - seed * 25);
    }
  }
  ASSERT_TRUE(image.Save(path, format)) << image.GetLastError();
}

// Counts how a pass obtained each listed image's thumbnail: freshly decoded, read from pv.tn, or
// not at all.
struct Pass {
  int decoded = 0, cached = 0, failed = 0;
};

// Builds the sheet as the sheet builder does: every image in listing order.
Pass BuildSheet(CDabrinDoc& doc, const std::string& folder) {
  // The listing decides both which files are tried and their order, and so the order in which new
  // records are appended to pv.tn.
  std::vector<std::string> names;
  EXPECT_TRUE(photofile::ListFolderImages(folder, names));
  Pass pass;
  for (const auto& name : names) {
    ThumbnailOrigin origin;
    // A new target for each name, so nothing from the previous picture can make a failed call look
    // like a success.
    CImage target;  // the builder's own
    const bool ok = GetThumbnail(doc, folder, name, target, &origin);
    // The returned flag and the reported origin must agree: false exactly when the origin is
    // kFailed.
    EXPECT_EQ(ok, origin != ThumbnailOrigin::kFailed) << name;
    if (ok) {
      // A good thumbnail always has the document's current thumbnail size, whichever way it was
      // obtained.
      EXPECT_EQ(target.GetWidth(), doc.ThumbnailWidth()) << name;
      EXPECT_EQ(target.GetHeight(), doc.ThumbnailHeight()) << name;
    }
    if (origin == ThumbnailOrigin::kDecoded) ++pass.decoded;
    if (origin == ThumbnailOrigin::kCache) ++pass.cached;
    if (origin == ThumbnailOrigin::kFailed) ++pass.failed;
  }
  return pass;
}

// One record as read back from pv.tn: image name, file stamp and the stored JPEG bytes.
struct Entry {
  std::string name, stamp;
  std::vector<std::uint8_t> jpeg;
};

// Every complete record of the folder's cache file, in file order.
std::vector<Entry> Records(const std::string& folder) {
  std::vector<Entry> out;
  // A missing pv.tn gives an empty list rather than a failure, so tests can expect zero records.
  const int fd = ::open((folder + "/pv.tn").c_str(), O_RDONLY);
  if (fd < 0) return out;
  FileSource source(fd);
  CacheRecordReader reader(source);
  CacheRecordHeader h;
  std::vector<std::uint8_t> data;
  // Reading stops at the first header or data step that is not a whole record, so a cut or
  // interleaved record hides everything behind it, and the count shows the damage.
  while (reader.NextHeader(h) == CacheStep::kRecord && reader.ReadData(h, data) == CacheStep::kRecord) {
    out.push_back({h.name, h.stamp, data});
  }
  ::close(fd);
  return out;
}

// A missing or unreadable cache gives the largest uintmax_t, so it can never pass an expectation
// of size 0.
std::uintmax_t CacheSize(const std::string& folder) {
  std::error_code ec;
  const auto size = fs::file_size(folder + "/pv.tn", ec);
  return ec ? static_cast<std::uintmax_t>(-1) : size;
}

class ThumbnailCache : public ::testing::Test {
 protected:
  // Ten photos p00.jpg .. p09.jpg.
  void MakeTen() {
    // Names p00.jpg to p09.jpg with seeds 0 to 9, so each has its own pixels and its own stamp.
    for (int i = 0; i < 10; ++i) MakePhoto(tmp / ("p0" + std::to_string(i) + ".jpg"), i);
  }
  // Moves an image's modification time, which makes its records stale.
  void Touch(const std::string& name, long seconds = 2'000'000'000) {
    // The default moves the file to a fixed time away from when it was just written, so its stamp
    // no longer matches the stored record.
    ASSERT_TRUE(SetModificationTime(tmp / name, seconds));
  }
  // Declared before doc, so doc is destroyed first and the folder is removed only after the
  // document has let go of it.
  TempFolder tmp;
  CDabrinDoc doc;
};

// Of the six entries, the listing yields four images; broken.jpg is listed but fails to decode,
// notes.txt is not an image, and the directory folder.jpg is left out.
TEST_F(ThumbnailCache, NewFolderGetsEmptyCacheThenOneRecordPerImageInSheetOrder) {
  MakePhoto(tmp / "b.jpg", 1);
  MakePhoto(tmp / "A.png", 2, imagekit::kFormatPng);
  MakePhoto(tmp / "c.bmp", 3, imagekit::kFormatBmp);
  WriteText(tmp / "broken.jpg", "not a picture");
  WriteText(tmp / "notes.txt", "text");
  fs::create_directory(tmp / "folder.jpg");

  // With images present but no pv.tn, the check creates an empty file and leaves the cache marked
  // not valid.
  ASSERT_TRUE(CheckThumbnailCache(doc, tmp.Path()));
  EXPECT_FALSE(doc.CacheValid());  // it did not exist
  EXPECT_EQ(CacheSize(tmp.Path()), 0u);

  const Pass pass = BuildSheet(doc, tmp.Path());
  EXPECT_EQ(pass.decoded, 3);
  EXPECT_EQ(pass.failed, 1);
  const auto records = Records(tmp.Path());
  ASSERT_EQ(records.size(), 3u);
  // Byte order puts "A" (0x41) before "b" (0x62), and "b.jpg" before "broken.jpg" because "."
  // (0x2E) is less than "r"; the failed file leaves no record.
  const char* order[] = {"A.png", "b.jpg", "c.bmp"};  // byte-wise: "A" < "b" ("broken.jpg" failed)
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].name, order[i]);
    EXPECT_EQ(records[i].stamp, ImageFileStamp(tmp / order[i]));
    CImage stored;
    ASSERT_TRUE(stored.Decode(records[i].jpeg.data(), records[i].jpeg.size(), imagekit::kFormatJpeg));
    // The 48 x 36 source is stored fitted into 128 x 96.
    EXPECT_EQ(stored.GetWidth(), 128);
    EXPECT_EQ(stored.GetHeight(), 96);
  }
}

// Without any image the check still succeeds but writes no cache file.
TEST_F(ThumbnailCache, FolderWithoutImagesGetsNoCache) {
  WriteText(tmp / "notes.txt", "text");
  ASSERT_TRUE(CheckThumbnailCache(doc, tmp.Path()));
  EXPECT_FALSE(fs::exists(tmp / "pv.tn"));
}

TEST_F(ThumbnailCache, ReopeningDecodesNothingAndATouchedPhotoAppendsOneRecord) {
  MakeTen();
  CheckThumbnailCache(doc, tmp.Path());
  EXPECT_EQ(BuildSheet(doc, tmp.Path()).decoded, 10);
  const auto built = CacheSize(tmp.Path());

  // A second document stands for reopening the folder: it must find all ten records by itself.
  CDabrinDoc again;
  CheckThumbnailCache(again, tmp.Path());
  EXPECT_TRUE(again.CacheValid());
  const Pass warm = BuildSheet(again, tmp.Path());
  EXPECT_EQ(warm.cached, 10);
  EXPECT_EQ(warm.decoded, 0);
  EXPECT_EQ(CacheSize(tmp.Path()), built);

  Touch("p03.jpg");
  // Nine of ten records still match, more than half, so the file is kept and only p03.jpg is
  // decoded again.
  CheckThumbnailCache(again, tmp.Path());
  const Pass touched = BuildSheet(again, tmp.Path());
  EXPECT_EQ(touched.decoded, 1);
  EXPECT_EQ(touched.cached, 9);
  const auto records = Records(tmp.Path());
  ASSERT_EQ(records.size(), 11u);
  // The file is only appended to: the stale record keeps its place at index 3 and the new one
  // becomes the eleventh.
  EXPECT_EQ(records[3].name, "p03.jpg");  // the old record stays in place
  EXPECT_NE(records[3].stamp, records[10].stamp);
  EXPECT_EQ(records[10].name, "p03.jpg");
  EXPECT_EQ(records[10].stamp, ImageFileStamp(tmp / "p03.jpg"));

  // The appended record is found in the same session without decoding again.
  EXPECT_EQ(BuildSheet(again, tmp.Path()).cached, 10);
  EXPECT_EQ(Records(tmp.Path()).size(), 11u);
}

// With ten records, touching four leaves 6 of 10 matching and the file is kept; touching five
// leaves exactly half, 5 of 10, and the file is emptied.
TEST_F(ThumbnailCache, EmptiedWhenAtMostHalfTheRecordsMatch) {
  const struct {
    int touched;
    bool emptied;
  } cases[] = {{4, false}, {5, true}};
  for (const auto& c : cases) {
    // Removing pv.tn and rewriting the photos gives the second case a fresh file and fresh
    // modification times.
    fs::remove(tmp / "pv.tn");
    MakeTen();
    CheckThumbnailCache(doc, tmp.Path());
    BuildSheet(doc, tmp.Path());
    ASSERT_EQ(Records(tmp.Path()).size(), 10u);
    for (int i = 0; i < c.touched; ++i) Touch("p0" + std::to_string(i) + ".jpg");
    // Clears the flag before checking again; the check sets it valid in both cases, whether the
    // file is kept or emptied.
    doc.SetCacheValid(false);
    CheckThumbnailCache(doc, tmp.Path());
    EXPECT_TRUE(doc.CacheValid());
    EXPECT_EQ(Records(tmp.Path()).size(), c.emptied ? 0u : 10u) << c.touched << " touched";
    if (c.emptied) {
      EXPECT_EQ(CacheSize(tmp.Path()), 0u);
    }
  }
}

// A zero-length pv.tn is replaced by a new empty one on opening, shown by its old modification
// time of 1,000,000 changing, and the cache then counts as valid.
TEST_F(ThumbnailCache, EmptyCacheIsCreatedAgainOnEveryOpening) {
  MakePhoto(tmp / "a.jpg", 1);
  WriteText(tmp / "pv.tn", "");
  ASSERT_TRUE(SetModificationTime(tmp / "pv.tn", 1'000'000));
  CheckThumbnailCache(doc, tmp.Path());
  EXPECT_TRUE(doc.CacheValid());
  EXPECT_EQ(CacheSize(tmp.Path()), 0u);
  EXPECT_NE(testing::ModificationTime(tmp / "pv.tn"), 1'000'000);  // a new file
}

// The hand-written file has three records; b.jpg's declares one byte fewer than it holds, so the
// record does not end where its length says.
TEST_F(ThumbnailCache, WrongLengthEndsTheIndexAtThatRecord) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) MakePhoto(tmp / name, name[0] - 'a');
  CImage thumb;
  ASSERT_TRUE(thumb.Create(128, 96));
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(thumb.Encode(imagekit::kFormatJpeg, jpeg));
  // One record in the file's layout: "<", name, ":", stamp, ":", decimal length, ":", the bytes,
  // ">".
  auto text = [&](const std::string& name, std::size_t length) {
    return "<" + name + ":" + ImageFileStamp(tmp / name) + ":" + std::to_string(length) + ":" +
           std::string(jpeg.begin(), jpeg.end()) + ">";
  };
  WriteText(tmp / "pv.tn", text("a.jpg", jpeg.size()) + text("b.jpg", jpeg.size() - 1) + text("c.jpg", jpeg.size()));
  CheckThumbnailCache(doc, tmp.Path());
  // Indexing stops at b.jpg's record, so c.jpg's good record behind it is not indexed.
  EXPECT_EQ(doc.CacheIndex().Entries(), 1u);  // only a.jpg; c.jpg lies behind the broken record
  EXPECT_GT(CacheSize(tmp.Path()), 0u);       // 1 of 1 matches: kept
  const Pass pass = BuildSheet(doc, tmp.Path());
  EXPECT_EQ(pass.cached, 1);
  EXPECT_EQ(pass.decoded, 2);
}

// The record's name and stamp match, so it is indexed, but its five bytes do not decode; the first
// pass decodes the photo and appends a good record, which a second pass in the same document then
// uses.
TEST_F(ThumbnailCache, RecordWithUndecodablePictureIsReplaced) {
  MakePhoto(tmp / "a.jpg", 1);
  WriteText(tmp / "pv.tn", "<a.jpg:" + ImageFileStamp(tmp / "a.jpg") + ":5:xxxxx>");
  CheckThumbnailCache(doc, tmp.Path());
  ASSERT_EQ(doc.CacheIndex().Entries(), 1u);
  EXPECT_EQ(BuildSheet(doc, tmp.Path()).decoded, 1);
  EXPECT_EQ(BuildSheet(doc, tmp.Path()).cached, 1);
  CDabrinDoc again;
  CheckThumbnailCache(again, tmp.Path());
  // A fresh index still finds the good copy even though the bad record comes first, and the file
  // now holds both.
  EXPECT_EQ(BuildSheet(again, tmp.Path()).cached, 1);  // the good copy behind the bad one
  EXPECT_EQ(Records(tmp.Path()).size(), 2u);
}

// ReadOnlyFolderDecodesEveryTime is with the hostile folders (hostile_cache_test.cpp).

TEST_F(ThumbnailCache, UnwritableCacheStillShowsEveryThumbnail) {
  // A folder in the cache's place cannot be opened for writing, by root either.
  MakePhoto(tmp / "a.jpg", 1);
  MakePhoto(tmp / "b.jpg", 2);
  // Opening the cache for writing fails, so every pass decodes both photos, none fails, and the
  // directory is left in place.
  fs::create_directory(tmp / "pv.tn");
  CheckThumbnailCache(doc, tmp.Path());
  for (int round = 0; round < 2; ++round) {
    const Pass pass = BuildSheet(doc, tmp.Path());
    EXPECT_EQ(pass.decoded, 2);
    EXPECT_EQ(pass.failed, 0);
  }
  EXPECT_TRUE(fs::is_directory(tmp / "pv.tn"));
}

TEST_F(ThumbnailCache, SmallIconsShrinkTheStoredThumbnail) {
  MakePhoto(tmp / "a.jpg", 1);
  // Mode 0 gives 64 x 48 thumbnails, which BuildSheet checks, but the record in pv.tn is still 128
  // x 96.
  doc.SetThumbnailMode(0);
  CheckThumbnailCache(doc, tmp.Path());
  EXPECT_EQ(BuildSheet(doc, tmp.Path()).decoded, 1);  // checks 64 x 48
  EXPECT_EQ(BuildSheet(doc, tmp.Path()).cached, 1);
  const auto records = Records(tmp.Path());
  ASSERT_EQ(records.size(), 1u);
  CImage stored;
  ASSERT_TRUE(stored.Decode(records[0].jpeg.data(), records[0].jpeg.size(), imagekit::kFormatJpeg));
  EXPECT_EQ(stored.GetWidth(), 128);
  EXPECT_EQ(stored.GetHeight(), 96);
}

// A photo of one colour; the stored thumbnail shows it in the fitted area only, the cell's
// grey around it, and the record in pv.tn is the same picture.
TEST_F(ThumbnailCache, PhotoKeepsItsShapeCentredOnTheCellGrey) {
  // Worked fits in 128 x 96: 60 x 120 scales by 96/120 to 48 wide, so left (128 - 48) / 2 = 40 and
  // right 87; 400 x 100 scales by 128/400 to 32 high, so rows 32 to 63; 96 x 128 scales by 0.75 to
  // 72 wide, so columns 28 to 99.
  struct Case {
    const char* name;
    int format, width, height;
    int left, top, right, bottom;  // the fitted area inside 128 x 96, inclusive
    int tolerance;                 // JPEG rounds
  };
  const Case cases[] = {
      {"portrait.png", imagekit::kFormatPng, 60, 120, 40, 0, 87, 95, 0},
      {"panorama.png", imagekit::kFormatPng, 400, 100, 0, 32, 127, 63, 0},
      {"four_by_three.png", imagekit::kFormatPng, 64, 48, 0, 0, 127, 95, 0},
      {"portrait.jpg", imagekit::kFormatJpeg, 96, 128, 28, 0, 99, 95, 12},
  };
  // Bytes are compared in blue, green, red order, matching how the photo is filled below.
  const auto near = [](const uint8_t* p, SheetRgb c, int tolerance) {
    return std::abs(p[0] - c.b) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.r) <= tolerance;
  };
  const SheetRgb red{220, 30, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImage photo;
    ASSERT_TRUE(photo.Create(c.width, c.height));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        uint8_t* p = photo.Row(y) + 3 * x;
        p[0] = red.b, p[1] = red.g, p[2] = red.r;
      }
    }
    ASSERT_TRUE(photo.Save(tmp / c.name, c.format)) << photo.GetLastError();
    CImage thumb;
    ThumbnailOrigin origin;
    ASSERT_TRUE(GetThumbnail(doc, tmp.Path(), c.name, thumb, &origin));
    EXPECT_EQ(origin, ThumbnailOrigin::kDecoded);
    ASSERT_EQ(thumb.GetWidth(), 128);
    ASSERT_EQ(thumb.GetHeight(), 96);
    // Inside by one pixel is the photo; outside by one pixel is grey (edges may blend).
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 128; ++x) {
        const uint8_t* p = thumb.Row(y) + 3 * x;
        // Pixels on the fitted area's border, or one pixel outside it, are not checked, since
        // scaling may blend them.
        const bool inside = x > c.left && x < c.right && y > c.top && y < c.bottom;
        const bool outside = x < c.left - 1 || x > c.right + 1 || y < c.top - 1 || y > c.bottom + 1;
        if (inside) {
          ASSERT_TRUE(near(p, red, c.tolerance)) << x << "," << y;
        }
        if (outside) {
          ASSERT_TRUE(near(p, kSheetBackground, c.tolerance)) << x << "," << y;
        }
      }
    }
  }
  // Each record holds the fitted picture too.
  const auto records = Records(tmp.Path());
  // Each case was decoded once, so pv.tn holds one record per case.
  ASSERT_EQ(records.size(), std::size(cases));
  for (const auto& record : records) {
    CImage stored;
    ASSERT_TRUE(stored.Decode(record.jpeg.data(), record.jpeg.size(), imagekit::kFormatJpeg));
    ASSERT_EQ(stored.GetWidth(), 128);
    ASSERT_EQ(stored.GetHeight(), 96);
    // A prefix test: only names beginning with "portrait" have grey at column 2 on row 48, since
    // their fitted area starts at column 40 or 28.
    const bool portrait = record.name.rfind("portrait", 0) == 0;
    EXPECT_TRUE(near(stored.Row(48) + 3 * 2, portrait ? kSheetBackground : red, 16)) << record.name;
    EXPECT_TRUE(near(stored.Row(48) + 3 * 64, red, 16)) << record.name;
  }
}

// ":" separates a record's fields, so a name containing one is decoded on every pass and never
// written; only c.jpg's record appears.
TEST_F(ThumbnailCache, NameWithColonIsNeverCached) {
  MakePhoto(tmp / "a:b.jpg", 1);
  MakePhoto(tmp / "c.jpg", 2);
  CheckThumbnailCache(doc, tmp.Path());
  EXPECT_EQ(BuildSheet(doc, tmp.Path()).decoded, 2);
  const Pass second = BuildSheet(doc, tmp.Path());
  EXPECT_EQ(second.decoded, 1);
  EXPECT_EQ(second.cached, 1);
  const auto records = Records(tmp.Path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "c.jpg");
}

TEST_F(ThumbnailCache, WritesAtTheWorkingPhotoQualityAndKeepsTheTargets) {
  MakePhoto(tmp / "a.jpg", 1);
  MakePhoto(tmp / "b.jpg", 2);
  CheckThumbnailCache(doc, tmp.Path());
  CImage target;
  target.SetJpegQuality(55);
  {
    // The lock lives only for this block, so it is released before GetThumbnail runs.
    CDabrinDoc::PhotoLock lock(doc);
    doc.WorkingPhoto().SetJpegQuality(20);
  }
  ASSERT_TRUE(GetThumbnail(doc, tmp.Path(), "a.jpg", target));
  // The record is written at the working photo's quality, while the caller's target keeps its own
  // setting of 55.
  EXPECT_EQ(target.GetJpegQuality(), 55);
  {
    CDabrinDoc::PhotoLock lock(doc);
    doc.WorkingPhoto().SetJpegQuality(100);
  }
  ASSERT_TRUE(GetThumbnail(doc, tmp.Path(), "b.jpg", target));
  const auto records = Records(tmp.Path());
  ASSERT_EQ(records.size(), 2u);
  // The same kind of photo written at quality 20 takes fewer bytes than at 100, which shows each
  // record used the quality in force when it was written.
  EXPECT_LT(records[0].jpeg.size(), records[1].jpeg.size());  // quality 20 is smaller than 100
}

TEST_F(ThumbnailCache, ReadCachedThumbnailScansForNameAndStamp) {
  MakePhoto(tmp / "a.jpg", 1);
  CImage target;
  // With no pv.tn there is nothing to find.
  EXPECT_FALSE(ReadCachedThumbnail(target, tmp.Path(), "a.jpg", ImageFileStamp(tmp / "a.jpg")));  // no file
  CheckThumbnailCache(doc, tmp.Path());
  BuildSheet(doc, tmp.Path());
  ASSERT_TRUE(ReadCachedThumbnail(target, tmp.Path(), "a.jpg", ImageFileStamp(tmp / "a.jpg")));
  EXPECT_EQ(target.GetWidth(), 128);
  // This is the stamp of time 0 in UTC, so it cannot match a file written now; the next line shows
  // a matching stamp under another name is not enough either.
  EXPECT_FALSE(ReadCachedThumbnail(target, tmp.Path(), "a.jpg", "January01,1970,00,00,00"));
  EXPECT_FALSE(ReadCachedThumbnail(target, tmp.Path(), "b.jpg", ImageFileStamp(tmp / "a.jpg")));
}

TEST_F(ThumbnailCache, ConcurrentAppendsNeverInterleave) {
  WriteText(tmp / "pv.tn", "");
  const std::vector<std::uint8_t> data(3000, 0x5A);
  // Each writer has its own index, so only the appends to the shared file can collide; Records
  // would stop at the first interleaved record and fall short of 400.
  auto writer = [&](char tag) {
    ThumbnailIndex own;
    for (int i = 0; i < 200; ++i) {
      cachefile::AppendRecord(own, tmp.Path(), std::string(1, tag) + std::to_string(i), "s", data);
    }
  };
  std::thread first(writer, 'x'), second(writer, 'y');
  first.join();
  second.join();
  EXPECT_EQ(Records(tmp.Path()).size(), 400u);
}

TEST(ThumbnailCacheStamp, FormatFileStampUsesTheCMonthNames) {
  const char* oldTz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const std::string savedTz = oldTz ? oldTz : "";
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  // TZ is UTC here, so stamps read as full month name, two-digit day, then year, hour, minute and
  // second joined by commas.
  EXPECT_EQ(FormatFileStamp(0), "January01,1970,00,00,00");
  EXPECT_EQ(FormatFileStamp(1168005839), "January05,2007,14,03,59");
  EXPECT_EQ(FormatFileStamp(1700000000), "November14,2023,22,13,20");
  // Whatever locale the program runs in, the months stay English.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  // Hosts without this locale skip the check.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
    EXPECT_EQ(FormatFileStamp(1700000000), "November14,2023,22,13,20");
  }
  std::setlocale(LC_ALL, savedLocale.c_str());
  if (oldTz) {
    ::setenv("TZ", savedTz.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  // A missing file gets an empty stamp.
  EXPECT_EQ(ImageFileStamp("/nonexistent/file.jpg"), "");
}

// Byte order puts "B.JPG" (0x42) before the lowercase names and the UTF-8 name starting 0xC3 last;
// extensions match regardless of case, while x.txt, the directory and the pipe are left out.
TEST(FolderImages, ListsSupportedFilesInByteOrder) {
  TempFolder tmp;
  for (const char* name : {"b.jpg", "B.JPG", "a.tdv", "photojpg", "scan.TiF", "x.txt", "\xc3\xa9.png"}) {
    WriteText(tmp / name, "x");
  }
  fs::create_directory(tmp / "dir.jpg");
  // A named pipe with a .jpg name, which must not be listed as an image.
  ASSERT_EQ(::mkfifo((tmp / "pipe.jpg").c_str(), 0644), 0);
  std::vector<std::string> names;
  ASSERT_TRUE(photofile::ListFolderImages(tmp.Path(), names));
  const std::vector<std::string> expected = {"B.JPG", "a.tdv", "b.jpg", "photojpg", "scan.TiF", "\xc3\xa9.png"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(photofile::CountImagesInFolder(tmp.Path()), 6);
  // A missing folder fails rather than giving an empty list.
  EXPECT_FALSE(photofile::ListFolderImages(tmp / "missing", names));
  // Joining onto the root "/" does not double the slash.
  EXPECT_EQ(photofile::JoinFolderPath("/", "a.jpg"), "/a.jpg");
  EXPECT_EQ(photofile::JoinFolderPath("/x", "a.jpg"), "/x/a.jpg");
}

}  // namespace
}  // namespace browser
