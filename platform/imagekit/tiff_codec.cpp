// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
bool DecodeTiff(const uint8_t*, std::size_t, CImage&, std::string& e) { e = "TIFF not built"; return false; }
bool EncodeTiff(const CImage&, std::vector<uint8_t>&, std::string& e) { e = "TIFF not built"; return false; }
}
