// Folders of small generated photos for the browser's benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"

namespace bench {

// The bytes of one 320 x 240 JPEG of a fixed pattern.
inline std::vector<std::uint8_t> SmallPhotoJpeg() {
  imagekit::CImage image;
  image.Create(320, 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      std::uint8_t* p = image.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  std::vector<std::uint8_t> jpeg;
  image.Encode(imagekit::kFormatJpeg, jpeg);
  return jpeg;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// count photos named small_00000.jpg ... in folder.
inline void MakeSmallPhotos(const std::string& folder, int count) {
  const std::vector<std::uint8_t> jpeg = SmallPhotoJpeg();
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "small_%05d.jpg", i);
    WriteBytes((std::filesystem::path(folder) / name).string(), jpeg);
  }
}

}  // namespace bench
