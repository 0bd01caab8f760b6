// Red-eye removal in a rectangle of the image.
#pragma once

#include "platform/imagekit/image.h"

namespace engine {

// The threshold the editor's "Red Eye Removal" command passes.
inline constexpr float kRedEyeThreshold = 0.72f;

// Replaces the red of the pixels of [left, right) x [top, bottom) that are red enough and
// close enough to the red centre by their green. Pixels outside the image are skipped.
// False only when the image holds no pixels.
bool RemoveRedEye(imagekit::CImage& image, int left, int top, int right, int bottom,
                  float threshold = kRedEyeThreshold);

}  // namespace engine
