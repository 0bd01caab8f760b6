// SaveImageFile on real files: format codes and extensions, the size rules, the JPEG
// quality, camera data carried from a JPEG source, and failed saves that lose nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "browser/document/dabrin_doc.h"
#include "photofile/save_image.h"
#include "settings/program_settings.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/shown_boxes.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::MakePhotoLike;
using testing::ReadText;
using testing::RecordingMessages;
using testing::Shown;
using testing::TempFolder;

// Reads the whole file and decides the format from its bytes rather than from its extension, which
// lets the table tell a JPEG from a GIF that has the same name.
int FormatOnDisk(const std::string& path) {
  const std::string bytes = ReadText(path);
  return imagekit::DetectFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// formatBefore is the document's output format before the save. written can differ from
// destination, because the BMP code renames the file.
struct FormatCase {
  const char* destination;
  int formatBefore;
  const char* written;  // the file that must appear
  int formatOnDisk;
  int formatAfter;      // the document's output format afterwards
};

// Reading the rows: jpg, png, Tif and bmp choose the output format and store it in the document.
// gif and tiff leave the document's choice in force, so they receive JPEG bytes when the format is
// kOutputOriginal. kOutputBmp swaps the last extension only, so "a.b.tiff" becomes "a.b.bmp".
const FormatCase kFormatCases[] = {
    {"out.jpg", photofile::kOutputOriginal, "out.jpg", imagekit::kFormatJpeg, photofile::kOutputJpeg},
    {"out.JPEG", photofile::kOutputBmp, "out.JPEG", imagekit::kFormatJpeg, photofile::kOutputJpeg},
    {"out.png", photofile::kOutputOriginal, "out.png", imagekit::kFormatPng, photofile::kOutputPng},
    {"out.Tif", photofile::kOutputOriginal, "out.Tif", imagekit::kFormatTiff, photofile::kOutputTiff},
    {"out.bmp", photofile::kOutputOriginal, "out.bmp", imagekit::kFormatBmp, photofile::kOutputBmpKeepName},
    // gif and tiff do not decide: the document's format is used and kept.
    {"out.gif", photofile::kOutputOriginal, "out.gif", imagekit::kFormatJpeg, photofile::kOutputOriginal},
    {"out.tiff", photofile::kOutputOriginal, "out.tiff", imagekit::kFormatJpeg, photofile::kOutputOriginal},
    {"out.tiff", photofile::kOutputPng, "out.tiff", imagekit::kFormatPng, photofile::kOutputPng},
    {"out.gif", photofile::kOutputTiff, "out.gif", imagekit::kFormatTiff, photofile::kOutputTiff},
    {"out.gif", photofile::kOutputBmpKeepName, "out.gif", imagekit::kFormatBmp, photofile::kOutputBmpKeepName},
    {"out.gif", photofile::kOutputJpeg, "out.gif", imagekit::kFormatJpeg, photofile::kOutputJpeg},
    // Code 0 writes BMP under the name with ".bmp" for its extension.
    {"out.gif", photofile::kOutputBmp, "out.bmp", imagekit::kFormatBmp, photofile::kOutputBmp},
    {"a.b.tiff", photofile::kOutputBmp, "a.b.bmp", imagekit::kFormatBmp, photofile::kOutputBmp},
};

// Each case gets its own temporary folder, which is why the count at the end can require exactly
// two entries: src.png and the one file written.
TEST(SaveImageFile, FormatCodesAndExtensions) {
  const imagekit::CImage photo = MakePhotoLike(24, 16);
  for (const FormatCase& c : kFormatCases) {
    TempFolder tmp;
    ASSERT_TRUE(photo.Save(tmp / "src.png", imagekit::kFormatPng));
    CDabrinDoc doc;
    doc.Output().outputFormat = c.formatBefore;
    imagekit::CImage image = photo;
    ASSERT_TRUE(doc.SaveImageFile(tmp / c.destination, tmp / "src.png", image)) << c.destination;
    EXPECT_EQ(FormatOnDisk(tmp / c.written), c.formatOnDisk) << c.destination << " " << c.formatBefore;
    EXPECT_EQ(doc.Output().outputFormat, c.formatAfter) << c.destination;
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 2)
        << c.destination << ": one file written, nothing left over";
  }
}

