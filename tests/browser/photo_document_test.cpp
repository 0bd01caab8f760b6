// The photo document on real files: listing and sorting a folder, the view's part of
// opening it, loading photos with their camera record, and DoSave.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "settings/program_settings.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/shown_boxes.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::MakePhotoLike;
using testing::RecordingMessages;
using testing::Shown;
using testing::TempFolder;
using testing::WriteText;

// Records the order in which the document calls on the view and the frame.
class TraceHooks : public CDabrinDocHooks {
 public:
  // Each hook appends a label here, so a test compares the whole sequence of document calls with
  // one expected vector.
  std::vector<std::string> calls;
  // What SheetBuilderRunning reports; StopSheetBuilder clears it, and a test that starts with it
  // false expects no "stop" in the order.
  bool running = true;
  // When true, the expected order of an open has no "prepare".
  bool justPrepared = false;
  std::string promptAnswer;  // empty: cancel
  // The path the document offered the prompt; it stays empty when DoSave needed no prompt, which
  // the save test checks.
  std::string promptSeen;

  void BeginWaitCursor() override { calls.push_back("wait"); }
  void EndWaitCursor() override { calls.push_back("end wait"); }
  void SetTitle(const std::string& title) override { calls.push_back("title " + title); }
  bool SheetBuilderRunning() override { return running; }
  // Records the stop and clears running, so a later SheetBuilderRunning call sees the builder
  // stopped; it always reports success.
  bool StopSheetBuilder() override {
    calls.push_back("stop");
    running = false;
    return true;
  }
  void StartSheetBuilder() override { calls.push_back("start"); }
  bool SheetJustPrepared() override { return justPrepared; }
  void PrepareSheet(const std::string&) override { calls.push_back("prepare"); }
  void ShowThumbnails() override { calls.push_back("thumbnails"); }
  void SetFolderOpenedFlags() override { calls.push_back("flags"); }
  void RecalcLayout() override { calls.push_back("layout"); }
  // Records the offered path and expects a JPEG type; an empty promptAnswer returns false,
  // otherwise the answer replaces the path and the save goes on.
  bool PromptSaveImageFile(std::string& path, int& type) override {
    promptSeen = path;
    EXPECT_EQ(type, imagekit::kFormatJpeg);
    if (promptAnswer.empty()) return false;
    path = promptAnswer;
    return true;
  }
  void AddToRecentFiles(const std::string& path) override { calls.push_back("recent " + path); }
};

// Byte-wise order puts '.' (0x2E) before 'B' (0x42) before '_' (0x5F) before 'a' (0x61), which
// gives the expected list; extensions match in any case, while "readme" and "archive.jpg.txt" are
// left out.
TEST(OpenFolder, ListsSupportedNamesSortedByteWise) {
  TempFolder tmp;
  for (const char* name : {"scan.TiF", "holiday.JPEG", "notes.tdv", "archive.jpg.txt", "photojpg", "b.jpg", "B.jpg",
                           "_x.png", "a.gif", "readme", ".hidden.bmp"}) {
    WriteText(tmp / name, "x");
  }
  // A folder whose name ends in ".jpg" is not listed as a photo.
  fs::create_directory(tmp / "folder.jpg");
  CDabrinDoc doc;
  // A stale selection and a set plan flag: opening a folder must clear the selection and reset the
  // flag.
  doc.Selection() = {"/old/selected.jpg"};
  doc.Plan().runAutoLevels = true;
  TraceHooks hooks;
  doc.SetHooks(&hooks);

  EXPECT_TRUE(doc.OpenFolder(tmp.Path()));
  const std::vector<std::string> expected{".hidden.bmp", "B.jpg", "_x.png", "a.gif", "b.jpg",
                                          "holiday.JPEG", "notes.tdv", "photojpg", "scan.TiF"};
  EXPECT_EQ(doc.FileNames(), expected);
  EXPECT_TRUE(doc.Selection().empty());
  EXPECT_EQ(doc.CurrentFolder(), tmp.Path());
  EXPECT_EQ(settings::Settings().directory, tmp.Path());
  EXPECT_FALSE(doc.Plan().runAutoLevels);
  // Counting the folder gives the same 9 names the listing kept.
  EXPECT_EQ(CDabrinDoc::CountImagesInFolder(tmp.Path()), 9);
  EXPECT_TRUE(fs::exists(tmp / "pv.tn"));  // the cache check created it
  // The wait cursor wraps everything; the running builder is stopped before the thumbnails are
  // shown and the sheet is prepared, and it is started again only after that.
  const std::vector<std::string> order{"wait",    "title " + tmp.Path(), "stop",   "thumbnails", "prepare",
                                       "start",   "flags",               "layout", "end wait"};
  EXPECT_EQ(hooks.calls, order);
}

