// Batch AutoImage on real files: the work list, output names, a run with an unreadable
// photo, progress, untouched sources, and midtone levels carried from photo to photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/batch/batch_autoimage.h"
#include "engine/engine.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/shown_boxes.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::MakePhotoLike;
using testing::ReadText;
using testing::RecordingMessages;
using testing::ShowPhotoBoxes;
using testing::TempFolder;
using testing::WriteText;

// By these cases "_tdv" goes before the last dot of the file name and the result into the output
// folder; an existing "_tdv" is not recognised, so x_tdv.jpg becomes x_tdv_tdv.jpg.
TEST(BatchAutoImage, OutputNames) {
  struct Case {
    const char* source;
    const char* output;  // empty: no output name
  };
  const Case cases[] = {
      {"/in/photo.JPG", "/out/photo_tdv.JPG"}, {"/in/a.b.png", "/out/a.b_tdv.png"},
      {"/in/x_tdv.jpg", "/out/x_tdv_tdv.jpg"}, {"/in/noext", ""},
      {"/in.d/noext", ""},                      {"photo.tif", "/out/photo_tdv.tif"},
  };
  for (const Case& c : cases) {
    std::string out;
    // The return value must match whether a name is expected, so the extensionless cases check a
    // refusal; "/in.d/noext" shows a dot in a folder name does not count.
    EXPECT_EQ(BatchOutputPath("/out", c.source, out), *c.output != '\0') << c.source;
    if (*c.output != '\0') {
      EXPECT_EQ(out, c.output) << c.source;
    }
  }
  std::string out;
  // A trailing separator on the output folder must not give a doubled slash.
  ASSERT_TRUE(BatchOutputPath("/out/", "/in/a.png", out));
  EXPECT_EQ(out, "/out/a_tdv.png");
}

// Only image extensions count, in any case; the result is in byte order, so "C.gif" precedes
// "a.jpeg". Names without a dot, .txt double extensions, hidden files and a folder named like a
// photo are all left out.
TEST(BatchAutoImage, SupportedFilesOfAFolderSorted) {
  TempFolder tmp;
  for (const char* name : {"b.TIFF", "a.jpeg", "C.gif", "noext", "notes.tdv", "photojpg", "archive.jpg.txt",
                           ".hidden.jpg", "x.Bmp", "y.png"}) {
    WriteText(tmp / name, "x");
  }
  fs::create_directory(tmp / "folder.jpg");
  std::vector<std::string> paths;
  ASSERT_TRUE(ListBatchFolder(tmp.Path(), paths));
  const std::vector<std::string> expected{tmp / "C.gif", tmp / "a.jpeg", tmp / "b.TIFF", tmp / "x.Bmp",
                                          tmp / "y.png"};
  EXPECT_EQ(paths, expected);
  EXPECT_EQ(CountBatchFiles(tmp.Path()), 5);
  // A missing folder makes the listing fail and the count return zero.
  EXPECT_FALSE(ListBatchFolder(tmp / "missing", paths));
  EXPECT_EQ(CountBatchFiles(tmp / "missing"), 0);
}

TEST(BatchAutoImage, NoCapOnTheNumberOfFiles) {
  TempFolder tmp;
  // Just over 50000, so a limit at that count would show as one file short.
  constexpr int kFiles = 50001;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.jpg", i);
    std::ofstream(tmp / name);  // empty: only the listing is tested
  }
  EXPECT_EQ(CountBatchFiles(tmp.Path()), kFiles);
  // The document's own folder count must agree with the batch count.
  EXPECT_EQ(CDabrinDoc::CountImagesInFolder(tmp.Path()), kFiles);
}

