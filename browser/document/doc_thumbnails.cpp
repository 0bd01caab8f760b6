/*
 * Connects the document to the thumbnail cache: the document supplies the size, the JPEG quality
 * and the cache index the cache calls need.
 */
#include "browser/document/doc_thumbnails.h"

#include <vector>

#include "photofile/folder_images.h"

namespace browser {

ThumbnailSpec DocumentThumbnailSpec(CDabrinDoc& doc) {
  ThumbnailSpec spec;
  spec.width = doc.ThumbnailWidth();
  spec.height = doc.ThumbnailHeight();
  // Only the working photo is read under the lock; the size fields are not.
  CDabrinDoc::PhotoLock lock(doc);
  spec.quality = doc.WorkingPhoto().GetJpegQuality();
  return spec;
}

bool CheckThumbnailCache(CDabrinDoc& doc, const std::string& folder) {
  std::vector<std::string> images;
  photofile::ListFolderImages(folder, images);
  // This calls the cache's own overload, which fills the document's shared index.
  doc.SetCacheValid(CheckThumbnailCache(folder, images, doc.CacheIndex()));
  return true;
}

bool GetThumbnail(CDabrinDoc& doc, const std::string& folder, const std::string& name, imagekit::CImage& target,
                  ThumbnailOrigin* origin) {
  imagekit::CImage thumb;
  if (!GetThumbnail(doc.CacheIndex(), folder, name, DocumentThumbnailSpec(doc), thumb, origin)) return false;
  CDabrinDoc::PhotoLock lock(doc);
  // The target keeps its own JPEG quality; only the thumbnail's pixels replace it.
  thumb.SetJpegQuality(target.GetJpegQuality());
  target = std::move(thumb);
  return true;
}

}  // namespace browser