// A folder with no images creates no "pv.tn"; with the builder not running there is no "stop", and
// with the sheet already prepared there is no "prepare".
TEST(OpenFolder, EmptyOrMissingFolderOpensWithNoFiles) {
  TempFolder tmp;
  WriteText(tmp / "notes.txt", "x");
  CDabrinDoc doc;
  doc.FileNames() = {"stale.jpg"};
  TraceHooks hooks;
  hooks.running = false;
  hooks.justPrepared = true;  // the view's first update prepared the sheet already
  doc.SetHooks(&hooks);
  EXPECT_TRUE(doc.OpenFolder(tmp.Path()));
  EXPECT_TRUE(doc.FileNames().empty());
  EXPECT_FALSE(fs::exists(tmp / "pv.tn"));
  const std::vector<std::string> order{"wait", "title " + tmp.Path(), "thumbnails", "start", "flags", "layout",
                                       "end wait"};
  EXPECT_EQ(hooks.calls, order);
  // A missing folder also opens successfully, with no names.
  EXPECT_TRUE(doc.OpenFolder(tmp / "missing"));
  EXPECT_TRUE(doc.FileNames().empty());
}

TEST(OpenFolder, SortFileNamesSortsOnlyTheRange) {
  CDabrinDoc doc;
  doc.FileNames() = {"d", "c", "b", "a"};
  // Sorts indices 1 through 2 inclusive: {"c","b"} becomes {"b","c"}, while "d" and "a" at the
  // ends stay put.
  doc.SortFileNames(1, 2);
  EXPECT_EQ(doc.FileNames(), (std::vector<std::string>{"d", "b", "c", "a"}));
  // -5 becomes 0 and 99 becomes 3, so the whole list is sorted.
  doc.SortFileNames(-5, 99);  // clamped to the list
  EXPECT_EQ(doc.FileNames(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(LoadPhoto, DecodesAtFullSizeWithTheCameraRecord) {
  TempFolder tmp;
  ASSERT_TRUE(testing::WriteJpegWithExif(tmp / "camera.jpg", MakePhotoLike(64, 48), "Maker", "Model 7"));
  // The same JPEG bytes under the ".tdv" name must load with their camera record too.
  fs::copy_file(tmp / "camera.jpg", tmp / "message.tdv");
  CDabrinDoc doc;
  for (const char* name : {"camera.jpg", "message.tdv"}) {
    // The holder is cleared each turn, so a record left by the previous load cannot pass the
    // checks.
    doc.ExifHolder() = {};
    ASSERT_TRUE(doc.LoadPhoto(tmp / name)) << name;
    {
      // The working photo is read only while the document's lock is held.
      CDabrinDoc::PhotoLock lock(doc);
      EXPECT_EQ(doc.WorkingPhoto().GetWidth(), 64);
      EXPECT_EQ(doc.WorkingPhoto().GetBpp(), 24);
    }
    EXPECT_TRUE(doc.ExifHolder().isExif) << name;
    EXPECT_EQ(doc.ExifHolder().cameraModel, "Model 7") << name;
  }
  // ReadExif alone fills the holder as well.
  doc.ExifHolder() = {};
  doc.ReadExif(tmp / "camera.jpg");
  EXPECT_EQ(doc.ExifHolder().cameraMake, "Maker");
}

TEST(LoadPhoto, FailuresAndTheirMessages) {
  TempFolder tmp;
  WriteText(tmp / "broken.jpg", "not a picture");
  ASSERT_TRUE(MakePhotoLike(8, 8).Save(tmp / "plain.png", imagekit::kFormatPng));
  RecordingMessages messages;
  CDabrinDoc doc;
  ASSERT_TRUE(doc.LoadPhoto(tmp / "plain.png"));

  // Only a status wrapped in Shown reaches the recorded boxes; the document shows none itself.
  const tandrel::Status broken = Shown(doc.LoadPhoto(tmp / "broken.jpg"));
  EXPECT_FALSE(broken);
  {
    CDabrinDoc::PhotoLock lock(doc);
    EXPECT_FALSE(doc.WorkingPhoto().IsValid());  // the old photo is gone, not kept
  }
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "File Not Found");
  EXPECT_FALSE(broken.reason().empty());

  // Names without a known image extension fail silently.
  for (const char* name : {"notes.txt", "noext", "missing."}) {
    // These names are refused, and a refusal has no box, so the count stays at 1.
    EXPECT_FALSE(Shown(doc.LoadPhoto(tmp / name))) << name;
  }
  EXPECT_EQ(messages.boxes.size(), 1u);
  // A missing file of a known type is "File Not Found".
  EXPECT_FALSE(Shown(doc.LoadPhoto(tmp / "gone.png")));
  EXPECT_EQ(messages.boxes.size(), 2u);
}

// What a load or save returns names the file and says why; the windows' box follows from
// the kind alone.
TEST(LoadPhoto, LoadsAndSavesReturnWhatWentWrongAsValues) {
  TempFolder tmp;
  WriteText(tmp / "broken.jpg", "not a picture");
  ASSERT_TRUE(MakePhotoLike(8, 8).Save(tmp / "plain.png", imagekit::kFormatPng));
  RecordingMessages messages;
  CDabrinDoc doc;
  imagekit::CImage image = MakePhotoLike(8, 8);
  const struct {
    const char* what;
    std::function<tandrel::Status()> run;
    tandrel::StatusCode code;
    std::string file;
    std::string reason;  // empty: any text but none
  } cases[] = {
      {"undecodable photo", [&] { return doc.LoadPhoto(tmp / "broken.jpg"); }, tandrel::StatusCode::NotFound,
       tmp / "broken.jpg", ""},
      {"missing photo", [&] { return doc.LoadPhoto(tmp / "gone.png"); }, tandrel::StatusCode::NotFound,
       tmp / "gone.png", ""},
      {"name that is no image", [&] { return doc.LoadPhoto(tmp / "notes.txt"); }, tandrel::StatusCode::Refused,
       tmp / "notes.txt", "not a supported image file"},
      {"save into a missing folder", [&] { return doc.SaveImageFile(tmp / "gone/out.png", tmp / "plain.png", image); },
       tandrel::StatusCode::CannotWrite, tmp / "gone/out.png", ""},
      {"save under a name without extension", [&] { return doc.SaveImageFile(tmp / "out", tmp / "plain.png", image); },
       tandrel::StatusCode::Refused, tmp / "out", "the file name has no extension"},
      {"save with nothing loaded", [&] { return doc.DoSave(tmp / "out.png", false); }, tandrel::StatusCode::Refused,
       tmp / "out.png", "no photo is loaded"},
  };
  // Each failure must carry its kind, the file it concerns, and a reason text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tandrel::Status status = c.run();
    EXPECT_FALSE(status);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.file(), c.file);
    if (c.reason.empty()) {
      EXPECT_FALSE(status.reason().empty());
    } else {
      EXPECT_EQ(status.reason(), c.reason);
    }
  }
  EXPECT_TRUE(messages.boxes.empty()) << "the document shows no box itself";
  // The document still loads a good photo after all these failures.
  EXPECT_TRUE(doc.LoadPhoto(tmp / "plain.png"));
}

