// Small hand-made JPEG fixtures shared by the JPEG and EXIF tests.
#pragma once

#include <cstdio>  // before jpeglib.h
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"

namespace imagekit::testing {

// A smooth colour ramp: JPEG keeps it well, so round trips can be held to a tight bound.
inline CImage MakeGradient(int width, int height) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(40 + 160 * x / width);       // blue
      row[3 * x + 1] = static_cast<uint8_t>(30 + 180 * y / height);  // green
      row[3 * x + 2] = static_cast<uint8_t>(200 - 100 * (x + y) / (width + height));
    }
  }
  return image;
}

inline std::vector<uint8_t> EncodeJpegBytes(const CImage& image,
                                            const std::vector<JpegSection>* sections = nullptr) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(image.Encode(kFormatJpeg, bytes, sections)) << image.GetLastError();
  return bytes;
}

// A JPEG written by libjpeg itself, for layouts our encoder never makes (grey, CMYK,
// progressive, other density units). `sample` gives the stored components of a pixel.
struct LibjpegRecipe {
  int width = 16;
  int height = 16;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;
  bool progressive = false;
  int densityUnit = 1;
  int xDensity = 72;
  int yDensity = 72;
  std::function<void(int x, int y, uint8_t* out)> sample;
  int hSample = 0;  // colour: the luma's horizontal sampling over 1 vertically; 0: libjpeg's 2x2
  int restartRows = 0;  // restart markers every so many rows of blocks
};

inline std::vector<uint8_t> EncodeWithLibjpeg(const LibjpegRecipe& recipe) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = recipe.width;
  cinfo.image_height = recipe.height;
  cinfo.input_components = recipe.components;
  cinfo.in_color_space = recipe.space;
  jpeg_set_defaults(&cinfo);
  if (recipe.space == JCS_CMYK) jpeg_set_colorspace(&cinfo, JCS_YCCK);  // writes an Adobe marker
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (recipe.hSample > 0 && recipe.components == 3) {
    cinfo.comp_info[0].h_samp_factor = recipe.hSample;
    cinfo.comp_info[0].v_samp_factor = 1;
  }
  if (recipe.progressive) jpeg_simple_progression(&cinfo);
  cinfo.restart_in_rows = recipe.restartRows;
  cinfo.density_unit = static_cast<UINT8>(recipe.densityUnit);
  cinfo.X_density = static_cast<UINT16>(recipe.xDensity);
  cinfo.Y_density = static_cast<UINT16>(recipe.yDensity);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<std::size_t>(recipe.width) * recipe.components);
  for (int y = 0; y < recipe.height; ++y) {
    for (int x = 0; x < recipe.width; ++x) recipe.sample(x, y, &row[static_cast<std::size_t>(x) * recipe.components]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Offset of the first marker `code` (the 0xFF byte), or npos.
inline std::size_t FindMarker(const std::vector<uint8_t>& bytes, uint8_t code) {
  for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
  return std::string::npos;
}

// Declares another size in the SOF0 segment (height, then width, big-endian).
inline void PatchSofSize(std::vector<uint8_t>& bytes, int width, int height) {
  const std::size_t sof = FindMarker(bytes, 0xC0);
  ASSERT_NE(sof, std::string::npos);
  bytes[sof + 5] = static_cast<uint8_t>(height >> 8);
  bytes[sof + 6] = static_cast<uint8_t>(height & 0xFF);
  bytes[sof + 7] = static_cast<uint8_t>(width >> 8);
  bytes[sof + 8] = static_cast<uint8_t>(width & 0xFF);
}

// A private folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tandrel-jpeg-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

inline std::string PhotoPath(const std::string& name) { return std::string(TANDREL_PHOTOS_DIR) + "/" + name; }
inline bool HavePhoto(const std::string& name) { return std::filesystem::exists(PhotoPath(name)); }

}  // namespace imagekit::testing
