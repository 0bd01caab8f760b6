// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
bool DecodePng(const uint8_t*, std::size_t, CImage&, std::string& e) { e = "PNG not built"; return false; }
bool EncodePng(const CImage&, std::vector<uint8_t>&, std::string& e) { e = "PNG not built"; return false; }
}
