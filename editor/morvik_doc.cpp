// CMorvikDoc: the images, the plans, reading a file and making it current.
#include "editor/morvik_doc.h"

#include <sys/stat.h>

#include <utility>

#include "browser/dabrin_doc.h"
#include "browser/path_text.h"
#include "editor/folder_neighbours.h"
#include "editor/open_memory.h"
#include "engine/file_names.h"
#include "engine/image_ops.h"
#include "platform/imagekit/image_info.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace editor {

namespace {

// The record a plan has before any commit: what Undo restores after the first one.
void FillUnsetPlan(engine::AutoImagePlan& plan) {
  for (int c = 0; c < 3; ++c) {
    plan.balance.highlight[c] = plan.balance.midtone[c] = plan.balance.shadow[c] = -1;
  }
  plan.saturation = plan.brightness = plan.contrast = plan.sharpen = plan.radius = -1;
  plan.runAutoContrast = plan.runAutoLevels = plan.runColorCorrection = plan.runSharpenSoften = false;
}

void FillNeutralLevels(engine::AutoImagePlan& plan) {
  plan.balance = engine::BalanceLevels{};
  plan.saturation = plan.brightness = plan.contrast = plan.sharpen = 10;
  plan.radius = 3;
}

}  // namespace

CMorvikDoc::CMorvikDoc() { ResetPlan(); }

void CMorvikDoc::RefreshWorkCopies() {
  std::lock_guard lock(m_imageLock);
  RefreshWorkCopiesHoldingLock();
}

void CMorvikDoc::RefreshWorkCopiesHoldingLock() {
  // An image that failed to load leaves no stale copies of the one before it.
  if (!engine::CopyImage(m_fileImage, m_workOriginal)) m_workOriginal.Destroy();
  if (!engine::CopyImage(m_fileImage, m_workProcessed)) m_workProcessed.Destroy();
  ++m_nGeneration;
}

bool CMorvikDoc::ReadExif(const std::string& path) {
  m_exif = imagekit::ExifInfo{};
  imagekit::ReadExif(path, m_exif);
  return true;
}

void CMorvikDoc::ResetPlan() {
  ResetZoom();
  const settings::ProgramSettings& stored = settings::Settings();
  m_settings.RedRef = stored.redRef;
  m_settings.GreenRef = stored.greenRef;
  m_settings.BlueRef = stored.blueRef;
  m_settings.Contrast = stored.contrast;
  m_settings.Sat = stored.sat;
  m_settings.SharpSoft = stored.sharpSoft;
  m_settings.Radius = stored.radius;
  m_settings.Mode = engine::kModeAutomatic;

  FillNeutralLevels(m_currentPlan);
  m_currentPlan.runAutoContrast = m_currentPlan.runAutoLevels = false;
  m_currentPlan.runColorCorrection = m_currentPlan.runSharpenSoften = true;
  FillNeutralLevels(m_committedPlan);
  m_committedPlan.runAutoContrast = m_committedPlan.runAutoLevels = false;
  m_committedPlan.runColorCorrection = m_committedPlan.runSharpenSoften = false;
  FillUnsetPlan(m_undoPlan);
  m_bOriginalShown = false;
}

void CMorvikDoc::CommitPlan() {
  m_undoPlan = m_committedPlan;
  m_committedPlan = m_currentPlan;
  m_flags.undo = true;
  m_flags.reset = true;
}

bool CMorvikDoc::OpenAtStartUp(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    m_strCurrentImagePath.clear();
    m_flags = CMorvikFlags{};
    ShowImage(DisplayMode::Blank);
    return false;
  }
  m_flags.open = m_flags.saveAs = m_flags.deleteImage = m_flags.autoImage = m_flags.sideBySide = true;
  m_flags.adjust = m_flags.rotate = m_flags.resize = m_flags.zoomIn = m_flags.zoomOut = true;
  m_flags.properties = m_flags.print = m_flags.printPreview = true;
  m_flags.autoColour = m_flags.autoContrast = m_flags.autoLevels = m_flags.sharpen = m_flags.tones = true;
  m_flags.original = m_flags.crop = m_flags.redEye = m_flags.getPhotoMessage = false;
  m_flags.next = m_flags.previous = m_flags.manualView = false;
  m_displayMode = DisplayMode::Original;
  // A picture refused for its size leaves the blank document; the hand-over is used up.
  if (!LoadImageFile(path)) return true;
  m_flags.next = !NextImageInFolder(path).empty();
  m_flags.previous = !PreviousImageInFolder(path).empty();
  return true;
}

bool CMorvikDoc::ReadImage(const std::string& path) {
  std::string message;
  bool tooLarge = false;
  bool read = false;
  {
    std::lock_guard lock(m_imageLock);
    read = ReadImageHoldingLock(path, message, tooLarge);
    RefreshWorkCopiesHoldingLock();
  }
  if (!message.empty()) tandrel::ShowMessage(message);
  return read;
}

