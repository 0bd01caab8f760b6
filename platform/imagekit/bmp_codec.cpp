// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
bool DecodeBmp(const uint8_t*, std::size_t, CImage&, std::string& e) { e = "BMP not built"; return false; }
bool EncodeBmp(const CImage&, std::vector<uint8_t>&, std::string& e) { e = "BMP not built"; return false; }
}