// DocumentNotice chooses the box from the status code; Refused and Ok give no box, and in the
// OutOfMemory case the box text is the reason itself.
TEST(LoadPhoto, TheBoxOfEachKindOfFailure) {
  const struct {
    tandrel::StatusCode code;
    std::string reason;
    std::optional<tandrel::Notice> notice;
  } cases[] = {
      {tandrel::StatusCode::NotFound, "cannot be decoded", tandrel::Notice{"File Not Found", "", tandrel::MessageIcon::None}},
      {tandrel::StatusCode::CannotWrite, "No space left on device",
       tandrel::Notice{"Cannot Save File", "Error", tandrel::MessageIcon::Stop}},
      {tandrel::StatusCode::OutOfMemory, "Malloc imgIn Fail",
       tandrel::Notice{"Malloc imgIn Fail", "ERROR", tandrel::MessageIcon::Stop}},
      {tandrel::StatusCode::Refused, "the file name has no extension", std::nullopt},
      {tandrel::StatusCode::Ok, "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DocumentNotice(tandrel::Status(c.code, "/x/a.jpg", c.reason)), c.notice) << c.reason;
  }
}

TEST(DoSave, AppliesThePlanAndSavesUnderTheGivenName) {
  TempFolder tmp;
  const imagekit::CImage photo = MakePhotoLike(40, 30);
  ASSERT_TRUE(photo.Save(tmp / "in.png", imagekit::kFormatPng));
  CDabrinDoc doc;
  TraceHooks hooks;
  doc.SetHooks(&hooks);
  // Saving before any photo is loaded fails.
  EXPECT_FALSE(doc.DoSave(tmp / "in.png", false));  // nothing loaded
  ASSERT_TRUE(doc.LoadPhoto(tmp / "in.png"));
  // With saturation 0, the saved pixel's three channels must be equal, which shows the plan ran
  // before writing.
  doc.Plan().saturation = 0;  // grayscale: the plan is applied before the save
  ASSERT_TRUE(doc.DoSave(tmp / "in.png", false));
  EXPECT_TRUE(hooks.promptSeen.empty());  // a named, savable photo needs no prompt
  imagekit::CImage saved;
  ASSERT_TRUE(saved.Load(tmp / "in.png", imagekit::kFormatPng));
  // Three bytes per pixel, so offset 30 in row 10 is the pixel at x = 10.
  const uint8_t* px = saved.Row(10) + 3 * 10;
  EXPECT_EQ(px[0], px[1]);
  EXPECT_EQ(px[1], px[2]);
  // A successful save records its path in the program settings.
  EXPECT_EQ(settings::Settings().filename, tmp / "in.png");
}

TEST(DoSave, EmptyNamePromptsAndKeepsAnExistingFileWhenTheSaveFails) {
  TempFolder tmp;
  ASSERT_TRUE(MakePhotoLike(20, 20).Save(tmp / "in.jpg", imagekit::kFormatJpeg));
  WriteText(tmp / "taken.xyz", "keep me");
  settings::Settings().filename = tmp / "in.jpg";
  CDabrinDoc doc;
  TraceHooks hooks;
  doc.SetHooks(&hooks);
  ASSERT_TRUE(doc.LoadPhoto(tmp / "in.jpg"));

  // An empty name with prompting asks for a name; the empty answer cancels, and the offered
  // default is "Untitled.jpg".
  EXPECT_FALSE(doc.DoSave("", true));  // cancelled
  EXPECT_EQ(hooks.promptSeen, "Untitled.jpg");

  // The chosen name cannot be written (unknown output format): the file stays.
  RecordingMessages messages;
  doc.Output().outputFormat = 9;
  // The chosen name is an existing file with content; the failed save must leave its bytes
  // unchanged and show one "Cannot Save File" box.
  hooks.promptAnswer = tmp / "taken.xyz";
  EXPECT_FALSE(Shown(doc.DoSave("", true)));
  EXPECT_EQ(testing::ReadText(tmp / "taken.xyz"), "keep me");
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Cannot Save File");

  hooks.promptAnswer = tmp / "copy.jpg";
  // A writable name succeeds: the document takes it as its path and adds it to the recent files as
  // the last hook call.
  ASSERT_TRUE(doc.DoSave("", true));
  EXPECT_EQ(doc.PathName(), tmp / "copy.jpg");
  EXPECT_EQ(hooks.calls.back(), "recent " + (tmp / "copy.jpg"));
  EXPECT_TRUE(fs::exists(tmp / "copy.jpg"));
}

}  // namespace
}  // namespace browser
