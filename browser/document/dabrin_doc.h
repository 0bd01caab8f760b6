// The browser's document: it stands for the folder on display. This holds the icon
// sizes, the cache-valid flag, the cache index (shared with the sheet builder's job),
// the working photo and the lock over it; and the folder's
// file list, the selection, loading and saving photos, and the enhancement settings,
// plan and output options. Qt-free; the GUI's part comes in through CDabrinDocHooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/document/doc_hooks.h"
#include "photofile/decode_photo.h"
#include "photofile/save_image.h"
#include "browser/thumbcache/thumbnail_index.h"
#include "engine/autoimage.h"
#include "engine/engine.h"
#include "platform/imagekit/image.h"
#include "platform/status/status.h"
#include "platform/threads/annotated_mutex.h"

namespace browser {

class CDabrinDoc {
 public:
  CDabrinDoc() { SetThumbnailMode(1); }
  CDabrinDoc(const CDabrinDoc&) = delete;
  CDabrinDoc& operator=(const CDabrinDoc&) = delete;

  // 1 large icons (cells 150 x 120, thumbnails 128 x 96), 0 small icons (75 x 68, 64 x 48).
  // Any value other than 0 means large. Changed only while the sheet builder is stopped.
  void SetThumbnailMode(int mode);
  int ThumbnailMode() const { return m_nThumbnailMode; }
  int CellWidth() const { return m_nCellWidth; }
  int CellHeight() const { return m_nCellHeight; }
  int ThumbnailWidth() const { return m_nThumbnailWidth; }
  int ThumbnailHeight() const { return m_nThumbnailHeight; }

  // Set by CheckThumbnailCache: whether the folder's cache file existed, or was started afresh.
  bool CacheValid() const { return m_bCacheValid; }
  void SetCacheValid(bool valid) { m_bCacheValid = valid; }

  // Holds the lock over the working photo for its scope: between the user-interface
  // thread and a batch run on a worker. Held only to take or put a result: never across
  // a file read or a decode, so a slow or stalled file never holds up the window.
  class PhotoLock;
  // Whether no thread holds the photo lock at this moment (for checks of lock scopes).
  bool PhotoLockFree() EXCLUDES(m_lock) {
    if (!m_lock.try_lock()) return false;
    m_lock.unlock();
    return true;
  }

  // The image last loaded at full size. Its JPEG quality is the quality cached
  // thumbnails are written with.
  imagekit::CImage& WorkingPhoto() REQUIRES(m_lock) { return m_workingPhoto; }

  // Index of the current folder's thumbnail cache, rebuilt by CheckThumbnailCache. The
  // sheet builder's job shares it (it locks itself), so a job may outlive the document.
  ThumbnailIndex& CacheIndex() { return *m_cacheIndex; }
  std::shared_ptr<ThumbnailIndex> SharedCacheIndex() const { return m_cacheIndex; }

  // --- The folder on display (photo_document.cpp) ------------------------------
  // The view and the frame provide the GUI's part of opening and saving (not owned;
  // nullptr: the do-nothing defaults).
  void SetHooks(CDabrinDocHooks* hooks) { m_pHooks = hooks != nullptr ? hooks : &m_noHooks; }

  // The supported image files of the current folder (names without folder), sorted;
  // entry n - 1 is cell n of the sheet. The sheet builder reads it, so it changes only
  // while the builder is stopped. No size limit.
  std::vector<std::string>& FileNames() { return m_fileNames; }
  // The selected images (full paths) in the order of selection. No size limit.
  std::vector<std::string>& Selection() { return m_selection; }

  // Lists the folder's supported images into FileNames, sorts them, checks the
  // folder's thumbnail cache and lets the view start the sheet. Stops the sheet
  // builder first. The folder becomes the current folder (and the "Directory"
  // setting). Always true: a folder that cannot be read shows as empty.
  bool OpenFolder(const std::string& path);
  // Sorts FileNames()[first..last] (0-based, inclusive) byte-wise ascending.
  void SortFileNames(int first, int last);
  // Supported image files directly in folder, by the rules of OpenFolder's listing.
  static int CountImagesInFolder(const std::string& folder);
  const std::string& CurrentFolder() const { return m_strCurrentFolder; }

  // Cell number (from 1) of the image last clicked, 0 none; the cell under the pointer.
  // The user-interface thread's alone.
  int SelectedIndex() const { return m_nSelectedIndex; }
  void SetSelectedIndex(int index) { m_nSelectedIndex = index; }
  int HoveredIndex() const { return m_nHoveredIndex; }
  void SetHoveredIndex(int index) { m_nHoveredIndex = index; }