bool CMorvikDoc::ReadImageHoldingLock(const std::string& path, std::string& message, bool& tooLarge) {
  message.clear();
  tooLarge = false;
  const std::string ext = browser::LowerAscii(browser::NameExtension(path));
  if (ext.empty() || !IsEditorImageExtension(ext)) return false;
  // The old image and its copies go first, so that their memory can hold the new one.
  m_fileImage.Destroy();
  m_workOriginal.Destroy();
  m_workProcessed.Destroy();
  ++m_nGeneration;
  // Only a regular file is read: a pipe or device named like a photo would block or never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    message = "File Not Found";
    return false;
  }
  // The header says how large the copies would be, before anything is decoded; a header
  // that cannot be read is left to the decode to report.
  imagekit::ImageInfo info;
  std::string error;
  const int format = ext == "tdv" ? imagekit::kFormatJpeg : engine::GetImageTypeFromExtension(ext);
  if (imagekit::ReadImageInfoFile(path, format, info, error) &&
      !FitsInMemory(info.width, info.height, AvailableMemory())) {
    message = TooLargeToOpenMessage(engine::GetFileNameFromPath(path), info.width, info.height);
    tooLarge = true;
    return false;
  }
  browser::DecodedPhoto photo = browser::DecodePhotoFile(path);
  if (!photo.decoded) {
    message = "File Not Found";
    return false;
  }
  m_fileImage = std::move(photo.image);
  // A photo without a camera record does not show the previous photo's.
  m_exif = photo.hasExif ? std::move(photo.exif) : imagekit::ExifInfo{};
  return true;
}

void CMorvikDoc::ResetZoom() {
  m_fZoomFactor = 1.0f;
  const bool loaded = m_fileImage.IsValid();
  m_flags.zoomIn = loaded;
  m_flags.zoomOut = loaded;
}

void CMorvikDoc::EnableLoadedFlags() {
  m_flags.open = m_flags.saveAs = m_flags.deleteImage = m_flags.next = m_flags.previous = true;
  m_flags.adjust = m_flags.rotate = m_flags.resize = m_flags.zoomIn = m_flags.zoomOut = true;
  m_flags.properties = m_flags.print = m_flags.printPreview = m_flags.sharpen = true;
  m_flags.autoColour = m_flags.autoContrast = m_flags.autoLevels = true;
  m_flags.crop = m_flags.redEye = m_flags.manualView = m_flags.getPhotoMessage = false;
  const bool all = m_flags.original && m_flags.autoImage && m_flags.sideBySide;
  const bool none = !m_flags.original && !m_flags.autoImage && !m_flags.sideBySide;
  if (all || none) {
    m_flags.original = false;
    m_flags.autoImage = m_flags.sideBySide = true;
    m_displayMode = DisplayMode::Original;
  }
}

bool CMorvikDoc::LoadImageFile(const std::string& path) {
  std::string message;
  bool tooLarge = false;
  m_pHooks->BeginWaitCursor();
  {
    std::lock_guard lock(m_imageLock);
    ReadImageHoldingLock(path, message, tooLarge);
    m_currentPlan.sharpen = 10;
    m_currentPlan.runSharpenSoften = true;
    m_currentPlan.radius = 3;
    RefreshWorkCopiesHoldingLock();
  }
  if (!message.empty()) tandrel::ShowMessage(message);
  if (tooLarge) {
    // Nothing was read: the document has no image, as after deleting the last one.
    m_strCurrentImagePath.clear();
    ResetPlan();
    BecomeBlank();
    m_pHooks->EndWaitCursor();
    return false;
  }
  EnableLoadedFlags();
  ResetZoom();
  ClearSelection();

  m_strCurrentImagePath = path;
  m_currentPlan.runAutoContrast = m_currentPlan.runAutoLevels = false;
  m_currentPlan.runColorCorrection = m_currentPlan.runSharpenSoften = false;
  ResetPlan();
  if (!path.empty()) m_flags.getPhotoMessage = m_pHooks->ProbePhotoMessage(path);
  ShowImage(m_displayMode);
  m_pHooks->EndWaitCursor();
  return true;
}

std::string CMorvikDoc::NextImageInFolder(const std::string& path) { return editor::NextImageInFolder(path); }

std::string CMorvikDoc::PreviousImageInFolder(const std::string& path) {
  return editor::PreviousImageInFolder(path);
}

void CMorvikDoc::ClearSelection() {
  m_flags.crop = m_flags.redEye = false;
  m_pHooks->ClearSelection();
}

void CMorvikDoc::BecomeBlank() {
  {
    std::lock_guard lock(m_imageLock);
    m_fileImage.Destroy();
    RefreshWorkCopiesHoldingLock();
    m_viewOriginal.Destroy();
    m_viewProcessed.Destroy();
    m_scaled.Clear();
  }
  const bool changed = m_flags.changedSinceSave;
  m_flags = CMorvikFlags{};
  m_flags.changedSinceSave = changed;
  ClearSelection();
  ShowImage(DisplayMode::Blank);
}

}  // namespace editor
