// Batch AutoImage with the next photo decoded ahead on a worker thread: the run must be
// the same as one done wholly on the caller's thread, down to the output bytes, the order
// of callbacks and messages, and the document's state at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "browser/batch/batch_autoimage.h"
#include "engine/parallel.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/shown_boxes.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::MakePhotoLike;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Callbacks and message boxes in one log, each checked to come from the caller's thread.
class EventLog final : public tandrel::MessageService {
 public:
  EventLog() : previous_(tandrel::SetMessageService(this)) {}
  ~EventLog() override { tandrel::SetMessageService(previous_); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon,
                              tandrel::MessageButtons) override {
    Add("message " + text + " / " + caption);
    return tandrel::MessageResult::Ok;
  }
  void Add(const std::string& event) {
    events.push_back(event);
    if (std::this_thread::get_id() != caller_) events.push_back("^ not on the caller's thread");
  }
  std::vector<std::string> events;

 private:
  tandrel::MessageService* previous_;
  std::thread::id caller_ = std::this_thread::get_id();
};

// What one run leaves behind.
struct Outcome {
  BatchResult result;
  std::vector<std::string> events;
  std::map<std::string, std::string> files;  // every file under the root, path -> bytes
  std::string workingPhoto;                  // the document's photo at the end, raw pixels
  std::string cameraModel;
  tandrel::StatusList problems;  // what went wrong, photo by photo, in order
  int midtone[3] = {};
};

// The run's folder, laid out afresh for each run at the same paths:
//   in/    a.b.png, bad.jpg (unreadable), c.JPG (with a camera record), d.bmp, notes.txt,
//          e.tif, f.gif
//   out/   a.b_tdv.png already there with other pixels; out2/ empty; no missing/ folder
Outcome RunInFolder(const std::string& root, bool lookAhead, int threads,
                    std::size_t largePhotoBytes = BatchOptions().largePhotoBytes) {
  fs::remove_all(root + "/in");
  fs::remove_all(root + "/out");
  fs::remove_all(root + "/out2");
  for (const char* folder : {"/in", "/out", "/out2"}) fs::create_directory(root + folder);
  const std::string in = root + "/in/", out = root + "/out", out2 = root + "/out2", missing = root + "/missing";
  EXPECT_TRUE(MakePhotoLike(40, 30, 2).Save(in + "a.b.png", imagekit::kFormatPng));
  WriteText(in + "bad.jpg", "not a picture");
  EXPECT_TRUE(testing::WriteJpegWithExif(in + "c.JPG", MakePhotoLike(40, 30, 3), "Maker", "Model 9"));
  EXPECT_TRUE(MakePhotoLike(40, 30, 4).Save(in + "d.bmp", imagekit::kFormatBmp));
  WriteText(in + "notes.txt", "x");
  EXPECT_TRUE(MakePhotoLike(40, 30, 5).Save(in + "e.tif", imagekit::kFormatTiff));
  // GIF cannot be written: PNG bytes named .gif decode as what they are.
  EXPECT_TRUE(MakePhotoLike(40, 30, 6).Save(in + "f.gif", imagekit::kFormatPng));
  EXPECT_TRUE(MakePhotoLike(40, 30, 7).Save(out + "/a.b_tdv.png", imagekit::kFormatPng));

  // The second entry reads the copy the first one writes; d.bmp's destination is missing.
  const std::vector<BatchItem> items{
      {in + "a.b.png", out},   {out + "/a.b_tdv.png", out2}, {in + "bad.jpg", out}, {in + "c.JPG", out},
      {in + "d.bmp", missing}, {in + "notes.txt", out},      {in + "e.tif", out},   {in + "f.gif", out2},
  };

  Outcome o;
  EventLog log;
  CDabrinDoc doc;
  BatchCallbacks callbacks;
  callbacks.starting = [&](long index, long total, const std::string& path) {
    log.Add("start " + std::to_string(index) + "/" + std::to_string(total) + " " + path);
  };
  callbacks.progress = [&](long done, long total) {
    log.Add("progress " + std::to_string(done) + "/" + std::to_string(total));
  };
  callbacks.failed = [&](const BatchFailure& f) { log.Add("failed " + f.path + ": " + f.reason); };
  // The photo's boxes, shown as the windows show them, go into the log in their turn.
  callbacks.photoDone = testing::ShowPhotoBoxes;
  BatchOptions options;
  options.lookAhead = lookAhead;
  options.largePhotoBytes = largePhotoBytes;
  // The thread count the run assumes, whatever the machine the test runs on.
  engine::SetParallelism(threads, -1);
  o.result = RunBatchAutoImage(doc, items, callbacks, options);
  engine::SetParallelism(0, -1);
  o.events = log.events;

  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) o.files[e.path().string()] = ReadText(e.path().string());
  }
  CDabrinDoc::PhotoLock lock(doc);
  const imagekit::CImage& photo = doc.WorkingPhoto();
  for (int y = 0; y < photo.GetHeight(); ++y) {
    o.workingPhoto.append(reinterpret_cast<const char*>(photo.Row(y)), photo.Stride());
  }
  o.cameraModel = doc.ExifHolder().cameraModel;
  for (const BatchPhotoResult& photo : o.result.photos)
    o.problems.insert(o.problems.end(), photo.problems.begin(), photo.problems.end());
  for (int c = 0; c < 3; ++c) o.midtone[c] = doc.Plan().balance.midtone[c];
  return o;
}

