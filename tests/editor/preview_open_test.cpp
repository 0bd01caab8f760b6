// The start-up open of a large JPEG in two steps: a screen-sized picture composed first,
// the full size decoded on a worker and put in place through the window's event loop.
// Each document is compared with one that reads the same file whole (no poster), which
// is the editor's open as it always was.
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

// Hooks with a GUI-thread queue: work posted from the decoding worker is kept until the
// test runs it, as the window's event loop would.
class PostingHooks final : public CMorvikDocHooks {
 public:
  void Report(const DocProblem& problem) override { texts.push_back(DocProblemText(problem)); }
  void SetTitle(const std::string& title) override { this->title = title; }
  bool PromptSaveImageFile(std::string& path, int&) override {
    path = savePath;
    return !savePath.empty();
  }
  GuiPoster GuiThreadPoster() override {
    return [this](std::function<void()> work) {
      std::lock_guard guard(m_lock);
      m_posted.push_back(std::move(work));
      m_arrived.notify_all();
    };
  }
  // Waits for the full size's arrival and runs what was posted; the number run.
  std::size_t RunPosted() {
    std::vector<std::function<void()>> posted;
    {
      std::unique_lock guard(m_lock);
      m_arrived.wait(guard, [this] { return !m_posted.empty(); });
      posted.swap(m_posted);
    }
    for (auto& work : posted) work();
    return posted.size();
  }

  std::vector<std::string> texts;
  std::string title, savePath;

 private:
  std::mutex m_lock;
  std::condition_variable m_arrived;
  std::vector<std::function<void()>> m_posted;
};

constexpr int kClientWidth = 240;
constexpr int kClientHeight = 180;

// A document on the posting hooks, opened at start-up.
struct PreviewDoc {
  explicit PreviewDoc(const std::string& path) {
    doc.SetHooks(&hooks);
    doc.Layout().SetClientSize(kClientWidth, kClientHeight);
    doc.OpenAtStartUp(path);
  }
  PostingHooks hooks;  // outlives the document, whose worker posts through it
  CMorvikDoc doc;
};

std::string SaveJpeg(const TempFolder& folder, const std::string& name, int width, int height) {
  const std::string path = folder / name;
  imagekit::CImage photo = MakeTinted(width, height);
  photo.SetJpegQuality(90);
  EXPECT_TRUE(photo.Save(path, imagekit::kFormatJpeg));
  return path;
}

TEST(PreviewOpen, TheFullSizeReplacesThePictureWithTheWholeReadsPixels) {
  TempFolder folder;
  const std::string path = SaveJpeg(folder, "large.jpg", 1200, 800);
  LoadedDoc whole(path, kClientWidth, kClientHeight);
  ASSERT_FALSE(whole.doc.Images().FullSizePending());
  PreviewDoc preview(path);

  // First the picture: composed, placed and titled as the full size will be.
  ASSERT_TRUE(preview.doc.Images().FullSizePending());
  EXPECT_TRUE(preview.doc.Images().CanvasFromPreview());
  EXPECT_EQ(preview.doc.Images().Canvas().GetWidth(), whole.doc.Images().Canvas().GetWidth());
  EXPECT_EQ(preview.doc.Images().Canvas().GetHeight(), whole.doc.Images().Canvas().GetHeight());
  EXPECT_EQ(preview.doc.Layout().ShownWidth(), whole.doc.Layout().ShownWidth());
  EXPECT_EQ(preview.doc.Layout().ShownHeight(), whole.doc.Layout().ShownHeight());
  EXPECT_EQ(preview.doc.Layout().Percentage(), whole.doc.Layout().Percentage());
  EXPECT_EQ(preview.hooks.title, whole.hooks.title);
  EXPECT_EQ(preview.doc.Flags(), whole.doc.Flags());

  // Then the full size, posted from the worker: the whole read's canvas, exactly.
  EXPECT_EQ(preview.hooks.RunPosted(), 1u);
  EXPECT_FALSE(preview.doc.Images().FullSizePending());
  EXPECT_FALSE(preview.doc.Images().CanvasFromPreview());
  EXPECT_TRUE(SamePixels(preview.doc.Images().Canvas(), whole.doc.Images().Canvas()));
  EXPECT_TRUE(SamePixels(preview.doc.Images().File(), whole.doc.Images().File()));
  EXPECT_EQ(preview.doc.Flags(), whole.doc.Flags());
  EXPECT_TRUE(preview.hooks.texts.empty());
}

// A command given while the full size is still being decoded waits for it and works on
// it; the late arrival then changes nothing.
struct CommandCase {
  const char* name;
  std::function<void(CMorvikDoc&)> run;
  bool needsFullSize;  // else the picture still covers what is shown
};

