// Save, Save As and DoSave on real files: the format follows the extension, a JPEG keeps
// its source's camera record, the written pixels are the engine's, and a cancelled or
// failed save changes neither the file on disk nor the editor's state.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "settings/program_settings.h"
#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;
using browser::testing::ReadText;

// The full-size image with the plan run by the engine: what a save must write.
imagekit::CImage EngineFullSize(const imagekit::CImage& image, const engine::AutoImageSettings& settings,
                                const engine::AutoImagePlan& plan) {
  return EngineDisplay(image, image.GetWidth(), image.GetHeight(), settings, plan);
}

// A JPEG of the image decoded again, as the image kit writes it at the quality.
imagekit::CImage JpegRoundTrip(imagekit::CImage image, int quality) {
  image.SetJpegQuality(quality);
  std::vector<uint8_t> bytes;
  image.Encode(imagekit::kFormatJpeg, bytes);
  imagekit::CImage decoded;
  decoded.Decode(bytes.data(), bytes.size(), imagekit::kFormatJpeg);
  return decoded;
}

imagekit::CImage LoadFile(const std::string& path, int format) {
  imagekit::CImage image;
  image.Load(path, format);
  return image;
}

// The editor state a failed save must leave alone.
struct DocState {
  explicit DocState(CMorvikDoc& doc)
      : image(doc.Images().File()), current(doc.Plans().Current()), committed(doc.Plans().Committed()), undo(doc.Plans().Undo()),
        flags(doc.Flags()), path(doc.CurrentImagePath()), pathName(doc.PathName()) {}
  bool Same(CMorvikDoc& doc) const {
    return SamePixels(image, doc.Images().File()) && SamePixels(image, doc.Images().WorkProcessed()) &&
           SamePlan(current, doc.Plans().Current()) && SamePlan(committed, doc.Plans().Committed()) &&
           SamePlan(undo, doc.Plans().Undo()) && flags == doc.Flags() && path == doc.CurrentImagePath() &&
           pathName == doc.PathName();
  }
  imagekit::CImage image;
  engine::AutoImagePlan current, committed, undo;
  CMorvikFlags flags;
  std::string path, pathName;
};

TEST(Save, PngIsWrittenAtFullSizeWithoutAQualityQuestion) {
  TempFolder folder;
  const std::string path = folder / "photo.png";
  const imagekit::CImage original = MakeTinted(60, 40);
  original.Save(path, imagekit::kFormatPng);
  LoadedDoc loaded(path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnRotateClockwise();
  doc.OnTonePreset(engine::TonePreset::Sepia);
  const imagekit::CImage expected = EngineFullSize(doc.Images().File(), doc.AutoSettings(), doc.Plans().Current());

  ASSERT_TRUE(doc.OnSave());
  EXPECT_EQ(loaded.hooks.jpegQuestions, 0);
  const imagekit::CImage written = LoadFile(path, imagekit::kFormatPng);
  EXPECT_EQ(written.GetType(), imagekit::kFormatPng);
  EXPECT_TRUE(SamePixels(written, expected));
  // The saved file is now the image, unadjusted, with nothing left to undo.
  EXPECT_TRUE(SamePixels(doc.Images().File(), expected));
  EXPECT_FALSE(doc.Flags().changedSinceSave || doc.Flags().undo || doc.Flags().reset);
  EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Original);
  EXPECT_EQ(doc.Plans().Current().balance.midtone[engine::kRed], 10);
  EXPECT_EQ(doc.Plans().Current().saturation, 10);
}

// A camera photo read in place, copied into a temporary folder to be edited.
TEST(Save, JpegKeepsTheCameraRecordOfItsSource) {
  const std::string camera = std::string(TANDREL_PHOTOS_DIR) + "/plasma_Path.jpg";
  if (!fs::exists(camera)) GTEST_SKIP() << "no sample photos";
  imagekit::ExifInfo source;
  ASSERT_TRUE(imagekit::ReadExif(camera, source));
  ASSERT_FALSE(source.cameraModel.empty());

  TempFolder folder;
  const std::string path = folder / "camera.jpg";
  fs::copy_file(camera, path);
  LoadedDoc loaded(path);
  CMorvikDoc& doc = loaded.doc;
  EXPECT_EQ(doc.Images().Exif().cameraModel, source.cameraModel);
  doc.OnAutoImage();
  const imagekit::CImage expected = EngineFullSize(doc.Images().File(), doc.AutoSettings(), doc.Plans().Current());

  settings::Settings().jpegQuality = 85;
  ASSERT_TRUE(doc.OnSave());
  EXPECT_EQ(loaded.hooks.jpegQuestions, 1);
  imagekit::ExifInfo saved;
  ASSERT_TRUE(imagekit::ReadExif(path, saved));
  EXPECT_EQ(saved.cameraMake, source.cameraMake);
  EXPECT_EQ(saved.cameraModel, source.cameraModel);
  EXPECT_EQ(saved.dateTime, source.dateTime);
  EXPECT_TRUE(SamePixels(LoadFile(path, imagekit::kFormatJpeg), JpegRoundTrip(expected, 85)));

  // Save As proposes the file's name without its extension and moves the document on.
  loaded.hooks.savePath = folder / "copy.jpg";
  doc.OnTonePreset(engine::TonePreset::Grayscale);
  ASSERT_TRUE(doc.OnSaveAs());
  ASSERT_EQ(loaded.hooks.proposals.size(), 1u);
  EXPECT_EQ(loaded.hooks.proposals[0], "camera");
  EXPECT_EQ(doc.CurrentImagePath(), folder / "copy.jpg");
  EXPECT_EQ(doc.PathName(), folder / "copy.jpg");
  ASSERT_TRUE(imagekit::ReadExif(folder / "copy.jpg", saved));
  EXPECT_EQ(saved.cameraModel, source.cameraModel);
  settings::Settings().jpegQuality = 90;
}

