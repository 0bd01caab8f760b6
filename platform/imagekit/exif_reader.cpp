// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit {
bool ReadExif(const std::string&, ExifInfo& x) { x.isExif = false; return false; }
bool ReadExifFromMemory(const uint8_t*, std::size_t, ExifInfo& x) { x.isExif = false; return false; }
}