TEST(SaveImageFile, RefusesNamesWithoutExtensionOrKnownSourceSilently) {
  TempFolder tmp;
  fs::create_directory(tmp / "dir.d");
  RecordingMessages messages;
  CDabrinDoc doc;
  imagekit::CImage image = MakePhotoLike(8, 8);
  struct Case {
    std::string destination, source;
  };
  // These cases cover a destination with no extension, a source with no extension or of an unknown
  // type, and names whose only dot belongs to a folder. Each must be refused.
  const Case cases[] = {{tmp / "noext", tmp / "a.jpg"},
                        {tmp / "out.jpg", tmp / "noext"},
                        {tmp / "out.jpg", tmp / "notes.txt"},
                        {tmp / "dir.d/photo", tmp / "a.jpg"},  // the dot of a folder is no extension
                        {tmp / "out.jpg", tmp / "dir.d/photo"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(Shown(doc.SaveImageFile(c.destination, c.source, image))) << c.destination << " " << c.source;
  }
  // Although every result is passed through Shown, no box may be recorded, so these refusals stay
  // silent.
  EXPECT_TRUE(messages.boxes.empty());
  // Only dir.d may remain in the folder, because none of the refused saves created a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_empty(tmp / "dir.d"));
}

struct SizeCase {
  int mode, percent, width, height, expectedWidth, expectedHeight;
};

// Customised sizes scale each side by the square root of percent/100 and drop the fraction. At
// 50%, 800 x 0.707 gives 565.7, which becomes 565; at 200%, 50 x 1.414 gives 70.7, which becomes
// 70. The preset modes reduce to a pixel budget while keeping the aspect ratio: Medium's 591x443
// comes to 261,813 pixels.
const SizeCase kSizeCases[] = {
    {photofile::kSizeCustomised, 50, 1000, 800, 707, 565},     // each side x 0.707
    {photofile::kSizeCustomised, 100, 1000, 800, 1000, 800},
    {photofile::kSizeCustomised, 200, 100, 50, 141, 70},
    {photofile::kSizeCustomised, 1, 10, 10, 1, 1},
    {photofile::kSizeCustomised, 1, 1, 1, 1, 1},              // never below one pixel
    {photofile::kSizeHigh, 100, 3200, 2400, 800, 600},        // 7.7 megapixels -> 480,000 pixels
    {photofile::kSizeHigh, 100, 640, 480, 640, 480},          // already small enough
    {photofile::kSizeLow, 100, 1600, 1200, 320, 240},         // 76,800
    {photofile::kSizeMedium, 100, 1600, 1200, 591, 443},      // about 262,144
    {photofile::kSizeOriginal, 50, 1000, 800, 1000, 800},
    {7, 50, 1000, 800, 1000, 800},                 // above 4: unchanged
};

TEST(SaveImageFile, SizeRules) {
  for (const SizeCase& c : kSizeCases) {
    photofile::OutputOptions options;
    options.sizeMode = c.mode;
    options.sizePercent = c.percent;
    int w = 0, h = 0;
    // OutputSize writes its result into w and h. They start at zero, so a call that left them
    // untouched would fail every case.
    photofile::OutputSize(options, c.width, c.height, w, h);
    EXPECT_EQ(w, c.expectedWidth) << c.mode << " " << c.percent << " " << c.width;
    EXPECT_EQ(h, c.expectedHeight) << c.mode << " " << c.percent << " " << c.width;
  }
}

TEST(SaveImageFile, WritesAtTheRuleSizeWithTheQualitySetting) {
  TempFolder tmp;
  const imagekit::CImage photo = MakePhotoLike(1600, 1200);
  ASSERT_TRUE(photo.Save(tmp / "src.png", imagekit::kFormatPng));
  CDabrinDoc doc;
  // kSizeHigh shrinks the 1600x1200 source to 800x600, the same result as the 3200x2400 row of the
  // table.
  doc.Output().sizeMode = photofile::kSizeHigh;
  imagekit::CImage image = photo;
  ASSERT_TRUE(doc.SaveImageFile(tmp / "high.jpg", tmp / "src.png", image));
  imagekit::CImage back;
  ASSERT_TRUE(back.Load(tmp / "high.jpg", imagekit::kFormatJpeg));
  EXPECT_EQ(back.GetWidth(), 800);
  EXPECT_EQ(back.GetHeight(), 600);

  // jpegQuality is a setting shared by the whole process. The old value is saved here and put back
  // once both saves are done, so later tests see it unchanged.
  const int saved = settings::Settings().jpegQuality;
  doc.Output().sizeMode = photofile::kSizeOriginal;
  settings::Settings().jpegQuality = 20;
  image = photo;
  ASSERT_TRUE(doc.SaveImageFile(tmp / "q20.jpg", tmp / "src.png", image));
  settings::Settings().jpegQuality = 95;
  image = photo;
  ASSERT_TRUE(doc.SaveImageFile(tmp / "q95.jpg", tmp / "src.png", image));
  settings::Settings().jpegQuality = saved;
  // At quality 20 the file must be less than half the size of the one at 95, which shows the
  // setting reaches the encoder.
  EXPECT_LT(fs::file_size(tmp / "q20.jpg") * 2, fs::file_size(tmp / "q95.jpg"));
}

TEST(SaveImageFile, CarriesTheCameraRecordOfAJpegSource) {
  TempFolder tmp;
  ASSERT_TRUE(testing::WriteJpegWithExif(tmp / "camera.jpg", MakePhotoLike(32, 24), "Maker", "Model 7"));
  ASSERT_TRUE(MakePhotoLike(32, 24).Save(tmp / "plain.png", imagekit::kFormatPng));
  CDabrinDoc doc;
  struct Case {
    const char* destination;
    const char* source;
    int format;
    bool carried;
  };
  // The camera record is carried only when the source is a JPEG that has one and the output is
  // JPEG. b.gif receives JPEG bytes under kOutputOriginal, as in the format table. e.png is
  // written as PNG and loses the record, and d.jpg comes from a PNG source that has none.
  const Case cases[] = {
      {"a.jpg", "camera.jpg", photofile::kOutputOriginal, true},
      {"b.gif", "camera.jpg", photofile::kOutputOriginal, true},  // format 2 carries them too
      {"c.gif", "camera.jpg", photofile::kOutputJpeg, true},
      {"d.jpg", "plain.png", photofile::kOutputOriginal, false},
      {"e.png", "camera.jpg", photofile::kOutputOriginal, false},
  };
  for (const Case& c : cases) {
    doc.Output().outputFormat = c.format;
    imagekit::CImage image = MakePhotoLike(32, 24);
    ASSERT_TRUE(doc.SaveImageFile(tmp / c.destination, tmp / c.source, image)) << c.destination;
    imagekit::ExifInfo exif;
    imagekit::ReadExif(tmp / c.destination, exif);
    EXPECT_EQ(exif.cameraModel, c.carried ? "Model 7" : "") << c.destination;
  }
  // Overwriting the source itself (a rotation or resize over the photo) keeps them.
  imagekit::CImage image = MakePhotoLike(16, 16);
  // Here destination and source are the same file, so the record and the comment must be read back
  // before the file is replaced.
  ASSERT_TRUE(doc.SaveImageFile(tmp / "camera.jpg", tmp / "camera.jpg", image));
  imagekit::ExifInfo exif;
  ASSERT_TRUE(imagekit::ReadExif(tmp / "camera.jpg", exif));
  EXPECT_EQ(exif.cameraMake, "Maker");
  std::vector<imagekit::JpegSection> sections;
  ASSERT_TRUE(imagekit::ReadJpegSections(tmp / "camera.jpg", sections));
  bool comment = false;
  // 0xFE is the JPEG comment marker. The test finds the comment segment that WriteJpegWithExif
  // wrote, which shows the save keeps it as well as the camera record.
  for (const auto& s : sections) comment |= s.marker == 0xFE;
  EXPECT_TRUE(comment);
}

// Lowers the largest file this process may write, so every write of a photo fails
// (also for root, whom folder permissions do not stop).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // With SIGXFSZ ignored, a write past the limit fails with an error the save can report.
    // Otherwise the signal would end the whole test process.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Only the soft limit is lowered; the hard limit stays as it was, so the destructor can raise
    // the soft limit back.
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  // Holds the limits read in the constructor, which the destructor restores.
  rlimit saved_{};
};

