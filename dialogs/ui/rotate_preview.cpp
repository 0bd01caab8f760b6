/*
 * Makes the Rotate dialog's previews by scaling a copy of the source to twice its preview size,
 * turning it, then scaling it down. Any allocation failures along the way are shown as notices.
 * ToQImage turns the result into a Qt image for drawing.
 */
#include "dialogs/ui/rotate_preview.h"

#include <algorithm>

#include "engine/image_ops.h"
#include "platform/messages/message_service.h"

namespace dialogs {

namespace {

bool MakePreview(const imagekit::CImage& source, int choice, imagekit::CImage& preview, engine::Failures* failures) {
  const int w = source.GetWidth(), h = source.GetHeight();
  const int m = std::max(w, h);
  if (!source.IsValid() || m <= 0) return false;
  // Example: 400 x 300 gives m 400, pw 130 and ph 97 (39000 / 400, truncated); a sliver such as
  // 1000 x 5 gives ph 0, so no preview is made.
  const int pw = kRotatePreviewSide * w / m, ph = kRotatePreviewSide * h / m;
  if (pw <= 0 || ph <= 0) return false;
  if (!engine::CopyImage(source, preview, failures) || !engine::ResizeNearest(preview, 2 * pw, 2 * ph, failures))
    return false;
  switch (choice) {
    case kRotateClockwise:
      // A quarter turn swaps the sides, so the 2pw x 2ph copy ends at ph x pw, for example 97 x
      // 130.
      return preview.RotateRight() && engine::ResizeNearest(preview, ph, pw, failures);
    case kRotateAntiClockwise:
      return preview.RotateLeft() && engine::ResizeNearest(preview, ph, pw, failures);
    case kRotateHalf:
      return preview.Rotate180() && engine::ResizeNearest(preview, pw, ph, failures);
    default:
      return false;
  }
}

}  // namespace

bool MakeRotatePreview(const imagekit::CImage& source, int choice, imagekit::CImage& preview) {
  engine::Failures failures;
  const bool made = MakePreview(source, choice, preview, &failures);
  // Collected failures are shown whether or not the preview was made.
  for (const tandrel::Status& failure : failures) tandrel::ShowNotice(engine::AllocationNotice(failure));
  return made;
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
