// The editor's six images and the lock that guards them: the full-size image as loaded
// and edited (File), its two full-size work copies, the two display-size copies last
// composed and the canvas the view paints. Every change takes the lock itself: a file
// read, a turn, a crop, a red-eye removal, a resize, a save's copy and a composition.
// The GUI thread is the only writer, so its own reads through the accessors need no lock;
// a reader on another thread goes through ReadCanvas or ReadDisplayCopies, which hold it. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/display_layout.h"
#include "editor/doc_problem.h"
#include "editor/layout_rects.h"
#include "editor/plan_renderer.h"
#include "editor/scaled_copy_cache.h"
#include "engine/autoimage.h"
#include "engine/engine.h"
#include "platform/imagekit/exif_info.h"
#include "platform/imagekit/image.h"
#include "platform/threads/annotated_mutex.h"

namespace editor {

// What one stat of a file said: whether the name exists, and whether it is a regular file.
struct FileCheck {
  bool exists = false;
  bool regular = false;
};
FileCheck CheckFile(const std::string& path);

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
  const imagekit::CImage& WorkOriginal() const NO_THREAD_SAFETY_ANALYSIS { return m_workOriginal; }
  const imagekit::CImage& WorkProcessed() const NO_THREAD_SAFETY_ANALYSIS { return m_workProcessed; }
  const imagekit::CImage& ViewOriginal() const NO_THREAD_SAFETY_ANALYSIS { return m_viewOriginal; }
  const imagekit::CImage& ViewProcessed() const NO_THREAD_SAFETY_ANALYSIS { return m_viewProcessed; }
  const imagekit::CImage& Canvas() const NO_THREAD_SAFETY_ANALYSIS { return m_canvas; }
  // The camera record of the file last read (a JPEG's or a ".tdv" file's; else blank).
  imagekit::ExifInfo& Exif() { return m_exif; }

  // The canvas, or the two display-size copies (processed, original), read under the lock.
  void ReadCanvas(const std::function<void(const imagekit::CImage&)>& read) const EXCLUDES(m_lock);
  void ReadDisplayCopies(const std::function<void(const imagekit::CImage&, const imagekit::CImage&)>& read) const
      EXCLUDES(m_lock);

  // --- Changes (each takes the lock) ----------------------------------------------------
  // Reads path (lowerExtension its extension, check one stat of it) into File, 24 bits,
  // and its EXIF record, then refreshes the work copies. An extension the editor does not
  // open reads nothing and reports nothing; anything but a regular file, or a file that
  // cannot be decoded, is "File Not Found" (File then empty); a picture whose full-size
  // copies would not fit in the memory available is refused before it is decoded.
  ReadOutcome Read(const std::string& path, const std::string& lowerExtension, const FileCheck& check)
      EXCLUDES(m_lock);
  // File replaced by image (tests, benchmarks), the work copies refreshed.
  void Replace(imagekit::CImage image) EXCLUDES(m_lock);
  // Copies File into both work copies (after a change of File).
  void RefreshWorkCopies() EXCLUDES(m_lock);
  // False without an image.
  bool Rotate(Turn turn) EXCLUDES(m_lock);
  // Crop and red-eye removal on a rectangle of File pixels [left, right) x [top, bottom).
  bool Crop(int left, int top, int right, int bottom) EXCLUDES(m_lock);
  bool RemoveRedEye(int left, int top, int right, int bottom) EXCLUDES(m_lock);
  // Nearest-neighbour resize of File; a refused size (0) leaves it as it was.
  void Resize(int width, int height) EXCLUDES(m_lock);
  // No image: File, its work copies and the display copies emptied.
  void Clear() EXCLUDES(m_lock);
  // Applies the plan to a full-size copy of File and writes it to target in format
  // (quality for JPEG); the work copy is a copy of File again afterwards, whatever happened.
  // writeFailed: the file could not be written (the user is to be told "Cannot Save File").
  bool WriteAdjusted(const PlanRun& run, const std::string& target, const std::string& source, int format,
                     int quality, bool* writeFailed) EXCLUDES(m_lock);
  // Draws the selection's outline into the canvas.
  void DrawOutline(const CanvasRect& rect) EXCLUDES(m_lock);

  // Composes the canvas for mode into layout's placement; false (the previous canvas
  // stays) when the client area is too small for the margins.
  bool Compose(DisplayMode mode, CDisplayLayout& layout, const PlanRun& run) EXCLUDES(m_lock);

 private:
  ReadOutcome ReadHoldingLock(const std::string& path, const std::string& lowerExtension, const FileCheck& check)
      REQUIRES(m_lock);
  void RefreshWorkCopiesHoldingLock() REQUIRES(m_lock);
  bool ComposeSingle(bool adjusted, CDisplayLayout& layout, const PlanRun& run) REQUIRES(m_lock);
  bool ComposeSideBySide(CDisplayLayout& layout, const PlanRun& run) REQUIRES(m_lock);
  bool ComposeDetail(CDisplayLayout& layout, const PlanRun& run) REQUIRES(m_lock);
  void ComposeBlank(CDisplayLayout& layout) REQUIRES(m_lock);

  mutable threads::Mutex m_lock;
  imagekit::CImage m_file GUARDED_BY(m_lock);
  imagekit::CImage m_workOriginal GUARDED_BY(m_lock);
  imagekit::CImage m_workProcessed GUARDED_BY(m_lock);
  imagekit::CImage m_viewOriginal GUARDED_BY(m_lock);
  imagekit::CImage m_viewProcessed GUARDED_BY(m_lock);
  imagekit::CImage m_canvas GUARDED_BY(m_lock);
  // Counts changes of File and its work copies; keys the display-size copies.
  uint64_t m_nGeneration GUARDED_BY(m_lock) = 1;
  CScaledCopyCache m_scaled GUARDED_BY(m_lock);
  CPlanRenderer m_renderer GUARDED_BY(m_lock);
  imagekit::ExifInfo m_exif;
};

}  // namespace editor
