// Start-up, Open's checks and Delete Image with its neighbour rules, on real files.
#include <sys/stat.h>

#include <filesystem>

#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

bool IsGreyCanvas(const imagekit::CImage& canvas, int width, int height) {
  if (canvas.GetWidth() != width || canvas.GetHeight() != height) return false;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < width * 3; ++i) {
      if (canvas.Row(y)[i] != 200) return false;
    }
  }
  return true;
}

TEST(StartUp, WithoutAFileOnlyOpenIsEnabled) {
  for (const std::string& path : {std::string(), std::string("/nonexistent/photo.jpg")}) {
    CMorvikDoc doc;
    doc.Layout().SetClientSize(120, 90);
    EXPECT_FALSE(doc.OpenAtStartUp(path));
    EXPECT_EQ(doc.Flags(), CMorvikFlags{});
    EXPECT_TRUE(doc.Flags().open);
    EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Blank);
    EXPECT_TRUE(doc.CurrentImagePath().empty());
    EXPECT_TRUE(IsGreyCanvas(doc.Images().Canvas(), 120, 90));
  }
}

TEST(StartUp, WithAFileTheLoadedColumnIsEnabled) {
  TempFolder folder;
  const std::string path = folder / "one.png";
  MakePhotoLike(30, 20).Save(path, imagekit::kFormatPng);
  LoadedDoc loaded(path);
  CMorvikFlags expected;
  expected.saveAs = expected.deleteImage = expected.autoImage = expected.sideBySide = true;
  expected.adjust = expected.rotate = expected.resize = expected.zoomIn = expected.zoomOut = true;
  expected.properties = expected.print = expected.printPreview = true;
  expected.autoColour = expected.autoContrast = expected.autoLevels = expected.sharpen = expected.tones = true;
  EXPECT_EQ(loaded.doc.Flags(), expected);
  EXPECT_EQ(loaded.doc.Layout().Mode(), DisplayMode::Original);
  EXPECT_TRUE(loaded.doc.Layout().OriginalShown());
  EXPECT_TRUE(SamePixels(loaded.doc.Images().File(), MakePhotoLike(30, 20)));
  EXPECT_EQ(loaded.hooks.probed, std::vector<std::string>{path});

  // A photo that carries a message enables Get Photo Message.
  loaded.hooks.messageFound = true;
  loaded.doc.LoadImageFile(path);
  EXPECT_TRUE(loaded.doc.Flags().getPhotoMessage);
}

struct OpenCase {
  const char* name;
  const char* contents;  // nullptr: not created; "fifo": a named pipe
  const char* message;   // the box shown, or "" for none
};

TEST(Open, RefusesWhatIsNoReadableImage) {
  const OpenCase cases[] = {
      {"notes.txt", "text", "Invalid File!"},
      {"noextension", "text", ""},
      {"missing.jpg", nullptr, "File Not Found"},
      {"pipe.jpg", "fifo", "File Not Found"},  // never opened for reading: it would block
      {"broken.png", "\x89PNG\r\n\x1a\n broken", "Cannot read \"broken.png\": the file is damaged or is not an image."},
  };
  for (const OpenCase& c : cases) {
    TempFolder folder;
    const std::string path = folder / c.name;
    if (c.contents != nullptr && std::string(c.contents) == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (c.contents != nullptr) {
      browser::testing::WriteText(path, c.contents);
    }
    RecordingHooks hooks;
    CMorvikDoc doc;
    doc.SetHooks(&hooks);
    hooks.openPath = path;
    doc.OnOpen();
    EXPECT_FALSE(doc.Images().File().IsValid()) << c.name;
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(hooks.texts.empty()) << c.name;
    } else {
      EXPECT_TRUE(hooks.Saw(c.message)) << c.name;
    }
  }
}

// A file that is there but does not decode is named as unreadable, and whichever way it
// was reached the document is left without an image: only Open, no photo in the title.
TEST(Open, AFileThatDoesNotDecodeLeavesNoImage) {
  enum class Way { StartUp, Open, Next };
  struct Case {
    const char* name;
    std::string contents;
  };
  TempFolder scratch;
  MakePhotoLike(64, 48).Save(scratch / "whole.jpg", imagekit::kFormatJpeg);
  const std::string whole = browser::testing::ReadText(scratch / "whole.jpg");
  const Case cases[] = {
      {"cut.jpg", whole.substr(0, whole.size() / 2)},  // a photo whose copy stopped half way
      {"empty.jpg", ""},
      {"words.jpg", "not a picture at all"},
      {"broken.png", "\x89PNG\r\n\x1a\n broken"},
  };
  for (const Case& c : cases) {
    for (Way way : {Way::StartUp, Way::Open, Way::Next}) {
      const std::string label = std::string(c.name) + " way " + std::to_string(static_cast<int>(way));
      TempFolder folder;
      const std::string good = folder / "a_good.png";  // before the broken one in name order
      MakePhotoLike(30, 20).Save(good, imagekit::kFormatPng);
      const std::string path = folder / c.name;
      browser::testing::WriteText(path, c.contents);
      RecordingHooks hooks;
      CMorvikDoc doc;
      doc.SetHooks(&hooks);
      doc.Layout().SetClientSize(120, 90);
      if (way == Way::StartUp) {
        EXPECT_TRUE(doc.OpenAtStartUp(path)) << label;  // the hand-over is used up
      } else if (way == Way::Open) {
        doc.OpenAtStartUp(good);
        hooks.openPath = path;
        doc.OnOpen();
      } else {
        doc.OpenAtStartUp(good);
        ASSERT_TRUE(doc.Flags().next) << label;
        doc.OnNextImage();
      }
      const std::string text = std::string("Cannot read \"") + c.name + "\": the file is damaged or is not an image.";
      EXPECT_EQ(hooks.texts, std::vector<std::string>{text}) << label;
      EXPECT_EQ(doc.Flags(), CMorvikFlags{}) << label;
      EXPECT_FALSE(doc.Images().File().IsValid()) << label;
      EXPECT_TRUE(doc.CurrentImagePath().empty()) << label;
      EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Blank) << label;
      EXPECT_EQ(doc.Title(), "Untitled") << label;
      EXPECT_EQ(hooks.title, "Untitled") << label;
      EXPECT_TRUE(IsGreyCanvas(doc.Images().Canvas(), 120, 90)) << label;
    }
  }
}

