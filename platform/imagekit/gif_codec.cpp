// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
bool DecodeGif(const uint8_t*, std::size_t, CImage&, std::string& e) { e = "GIF not built"; return false; }
}
