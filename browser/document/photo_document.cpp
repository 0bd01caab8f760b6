// CDabrinDoc: opening a folder, loading a photo, its EXIF, and the save operations.
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "browser/document/dabrin_doc.h"
#include "photofile/decode_photo.h"
#include "photofile/folder_images.h"
#include "photofile/path_text.h"
#include "browser/thumbcache/thumbnail_cache.h"
#include "photofile/file_names.h"
#include "settings/program_settings.h"

namespace browser {

namespace {

// The save dialog's table row of a format, or nullptr when it cannot be saved.
const photofile::ImageTypeRow* SavableRow(int type) {
  for (const auto& row : photofile::ImageTypeTable) {
    if (row.type >= 0 && row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace

bool CDabrinDoc::OpenFolder(const std::string& path) {
  m_pHooks->BeginWaitCursor();
  m_pHooks->SetTitle(path);
  if (m_pHooks->SheetBuilderRunning() && !m_pHooks->StopSheetBuilder()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_strCurrentFolder = path;
  m_selection.clear();
  m_fileNames.clear();
  photofile::ListFolderImages(path, m_fileNames);
  settings::Settings().directory = path;
  SortFileNames(0, static_cast<int>(m_fileNames.size()) - 1);
  m_bCacheValid = CheckThumbnailCache(path, m_fileNames, *m_cacheIndex);

  m_pHooks->ShowThumbnails();
  m_nSelectedIndex = 0;
  if (!m_pHooks->SheetJustPrepared()) m_pHooks->PrepareSheet(path);
  m_pHooks->StartSheetBuilder();

  m_pHooks->SetFolderOpenedFlags();
  m_plan.runAutoLevels = false;
  m_pHooks->RecalcLayout();
  m_pHooks->EndWaitCursor();
  return true;
}

void CDabrinDoc::SortFileNames(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(m_fileNames.size()) - 1);
  if (first >= last) return;
  // std::string compares as unsigned bytes: the byte-wise, case-sensitive order.
  std::sort(m_fileNames.begin() + first, m_fileNames.begin() + last + 1);
}

int CDabrinDoc::CountImagesInFolder(const std::string& folder) { return ::photofile::CountImagesInFolder(folder); }

tandrel::Status CDabrinDoc::LoadPhoto(const std::string& path, const DecodeRunner& runDecode,
                                      const std::function<bool(imagekit::CImage&)>& change, bool* changed) {
  // The file is read and decoded outside the lock, which the window and the sheet
  // builder take: a slow or stalled file holds up neither. The old photo goes first, so
  // that its memory can hold the new one.
  if (photofile::PhotoFormatOfPath(path) != imagekit::kFormatNone) {
    threads::MutexLock lock(m_lock);
    m_workingPhoto.Destroy();
  }
  photofile::DecodedPhoto photo;
  bool done = false;
  const auto decode = [&] {
    photo = photofile::DecodePhotoFile(path);
    if (photo.knownType && photo.decoded && change) done = change(photo.image);
  };
  if (runDecode)
    runDecode(decode);
  else
    decode();
  if (changed != nullptr) *changed = done;
  threads::MutexLock lock(m_lock);
  return AdoptPhotoHoldingLock(std::move(photo));
}

tandrel::Status CDabrinDoc::LoadPhotoHoldingLock(const std::string& path) {
  // The old photo goes first, so that its memory can hold the new one.
  if (photofile::PhotoFormatOfPath(path) != imagekit::kFormatNone) m_workingPhoto.Destroy();
  return AdoptPhotoHoldingLock(photofile::DecodePhotoFile(path));
}

tandrel::Status CDabrinDoc::AdoptPhotoHoldingLock(photofile::DecodedPhoto&& photo) {
  // A name that is no image leaves the working photo as it was.
  if (!photo.knownType) return tandrel::Status(tandrel::StatusCode::Refused, photo.path, photo.error);
  if (!photo.decoded) {
    m_workingPhoto.Destroy();
    return tandrel::Status(tandrel::StatusCode::NotFound, photo.path, photo.error);
  }
  m_workingPhoto = std::move(photo.image);
  if (photo.hasExif) m_exifHolder = std::move(photo.exif);
  return {};
}

void CDabrinDoc::ReadExif(const std::string& path) {
  m_exifHolder.isExif = false;
  imagekit::ReadExif(path, m_exifHolder);
}

tandrel::Status CDabrinDoc::SaveImageFile(const std::string& destination, const std::string& source,
                                          imagekit::CImage& image, photofile::SaveOutcome* outcome,
                                          std::vector<uint8_t>* encoded) {
  photofile::SaveOutcome local;
  photofile::SaveOutcome& result = outcome != nullptr ? *outcome : local;
  if (::photofile::SaveImageFile(destination, source, image, m_output, settings::Settings().jpegQuality, &result,
                                 encoded))
    return {};
  return photofile::SaveFailure(destination, result);
}

tandrel::Status CDabrinDoc::DoSave(const std::string& name, bool replace, engine::Failures* failures) {
  int type = imagekit::kFormatNone;
  {
    threads::MutexLock lock(m_lock);
    if (!m_workingPhoto.IsValid()) return tandrel::Status(tandrel::StatusCode::Refused, name, "no photo is loaded");
    type = m_workingPhoto.GetType();
  }
  const photofile::ImageTypeRow* row = SavableRow(type);
  std::string newName = name;
  if (name.empty() || row == nullptr) {
    newName = m_strPathName;
    if (replace && newName.empty()) {
      newName = settings::Settings().filename;
      if (newName.find_first_of("#%;/\\") != std::string::npos) newName = "Untitled.jpg";
      if (row != nullptr) newName += std::string(row->patterns.substr(1, 4));
    }
    newName = photofile::PathWithoutNameExtension(newName);
    int promptType = imagekit::kFormatJpeg;
    if (!m_pHooks->PromptSaveImageFile(newName, promptType))
      return tandrel::Status(tandrel::StatusCode::Refused, newName, "no name was given");
  }

  // The source names the file the photo came from; only its JPEG sections are read.
  const std::string source = name.empty() ? settings::Settings().filename : name;
  m_pHooks->BeginWaitCursor();
  // Enhanced and saved outside the lock (see LoadPhoto): the photo leaves the document
  // meanwhile, its JPEG quality stays for the thumbnails written in the meantime.
  imagekit::CImage photo;
  {
    threads::MutexLock lock(m_lock);
    std::swap(photo, m_workingPhoto);
    m_workingPhoto.SetJpegQuality(photo.GetJpegQuality());
  }
  engine::ApplyAutoImage(m_engine, photo, m_autoSettings, m_plan, failures);
  photofile::SaveOutcome outcome;
  const tandrel::Status saved = SaveImageFile(newName, source, photo, &outcome);
  if (failures != nullptr) failures->insert(failures->end(), outcome.failures.begin(), outcome.failures.end());
  {
    threads::MutexLock lock(m_lock);
    std::swap(photo, m_workingPhoto);
  }
  m_pHooks->EndWaitCursor();
  // A failed save wrote nothing (saves are atomic), so there is nothing to remove; a
  // file already at newName is the user's and stays.
  if (!saved) return saved;
  if (replace) {
    m_strPathName = newName;
    m_pHooks->AddToRecentFiles(newName);
  }
  settings::Settings().filename = newName;
  return {};
}

}  // namespace browser