TEST(PreviewOpen, ACommandDuringTheFullDecodeWorksOnTheFullSize) {
  TempFolder folder;
  const std::string path = SaveJpeg(folder, "large.jpg", 1200, 800);
  const CommandCase cases[] = {
      {"Rotate Clockwise", [](CMorvikDoc& d) { d.OnRotateClockwise(); }, true},
      {"Auto Image", [](CMorvikDoc& d) { d.OnAutoImage(); }, true},
      {"Side by side", [](CMorvikDoc& d) { d.OnSideBySide(); }, true},
      {"Resize Image", [](CMorvikDoc& d) { d.ResizeImage(300, 200); }, true},
      {"Detail", [](CMorvikDoc& d) { d.ShowDetail(); }, true},
      {"Zoom In, six steps (past the picture's size)",
       [](CMorvikDoc& d) { for (int i = 0; i < 6; ++i) d.OnZoomIn(); }, true},
      {"Zoom In, one step (the picture still covers it)", [](CMorvikDoc& d) { d.OnZoomIn(); }, false},
      {"Zoom Out", [](CMorvikDoc& d) { d.OnZoomOut(); }, false},
      {"Manual view", [](CMorvikDoc& d) { d.OnManualView(); }, false},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedDoc whole(path, kClientWidth, kClientHeight);
    PreviewDoc preview(path);
    ASSERT_TRUE(preview.doc.Images().FullSizePending());
    c.run(whole.doc);
    c.run(preview.doc);
    EXPECT_EQ(preview.doc.Images().FullSizePending(), !c.needsFullSize);
    EXPECT_EQ(preview.doc.Images().CanvasFromPreview(), !c.needsFullSize);
    if (c.needsFullSize) {
      EXPECT_TRUE(SamePixels(preview.doc.Images().Canvas(), whole.doc.Images().Canvas()));
    }
    EXPECT_EQ(preview.doc.Layout().Percentage(), whole.doc.Layout().Percentage());
    preview.hooks.RunPosted();
    EXPECT_FALSE(preview.doc.Images().CanvasFromPreview());
    EXPECT_TRUE(SamePixels(preview.doc.Images().File(), whole.doc.Images().File()));
    EXPECT_TRUE(SamePixels(preview.doc.Images().Canvas(), whole.doc.Images().Canvas()));
    EXPECT_EQ(preview.doc.Flags(), whole.doc.Flags());
    EXPECT_EQ(preview.hooks.title, whole.hooks.title);
  }
}

TEST(PreviewOpen, SaveAsDuringTheFullDecodeWritesTheFullSize) {
  TempFolder folder;
  const std::string path = SaveJpeg(folder, "large.jpg", 1200, 800);
  LoadedDoc whole(path, kClientWidth, kClientHeight);
  PreviewDoc preview(path);
  ASSERT_TRUE(preview.doc.Images().FullSizePending());
  const std::string ours = folder / "preview_saved.png", theirs = folder / "whole_saved.png";
  ASSERT_TRUE(preview.doc.DoSave(ours));
  ASSERT_TRUE(whole.doc.DoSave(theirs));
  imagekit::CImage a, b;
  ASSERT_TRUE(a.Load(ours, imagekit::kFormatPng));
  ASSERT_TRUE(b.Load(theirs, imagekit::kFormatPng));
  EXPECT_EQ(a.GetWidth(), 1200);
  EXPECT_TRUE(SamePixels(a, b));
  preview.hooks.RunPosted();
}

// Files the two-step open leaves to the whole read: each reports, and ends, as it does.
struct WholeCase {
  const char* name;
  std::function<std::string(const TempFolder&)> make;
};

TEST(PreviewOpen, OtherFilesAreReadWholeAndReportAsBefore) {
  const WholeCase cases[] = {
      {"a JPEG no larger than twice the view",
       [](const TempFolder& f) { return SaveJpeg(f, "small.jpg", 300, 200); }},
      {"a PNG", [](const TempFolder& f) {
         const std::string path = f / "large.png";
         MakePhotoLike(1200, 800).Save(path, imagekit::kFormatPng);
         return path;
       }},
      {"a damaged JPEG (its data cut short)", [](const TempFolder& f) {
         const std::string whole = SaveJpeg(f, "whole.jpg", 1200, 800);
         std::vector<uint8_t> bytes;
         EXPECT_TRUE(imagekit::ReadFileBytes(whole, bytes));
         bytes.resize(bytes.size() / 2);
         const std::string path = f / "damaged.jpg";
         EXPECT_TRUE(imagekit::WriteFileAtomically(path, bytes.data(), bytes.size()));
         return path;
       }},
      {"a PNG named .jpg", [](const TempFolder& f) {
         const std::string path = f / "png.jpg";
         MakePhotoLike(1200, 800).Save(path, imagekit::kFormatPng);
         return path;
       }},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = c.make(folder);
    LoadedDoc whole(path, kClientWidth, kClientHeight);
    PreviewDoc preview(path);
    EXPECT_FALSE(preview.doc.Images().FullSizePending());
    EXPECT_FALSE(preview.doc.Images().CanvasFromPreview());
    EXPECT_EQ(preview.hooks.texts, whole.hooks.texts);
    EXPECT_EQ(preview.doc.Flags(), whole.doc.Flags());
    EXPECT_EQ(preview.doc.Images().File().IsValid(), whole.doc.Images().File().IsValid());
    EXPECT_TRUE(SamePixels(preview.doc.Images().Canvas(), whole.doc.Images().Canvas()));
  }
}

TEST(PreviewOpen, ADamagedJpegIsNamedAsUnreadable) {
  TempFolder folder;
  const std::string whole = SaveJpeg(folder, "whole.jpg", 1200, 800);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(imagekit::ReadFileBytes(whole, bytes));
  bytes.resize(bytes.size() / 2);
  const std::string path = folder / "damaged.jpg";
  ASSERT_TRUE(imagekit::WriteFileAtomically(path, bytes.data(), bytes.size()));
  PreviewDoc preview(path);
  ASSERT_EQ(preview.hooks.texts.size(), 1u);
  EXPECT_EQ(preview.hooks.texts[0], DocProblemText({DocProblemKind::CannotRead, path}));
  EXPECT_FALSE(preview.doc.Images().File().IsValid());
  EXPECT_EQ(preview.doc.Flags(), CMorvikFlags{});
}

}  // namespace
}  // namespace editor::testing
