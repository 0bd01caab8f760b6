// The folder the browser shows first, told before the windows exist, and its thumbnails
// decoded ahead meanwhile (early_thumbnails.h). Qt-free.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browser/thumbcache/early_thumbnails.h"

namespace browser {

// The folder the start-up will open, read from the stored settings without changing
// them; none when the window's folder tree alone can tell (a stored folder other than
// home is shown only when the tree can walk its stored trail; home is the fallback).
std::optional<std::string> KnownFirstFolder();

// Starts decoding the first photos of that folder; null when the folder is not known,
// has no images, or already has a cache file (its thumbnails are read, not decoded), or
// when the process may run on one CPU only.
std::shared_ptr<EarlyThumbnails> StartEarlyThumbnails();

}  // namespace browser
