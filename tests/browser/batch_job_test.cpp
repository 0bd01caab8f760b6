// Batch AutoImage run as a job: a cancel between photos, and each photo's result as a
// value, with its message boxes kept or shown as the job says.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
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
using testing::RecordingMessages;
using testing::TempFolder;
using testing::WriteText;

// What one run leaves: the copies written (name -> bytes) and the document's state.
struct Left {
  BatchResult result;
  std::map<std::string, std::string> copies;
  std::string workingPhoto;
  int quality = 0;
  int midtone[3] = {};
};

// Six photos in root/in, fresh copies in root/out; entry 2 is not a photo.
std::vector<BatchItem> LayOut(const std::string& root) {
  fs::remove_all(root + "/in");
  fs::remove_all(root + "/out");
  fs::create_directories(root + "/in");
  fs::create_directories(root + "/out");
  std::vector<BatchItem> items;
  for (int i = 0; i < 6; ++i) {
    const std::string name = root + "/in/p" + std::to_string(i) + (i % 2 ? ".png" : ".jpg");
    EXPECT_TRUE(MakePhotoLike(48, 32, 10 + i).Save(name, i % 2 ? imagekit::kFormatPng : imagekit::kFormatJpeg));
    items.push_back({name, root + "/out"});
    if (i == 1) {
      WriteText(root + "/in/notes.txt", "x");
      items.push_back({root + "/in/notes.txt", root + "/out"});
    }
  }
  return items;
}

Left RunJob(CDabrinDoc& doc, const BatchJob& job, const std::string& root) {
  Left left;
  left.result = RunBatchAutoImage(doc, job);
  for (const auto& e : fs::directory_iterator(root + "/out"))
    left.copies[e.path().filename().string()] = ReadText(e.path().string());
  CDabrinDoc::PhotoLock lock(doc);
  const imagekit::CImage& photo = doc.WorkingPhoto();
  for (int y = 0; y < photo.GetHeight(); ++y)
    left.workingPhoto.append(reinterpret_cast<const char*>(photo.Row(y)), photo.Stride());
  left.quality = photo.GetJpegQuality();
  for (int c = 0; c < 3; ++c) left.midtone[c] = doc.Plan().balance.midtone[c];
  return left;
}

// The cancel is asked for from the progress callback of a photo, so where the run stops
// does not depend on timing: in turn, before the next entry; in the pipeline, after the
// photo it was enhancing when that report came (its save in flight is finished). The
// run then leaves the same copies and document as a run in turn over the entries it
// took, without a cancel.
TEST(BatchJob, CancelStopsAfterTheCurrentPhoto) {
  struct Case {
    bool lookAhead;
    int threads;
    long cancelAtDone;    // the progress report that asks for the cancel
    std::size_t copies;   // photos written
    std::size_t entries;  // entries of the work list taken (the skipped one counts)
  };
  const Case cases[] = {
      {false, 1, 1, 1, 1}, {true, 2, 1, 2, 2}, {true, 1, 1, 2, 2},
      // The report of the second photo comes as the skipped entry after it is taken.
      {false, 1, 2, 2, 2}, {true, 2, 2, 2, 3}, {true, 1, 2, 2, 3},
      {false, 1, 3, 3, 4}, {true, 2, 3, 4, 5}, {true, 1, 3, 4, 5},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lookAhead ? "pipeline of " : "in turn, ") + std::to_string(c.threads) +
                 " threads, cancel at " + std::to_string(c.cancelAtDone));
    engine::SetParallelism(c.threads, -1);
    RecordingMessages messages;
    CDabrinDoc doc;
    BatchJob job;
    job.items = LayOut(tmp.Path());
    job.options.lookAhead = c.lookAhead;
    bool cancel = false;
    std::vector<long> progress;
    job.callbacks.progress = [&](long done, long) {
      progress.push_back(done);
      if (done == c.cancelAtDone) cancel = true;
    };
    job.cancel = [&] { return cancel; };
    const Left stopped = RunJob(doc, job, tmp.Path());
    EXPECT_TRUE(stopped.result.cancelled);
    EXPECT_EQ(stopped.copies.size(), c.copies);
    EXPECT_EQ(static_cast<std::size_t>(stopped.result.processed), c.copies);
    EXPECT_EQ(stopped.result.photos.size(), c.copies);
    EXPECT_EQ(progress.size(), c.copies);

    CDabrinDoc plainDoc;
    BatchJob plain;
    plain.items = LayOut(tmp.Path());
    plain.items.resize(c.entries);
    plain.options.lookAhead = false;
    const Left expected = RunJob(plainDoc, plain, tmp.Path());
    EXPECT_FALSE(expected.result.cancelled);
    EXPECT_EQ(stopped.copies, expected.copies);
    EXPECT_TRUE(stopped.workingPhoto == expected.workingPhoto);
    EXPECT_EQ(stopped.quality, expected.quality);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stopped.midtone[i], expected.midtone[i]) << i;
  }
  engine::SetParallelism(0, -1);
}

