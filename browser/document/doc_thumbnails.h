// The thumbnail cache as the document's own callers use it: the folder's cache index, the
// thumbnail size of the icon mode and the working photo's JPEG quality come from the
// document. Threads that must not touch the document (the sheet builder) take a
// ThumbnailSpec and the shared index instead (thumbnail_cache.h).
#pragma once

#include <string>

#include "browser/document/dabrin_doc.h"
#include "browser/thumbcache/thumbnail_cache.h"

namespace browser {

// The document's thumbnail size and the working photo's JPEG quality (read under the
// document's lock), as they are now.
ThumbnailSpec DocumentThumbnailSpec(CDabrinDoc& doc);

// Lists the folder's images and checks its cache into the document's index and
// cache-valid flag. Always true. Runs while the sheet builder is stopped.
bool CheckThumbnailCache(CDabrinDoc& doc, const std::string& folder);

// GetThumbnail at the document's spec; target is assigned under the document's lock
// (it may be the working photo).
bool GetThumbnail(CDabrinDoc& doc, const std::string& folder, const std::string& name,
                  imagekit::CImage& target, ThumbnailOrigin* origin = nullptr);

}  // namespace browser
