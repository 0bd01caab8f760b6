// Photos made for the document and batch tests: photo-like pixels, JPEGs with a camera
// record written by exiv2, and a message service that records what the document shows.
#pragma once

#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"
#include "platform/messages/message_service.h"

namespace browser::testing {

// Smooth colour fields with fine deterministic noise: neutral areas for the white
// balance, texture for sharpening, and not trivially compressible.
inline imagekit::CImage MakePhotoLike(int width, int height, unsigned seed = 1) {
  imagekit::CImage image;
  image.Create(width, height);
  uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int noise = static_cast<int>(state >> 28) - 8;
      const int base = 60 + 120 * x / width;
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      row[3 * x] = clamp(base + noise + 20 * y / height);       // blue
      row[3 * x + 1] = clamp(base + noise + 10);                // green
      row[3 * x + 2] = clamp(base + noise + 30 * y / height);   // red
    }
  }
  return image;
}

// Writes a JPEG of the image carrying a camera record and a comment.
inline bool WriteJpegWithExif(const std::string& path, const imagekit::CImage& image, const std::string& make,
                              const std::string& model) {
  if (!image.Save(path, imagekit::kFormatJpeg)) return false;
  try {
    auto file = Exiv2::ImageFactory::open(path);
    file->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = make;
    exif["Exif.Image.Model"] = model;
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2007:01:05 14:03:59");
    file->setExifData(exif);
    file->setComment("kept comment");
    file->writeMetadata();
  } catch (const Exiv2::AnyError&) {
    return false;
  }
  return true;
}

// Records every message box while installed.
class RecordingMessages final : public tandrel::MessageService {
 public:
  struct Box {
    std::string text, caption;
    tandrel::MessageIcon icon;
  };
  RecordingMessages() : previous_(tandrel::SetMessageService(this)) {}
  ~RecordingMessages() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons) override {
    boxes.push_back({text, caption, icon});
    return tandrel::MessageResult::Ok;
  }
  std::vector<Box> boxes;

 private:
  tandrel::MessageService* previous_;
};

}  // namespace browser::testing
