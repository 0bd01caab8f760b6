// The folder the browser shows first, told before the windows exist, and its thumbnails
// decoded ahead meanwhile (early_thumbnails.h). Qt-free.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browser/thumbcache/early_thumbnails.h"

namespace browser {

// The folder the start-up will open, read from the stored settings without changing
// them: a stored folder other than home is shown only when the folder tree can walk its
// stored trail, which is walked on disk the same way; home is the fallback. None when
// only the tree can tell (a trail through a volume).
std::optional<std::string> KnownFirstFolder();

// Starts decoding the first photos of that folder; null when the folder is not known,
// has no images, or already has a cache file (its thumbnails are read, not decoded), or
// when the process may run on one CPU only.
std::shared_ptr<EarlyThumbnails> StartEarlyThumbnails();

}  // namespace browser
