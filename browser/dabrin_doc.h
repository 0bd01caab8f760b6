// The browser's document: it stands for the folder on display. This holds what the
// thumbnail cache and the sheet builder share: the icon sizes, the cache-valid flag,
// the lock over the images, the working photo and the cache index. Qt-free.
#pragma once

#include <mutex>

#include "browser/thumbnail_index.h"
#include "platform/imagekit/image.h"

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

  // Guards every read and write of the document's images between the user-interface
  // thread and the sheet builder.
  std::mutex& Lock() { return m_lock; }

  // The image last loaded at full size, or the thumbnail being decoded. Under Lock().
  // Its JPEG quality is the quality cached thumbnails are written with.
  imagekit::CImage& WorkingPhoto() { return m_workingPhoto; }

  // Index of the current folder's thumbnail cache, rebuilt by CheckThumbnailCache.
  ThumbnailIndex& CacheIndex() { return m_cacheIndex; }

 private:
  int m_nThumbnailMode = 1;
  int m_nCellWidth = 150;
  int m_nCellHeight = 120;
  int m_nThumbnailWidth = 128;
  int m_nThumbnailHeight = 96;
  bool m_bCacheValid = false;
  std::mutex m_lock;
  imagekit::CImage m_workingPhoto;
  ThumbnailIndex m_cacheIndex;
};

}  // namespace browser
