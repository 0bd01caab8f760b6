// The shrinking sink of banded thumbnails.
#include "platform/imagekit/area_sink.h"

namespace imagekit::codec {

// Fails unless both target sides are positive and no larger than the picture's. Each call rebuilds
// every table and zeroes the sums, so a sink can be begun again.
bool AreaSink::Begin(int width, int height, bool) {
  if (width_ <= 0 || height_ <= 0 || width_ > width || height_ > height) return false;
  sourceWidth_ = width;
  sourceHeight_ = height;
  // The block bounds ResampleArea uses: integer, every source pixel counted once.
  columnStart_.resize(static_cast<std::size_t>(width_) + 1);
  // Block bounds are floor(x * width / width_). For 10 source columns into 4 this gives 0, 2, 5,
  // 7, 10, so the blocks are 2, 3, 2 and 3 columns wide. Because width_ <= width, every block has
  // at least one column.
  for (int x = 0; x <= width_; ++x) columnStart_[x] = static_cast<int>(static_cast<long long>(x) * width / width_);
  columnOf_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width_; ++x) {
    // Reverse lookup for the strided path: every source column below columnStart_[width_] maps to
    // the single target column whose block holds it.
    for (int sx = columnStart_[x]; sx < columnStart_[x + 1]; ++sx) columnOf_[sx] = x;
  }
  rowOf_.resize(static_cast<std::size_t>(height));
  rowCount_.resize(static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    // Rows use the same floor bounds, so each target row gets at least one source row and
    // rowCount_ is never zero.
    const int y0 = static_cast<int>(static_cast<long long>(y) * height / height_);
    const int y1 = static_cast<int>(static_cast<long long>(y + 1) * height / height_);
    for (int sy = y0; sy < y1; ++sy) rowOf_[sy] = y;
    rowCount_[y] = y1 - y0;
  }
  sums_.assign(static_cast<std::size_t>(width_) * height_ * 3, 0);
  flat_.resize(static_cast<std::size_t>(width) * 3);
  return true;
}

void AreaSink::Pixels(int y, int x0, int step, int count, const uint8_t* bgr, const uint8_t* alpha) {
  if (y < 0 || y >= sourceHeight_ || count <= 0) return;
  if (alpha != nullptr) {  // transparent parts show as paper, as FlattenAlphaOnWhite makes them
    for (int i = 0; i < count; ++i) {
      const int a = alpha[i];
      for (int c = 0; c < 3; ++c) {
        const int v = bgr[3 * i + c];
        // Blends onto white with rounding. For v = 0 and a = 128: (0 + 255 * 127 + 127) / 255 =
        // 127.
        flat_[3 * static_cast<std::size_t>(i) + c] = static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
      }
    }
    bgr = flat_.data();
  }
  // Several source rows add into the same target row of sums, so rows may come in any order.
  uint64_t* row = sums_.data() + static_cast<std::size_t>(rowOf_[y]) * width_ * 3;
  // Fast path for a full contiguous row: each block is summed locally, then added once.
  if (step == 1 && x0 == 0 && count == sourceWidth_) {
    // A whole row: each target column sums its block in 32 bits (at most 30000 x 255).
    for (int x = 0; x < width_; ++x) {
      uint32_t b = 0, g = 0, r = 0;
      for (int sx = columnStart_[x]; sx < columnStart_[x + 1]; ++sx) {
        b += bgr[3 * sx];
        g += bgr[3 * sx + 1];
        r += bgr[3 * sx + 2];
      }
      row[3 * x] += b;
      row[3 * x + 1] += g;
      row[3 * x + 2] += r;
    }
    return;
  }
  // General path: pixel i sits at source column x0 + i * step, and pixels past the source width
  // are dropped.
  for (int i = 0; i < count; ++i) {
    const long long sx = x0 + static_cast<long long>(i) * step;
    if (sx >= sourceWidth_) break;
    uint64_t* t = row + 3 * static_cast<std::size_t>(columnOf_[sx]);
    t[0] += bgr[3 * i];
    t[1] += bgr[3 * i + 1];
    t[2] += bgr[3 * i + 2];
  }
}

// Needs the tables from a successful Begin. Each sum is divided by its block's pixel count,
// rounding half up. For a 3-row, 2-column block (n = 6) with sum 1000: (1000 + 3) / 6 = 167.
bool AreaSink::Finish(CImage& out) const {
  if (!out.Create(width_, height_)) return false;
  for (int y = 0; y < height_; ++y) {
    const uint64_t* t = sums_.data() + static_cast<std::size_t>(y) * width_ * 3;
    uint8_t* d = out.Row(y);
    for (int x = 0; x < width_; ++x, t += 3) {
      const uint64_t n = static_cast<uint64_t>(rowCount_[y]) * static_cast<uint64_t>(columnStart_[x + 1] - columnStart_[x]);
      d[3 * x] = static_cast<uint8_t>((t[0] + n / 2) / n);
      d[3 * x + 1] = static_cast<uint8_t>((t[1] + n / 2) / n);
      d[3 * x + 2] = static_cast<uint8_t>((t[2] + n / 2) / n);
    }
  }
  return true;
}

}  // namespace imagekit::codec
