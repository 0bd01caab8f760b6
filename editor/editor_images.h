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
#include <optional>
#include <string>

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

  struct ReadOutcome {
    bool read = false;
    std::optional<DocProblem> problem;  // shown to the user; none for an extension not opened
  };

  // --- Reads on the GUI thread (the only writer) --------------------------------------
  const imagekit::CImage& File() const NO_THREAD_SAFETY_ANALYSIS { return m_file; }
  // The pictures the original and the processed display are made from: File itself.
  const imagekit::CImage& WorkOriginal() const NO_THREAD_SAFETY_ANALYSIS { return m_file; }
  const imagekit::CImage& WorkProcessed() const NO_THREAD_SAFETY_ANALYSIS { return m_file; }
  const imagekit::CImage& ViewOriginal() const NO_THREAD_SAFETY_ANALYSIS { return m_viewOriginal; }
  const imagekit::CImage& ViewProcessed() const NO_THREAD_SAFETY_ANALYSIS { return m_viewProcessed; }
  const imagekit::CImage& Canvas() const NO_THREAD_SAFETY_ANALYSIS { return m_canvas; }
  // The bytes of the display-size copies kept between compositions (benchmarks' memory report).
  std::size_t KeptScaledBytes() const NO_THREAD_SAFETY_ANALYSIS { return m_scaled.Bytes(); }
  // The camera record of the file last read (a JPEG's or a ".tdv" file's; else blank).
  imagekit::ExifInfo& Exif() { return m_exif; }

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
  std::atomic<uint64_t> m_nCanvasGeneration{1};
};

}  // namespace editor
