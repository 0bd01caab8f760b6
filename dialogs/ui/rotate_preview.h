// The small previews of the Rotate Image dialog: the image fitted into 130 pixels on its
// longer side, turned the way each button offers.
#pragma once

#include <QImage>

#include "platform/imagekit/image.h"

namespace dialogs {

inline constexpr int kRotatePreviewSide = 130;

// Rotation choices of the dialog.
enum RotateChoice : int { kRotateClockwise = 1, kRotateAntiClockwise = 2, kRotateHalf = 3 };

// The preview of source turned by choice: the source is brought to twice the preview
// size (trunc(130 x side / longer side)), turned, then brought down to the preview size,
// so the turn works on more pixels than are shown. False when the source is empty.
bool MakeRotatePreview(const imagekit::CImage& source, int choice, imagekit::CImage& preview);

// A deep copy of a 24-bit image for drawing; null for an empty image.
QImage ToQImage(const imagekit::CImage& image);

}  // namespace dialogs
