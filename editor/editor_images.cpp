// CEditorImages: reading a file, the edits of the full-size image, the save's copy.
#include "editor/editor_images.h"

#include <sys/stat.h>

#include <utility>

#include "editor/folder_neighbours.h"
#include "editor/open_memory.h"
#include "engine/image_ops.h"
#include "engine/redeye.h"
#include "photofile/decode_photo.h"
#include "photofile/file_names.h"
#include "photofile/save_image.h"
#include "platform/imagekit/image_info.h"

namespace editor {

FileCheck CheckFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return {true, S_ISREG(st.st_mode)};
}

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
  threads::MutexLock lock(m_lock);  // File and its work copies change together
  ReadOutcome outcome = ReadHoldingLock(path, lowerExtension, check);
  RefreshWorkCopiesHoldingLock();
  return outcome;
}

CEditorImages::ReadOutcome CEditorImages::ReadHoldingLock(const std::string& path, const std::string& ext,
                                                          const FileCheck& check) {
  if (ext.empty() || !IsEditorImageExtension(ext)) return {};
  // The old image and its copies go first, so that their memory can hold the new one.
  m_file.Destroy();
  m_workOriginal.Destroy();
  m_workProcessed.Destroy();
  ++m_nGeneration;
  // Only a regular file is read: a pipe or device named like a photo would block or never end.
  if (!check.regular) return {false, DocProblem{DocProblemKind::FileNotFound, path}};
  // The header says how large the copies would be, before anything is decoded; a header
  // that cannot be read is left to the decode to report.
  imagekit::ImageInfo info;
  std::string error;
  const int format = ext == "tdv" ? imagekit::kFormatJpeg : photofile::GetImageTypeFromExtension(ext);
  if (imagekit::ReadImageInfoFile(path, format, info, error) &&
      !FitsInMemory(info.width, info.height, AvailableMemory())) {
    return {false, DocProblem{DocProblemKind::TooLargeToOpen, path, info.width, info.height}};
  }
  photofile::DecodedPhoto photo = photofile::DecodePhotoFile(path);
  if (!photo.decoded) return {false, DocProblem{DocProblemKind::FileNotFound, path}};
  m_file = std::move(photo.image);
  // A photo without a camera record does not show the previous photo's.
  m_exif = photo.hasExif ? std::move(photo.exif) : imagekit::ExifInfo{};
  return {true, std::nullopt};
}

void CEditorImages::Replace(imagekit::CImage image) {
  threads::MutexLock lock(m_lock);  // File and its work copies
  m_file = std::move(image);
  RefreshWorkCopiesHoldingLock();
}

void CEditorImages::RefreshWorkCopies() {
  threads::MutexLock lock(m_lock);  // the work copies
  RefreshWorkCopiesHoldingLock();
}

void CEditorImages::RefreshWorkCopiesHoldingLock() {
  // An image that failed to load leaves no stale copies of the one before it.
  if (!engine::CopyImage(m_file, m_workOriginal)) m_workOriginal.Destroy();
  if (!engine::CopyImage(m_file, m_workProcessed)) m_workProcessed.Destroy();
  ++m_nGeneration;
}

bool CEditorImages::Rotate(Turn turn) {
  threads::MutexLock lock(m_lock);  // File and its work copies
  if (!m_file.IsValid()) return false;
  if (turn == Turn::Clockwise) m_file.RotateRight();
  else if (turn == Turn::AntiClockwise) m_file.RotateLeft();
  else m_file.Rotate180();
  RefreshWorkCopiesHoldingLock();
  return true;
}

bool CEditorImages::Crop(int left, int top, int right, int bottom) {
  threads::MutexLock lock(m_lock);  // File and its work copies
  if (!engine::CropImage(m_file, m_workOriginal, left, top, right, bottom)) return false;
  engine::CopyImage(m_workOriginal, m_file);
  engine::CopyImage(m_file, m_workProcessed);
  ++m_nGeneration;
  return true;
}

bool CEditorImages::RemoveRedEye(int left, int top, int right, int bottom) {
  threads::MutexLock lock(m_lock);  // File and its work copies
  if (!engine::RemoveRedEye(m_file, left, top, right, bottom, engine::kRedEyeThreshold)) return false;
  RefreshWorkCopiesHoldingLock();
  return true;
}

void CEditorImages::Resize(int width, int height) {
  threads::MutexLock lock(m_lock);  // File and its work copies
  engine::ResizeNearest(m_file, width, height);
  RefreshWorkCopiesHoldingLock();
}

void CEditorImages::Clear() {
  threads::MutexLock lock(m_lock);  // every image but the canvas, which the blank view repaints
  m_file.Destroy();
  RefreshWorkCopiesHoldingLock();
  m_viewOriginal.Destroy();
  m_viewProcessed.Destroy();
  m_scaled.Clear();
}

bool CEditorImages::WriteAdjusted(const PlanRun& run, const std::string& target, const std::string& source,
                                  int format, int quality, bool* writeFailed) {
  threads::MutexLock lock(m_lock);  // the processed work copy the plan is applied to
  bool saved = false;
  photofile::SaveOutcome outcome;
  if (engine::CopyImage(m_file, m_workProcessed)) {
    engine::ApplyAutoImage(run.engine, m_workProcessed, run.settings, run.plan);
    photofile::OutputOptions options;  // the size rule that keeps the full size
    options.sizeMode = photofile::kSizeOriginal;
    options.outputFormat = format;
    saved = photofile::SaveImageFile(target, source, m_workProcessed, options, quality, &outcome);
  }
  *writeFailed = outcome.writeFailed;
  // The work copy is a copy of File again, whatever happened.
  RefreshWorkCopiesHoldingLock();
  return saved;
}

void CEditorImages::DrawOutline(const CanvasRect& rect) {
  threads::MutexLock lock(m_lock);  // the canvas
  engine::DrawRectOutline(rect.left, rect.top, rect.right, rect.bottom, m_canvas);
}

}  // namespace editor
