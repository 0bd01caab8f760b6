// Sharpening and softening: a blur by a small 0/1 averaging mask chosen by a radius 1..5,
// then a mix of each byte with its blurred value by one amount (below 1 softens, above 1
// sharpens, 1 leaves the image as it is). An allocation that fails is added to the
// call's failures (failures.h).
#pragma once

#include <cstdint>

#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace engine {

struct ChannelHistograms;

// The mask of radius 1..5, row by row (3 x 3 = 9 or 5 x 5 = 25 weights), its size (3 or 5)
// and divisor; null for any other radius.
const int* MaskForRadius(int radius, int* size, int* divisor);

// Blur image in place with a 3 x 3 or 5 x 5 integer mask and divisor. Rows and columns at
// the edges keep their values (3 x 3: rows 0 and height-1, columns 0 and width-3..width-1;
// 5 x 5: rows 0, 1, height-2, height-1, columns 0, 1 and width-4..width-1). False when the
// image holds no pixels, the divisor is 0 or a line buffer cannot be allocated
// ("Malloc imgLine1 Fail" ... "Malloc imgLine5 Fail").
bool MaskFilter3x3(const int mask[9], imagekit::CImage& image, int divisor, Failures* failures = nullptr);
bool MaskFilter5x5(const int mask[25], imagekit::CImage& image, int divisor, Failures* failures = nullptr);

// Blurs copy (a same-size copy of image) with the mask of radius and mixes:
// new byte = trunc(clamp(byte x amount + blurred x (1 - amount), 0, 255)) in float.
// False when either image holds no pixels or its own buffers cannot be allocated
// ("Malloc imgIn Fail", "Malloc imgOut Fail"; image unchanged). A failed blur still mixes.
bool SharpenSoften(imagekit::CImage& image, imagekit::CImage& copy, float amount, int radius,
                   Failures* failures = nullptr);

// The same result as copying image, then SharpenSoften on image and the copy, without
// the full-size copy: the blur reads a ring of original rows. When counts is not null
// the result's pixels are added to it (AutoImage measures the sharpened image).
// Returns false (image unchanged) when "Malloc imgIn Fail" or "Malloc imgOut Fail" is
// reported; a failed line buffer mixes without the blur, as SharpenSoften does.
bool SharpenSoftenInPlace(imagekit::CImage& image, float amount, int radius, ChannelHistograms* counts,
                          Failures* failures = nullptr);

}  // namespace engine