// Each photo's result names it, says what became of it and carries what went wrong as
// values with the texts of its boxes; only a caller that shows them reaches the message
// service.
TEST(BatchJob, PhotoResultsAreValuesWithTheirMessages) {
  TempFolder tmp;
  ASSERT_TRUE(MakePhotoLike(40, 30, 2).Save(tmp / "a.png", imagekit::kFormatPng));
  WriteText(tmp / "bad.jpg", "not a picture");
  ASSERT_TRUE(MakePhotoLike(40, 30, 3).Save(tmp / "c.png", imagekit::kFormatPng));
  for (bool show : {true, false}) {
    for (bool lookAhead : {false, true}) {
      SCOPED_TRACE(std::string(show ? "shown" : "kept") + (lookAhead ? ", pipeline" : ", in turn"));
      fs::remove_all(tmp / "out");
      fs::create_directory(tmp / "out");
      RecordingMessages messages;
      CDabrinDoc doc;
      BatchJob job;
      job.items = BatchItemsFromPaths({tmp / "a.png", tmp / "bad.jpg", tmp / "c.png"}, tmp / "out");
      job.options.lookAhead = lookAhead;
      std::vector<BatchPhotoResult> reported;
      // The caller shows a photo's boxes, or only keeps them; the batch itself shows none.
      job.callbacks.photoDone = [&](const BatchPhotoResult& photo) {
        reported.push_back(photo);
        if (show) testing::ShowPhotoBoxes(photo);
      };
      const BatchResult result = RunBatchAutoImage(doc, job);
      ASSERT_EQ(result.photos.size(), 3u);
      ASSERT_EQ(reported.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reported[i].index, static_cast<long>(i));
        EXPECT_EQ(reported[i].path, job.items[i].path);
        EXPECT_EQ(reported[i].saved, result.photos[i].saved);
      }
      EXPECT_TRUE(result.photos[0].saved);
      EXPECT_EQ(result.photos[0].written, tmp / "out/a_tdv.png");
      EXPECT_TRUE(result.photos[0].messages.empty());
      EXPECT_FALSE(result.photos[1].saved);
      EXPECT_EQ(result.photos[1].reason, result.failures.at(0).reason);
      EXPECT_EQ(result.photos[1].messages, std::vector<std::string>{"File Not Found"});
      ASSERT_EQ(result.photos[1].problems.size(), 1u);
      EXPECT_EQ(result.photos[1].problems[0].code(), tandrel::StatusCode::NotFound);
      EXPECT_EQ(result.photos[1].problems[0].file(), job.items[1].path);
      EXPECT_NE(result.photos[1].reason.find(result.photos[1].problems[0].reason()), std::string::npos);
      EXPECT_TRUE(result.photos[0].problems.empty());
      EXPECT_TRUE(result.photos[2].saved);
      EXPECT_EQ(messages.boxes.size(), show ? 1u : 0u);
      EXPECT_FALSE(result.cancelled);
    }
  }
}

}  // namespace
}  // namespace browser