  // Decodes the file (outside the photo lock) into the working photo at full size, 24
  // bits; the EXIF of a JPEG goes into the EXIF holder. Fails with StatusCode::NotFound
  // (the file, why) when it does not decode, which the windows show as "File Not Found"
  // (DocumentNotice); with StatusCode::Refused, shown to nobody, when the name has no
  // known image extension (the working photo then stays as it was).
  // With runDecode, the read and the decode run through it (a window runs them off its
  // thread); they touch nothing of the document. A change given is made to the decoded
  // photo in the same run, before it goes in; *changed tells what the change returned.
  using DecodeRunner = std::function<void(const std::function<void()>&)>;
  tandrel::Status LoadPhoto(const std::string& path, const DecodeRunner& runDecode = {},
                            const std::function<bool(imagekit::CImage&)>& change = {},
                            bool* changed = nullptr) EXCLUDES(m_lock);
  // The same for a caller that already holds the photo lock (the batch).
  tandrel::Status LoadPhotoHoldingLock(const std::string& path) REQUIRES(m_lock);
  // The document's half of LoadPhotoHoldingLock: puts a photo that DecodePhotoFile
  // decoded into the working photo and its EXIF into the holder, or fails exactly as
  // LoadPhotoHoldingLock(path) would have.
  tandrel::Status AdoptPhotoHoldingLock(photofile::DecodedPhoto&& photo) REQUIRES(m_lock);
  // Reads the file's EXIF record into the EXIF holder.
  void ReadExif(const std::string& path);
  // The EXIF record of the last JPEG loaded by LoadPhoto or read by ReadExif.
  imagekit::ExifInfo& ExifHolder() { return m_exifHolder; }

  // SaveImageFile (save_image.h) with the document's output options and the
  // "JPEGQuality" setting; a destination extension that decides the format is kept as
  // the output format. The caller holds the photo lock when image is the working photo.
  // Fails as photofile::SaveFailure says: StatusCode::CannotWrite, which the windows show
  // as "Cannot Save File" (DocumentNotice), or StatusCode::Refused, shown to nobody. The
  // allocations a resize could not make are in outcome->failures.
  tandrel::Status SaveImageFile(const std::string& destination, const std::string& source, imagekit::CImage& image,
                                photofile::SaveOutcome* outcome = nullptr, std::vector<uint8_t>* encoded = nullptr);
  // Save-as of the working photo with the plan applied (outside the photo lock: the
  // photo is out of the document while it is enhanced and saved). An empty name or an
  // unsavable image format asks the hooks' PromptSaveImageFile for the name. Fails with
  // StatusCode::Refused when there is no photo or no name was given, else as
  // SaveImageFile fails. The allocations the enhancement and the resize could not make
  // go to failures, in order (the enhancement skips a stage, the save then goes on).
  tandrel::Status DoSave(const std::string& name, bool replace, engine::Failures* failures = nullptr)
      EXCLUDES(m_lock);
  const std::string& PathName() const { return m_strPathName; }

  // --- Enhancement and output options ------------------------------------------
  engine::AutoImageSettings& AutoSettings() { return m_autoSettings; }
  const engine::AutoImageSettings& AutoSettings() const { return m_autoSettings; }
  // Derived by AnalyseAutoImage; the midtone levels carry over from photo to photo.
  engine::AutoImagePlan& Plan() { return m_plan; }
  const engine::AutoImagePlan& Plan() const { return m_plan; }
  // The engine's measuring state for this document's analyses.
  engine::CEngine& Engine() { return m_engine; }
  // Index of the chosen scene (0..4 presets, 5 "User Defined").
  int SceneIndex() const { return m_nScene; }
  void SetSceneIndex(int scene) { m_nScene = scene; }
  photofile::OutputOptions& Output() { return m_output; }
  const photofile::OutputOptions& Output() const { return m_output; }
  float Zoom() const { return 1.0f; }

 private:
  int m_nThumbnailMode = 1;
  int m_nCellWidth = 150;
  int m_nCellHeight = 120;
  int m_nThumbnailWidth = 128;
  int m_nThumbnailHeight = 96;
  bool m_bCacheValid = false;
  threads::Mutex m_lock;
  imagekit::CImage m_workingPhoto GUARDED_BY(m_lock);
  std::shared_ptr<ThumbnailIndex> m_cacheIndex = std::make_shared<ThumbnailIndex>();

  CDabrinDocHooks m_noHooks;
  CDabrinDocHooks* m_pHooks = &m_noHooks;
  std::vector<std::string> m_fileNames;
  std::vector<std::string> m_selection;
  std::string m_strCurrentFolder;
  std::string m_strPathName;
  int m_nSelectedIndex = 0;
  int m_nHoveredIndex = 0;
  imagekit::ExifInfo m_exifHolder;
  engine::AutoImageSettings m_autoSettings;
  engine::AutoImagePlan m_plan;
  engine::CEngine m_engine;
  int m_nScene = 0;
  photofile::OutputOptions m_output;
};

class SCOPED_CAPABILITY CDabrinDoc::PhotoLock {
 public:
  explicit PhotoLock(CDabrinDoc& doc) ACQUIRE(doc.m_lock) : m_lock(doc.m_lock) { m_lock.lock(); }
  ~PhotoLock() RELEASE() { m_lock.unlock(); }
  PhotoLock(const PhotoLock&) = delete;
  PhotoLock& operator=(const PhotoLock&) = delete;

 private:
  threads::Mutex& m_lock;
};

}  // namespace browser
