// The editor's images and the lock that guards them: the full-size image as loaded and
// edited (File), the two display-size copies last composed and the canvas the view paints.
// The original and processed work pictures are File itself: the display copies are shrunk
// straight from it and a save adjusts a copy of its own, so no full-size copy is kept
// beside it. Every change takes the lock itself, and only to put its result in place: a
// file is decoded, and a save encoded and written, without it. The GUI thread is the only
// writer, so its own reads through the accessors need no lock; a reader on another thread
// goes through ReadCanvas or ReadDisplayCopies, which hold it. A save's worker reads File
// without the lock while the window runs no command that changes it. Qt-free.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>
#include <optional>
#include <string>
#include <utility>

#include "editor/display_layout.h"
#include "editor/doc_problem.h"
#include "editor/editor_file_read.h"
#include "editor/layout_rects.h"
#include "editor/plan_renderer.h"
#include "editor/scaled_copy_cache.h"
#include "engine/autoimage.h"
#include "engine/engine.h"
#include "platform/imagekit/exif_info.h"
#include "platform/imagekit/image.h"
#include "platform/threads/annotated_mutex.h"

namespace editor {

// The rules a plan is applied with: the engine that runs it, the settings and the plan.
struct PlanRun {
  engine::CEngine& engine;
  const engine::AutoImageSettings& settings;
  const engine::AutoImagePlan& plan;
};

class CEditorImages {
 public:
  enum class Turn { Clockwise, AntiClockwise, Half };

  CEditorImages() = default;
  ~CEditorImages();
  CEditorImages(const CEditorImages&) = delete;
  CEditorImages& operator=(const CEditorImages&) = delete;

  struct ReadOutcome {
    bool read = false;
    std::optional<DocProblem> problem;  // shown to the user; none for an extension not opened
  };

  // --- Reads on the GUI thread (the only writer) --------------------------------------
  // The full-size image; while it is still being decoded (ReadShowingPreview), the call
  // waits for it and puts it in place.
  const imagekit::CImage& File() NO_THREAD_SAFETY_ANALYSIS {
    SettleFullSize();
    return m_file;
  }
  // The pictures the original and the processed display are made from: File itself.
  const imagekit::CImage& WorkOriginal() { return File(); }
  const imagekit::CImage& WorkProcessed() { return File(); }
  // An image is in, or its full size is on its way in: what the commands' states go by.
  bool HasImage() const NO_THREAD_SAFETY_ANALYSIS { return m_file.IsValid() || m_pending.valid(); }
  // The full size is still being decoded on its worker, or waits to be put in place.
  bool FullSizePending() const { return m_pending.valid(); }
  // The canvas was last composed from the screen-sized picture, not from File.
  bool CanvasFromPreview() const { return m_canvasFromPreview; }
  const imagekit::CImage& ViewOriginal() const NO_THREAD_SAFETY_ANALYSIS { return m_viewOriginal; }
  const imagekit::CImage& ViewProcessed() const NO_THREAD_SAFETY_ANALYSIS { return m_viewProcessed; }
  const imagekit::CImage& Canvas() const NO_THREAD_SAFETY_ANALYSIS { return m_canvas; }
  // The bytes of the display-size copies kept between compositions (benchmarks' memory report).
  std::size_t KeptScaledBytes() const NO_THREAD_SAFETY_ANALYSIS { return m_scaled.Bytes(); }
  // The camera record of the file last read (a JPEG's or a ".tdv" file's; else blank).
  imagekit::ExifInfo& Exif() {
    SettleFullSize();
    return m_exif;
  }

  // The canvas, or the two display-size copies (processed, original), read under the lock.
  void ReadCanvas(const std::function<void(const imagekit::CImage&)>& read) const EXCLUDES(m_lock);
  void ReadDisplayCopies(const std::function<void(const imagekit::CImage&, const imagekit::CImage&)>& read) const
      EXCLUDES(m_lock);

