// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit {
bool ReadJpegSections(const std::string&, std::vector<JpegSection>&) { return false; }
bool ParseJpegSections(const uint8_t*, std::size_t, std::vector<JpegSection>&) { return false; }
}
