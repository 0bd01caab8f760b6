// Saving an image with the user's output options: the size rule, the file format chosen
// from the destination's extension (or the remembered output format), the JPEG quality
// and, for a JPEG source, the source's APPn/COM sections. Used by the browser's document
// (rotations, resize, batch) and by the editor. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"
#include "platform/status/status.h"

namespace photofile {

// Output format codes (the Options dialog's "File Format" entries by index, and 5).
enum OutputFormat : int {
  kOutputBmp = 0,       // BMP, the destination's extension replaced by ".bmp"
  kOutputJpeg = 1,      // JPEG
  kOutputOriginal = 2,  // "Original File Format": written as 24-bit JPEG
  kOutputPng = 3,
  kOutputTiff = 4,
  kOutputBmpKeepName = 5,  // BMP under the given name
};

// Size rules (the Options dialog's "Size" entries by index).
enum SizeMode : int {
  kSizeCustomised = 0,  // the size percentage of the pixel count
  kSizeHigh = 1,        // about 480,000 pixels
  kSizeLow = 2,         // about 76,800 pixels
  kSizeMedium = 3,      // about 262,144 pixels
  kSizeOriginal = 4,    // unchanged (also any larger value)
};

struct OutputOptions {
  int sizeMode = kSizeOriginal;
  int sizePercent = 100;  // of the pixel count, for kSizeCustomised
  int outputFormat = kOutputOriginal;
};

// The format code a destination extension decides ("tif" 4, "png" 3, "jpg"/"jpeg" 1,
// "bmp" 5; lower-case), or fallback for any other extension.
int OutputFormatForExtension(const std::string& lowerExtension, int fallback);

// The size the image is written at under the size rule. Never smaller than 1 x 1.
void OutputSize(const OutputOptions& options, int width, int height, int& newWidth, int& newHeight);

// The outcome of SaveImageFile beyond true/false.
struct SaveOutcome {
  std::string writtenPath;  // the file written (differs from the destination for format 0)
  std::string error;        // why it failed; empty after success or a silent refusal
  // The image could not be resized or written (not a silent refusal): the window tells
  // the user "Cannot Save File".
  bool writeFailed = false;
  // The allocations the resize could not make (engine failures, in order); the window
  // shows them before "Cannot Save File".
  tandrel::StatusList failures;
  // The destination is a photo of a format the kit reads but never writes (HEIC, WebP,
  // a camera RAW, ...): it is not replaced. Its format's name, for the message.
  std::string readOnlyFormat;
};

// Saves image to destination. Returns false without a message when either extension is
// empty or the source's type is unknown; false with outcome->writeFailed when the image
// cannot be resized or written (the caller tells the user). The image is resized in place. The
// destination's extension, when it decides the format, is stored in options.outputFormat
// for later saves. Every write is atomic: a failed save leaves any existing file as it was.
// The source file is only read (for its JPEG sections, or the camera record of a HEIF,
// WebP or RAW source, carried into a JPEG), so source may equal destination. A destination
// named as a read-only photo format is refused (outcome->readOnlyFormat names it).
// With encoded, nothing is written: the file's bytes are left there and outcome (which
// must then be given) names where they go; CommitSavedFile writes them.
bool SaveImageFile(const std::string& destination, const std::string& source, imagekit::CImage& image,
                   OutputOptions& options, int jpegQuality, SaveOutcome* outcome = nullptr,
                   std::vector<uint8_t>* encoded = nullptr);

// The write that SaveImageFile left to its caller: bytes written atomically to
// outcome.writtenPath, with the same report as SaveImageFile when that fails.
bool CommitSavedFile(const std::vector<uint8_t>& bytes, SaveOutcome& outcome);

// A failed save (SaveImageFile or CommitSavedFile returned false) to destination as a
// value: StatusCode::CannotWrite when outcome.writeFailed (the image could not be resized
// or written), else StatusCode::Refused (a silent refusal); the reason is outcome.error.
tandrel::Status SaveFailure(const std::string& destination, const SaveOutcome& outcome);

// What a refused overwrite of a read-only photo (HEIC, WebP, RAW, ...) returns:
// StatusCode::Unsupported on the path, the reason ReadOnlyOverwriteMessage's text.
tandrel::Status ReadOnlyRefusal(const std::string& path);

}  // namespace photofile
