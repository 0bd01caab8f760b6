// Quarter and half turns of a JPEG without decoding it: the DCT blocks are moved
// (TurboJPEG's transform with its "perfect" option), so the picture loses nothing. The
// photo's EXIF orientation is folded into the same transform: the file written shows
// the upright photo turned, records Orientation 1 and its new pixel size, and keeps the
// source's other APPn and COM segments as a save does. Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "photofile/save_image.h"
#include "platform/imagekit/image.h"

namespace photofile {

enum class QuarterTurn { Clockwise, AntiClockwise, HalfTurn };

enum class LosslessTurnResult {
  Turned,        // the file (or out) holds the turned photo
  NotLossless,   // no perfect turn exists for this data (size, damage, not a JPEG): re-encode instead
  WriteFailed,   // turned, but the file could not be written; it is as it was
};

// The transformed bytes of a whole JPEG file turned as seen upright, in out.
// NotLossless for anything else, including a size whose edge blocks would be lost.
LosslessTurnResult TurnJpegBytesLosslessly(const uint8_t* data, std::size_t size, QuarterTurn turn,
                                           std::vector<uint8_t>& out);

// Turns the JPEG at path in place (one atomic write). error says why on WriteFailed.
LosslessTurnResult TurnJpegFileLosslessly(const std::string& path, QuarterTurn turn, std::string* error = nullptr);

// Whether saving photo (decoded from path) back to path under options would write a
// JPEG of the same size: only then does a lossless turn give what the save would.
bool SaveWouldKeepJpeg(const std::string& path, const imagekit::CImage& photo, const OutputOptions& options);

// What a save to path leaves in options.outputFormat: the format its extension decides.
void RememberOutputFormat(const std::string& path, OutputOptions& options);

}  // namespace photofile