TEST(BatchAutoImage, FolderRunWithAnUnreadablePhoto) {
  TempFolder in, out;
  ASSERT_TRUE(testing::WriteJpegWithExif(in / "photo.JPG", MakePhotoLike(64, 48, 1), "Maker", "Model 7"));
  ASSERT_TRUE(MakePhotoLike(40, 30, 2).Save(in / "a.b.png", imagekit::kFormatPng));
  ASSERT_TRUE(MakePhotoLike(40, 30, 3).Save(in / "x_tdv.jpg", imagekit::kFormatJpeg));
  // bad.jpg is on the work list and fails; noext and notes.txt are not listed at all, so total is
  // 4.
  WriteText(in / "bad.jpg", "not a picture");
  WriteText(in / "noext", "x");
  WriteText(in / "notes.txt", "x");
  std::vector<std::string> sourcesBefore;
  for (const char* name : {"photo.JPG", "a.b.png", "x_tdv.jpg", "bad.jpg"}) sourcesBefore.push_back(ReadText(in / name));

  RecordingMessages messages;
  CDabrinDoc doc;
  std::vector<std::pair<long, long>> progress;
  std::vector<BatchFailure> reported;
  BatchCallbacks callbacks;
  callbacks.progress = [&](long done, long total) { progress.emplace_back(done, total); };
  callbacks.failed = [&](const BatchFailure& f) { reported.push_back(f); };
  // ShowPhotoBoxes sends each photo's boxes to the recording service, where the one failure's box
  // is seen.
  callbacks.photoDone = ShowPhotoBoxes;
  const BatchResult result = RunBatchAutoImage(doc, BatchItemsFromFolder(in.Path(), out.Path()), callbacks);

  EXPECT_EQ(result.total, 4);
  // The unreadable photo is neither processed nor skipped; it only appears in failures.
  EXPECT_EQ(result.processed, 3);
  EXPECT_EQ(result.skipped, 0);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].path, in / "bad.jpg");
  EXPECT_NE(result.failures[0].reason.find("cannot read the photo"), std::string::npos);
  ASSERT_EQ(reported.size(), 1u);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "File Not Found");
  // Progress comes once per entry, the failed one included, ending at 4 of 4.
  EXPECT_EQ(progress, (std::vector<std::pair<long, long>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

  // Written in work-list order, which follows the sorted folder listing: a.b.png, bad.jpg,
  // photo.JPG, x_tdv.jpg.
  const std::vector<std::string> written{out / "a.b_tdv.png", out / "photo_tdv.JPG", out / "x_tdv_tdv.jpg"};
  EXPECT_EQ(result.written, written);
  std::vector<std::string> inOut;
  for (const auto& e : fs::directory_iterator(out.Path())) inOut.push_back(e.path().string());
  std::sort(inOut.begin(), inOut.end());
  EXPECT_EQ(inOut, written);
  imagekit::CImage back;
  ASSERT_TRUE(back.Load(out / "photo_tdv.JPG", imagekit::kFormatJpeg));
  EXPECT_EQ(back.GetType(), imagekit::kFormatJpeg);
  EXPECT_EQ(back.GetWidth(), 64);
  // The camera record written into the source must survive into the output JPEG.
  EXPECT_EQ(back.Exif().cameraModel, "Model 7");
  ASSERT_TRUE(back.Load(out / "a.b_tdv.png", imagekit::kFormatPng));
  EXPECT_EQ(back.GetType(), imagekit::kFormatPng);

  std::size_t i = 0;
  // Every source, the unreadable one too, must keep its earlier bytes.
  for (const char* name : {"photo.JPG", "a.b.png", "x_tdv.jpg", "bad.jpg"}) {
    EXPECT_EQ(ReadText(in / name), sourcesBefore[i++]) << name << " was changed";
  }
}

// In an explicit selection a non-image is skipped, not failed, and gets no progress report, so
// progress stops at 1 of 2.
TEST(BatchAutoImage, SelectionWithATextFileEndsTheBarHalfWay) {
  TempFolder tmp;
  ASSERT_TRUE(MakePhotoLike(20, 20).Save(tmp / "one.png", imagekit::kFormatPng));
  WriteText(tmp / "two.txt", "x");
  CDabrinDoc doc;
  std::vector<std::pair<long, long>> progress;
  BatchCallbacks callbacks;
  callbacks.progress = [&](long done, long total) { progress.emplace_back(done, total); };
  const BatchResult result =
      RunBatchAutoImage(doc, BatchItemsFromPaths({tmp / "one.png", tmp / "two.txt"}, tmp.Path()), callbacks);
  EXPECT_EQ(result.processed, 1);
  EXPECT_EQ(result.skipped, 1);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_EQ(progress, (std::vector<std::pair<long, long>>{{1, 2}}));
  // The output folder is the input folder here, so the copy lands beside its source.
  EXPECT_TRUE(fs::exists(tmp / "one_tdv.png"));
}

// The run equals the engine's steps with one plan for the whole run: the second photo's
// white-balance search starts from the first photo's midtone levels.
TEST(BatchAutoImage, MidtoneLevelsCarryOverFromPhotoToPhoto) {
  TempFolder in, out;
  // Grey ramps with a yellow cast the white balance must correct.
  imagekit::CImage first = MakePhotoLike(96, 64, 4), second = MakePhotoLike(96, 64, 5);
  for (imagekit::CImage* image : {&first, &second}) {
    for (int y = 0; y < image->GetHeight(); ++y) {
      uint8_t* row = image->Row(y);
      for (int x = 0; x < image->GetWidth(); ++x) {
        // For width 96, x = 95 gives 60 + 148 = 208; the low two bits of the old channel 1 add 0
        // to 3 as noise.
        const int v = 60 + 150 * x / image->GetWidth() + (row[3 * x + 1] & 3);
        const bool cast = image == &first;  // the second photo is all strong colour
        // In the first photo channel 0 sits 8 below and channel 2 sits 2 above channel 1, a mild
        // cast; the second uses v/3, v/2 and v, too unequal for any pixel to read as neutral.
        row[3 * x] = static_cast<uint8_t>(cast ? v - 8 : v / 3);
        row[3 * x + 1] = static_cast<uint8_t>(cast ? v : v / 2);
        row[3 * x + 2] = static_cast<uint8_t>(cast ? v + 2 : v);
      }
    }
  }
  ASSERT_TRUE(first.Save(in / "1.png", imagekit::kFormatPng));
  ASSERT_TRUE(second.Save(in / "2.png", imagekit::kFormatPng));

  CDabrinDoc doc;
  // One document runs both photos, 1.png then 2.png, so its plan carries from the first to the
  // second.
  const BatchResult result = RunBatchAutoImage(doc, BatchItemsFromFolder(in.Path(), out.Path()));
  ASSERT_EQ(result.processed, 2);

  engine::CEngine engine;
  engine::AutoImageSettings settings;
  engine::AutoImagePlan plan;
  engine::AutoImagePlan afterFirst;
  // Replays the run by hand with one plan for both images; ApplyAutoImage enhances first and
  // second in place, making them the expected output.
  for (imagekit::CImage* image : {&first, &second}) {
    engine::AnalyseAutoImage(engine, *image, settings, plan);
    engine::ApplyAutoImage(engine, *image, settings, plan);
    if (image == &first) afterFirst = plan;
  }
  // By the fresh analysis below, a lone second photo keeps a blue midtone of 10; a different value
  // after the first photo shows its cast was corrected.
  EXPECT_NE(afterFirst.balance.midtone[engine::kBlue], 10) << "the cast was not corrected";
  // The document's plan after the batch must equal the replay's final plan on all three channels.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(doc.Plan().balance.midtone[c], plan.balance.midtone[c]) << c;
  // The second photo has no neutral pixels: on its own it keeps neutral levels, in the
  // run it keeps the first photo's correction.
  engine::AutoImagePlan fresh;
  engine::CEngine freshEngine;
  imagekit::CImage secondAlone;
  ASSERT_TRUE(secondAlone.Load(in / "2.png", imagekit::kFormatPng));
  // A fresh engine and plan: the second photo analysed with nothing carried over.
  engine::AnalyseAutoImage(freshEngine, secondAlone, settings, fresh);
  EXPECT_EQ(fresh.balance.midtone[engine::kBlue], 10);
  EXPECT_EQ(doc.Plan().balance.midtone[engine::kBlue], afterFirst.balance.midtone[engine::kBlue]);
  imagekit::CImage back;
  ASSERT_TRUE(back.Load(out / "2_tdv.png", imagekit::kFormatPng));
  ASSERT_EQ(back.GetHeight(), second.GetHeight());
  for (int y = 0; y < back.GetHeight(); ++y) {
    // The saved second copy must equal the replay's in-place result; each row is compared over
    // Stride bytes.
    ASSERT_EQ(0, std::memcmp(back.Row(y), second.Row(y), back.Stride())) << "row " << y;
  }
}

}  // namespace
}  // namespace browser
