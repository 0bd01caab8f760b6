#include "dialogs/ui/rotate_preview.h"

#include <algorithm>

#include "engine/image_ops.h"

namespace dialogs {

bool MakeRotatePreview(const imagekit::CImage& source, int choice, imagekit::CImage& preview) {
  const int w = source.GetWidth(), h = source.GetHeight();
  const int m = std::max(w, h);
  if (!source.IsValid() || m <= 0) return false;
  const int pw = kRotatePreviewSide * w / m, ph = kRotatePreviewSide * h / m;
  if (pw <= 0 || ph <= 0) return false;
  if (!engine::CopyImage(source, preview) || !engine::ResizeNearest(preview, 2 * pw, 2 * ph)) return false;
  switch (choice) {
    case kRotateClockwise:
      return preview.RotateRight() && engine::ResizeNearest(preview, ph, pw);
    case kRotateAntiClockwise:
      return preview.RotateLeft() && engine::ResizeNearest(preview, ph, pw);
    case kRotateHalf:
      return preview.Rotate180() && engine::ResizeNearest(preview, pw, ph);
    default:
      return false;
  }
}

QImage ToQImage(const imagekit::CImage& image) {
  if (!image.IsValid()) return {};
  QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGB888);
  for (int y = 0; y < image.GetHeight(); ++y) {
    const uint8_t* in = image.Row(y);
    uchar* row = out.scanLine(y);
    for (int x = 0; x < image.GetWidth(); ++x) {  // B,G,R to R,G,B
      row[3 * x] = in[3 * x + 2];
      row[3 * x + 1] = in[3 * x + 1];
      row[3 * x + 2] = in[3 * x];
    }
  }
  return out;
}

}  // namespace dialogs
