// The browser's document and batch on HEIC, AVIF, WebP and RAW photos: loaded upright
// with their camera record, JPEG copies named <name>_tdv.jpg that carry it with
// Orientation 1, and overwrites refused with a message naming the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "browser/batch/batch_autoimage.h"
#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_notices.h"
#include "photofile/file_names.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;

// Builds a fixture's path from the TANDREL_FORMAT_FIXTURES macro, which must be defined when the
// test is compiled, plus a slash and the fixture's file name.
std::string Fixture(const std::string& name) { return std::string(TANDREL_FORMAT_FIXTURES) + "/" + name; }

struct Case {
  const char* fixture;
  const char* name;  // as copied into the folder
  const char* copy;  // the batch's copy
  // Width and height are the sizes the document must report once the photo is turned upright,
  // which need not be the sizes stored in the file.
  int width, height; // upright
};

// The AVIF case expects 160x96 and the other three expect 96x160. Each name keeps its case as
// written, such as "a.HEIC" and "c.WebP", so that extensions with mixed case are exercised.
const Case kCases[] = {
    {"photo_irot90.heic", "a.HEIC", "a_tdv.jpg", 96, 160},
    {"photo.avif", "b.avif", "b_tdv.jpg", 160, 96},
    {"photo_o6.webp", "c.WebP", "c_tdv.jpg", 96, 160},
    {"photo_o6.dng", "d.dng", "d_tdv.jpg", 96, 160},
};

TEST(PhotoFormatsDocument, LoadsUprightWithTheCameraRecord) {
  TempFolder folder;
  // Every case gets a fresh document, but all of them share one folder.
  for (const Case& c : kCases) {
    fs::copy_file(Fixture(c.fixture), folder / c.name);
    CDabrinDoc doc;
    const tandrel::Status loaded = doc.LoadPhoto(folder / c.name);
    ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.reason();
    // The lock lasts until the end of the loop body, so it covers both reads of the working photo
    // and the read of the camera record.
    CDabrinDoc::PhotoLock lock(doc);
    EXPECT_EQ(doc.WorkingPhoto().GetWidth(), c.width) << c.name;
    EXPECT_EQ(doc.WorkingPhoto().GetHeight(), c.height) << c.name;
    EXPECT_EQ(doc.ExifHolder().cameraMake, "Tandrel Test Camera") << c.name;
  }
}

TEST(PhotoFormatsDocument, BatchWritesJpegCopiesWithTheCameraRecordUpright) {
  TempFolder in, out;
  std::vector<std::string> before;
  for (const Case& c : kCases) {
    fs::copy_file(Fixture(c.fixture), in / c.name);
    before.push_back(ReadText(in / c.name));
  }
  CDabrinDoc doc;
  // The whole folder goes through one batch run. Every case must be counted and processed; a
  // failure's reason is printed only if the list turns out not to be empty.
  const BatchResult result = RunBatchAutoImage(doc, BatchItemsFromFolder(in.Path(), out.Path()));
  EXPECT_EQ(result.total, static_cast<long>(std::size(kCases)));
  EXPECT_EQ(result.processed, static_cast<long>(std::size(kCases)));
  EXPECT_TRUE(result.failures.empty()) << result.failures.front().reason;
  std::size_t i = 0;
  for (const Case& c : kCases) {
    const std::string copy = out / c.copy;
    const std::string bytes = ReadText(copy);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(imagekit::DetectFormat(data, bytes.size()), imagekit::kFormatJpeg) << c.copy;
    // The copy's pixels are already upright, so Orientation must read 1; any other value would
    // make a viewer rotate the image a second time.
    EXPECT_EQ(imagekit::ReadJpegOrientation(data, bytes.size()), 1) << c.copy;
    imagekit::CImage back;
    ASSERT_TRUE(back.Load(copy, imagekit::kFormatJpeg)) << c.copy;
    EXPECT_EQ(back.GetWidth(), c.width) << c.copy;
    EXPECT_EQ(back.GetHeight(), c.height) << c.copy;
    EXPECT_EQ(back.Exif().cameraModel, "TC-1") << c.copy;
    EXPECT_EQ(back.Exif().dateTime, "2024:06:01 10:20:30") << c.copy;
    // The source bytes are compared with the snapshot taken before the run, which proves the batch
    // wrote only the copies.
    EXPECT_EQ(ReadText(in / c.name), before[i++]) << c.name << " was changed";
  }
}

TEST(PhotoFormatsDocument, OverwriteIsRefusedNamingTheFormat) {
  TempFolder folder;
  for (const Case& c : kCases) {
    const std::string path = folder / c.name;
    fs::copy_file(Fixture(c.fixture), path);
    const std::string before = ReadText(path);
    CDabrinDoc doc;
    ASSERT_TRUE(doc.LoadPhoto(path).ok());
    imagekit::CImage photo;
    {
      CDabrinDoc::PhotoLock lock(doc);
      // Swapping takes the photo out of the document under the lock and leaves an empty image in
      // its place, so the save below works on a photo the test owns.
      std::swap(photo, doc.WorkingPhoto());
    }
    // The rotation turns the photo into a real change, so a save of it would replace the file.
    ASSERT_TRUE(photo.RotateRight());
    photofile::SaveOutcome outcome;
    const tandrel::Status saved = doc.SaveImageFile(path, path, photo, &outcome);
    EXPECT_FALSE(saved.ok()) << c.name;
    EXPECT_EQ(outcome.readOnlyFormat, photofile::ReadOnlyFormatName(path));
    // writeFailed must stay false, because the refusal comes before anything is written.
    EXPECT_FALSE(outcome.writeFailed);
    // The window's box: the message naming the file and its format.
    const std::optional<tandrel::Notice> notice = DocumentNotice(saved);
    ASSERT_TRUE(notice.has_value()) << c.name;
    EXPECT_EQ(notice->text, photofile::ReadOnlyOverwriteMessage(path));
    EXPECT_NE(notice->text.find(photofile::ReadOnlyFormatName(path)), std::string::npos);
    EXPECT_EQ(ReadText(path), before) << c.name << " was replaced";
    const auto entries = std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator());
    // Entries are counted with pointer arithmetic. The case at index i has copied i+1 fixtures, so
    // the folder must hold exactly i+1 entries; the second case, for example, expects 2.
    EXPECT_EQ(entries, &c - kCases + 1) << "a file was left behind";
  }
}

}  // namespace
}  // namespace browser