TEST(Open, LoadsTheImageAndEnablesTheTones) {
  TempFolder folder;
  const std::string path = folder / "open.bmp";
  MakePhotoLike(20, 10).Save(path, imagekit::kFormatBmp);
  RecordingHooks hooks;
  CMorvikDoc doc;
  doc.SetHooks(&hooks);
  hooks.openPath = path;
  doc.OnOpen();
  EXPECT_EQ(doc.CurrentImagePath(), path);
  EXPECT_TRUE(doc.Flags().tones);
  EXPECT_FALSE(doc.Flags().next || doc.Flags().previous);
  EXPECT_TRUE(SamePixels(doc.Images().File(), MakePhotoLike(20, 10)));
}

TEST(Delete, TheOnlyPhotoLeavesABlankDocument) {
  TempFolder folder;
  const std::string path = folder / "only.png";
  MakePhotoLike(30, 20).Save(path, imagekit::kFormatPng);
  LoadedDoc loaded(path, 150, 100);
  CMorvikDoc& doc = loaded.doc;
  doc.OnRotateClockwise();
  // The frame has asked "Confirm Delete?" (its question and Cancel: TestEditorFrame).
  doc.OnDeleteImage();
  EXPECT_TRUE(loaded.hooks.texts.empty());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(doc.CurrentImagePath().empty());
  EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Blank);
  CMorvikFlags blank;
  blank.changedSinceSave = true;  // cleared only by a save
  EXPECT_EQ(doc.Flags(), blank);
  EXPECT_FALSE(doc.Images().File().IsValid());
  EXPECT_TRUE(IsGreyCanvas(doc.Images().Canvas(), 150, 100));
  // The title no longer names the removed photo.
  EXPECT_EQ(loaded.hooks.title, "Untitled");
  EXPECT_EQ(doc.Title(), "Untitled");
  // Save has nothing to write now.
  EXPECT_FALSE(doc.OnSave());
}

// The next photo is taken when there is one, else the previous one (in name order).
TEST(Delete, MovesToTheNextPhotoElseThePreviousOne) {
  TempFolder folder;
  for (const char* name : {"z.png", "y.png", "x.png"}) MakePhotoLike(10, 10).Save(folder / name, imagekit::kFormatPng);
  const std::vector<std::string> listed = {folder / "x.png", folder / "y.png", folder / "z.png"};

  LoadedDoc middle(listed[1]);
  middle.doc.OnDeleteImage();
  EXPECT_EQ(middle.doc.CurrentImagePath(), listed[2]);
  EXPECT_FALSE(middle.doc.Flags().next);

  LoadedDoc last(listed[2]);
  last.doc.OnDeleteImage();
  EXPECT_EQ(last.doc.CurrentImagePath(), listed[0]);
  EXPECT_FALSE(last.doc.Flags().previous);
  EXPECT_EQ(fs::exists(listed[0]) + fs::exists(listed[1]) + fs::exists(listed[2]), 1);
}

// A name that cannot be removed (here a folder with something in it took the photo's
// place) is reported as a value, and the document goes on as after the removal.
TEST(Delete, ANameThatCannotBeRemovedIsReported) {
  TempFolder folder;
  const std::string path = folder / "taken.png";
  MakePhotoLike(30, 20).Save(path, imagekit::kFormatPng);
  LoadedDoc loaded(path, 150, 100);
  ASSERT_TRUE(fs::remove(path));
  ASSERT_TRUE(fs::create_directory(path));
  browser::testing::WriteText(folder / "taken.png/inside", "x");
  loaded.doc.OnDeleteImage();
  EXPECT_EQ(loaded.hooks.texts, std::vector<std::string>{"File cannot be removed"});
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(loaded.doc.CurrentImagePath().empty());
  EXPECT_EQ(loaded.doc.Layout().Mode(), DisplayMode::Blank);
}

}  // namespace
}  // namespace editor::testing
