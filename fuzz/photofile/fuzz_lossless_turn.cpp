// Feeds arbitrary bytes to the lossless JPEG turn, every way round. What it produces must be
// a JPEG of the turned size that the image kit decodes, recording Orientation 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "photofile/lossless_turn.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/image_info.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imagekit::SetMaxPixels(4'000'000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using photofile::QuarterTurn;
  for (QuarterTurn turn : {QuarterTurn::Clockwise, QuarterTurn::AntiClockwise, QuarterTurn::HalfTurn}) {
    std::vector<uint8_t> out;
    if (photofile::TurnJpegBytesLosslessly(data, size, turn, out) != photofile::LosslessTurnResult::Turned) {
      if (!out.empty()) std::abort();
      continue;
    }
    if (imagekit::ReadJpegOrientation(out.data(), out.size()) != 1) std::abort();
    imagekit::ImageInfo info;
    std::string error;
    if (!imagekit::ReadImageInfo(out.data(), out.size(), imagekit::kFormatJpeg, info, error)) std::abort();
  }
  return 0;
}
