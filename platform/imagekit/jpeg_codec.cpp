// Placeholder until the codec is written.
#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
bool DecodeJpeg(const uint8_t*, std::size_t, CImage&, std::string& e) { e = "JPEG not built"; return false; }
bool DecodeJpegScaled(const uint8_t*, std::size_t, int, int, CImage&, std::string& e) { e = "JPEG not built"; return false; }
bool EncodeJpeg(const CImage&, const std::vector<JpegSection>*, std::vector<uint8_t>&, std::string& e) { e = "JPEG not built"; return false; }
}