  // --- Changes (each takes the lock) ----------------------------------------------------
  // Reads path (lowerExtension its extension, check one stat of it) into File, 24 bits,
  // and its EXIF record (ReadEditorFile). An extension the editor does not open reads
  // nothing and reports nothing; otherwise the old image goes first (its memory can then
  // hold the new one), the file is decoded without the lock, and the result put in place.
  ReadOutcome Read(const std::string& path, const std::string& lowerExtension, const FileCheck& check)
      EXCLUDES(m_lock);
  // Read, but a JPEG whose display size (fit) is at most half its own comes in two steps:
  // a screen-sized picture decoded now (DCT scaling), which Compose shows in the single
  // views, and the full size decoded from the same bytes on a worker, which calls decoded
  // there when it ends. File, the other views and every change wait for the full size and
  // put it in place (SettleFullSize); the pixels composed from it are those Read gives.
  ReadOutcome ReadShowingPreview(const std::string& path, const std::string& lowerExtension, const FileCheck& check,
                                 const DisplayFit& fit, std::function<void()> decoded) EXCLUDES(m_lock);
  // Starts the full size's decode on its worker (after the first composition, so that the
  // screen-sized picture is shown first); without a thread it is decoded when needed.
  void StartFullSize();
  // Waits for a full size still being decoded and puts it in place (a decode that failed
  // there leaves no image, and its problem for TakeFullSizeProblem).
  void SettleFullSize() EXCLUDES(m_lock);
  // The problem of a full-size decode that failed when it was put in place, once.
  std::optional<DocProblem> TakeFullSizeProblem() { return std::exchange(m_fullSizeProblem, std::nullopt); }
  // Puts a file read elsewhere (a save's worker read it back) in place, as Read would.
  ReadOutcome Install(EditorFileRead read) EXCLUDES(m_lock);
  // File replaced by image (tests, benchmarks).
  void Replace(imagekit::CImage image) EXCLUDES(m_lock);
  // File's pixels changed in place: the display copies are made afresh.
  void FileChanged() EXCLUDES(m_lock);
  // False without an image.
  bool Rotate(Turn turn) EXCLUDES(m_lock);
  // Crop and red-eye removal on a rectangle of File pixels [left, right) x [top, bottom).
  // The allocations the engine could not make go to failures (null: nobody is told).
  bool Crop(int left, int top, int right, int bottom, engine::Failures* failures = nullptr) EXCLUDES(m_lock);
  bool RemoveRedEye(int left, int top, int right, int bottom) EXCLUDES(m_lock);
  // Nearest-neighbour resize of File; a refused size (0) leaves it as it was.
  void Resize(int width, int height, engine::Failures* failures = nullptr) EXCLUDES(m_lock);
  // No image: File, its work copies and the display copies emptied.
  void Clear() EXCLUDES(m_lock);
  // Draws the selection's outline into the canvas.
  void DrawOutline(const CanvasRect& rect) EXCLUDES(m_lock);

  // Composes the canvas for mode into layout's placement; false (the previous canvas
  // stays) when the client area is too small for the margins.
  bool Compose(DisplayMode mode, CDisplayLayout& layout, const PlanRun& run, engine::Failures* failures = nullptr)
      EXCLUDES(m_lock);

  // Counts the canvas's changes (compositions, outlines, emptying): a picture made from
  // the canvas is current while this count is the one it was made at.
  uint64_t CanvasGeneration() const { return m_nCanvasGeneration.load(); }

 private:
  ReadOutcome InstallHoldingLock(EditorFileRead read) REQUIRES(m_lock);
  void SettleFullSizeHoldingLock() REQUIRES(m_lock);
  bool ComposeSingle(bool adjusted, CDisplayLayout& layout, const PlanRun& run, engine::Failures* failures)
      REQUIRES(m_lock);
  bool ComposeSideBySide(CDisplayLayout& layout, const PlanRun& run, engine::Failures* failures) REQUIRES(m_lock);
  bool ComposeDetail(CDisplayLayout& layout, const PlanRun& run, engine::Failures* failures) REQUIRES(m_lock);
  void ComposeBlank(CDisplayLayout& layout) REQUIRES(m_lock);

  mutable threads::Mutex m_lock;
  imagekit::CImage m_file GUARDED_BY(m_lock);
  imagekit::CImage m_viewOriginal GUARDED_BY(m_lock);
  imagekit::CImage m_viewProcessed GUARDED_BY(m_lock);
  imagekit::CImage m_canvas GUARDED_BY(m_lock);
  // Counts changes of File; keys the display-size copies.
  uint64_t m_nGeneration GUARDED_BY(m_lock) = 1;
  CScaledCopyCache m_scaled GUARDED_BY(m_lock);
  CPlanRenderer m_renderer GUARDED_BY(m_lock);
  imagekit::ExifInfo m_exif;
  // The full size being decoded after a screen-sized picture (GUI thread only), the
  // picture, and the full size's sides.
  std::future<EditorFileRead> m_pending;
  std::packaged_task<EditorFileRead()> m_fullSizeTask;  // until started or run in place
  std::thread m_fullSizeWorker;
  imagekit::CImage m_preview GUARDED_BY(m_lock);
  int m_nFullWidth GUARDED_BY(m_lock) = 0;
  int m_nFullHeight GUARDED_BY(m_lock) = 0;
  bool m_canvasFromPreview = false;
  std::optional<DocProblem> m_fullSizeProblem;
  std::atomic<uint64_t> m_nCanvasGeneration{1};
};

}  // namespace editor
