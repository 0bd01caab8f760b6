// Small fixtures shared by the image kit tests: patterned images, exact comparison and
// a temporary folder that removes itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/imagekit/image.h"

namespace imagekit::kittest {

// Every pixel different enough that a misplaced row, column or channel shows.
inline CImage MakePattern(int width, int height, bool withAlpha = false) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  if (withAlpha) {
    EXPECT_TRUE(image.AlphaCreate());
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < width; ++x) {
      p[3 * x] = static_cast<uint8_t>(x * 17 + y * 3);
      p[3 * x + 1] = static_cast<uint8_t>(y * 29 + 7);
      p[3 * x + 2] = static_cast<uint8_t>((x * 5) ^ (y * 11));
      if (withAlpha) image.AlphaRow(y)[x] = static_cast<uint8_t>(x * 40 + y * 9);
    }
  }
  return image;
}

inline ::testing::AssertionResult SamePixels(const CImage& a, const CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
    return ::testing::AssertionFailure() << "size " << a.GetWidth() << "x" << a.GetHeight() << " vs "
                                         << b.GetWidth() << "x" << b.GetHeight();
  }
  if (a.HasAlpha() != b.HasAlpha()) return ::testing::AssertionFailure() << "alpha plane differs";
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), a.Stride()) != 0) return ::testing::AssertionFailure() << "row " << y;
    if (a.HasAlpha() && std::memcmp(a.AlphaRow(y), b.AlphaRow(y), a.GetWidth()) != 0) {
      return ::testing::AssertionFailure() << "alpha row " << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// B,G,R of one pixel as a number 0xRRGGBB, for readable expectations.
inline uint32_t Rgb(const CImage& image, int x, int y) {
  const uint8_t* p = image.Row(y) + 3 * x;
  return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/imagekit-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    path_ = made ? made : "/tmp";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }
  // Names in the folder, to prove no temporary file was left behind.
  std::size_t Count() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_)) ++n;
    return n;
  }

 private:
  std::string path_;
};

}  // namespace imagekit::kittest
