// The APPn and COM segments of a source JPEG that a new JPEG of the same picture
// carries: the camera's data, comments, colour profiles; not the segments that describe
// the source's own encoding. Used by the encoder and by the lossless turn.
#pragma once

#include <vector>

#include "platform/imagekit/image.h"

namespace imagekit {

// The sections to write into a JPEG whose pixels are width x height and shown as stored:
// the JFIF and Adobe headers (the writer makes its own) and segments too long for one
// marker are left out; an EXIF segment records Orientation 1 and the new pixel size, and
// loses its thumbnail (it would show the old pixels).
std::vector<JpegSection> CarriedSections(const std::vector<JpegSection>& sections, int width, int height);

}  // namespace imagekit
