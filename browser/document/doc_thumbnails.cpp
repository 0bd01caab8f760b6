#include "browser/doc_thumbnails.h"

#include <vector>

#include "browser/folder_images.h"

namespace browser {

ThumbnailSpec DocumentThumbnailSpec(CDabrinDoc& doc) {
  ThumbnailSpec spec;
  spec.width = doc.ThumbnailWidth();
  spec.height = doc.ThumbnailHeight();
  std::lock_guard lock(doc.Lock());
  spec.quality = doc.WorkingPhoto().GetJpegQuality();
  return spec;
}

bool CheckThumbnailCache(CDabrinDoc& doc, const std::string& folder) {
  std::vector<std::string> images;
  ListFolderImages(folder, images);
  doc.SetCacheValid(CheckThumbnailCache(folder, images, doc.CacheIndex()));
  return true;
}

bool GetThumbnail(CDabrinDoc& doc, const std::string& folder, const std::string& name, imagekit::CImage& target,
                  ThumbnailOrigin* origin) {
  imagekit::CImage thumb;
  if (!GetThumbnail(doc.CacheIndex(), folder, name, DocumentThumbnailSpec(doc), thumb, origin)) return false;
  std::lock_guard lock(doc.Lock());
  thumb.SetJpegQuality(target.GetJpegQuality());
  target = std::move(thumb);
  return true;
}

}  // namespace browser
