// The libjpeg error manager: record, jump back, never print, never exit.
#include <cstring>

#include "platform/imagekit/jpeg_pvt.h"

#include <jerror.h>

namespace imagekit::jpeg {
namespace {

[[noreturn]] void Fail(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

void ErrorExit(j_common_ptr cinfo) { Fail(cinfo); }

// A damaged file makes libjpeg warn and carry on with grey blocks; for us the
// load fails. Harmless warnings (stray bytes before a marker, odd JFIF versions)
// are let through, as real cameras write such files.
bool IsDamageWarning(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
      return true;
    default:
      return false;
  }
}

void EmitMessage(j_common_ptr cinfo, int msgLevel) {
  if (msgLevel >= 0) return;  // trace output
  cinfo->err->num_warnings++;
  if (IsDamageWarning(cinfo->err->msg_code)) Fail(cinfo);
}

void OutputMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallErrorManager(ErrorManager& manager) {
  jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
  err->error_exit = ErrorExit;
  err->emit_message = EmitMessage;
  err->output_message = OutputMessage;
  manager.message[0] = '\0';
  return err;
}

bool IsExifSegment(const JpegSection& section) {
  return section.marker == 0xE1 && section.data.size() >= 6 &&
         std::memcmp(section.data.data(), "Exif\0\0", 6) == 0;
}

}  // namespace imagekit::jpeg
