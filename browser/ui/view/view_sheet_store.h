// The thumbnail sheet as the view and its builder thread share it.
#pragma once

#include <mutex>

#include "browser/thumbcache/thumbnail_sheet.h"

namespace browser {

struct ViewSheetStore {
  // Guards sheet and generation: the builder pastes cells, the view paints, marks and
  // prepares. Held only for pixel copies and edits, never while decoding.
  std::mutex lock;
  ThumbnailSheet sheet;  // guarded by lock
  // Raised by every preparation; a builder pastes only into the sheet it was started
  // for, so a late cell can never land on a sheet of another folder or size.
  int generation = 0;    // guarded by lock
};

}  // namespace browser
