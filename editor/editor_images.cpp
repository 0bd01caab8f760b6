// CEditorImages: reading a file, the edits of the full-size image.
#include "editor/editor_images.h"

#include <system_error>
#include <utility>

#include "editor/folder_neighbours.h"
#include "engine/image_ops.h"
#include "engine/redeye.h"

namespace editor {

void CEditorImages::ReadCanvas(const std::function<void(const imagekit::CImage&)>& read) const {
  threads::MutexLock lock(m_lock);  // the canvas, against a composition
  read(m_canvas);
}

void CEditorImages::ReadDisplayCopies(
    const std::function<void(const imagekit::CImage&, const imagekit::CImage&)>& read) const {
  threads::MutexLock lock(m_lock);  // the display-size copies, against a composition
  read(m_viewProcessed, m_viewOriginal);
}

CEditorImages::ReadOutcome CEditorImages::Read(const std::string& path, const std::string& lowerExtension,
                                               const FileCheck& check) {
  return ReadShowingPreview(path, lowerExtension, check, nullptr, nullptr);
}

CEditorImages::ReadOutcome CEditorImages::ReadShowingPreview(const std::string& path,
                                                             const std::string& lowerExtension,
                                                             const FileCheck& check, const DisplayFit& fit,
                                                             std::function<void()> decoded) {
  if (lowerExtension.empty() || !IsEditorImageExtension(lowerExtension)) return {};
  SettleFullSize();  // a full size still on its way is of the image being replaced
  m_fullSizeProblem.reset();
  {
    threads::MutexLock lock(m_lock);  // the old image goes, so that its memory can hold the new one
    m_file.Destroy();
    ++m_nGeneration;
  }
  // Read and decoded without the lock: nothing else waits on it while the file is read.
  EditorPreviewRead preview;
  if (fit) preview = ReadEditorPreview(path, lowerExtension, check, fit);
  if (!preview.ready) return Install(ReadEditorFile(path, lowerExtension, check));
  m_fullSizeTask = std::packaged_task<EditorFileRead()>(
      [path, bytes = std::move(preview.bytes), decoded = std::move(decoded)] {
        EditorFileRead read = DecodeEditorBytes(path, bytes);
        if (decoded) decoded();
        return read;
      });
  m_pending = m_fullSizeTask.get_future();
  threads::MutexLock lock(m_lock);  // the picture put in place
  m_preview = std::move(preview.preview);
  m_nFullWidth = preview.width;
  m_nFullHeight = preview.height;
  ++m_nGeneration;
  return {true, std::nullopt};
}

CEditorImages::~CEditorImages() {
  if (m_fullSizeWorker.joinable()) m_fullSizeWorker.join();
}

void CEditorImages::StartFullSize() {
  if (!m_fullSizeTask.valid() || m_fullSizeWorker.joinable()) return;
  try {
    m_fullSizeWorker = std::thread(std::move(m_fullSizeTask));
  } catch (const std::system_error&) {
    // No thread to be had: the task stays, and runs here when the full size is needed.
  }
}

void CEditorImages::SettleFullSize() {
  if (!m_pending.valid()) return;
  threads::MutexLock lock(m_lock);  // File put in place, the picture dropped
  SettleFullSizeHoldingLock();
}

void CEditorImages::SettleFullSizeHoldingLock() {
  if (!m_pending.valid()) return;
  // The worker takes no lock: waiting for it here cannot block it.
  if (m_fullSizeWorker.joinable()) {
    m_fullSizeWorker.join();
  } else if (m_fullSizeTask.valid()) {
    m_fullSizeTask();
  }
  m_fullSizeTask = {};
  EditorFileRead read = m_pending.get();
  m_preview.Destroy();
  m_nFullWidth = m_nFullHeight = 0;
  m_fullSizeProblem = InstallHoldingLock(std::move(read)).problem;
}

CEditorImages::ReadOutcome CEditorImages::Install(EditorFileRead read) {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // File put in place
  return InstallHoldingLock(std::move(read));
}

CEditorImages::ReadOutcome CEditorImages::InstallHoldingLock(EditorFileRead read) {
  if (!read.attempted) return {};
  ++m_nGeneration;
  if (!read.read) {
    m_file.Destroy();
    return {false, std::move(read.problem)};
  }
  m_file = std::move(read.image);
  m_exif = std::move(read.exif);
  return {true, std::nullopt};
}

void CEditorImages::Replace(imagekit::CImage image) {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // File
  m_file = std::move(image);
  ++m_nGeneration;
}

void CEditorImages::FileChanged() {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // the key of the display copies
  ++m_nGeneration;
}

bool CEditorImages::Rotate(Turn turn) {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // File
  if (!m_file.IsValid()) return false;
  if (turn == Turn::Clockwise) m_file.RotateRight();
  else if (turn == Turn::AntiClockwise) m_file.RotateLeft();
  else m_file.Rotate180();
  ++m_nGeneration;
  return true;
}

bool CEditorImages::Crop(int left, int top, int right, int bottom, engine::Failures* failures) {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // File
  imagekit::CImage cut;
  if (!engine::CropImage(m_file, cut, left, top, right, bottom, failures)) return false;
  // File keeps what a copy into it keeps (its quality, resolution and camera record) and
  // takes the cut's pixels without a second full-size copy.
  cut.SetJpegQuality(m_file.GetJpegQuality());
  cut.SetXDpi(m_file.GetXDpi());
  cut.SetYDpi(m_file.GetYDpi());
  cut.Exif() = m_file.Exif();
  m_file = std::move(cut);
  ++m_nGeneration;
  return true;
}

bool CEditorImages::RemoveRedEye(int left, int top, int right, int bottom) {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // File
  if (!engine::RemoveRedEye(m_file, left, top, right, bottom, engine::kRedEyeThreshold)) return false;
  ++m_nGeneration;
  return true;
}

void CEditorImages::Resize(int width, int height, engine::Failures* failures) {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // File
  engine::ResizeNearest(m_file, width, height, failures);
  ++m_nGeneration;
}

void CEditorImages::Clear() {
  SettleFullSize();
  threads::MutexLock lock(m_lock);  // every image but the canvas, which the blank view repaints
  m_file.Destroy();
  ++m_nGeneration;
  m_viewOriginal.Destroy();
  m_viewProcessed.Destroy();
  m_scaled.Clear();
}

void CEditorImages::DrawOutline(const CanvasRect& rect) {
  threads::MutexLock lock(m_lock);  // the canvas
  engine::DrawRectOutline(rect.left, rect.top, rect.right, rect.bottom, m_canvas);
  ++m_nCanvasGeneration;
}

}  // namespace editor
