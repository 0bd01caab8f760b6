// SaveImageFile: size rule, format choice, quality and JPEG sections, then one atomic write.
#include "photofile/save_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "photofile/path_text.h"
#include "photofile/file_names.h"
#include "engine/image_ops.h"
#include "platform/text/ascii_case.h"

namespace photofile {

namespace {

// Target pixel counts of the size rules 1, 2 and 3.
constexpr double kSizeRulePixels[] = {480000.0, 76800.0, 262144.0};

// Fail marks a failed write by setting writeFailed, while Refuse only records why; SaveFailure
// turns the first into CannotWrite and the second into Refused.
bool Fail(SaveOutcome* outcome, const std::string& error) {
  if (outcome != nullptr) {
    outcome->error = error;
    outcome->writeFailed = true;
  }
  return false;
}

bool Refuse(SaveOutcome* outcome, const std::string& error) {
  if (outcome != nullptr) outcome->error = error;
  return false;
}

}  // namespace

// Any extension not listed keeps fallback, which is the caller's previous choice; "bmp" picks the
// variant that keeps the given name.
int OutputFormatForExtension(const std::string& lowerExtension, int fallback) {
  if (lowerExtension == "tif") return kOutputTiff;
  if (lowerExtension == "png") return kOutputPng;
  if (lowerExtension == "jpg" || lowerExtension == "jpeg") return kOutputJpeg;
  if (lowerExtension == "bmp") return kOutputBmpKeepName;
  return fallback;
}

void OutputSize(const OutputOptions& options, int width, int height, int& newWidth, int& newHeight) {
  newWidth = width;
  newHeight = height;
  if (options.sizeMode == kSizeCustomised) {
    if (options.sizePercent == 100) return;
    // The percentage is one of the pixel count, so each side scales by its square root.
    const double f = std::sqrt(std::max(0, options.sizePercent) / 100.0);
    // For 25 percent f is 0.5, so 4000 x 3000 becomes 2000 x 1500; a negative percentage counts as
    // 0 and ends at 1 x 1.
    newWidth = static_cast<int>(width * f);
    newHeight = static_cast<int>(height * f);
  } else if (options.sizeMode >= kSizeHigh && options.sizeMode <= kSizeMedium) {
    // Rule 1 on 1200 x 800: 960000 pixels give r = 2 and f of about 1.414, so the result is 848 x
    // 565. An image at or under the target keeps its size.
    const double r = static_cast<double>(width) * height / kSizeRulePixels[options.sizeMode - 1];
    if (r <= 1.0) return;
    const double f = std::max(1.0, std::sqrt(r));
    newWidth = static_cast<int>(width / f);
    newHeight = static_cast<int>(height / f);
  }
  // A very thin image could round a side to nothing; the smallest image is one pixel.
  newWidth = std::max(1, newWidth);
  newHeight = std::max(1, newHeight);
}

bool SaveImageFile(const std::string& destination, const std::string& source, imagekit::CImage& image,
                   OutputOptions& options, int jpegQuality, SaveOutcome* outcome, std::vector<uint8_t>* encoded) {
  // The outcome is reset first so a reused one carries nothing over; options.outputFormat is
  // updated even when the save fails later.
  if (outcome != nullptr) *outcome = SaveOutcome{};
  const std::string destExt = textcase::LowerAscii(NameExtension(destination));
  const std::string sourceExt = textcase::LowerAscii(NameExtension(source));
  if (destExt.empty() || sourceExt.empty()) return Refuse(outcome, "the file name has no extension");
  // A HEIC, WebP or RAW photo is never replaced by another format under its own name.
  if (IsReadOnlyPhotoPath(destination)) {
    if (outcome != nullptr) outcome->readOnlyFormat = ReadOnlyFormatName(destination);
    return Refuse(outcome, ReadOnlyFormatName(destination) + " files are read only");
  }

  options.outputFormat = OutputFormatForExtension(destExt, options.outputFormat);
  const int format = options.outputFormat;

  // A "tdv" source is read as JPEG, so its sections are carried over like those of a JPEG.
  const int sourceType = sourceExt == "tdv" ? imagekit::kFormatJpeg : photofile::GetImageTypeFromExtension(sourceExt);
  if (sourceType == imagekit::kFormatNone) return Refuse(outcome, "the source is not a known image type");
  // Read before anything is written: the source may be the destination itself.
  std::vector<imagekit::JpegSection> sections;
  // Sections come only from a JPEG source; the read-only branch below may add a camera APP1
  // instead.
  bool haveSections = sourceType == imagekit::kFormatJpeg && imagekit::ReadJpegSections(source, sections);
  if (imagekit::IsReadOnlyPhotoFormat(sourceType)) {
    // The camera record of a HEIF, WebP or RAW photo goes into its JPEG copy.
    std::vector<uint8_t> bytes;
    imagekit::JpegSection app1;
    // Without readable bytes or a camera record, the JPEG copy is written without sections.
    if (imagekit::ReadFileBytes(source, bytes) &&
        imagekit::CameraExifSection(bytes.data(), bytes.size(), sourceType, app1)) {
      sections.push_back(std::move(app1));
      haveSections = true;
    }
  }

  if (!image.IsValid()) return Fail(outcome, "the image holds no pixels");
  int width = 0, height = 0;
  OutputSize(options, image.GetWidth(), image.GetHeight(), width, height);
  // The nearest-neighbour resize runs only when OutputSize changed a side.
  if ((width != image.GetWidth() || height != image.GetHeight()) &&
      !engine::ResizeNearest(image, width, height, outcome != nullptr ? &outcome->failures : nullptr)) {
    return Fail(outcome, "the image cannot be resized");
  }

  std::string path = destination;
  // When encoded is given, the image is only encoded into it and no file is written; path still
  // becomes writtenPath for CommitSavedFile.
  auto write = [&](int imageFormat, const std::vector<imagekit::JpegSection>* jpegSections = nullptr) {
    return encoded != nullptr ? image.Encode(imageFormat, *encoded, jpegSections)
                              : image.Save(path, imageFormat, jpegSections);
  };
  bool written = false;
  switch (format) {
    case kOutputBmp:
      // This mode replaces the name's extension, so "a.jpg" is written as "a.bmp", and writtenPath
      // reports that name.
      path = PathWithoutNameExtension(destination) + ".bmp";
      written = write(imagekit::kFormatBmp);
      break;
    case kOutputJpeg:
    case kOutputOriginal:
      // Camera data of a JPEG (HEIF, WebP, RAW) source survives either JPEG code.
      image.ConvertTo24();
      image.SetJpegQuality(jpegQuality);
      written = write(imagekit::kFormatJpeg, haveSections ? &sections : nullptr);
      break;
    case kOutputPng:
      written = write(imagekit::kFormatPng);
      break;
    case kOutputTiff:
      written = write(imagekit::kFormatTiff);
      break;
    case kOutputBmpKeepName:
      written = write(imagekit::kFormatBmp);
      break;
    default:
      return Fail(outcome, "unknown output format " + std::to_string(format));
  }
  if (!written) return Fail(outcome, image.GetLastError().empty() ? "the file cannot be written" : image.GetLastError());
  if (outcome != nullptr) outcome->writtenPath = path;
  return true;
}

// Second half of a save that used encoded: writes the bytes to the path SaveImageFile recorded,
// and on failure clears it so that no written file is reported.
bool CommitSavedFile(const std::vector<uint8_t>& bytes, SaveOutcome& outcome) {
  std::string error;
  if (!imagekit::WriteFileAtomically(outcome.writtenPath, bytes.data(), bytes.size(), &error)) {
    outcome.writtenPath.clear();
    return Fail(&outcome, error.empty() ? "the file cannot be written" : error);
  }
  return true;
}

tandrel::Status ReadOnlyRefusal(const std::string& path) {
  return tandrel::Status(tandrel::StatusCode::Unsupported, path, ReadOnlyOverwriteMessage(path));
}

tandrel::Status SaveFailure(const std::string& destination, const SaveOutcome& outcome) {
  // A read-only refusal takes precedence and gets the fuller message that names the file.
  if (!outcome.readOnlyFormat.empty()) return ReadOnlyRefusal(destination);
  return tandrel::Status(outcome.writeFailed ? tandrel::StatusCode::CannotWrite : tandrel::StatusCode::Refused,
                         destination, outcome.error);
}

}  // namespace photofile