TEST(SaveImageFile, FailedSaveLeavesTheOldFileIntact) {
  TempFolder tmp;
  ASSERT_TRUE(testing::WriteJpegWithExif(tmp / "photo.jpg", MakePhotoLike(64, 48), "Maker", "Model 7"));
  const std::string before = ReadText(tmp / "photo.jpg");
  RecordingMessages messages;
  CDabrinDoc doc;
  imagekit::CImage image = MakePhotoLike(400, 300, 7);
  photofile::SaveOutcome outcome;
  tandrel::Status saved;
  {
    // The limit lasts only as long as this block, so the reads and checks that follow run without
    // it.
    FileSizeLimit limit(1024);
    saved = Shown(doc.SaveImageFile(tmp / "photo.jpg", tmp / "photo.jpg", image, &outcome));
    EXPECT_FALSE(saved);
  }
  // The old photo must come back byte for byte, and the folder may hold only photo.jpg. Together
  // these show the failed write never touched the original and left no partial file behind.
  EXPECT_EQ(ReadText(tmp / "photo.jpg"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1) << "temporary left";
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Cannot Save File");
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_EQ(messages.boxes[0].icon, tandrel::MessageIcon::Stop);
  EXPECT_TRUE(outcome.writeFailed);
  EXPECT_FALSE(outcome.error.empty());
  // The status's reason and the outcome's error must be the same text, so the box and a caller
  // using the outcome report the same failure.
  EXPECT_EQ(saved.reason(), outcome.error);

  // A missing destination folder fails the same way and writes nothing.
  EXPECT_FALSE(Shown(doc.SaveImageFile(tmp / "gone/out.jpg", tmp / "photo.jpg", image)));
  // The second failure adds exactly one more box, so each failed save shows one box.
  EXPECT_EQ(messages.boxes.size(), 2u);
}

}  // namespace
// The photo-file layer only says what went wrong; showing it is the caller's (the
// browser's windows show the box above, the editor reports it to its frame).
TEST(SaveImageFile, AWriteFailureIsAValueAndShowsNoBox) {
  TempFolder tmp;
  ASSERT_TRUE(MakePhotoLike(32, 24).Save(tmp / "src.png", imagekit::kFormatPng));
  RecordingMessages messages;
  const struct {
    const char* destination;
    bool writeFailed;
  } cases[] = {{"gone/out.jpg", true}, {"out", false}};
  for (const auto& c : cases) {
    imagekit::CImage image = MakePhotoLike(32, 24);
    photofile::OutputOptions options;
    photofile::SaveOutcome outcome;
    EXPECT_FALSE(photofile::SaveImageFile(tmp / c.destination, tmp / "src.png", image, options, 90, &outcome))
        << c.destination;
    EXPECT_EQ(outcome.writeFailed, c.writeFailed) << c.destination;
    EXPECT_FALSE(outcome.error.empty()) << c.destination;
  }
  // Both saves fail, yet no box is recorded: this layer reports failures only through its return
  // value and the outcome.
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace browser