TEST(Save, CancelledQualityQuestionWritesNothing) {
  TempFolder folder;
  const std::string path = folder / "photo.jpg";
  MakeTinted(40, 30).Save(path, imagekit::kFormatJpeg);
  const std::string bytes = ReadText(path);
  AnsweringMessages messages;
  LoadedDoc loaded(path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnRotate180();
  doc.OnTonePreset(engine::TonePreset::BlueDuotone);
  const DocState before(doc);
  loaded.hooks.jpegAnswer = false;
  EXPECT_FALSE(doc.OnSave());
  loaded.hooks.savePath = folder / "other.jpg";
  EXPECT_FALSE(doc.OnSaveAs());
  EXPECT_TRUE(before.Same(doc));
  EXPECT_EQ(ReadText(path), bytes);
  EXPECT_FALSE(fs::exists(folder / "other.jpg"));
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_TRUE(loaded.hooks.texts.empty());
}

// Runs body in a child without root's power to write anywhere; its exit code.
int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST(Save, FailedSaveKeepsTheFileAndTheEditorState) {
  TempFolder folder;
  const std::string path = folder / "photo.png";
  MakeTinted(40, 30).Save(path, imagekit::kFormatPng);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const std::string bytes = ReadText(path);
  AnsweringMessages messages;
  LoadedDoc loaded(path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnRotateAntiClockwise();
  doc.OnTonePreset(engine::TonePreset::GreenDuotone);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);

  const int code = RunUnprivileged([&] {
    const DocState before(doc);
    if (doc.OnSave()) return 1;
    if (!loaded.hooks.Saw("Cannot Save File")) return 2;
    loaded.hooks.savePath = folder / "new.png";
    if (doc.OnSaveAs()) return 3;
    return before.Same(doc) ? 0 : 4;
  });
  ::chmod(folder.Path().c_str(), 0755);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadText(path), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// Save As onto a name that cannot be replaced (a folder) fails and leaves it there.
TEST(Save, FailedSaveAsLeavesWhatIsAtTheTarget) {
  TempFolder folder;
  const std::string path = folder / "photo.png";
  MakeTinted(30, 20).Save(path, imagekit::kFormatPng);
  fs::create_directory(folder / "taken.png");
  browser::testing::WriteText(folder / "taken.png/inside", "x");
  AnsweringMessages messages;
  LoadedDoc loaded(path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnTonePreset(engine::TonePreset::Sepia);
  const DocState before(doc);
  loaded.hooks.savePath = folder / "taken.png";
  EXPECT_FALSE(doc.OnSaveAs());
  EXPECT_TRUE(loaded.hooks.Saw("Cannot Save File"));
  EXPECT_TRUE(before.Same(doc));
  EXPECT_EQ(ReadText(folder / "taken.png/inside"), "x");
}

// Save As onto an extension the editor does not write says which ones it does and writes
// nothing; ".tiff", offered by the save dialog beside ".tif", is written as TIFF.
TEST(Save, SaveAsWritesOnlyTheFormatsItNames) {
  struct Case {
    const char* name;
    int readAs;  // the format the written file is read back as; kFormatNone: refused
  };
  const Case cases[] = {
      {"copy.webp", imagekit::kFormatNone}, {"copy.gif", imagekit::kFormatNone},
      {"copy.heic", imagekit::kFormatNone}, {"COPY.WEBP", imagekit::kFormatNone},
      {"copy.tiff", imagekit::kFormatTiff}, {"copy.tif", imagekit::kFormatTiff},
      {"copy.png", imagekit::kFormatPng},   {"copy.bmp", imagekit::kFormatBmp},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder / "photo.png";
    MakeTinted(30, 20).Save(path, imagekit::kFormatPng);
    LoadedDoc loaded(path);
    CMorvikDoc& doc = loaded.doc;
    doc.OnRotateClockwise();
    const DocState before(doc);
    loaded.hooks.savePath = folder / c.name;
    if (c.readAs == imagekit::kFormatNone) {
      EXPECT_FALSE(doc.OnSaveAs()) << c.name;
      const std::string text = std::string("Cannot Save File\n\n\"") + c.name +
                               "\": Morvik writes JPEG (.jpg, .jpeg), PNG (.png), TIFF (.tif, .tiff) and BMP (.bmp) "
                               "files.";
      EXPECT_EQ(loaded.hooks.texts, std::vector<std::string>{text}) << c.name;
      EXPECT_FALSE(fs::exists(folder / c.name)) << c.name;
      EXPECT_TRUE(before.Same(doc)) << c.name;
    } else {
      EXPECT_TRUE(doc.OnSaveAs()) << c.name;
      EXPECT_TRUE(loaded.hooks.texts.empty()) << c.name;
      const imagekit::CImage written = LoadFile(folder / c.name, c.readAs);
      EXPECT_EQ(written.GetWidth(), 20) << c.name;
      EXPECT_EQ(written.GetHeight(), 30) << c.name;
      EXPECT_EQ(doc.CurrentImagePath(), folder / c.name);
    }
  }
}

// The photo-message extension is read as JPEG, so it is written as JPEG.
TEST(Save, TdvIsWrittenAsJpeg) {
  TempFolder folder;
  const std::string path = folder / "message.tdv";
  MakeTinted(30, 20).Save(path, imagekit::kFormatJpeg);
  LoadedDoc loaded(path);
  loaded.doc.OnRotateClockwise();
  ASSERT_TRUE(loaded.doc.OnSave());
  const std::string bytes = ReadText(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);
  EXPECT_EQ(loaded.doc.Images().File().GetWidth(), 20);
}

}  // namespace
}  // namespace editor::testing