// The pipeline of two or more threads (saves and decodes on workers; the next photo read
// at once, or, every photo counting as large, once the save in flight is done) and the
// one of a single CPU (only the file writes on a worker) against the run in turn.
TEST(BatchLookAhead, SameRunWithAndWithoutTheLookAhead) {
  TempFolder tmp;
  const Outcome plain = RunInFolder(tmp.Path(), false, 1);

  // The run itself is the expected one, so that equal runs mean something.
  EXPECT_EQ(plain.result.total, 8);
  EXPECT_EQ(plain.result.processed, 5);
  EXPECT_EQ(plain.result.skipped, 1);
  ASSERT_EQ(plain.result.failures.size(), 2u);
  EXPECT_EQ(plain.result.failures[0].path, tmp / "in/bad.jpg");
  EXPECT_EQ(plain.result.failures[1].path, tmp / "in/d.bmp");
  EXPECT_NE(plain.result.failures[1].reason.find("cannot save " + tmp / "missing/d_tdv.bmp"), std::string::npos);
  EXPECT_EQ(plain.cameraModel, "Model 9");
  EXPECT_FALSE(plain.workingPhoto.empty());
  int messages = 0;
  for (const auto& e : plain.events) messages += e.rfind("message ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(messages, 2) << "File Not Found and Cannot Save File";

  struct Pipeline {
    int threads;
    std::size_t largePhotoBytes;
  };
  for (const Pipeline& p : {Pipeline{2, BatchOptions().largePhotoBytes}, Pipeline{2, 0}, Pipeline{1, 0}}) {
    SCOPED_TRACE("pipeline of " + std::to_string(p.threads) + " threads, large from " +
                 std::to_string(p.largePhotoBytes) + " bytes");
    const Outcome ahead = RunInFolder(tmp.Path(), true, p.threads, p.largePhotoBytes);
    EXPECT_EQ(ahead.events, plain.events);
    EXPECT_EQ(ahead.result.total, plain.result.total);
    EXPECT_EQ(ahead.result.processed, plain.result.processed);
    EXPECT_EQ(ahead.result.skipped, plain.result.skipped);
    EXPECT_EQ(ahead.result.written, plain.result.written);
    ASSERT_EQ(ahead.result.failures.size(), plain.result.failures.size());
    for (std::size_t i = 0; i < plain.result.failures.size(); ++i) {
      EXPECT_EQ(ahead.result.failures[i].path, plain.result.failures[i].path);
      EXPECT_EQ(ahead.result.failures[i].reason, plain.result.failures[i].reason);
    }
    EXPECT_EQ(ahead.files.size(), plain.files.size());
    for (const auto& [path, bytes] : plain.files) {
      const auto it = ahead.files.find(path);
      ASSERT_NE(it, ahead.files.end()) << path;
      EXPECT_TRUE(it->second == bytes) << path << " differs";
    }
    EXPECT_TRUE(ahead.workingPhoto == plain.workingPhoto);
    EXPECT_EQ(ahead.cameraModel, plain.cameraModel);
    ASSERT_EQ(ahead.problems.size(), plain.problems.size());
    for (std::size_t i = 0; i < plain.problems.size(); ++i) {
      EXPECT_EQ(ahead.problems[i].code(), plain.problems[i].code()) << i;
      EXPECT_EQ(ahead.problems[i].file(), plain.problems[i].file()) << i;
      EXPECT_EQ(ahead.problems[i].systemError(), plain.problems[i].systemError()) << i;
      EXPECT_EQ(ahead.problems[i].reason(), plain.problems[i].reason()) << i;
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ahead.midtone[c], plain.midtone[c]) << c;
  }
}

// The decoding half of LoadPhoto on its own, then adopted, equals LoadPhoto.
TEST(BatchLookAhead, AdoptingADecodedPhotoEqualsLoadingIt) {
  TempFolder tmp;
  ASSERT_TRUE(testing::WriteJpegWithExif(tmp / "c.jpg", MakePhotoLike(40, 30, 3), "Maker", "Model 9"));
  WriteText(tmp / "bad.png", "x");
  struct Case {
    std::string path;
    bool loads, known;
  };
  const Case cases[] = {{tmp / "c.jpg", true, true}, {tmp / "bad.png", false, true}, {tmp / "c.txt", false, false}};
  for (const Case& c : cases) {
    CDabrinDoc loaded, adopted;
    for (CDabrinDoc* doc : {&loaded, &adopted}) {
      CDabrinDoc::PhotoLock lock(*doc);
      ASSERT_TRUE(doc->WorkingPhoto().Create(2, 2));
    }
    photofile::DecodedPhoto photo = photofile::DecodePhotoFile(c.path);
    EXPECT_EQ(photo.knownType, c.known) << c.path;
    testing::RecordingMessages messages;
    CDabrinDoc::PhotoLock lockLoaded(loaded), lockAdopted(adopted);
    const tandrel::Status byLoad = testing::Shown(loaded.LoadPhotoHoldingLock(c.path));
    const tandrel::Status byAdoption = testing::Shown(adopted.AdoptPhotoHoldingLock(std::move(photo)));
    EXPECT_EQ(byLoad.ok(), c.loads) << c.path;
    EXPECT_EQ(byAdoption.ok(), c.loads) << c.path;
    ASSERT_EQ(messages.boxes.size(), c.loads || !c.known ? 0u : 2u) << c.path;
    EXPECT_EQ(byLoad.code(), byAdoption.code()) << c.path;
    EXPECT_EQ(byLoad.file(), byAdoption.file()) << c.path;
    EXPECT_EQ(byLoad.systemError(), byAdoption.systemError()) << c.path;
    EXPECT_EQ(byLoad.reason(), byAdoption.reason()) << c.path;
    EXPECT_EQ(loaded.WorkingPhoto().GetWidth(), adopted.WorkingPhoto().GetWidth()) << c.path;
    EXPECT_EQ(loaded.WorkingPhoto().GetType(), adopted.WorkingPhoto().GetType()) << c.path;
    EXPECT_EQ(loaded.ExifHolder().cameraModel, adopted.ExifHolder().cameraModel) << c.path;
  }
}

}  // namespace
}  // namespace browser
