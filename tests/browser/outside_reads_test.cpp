// Photos are outside files: one swapped for a pipe after the folder was listed must not
// stall the browser, and the document's lock (which the window takes) is never held while
// a photo is read, decoded or saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "browser/batch/batch_autoimage.h"
#include "browser/document/dabrin_doc.h"
#include "photofile/folder_images.h"
#include "browser/document/doc_thumbnails.h"
#include "tests/browser/open_gate.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

using testing::MakePhotoLike;
using testing::OpenGate;
using testing::RecordingMessages;
using testing::TempFolder;

// Runs op on a thread and waits for it. The bound is a hang detector, not a timing: an op
// still running after it is released by a writer opening the pipe (which ends a reader
// blocked in open), and the test fails.
bool FinishesWithoutHanging(const std::function<void()>& op, const std::string& fifo) {
  std::packaged_task<void()> task(op);
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!finished) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  worker.join();
  return finished;
}

// Every way the browser reads a photo, on a photo replaced by a pipe nobody writes to
// after the folder was listed: each fails at once.
TEST(OutsideReads, PhotoSwappedForAPipeFailsAtOnce) {
  TempFolder tmp;
  ASSERT_TRUE(MakePhotoLike(32, 24).Save(tmp / "a.jpg", imagekit::kFormatJpeg));
  ASSERT_TRUE(MakePhotoLike(32, 24, 2).Save(tmp / "b.jpg", imagekit::kFormatJpeg));
  CDabrinDoc doc;
  RecordingMessages messages;
  std::vector<std::string> names;
  ASSERT_TRUE(photofile::ListFolderImages(tmp.Path(), names));
  CheckThumbnailCache(doc, tmp.Path());
  ASSERT_EQ(::unlink((tmp / "b.jpg").c_str()), 0);
  ASSERT_EQ(::mkfifo((tmp / "b.jpg").c_str(), 0644), 0);

  const struct {
    const char* what;
    std::function<bool()> read;
  } cases[] = {
      {"thumbnail", [&] {
         imagekit::CImage thumb;
         return GetThumbnail(doc, tmp.Path(), "b.jpg", thumb);
       }},
      {"load photo", [&] { return doc.LoadPhoto(tmp / "b.jpg").ok(); }},
      {"decode photo file", [&] { return photofile::DecodePhotoFile(tmp / "b.jpg").decoded; }},
      {"camera record", [&] {
         doc.ReadExif(tmp / "b.jpg");
         return doc.ExifHolder().isExif;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool result = true;
    EXPECT_TRUE(FinishesWithoutHanging([&] { result = c.read(); }, tmp / "b.jpg")) << "blocked on the pipe";
    EXPECT_FALSE(result);
  }
  // The photo beside it still reads.
  imagekit::CImage thumb;
  EXPECT_TRUE(GetThumbnail(doc, tmp.Path(), "a.jpg", thumb));
}

// At the moment each operation opens the photo, the lock the window takes is free: the
// open is held by a gate whose callback tries the lock from another thread.
TEST(OutsideReads, DocumentLockIsFreeWhileAPhotoIsReadOrSaved) {
  TempFolder tmp;
  const std::string photo = tmp / "p.jpg";
  ASSERT_TRUE(MakePhotoLike(64, 48).Save(photo, imagekit::kFormatJpeg));
  const std::string second = tmp / "q.jpg";  // read ahead by the batch pipeline, not gated
  ASSERT_TRUE(MakePhotoLike(48, 64).Save(second, imagekit::kFormatJpeg));
  CDabrinDoc doc;
  RecordingMessages messages;
  CheckThumbnailCache(doc, tmp.Path());

  const struct {
    const char* what;
    std::function<bool()> run;
  } cases[] = {
      {"sheet builder's thumbnail", [&] {
         imagekit::CImage thumb;
         return GetThumbnail(doc, tmp.Path(), "p.jpg", thumb);
       }},
      {"load photo", [&] { return doc.LoadPhoto(photo).ok(); }},
      {"save photo", [&] { return doc.LoadPhoto(photo).ok() && doc.DoSave(photo, false).ok(); }},
      {"batch in turn", [&] {
         BatchOptions options;
         options.lookAhead = false;
         return RunBatchAutoImage(doc, BatchItemsFromPaths({photo}, tmp.Path()), {}, options).processed == 1;
       }},
      {"batch pipeline", [&] {
         return RunBatchAutoImage(doc, BatchItemsFromPaths({photo, second}, tmp.Path())).processed == 2;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> heldAtOpen{0};
    OpenGate gate(photo, [&] {
      if (!doc.PhotoLockFree()) ++heldAtOpen;
    });
    if (!gate.Available()) GTEST_SKIP() << "fanotify permission events are refused here";
    EXPECT_TRUE(c.run());
    EXPECT_GE(gate.Opens(), 1);
    EXPECT_EQ(heldAtOpen.load(), 0);
  }
}

}  // namespace
}  // namespace browser
