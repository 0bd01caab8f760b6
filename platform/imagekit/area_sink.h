// Shrinks a picture by area averaging as its rows are decoded: the same pixels
// CImage::FlattenAlphaOnWhite followed by CImage::ResampleArea give, with memory for the
// target's sums instead of the whole picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imagekit/image.h"
#include "platform/imagekit/row_sink.h"

namespace imagekit::codec {

class AreaSink final : public RowSink {
 public:
  AreaSink(int width, int height) : width_(width), height_(height) {}

  // Bytes of sums a target of this size needs.
  static std::size_t SumBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 * sizeof(uint64_t);
  }

  // False when the target is larger than the picture either way (ResampleArea would
  // stretch it instead).
  bool Begin(int width, int height, bool alpha) override;
  void Pixels(int y, int x0, int step, int count, const uint8_t* bgr, const uint8_t* alpha) override;
  // The target image (24 bits per pixel, no alpha), once every pixel has come.
  bool Finish(CImage& out) const;

 private:
  int width_, height_;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<int> columnStart_;  // target column x averages source columns [start[x], start[x + 1])
  std::vector<int> columnOf_;     // source column to target column
  std::vector<int> rowOf_;        // source row to target row
  std::vector<int> rowCount_;     // source rows in each target row
  std::vector<uint64_t> sums_;    // B, G, R per target pixel
  std::vector<uint8_t> flat_;     // a row flattened onto white
};

}  // namespace imagekit::codec
