// One photo of a quick rotation, as a job for a worker thread: the decoded photo turned
// and saved over its file, then its new thumbnail made. It touches no document and shows
// nothing: the command shows the failures, in order.
#pragma once

#include <memory>
#include <string>

#include "browser/thumbcache/thumbnail_cache.h"
#include "platform/imagekit/image.h"
#include "photofile/save_image.h"
#include "platform/status/status.h"

namespace browser {

enum class QuickTurn { Clockwise, AntiClockwise, HalfTurn };

struct QuickTurnJob {
  std::string path;
  QuickTurn turn = QuickTurn::Clockwise;
  photofile::OutputOptions output;  // the document's; the save may remember a format in it
  int jpegQuality = 90;
  // The thumbnail of the turned file is made when set (the sheet shows the photo), from
  // the file named name in folder, as the folder lists it.
  bool makeThumbnail = false;
  std::string folder, name;
  ThumbnailSpec spec;
  std::shared_ptr<ThumbnailIndex> index;
};

struct QuickTurnResult {
  bool turned = false;
  tandrel::StatusList failures;   // of the save, in the order they are shown
  bool haveThumbnail = false;
  imagekit::CImage thumbnail;
};

// Runs job on photo, decoded from job.path (turned in place when result.turned);
// job.output comes back changed as the save changed it.
void RunQuickTurn(QuickTurnJob& job, imagekit::CImage& photo, QuickTurnResult& result);

}  // namespace browser
