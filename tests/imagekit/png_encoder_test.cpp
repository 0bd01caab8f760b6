// The PNG encoder: what it writes decodes (through libpng, CRCs checked) to the pixels it
// was given, with and without alpha, from one pixel to images of many filter strips and
// IDAT chunks; its bytes do not depend on how many CPUs it may use; and it compresses a
// photo-like picture about as well as libpng at zlib level 6 (within 2%: a weaker level or
// a lost filter choice costs far more).
#include <png.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::MakePattern;
using kittest::SamePixels;

// Smooth ramps with grain, as a photo: every filter gets chosen somewhere.
CImage MakeGrainy(int width, int height, bool withAlpha, unsigned seed) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  if (withAlpha) {
    EXPECT_TRUE(image.AlphaCreate());
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> grain(-6, 6);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + grain(random), 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + grain(random), 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp((x + y) % 256 + grain(random), 0, 255));
      if (withAlpha) image.AlphaRow(y)[x] = static_cast<uint8_t>(x * 3 + y);
    }
  }
  return image;
}

std::vector<uint8_t> Encoded(const CImage& image) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(image.Encode(kFormatPng, bytes)) << image.GetLastError();
  return bytes;
}

// The chunk types in file order.
std::vector<std::string> ChunkTypes(const std::vector<uint8_t>& png) {
  std::vector<std::string> types;
  std::size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const std::size_t length = (std::size_t{png[pos]} << 24) | (png[pos + 1] << 16) | (png[pos + 2] << 8) | png[pos + 3];
    types.emplace_back(reinterpret_cast<const char*>(&png[pos + 4]), 4);
    pos += 12 + length;
  }
  return types;
}

TEST(PngEncoder, DecodesToThePixelsGiven) {
  struct Case {
    const char* name;
    int width, height;
    bool alpha, grainy;
  } cases[] = {
      {"one pixel", 1, 1, false, false},     {"one pixel with alpha", 1, 1, true, false},
      {"one row", 97, 1, false, true},       {"one column", 1, 300, true, false},
      {"odd width", 13, 7, false, false},    {"many strips", 700, 2000, false, true},
      {"many strips with alpha", 600, 1500, true, true},
      {"wide rows, few to a strip", 30000, 90, true, true},
  };
  for (const Case& c : cases) {
    const CImage original = c.grainy ? MakeGrainy(c.width, c.height, c.alpha, 7) : MakePattern(c.width, c.height, c.alpha);
    const std::vector<uint8_t> png = Encoded(original);
    CImage decoded;
    ASSERT_TRUE(decoded.Decode(png.data(), png.size(), kFormatPng)) << c.name << ": " << decoded.GetLastError();
    EXPECT_TRUE(SamePixels(original, decoded)) << c.name;
    const std::vector<std::string> types = ChunkTypes(png);
    ASSERT_GE(types.size(), 4u) << c.name;
    EXPECT_EQ(types.front(), "IHDR") << c.name;
    EXPECT_EQ(types[1], "pHYs") << c.name;
    EXPECT_EQ(types.back(), "IEND") << c.name;
  }
}

// The same bytes on one CPU as on all of them (the thread's affinity is what the encoder
// counts, and the threads it starts inherit it).
TEST(PngEncoder, BytesDoNotDependOnTheCpus) {
  const CImage image = MakeGrainy(900, 1400, false, 3);
  const std::vector<uint8_t> everyCpu = Encoded(image);
  EXPECT_EQ(Encoded(image), everyCpu);
  std::vector<uint8_t> oneCpu;
  std::thread pinned([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(set), &set), 0);
    oneCpu = Encoded(image);
  });
  pinned.join();
  EXPECT_EQ(oneCpu, everyCpu);
}

// libpng's own writer at zlib level 6 (its default), for the size a save must not exceed.
std::vector<uint8_t> LibpngAtLevel6(const CImage& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, image.GetWidth(), image.GetHeight(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < image.GetHeight(); ++y) png_write_row(png, const_cast<png_bytep>(image.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngEncoder, CompressesAsLevel6Does) {
  const CImage image = MakeGrainy(800, 600, false, 11);
  const std::vector<uint8_t> reference = LibpngAtLevel6(image);
  ASSERT_FALSE(reference.empty());
  EXPECT_LE(Encoded(image).size(), reference.size() * 102 / 100);
}

}  // namespace
}  // namespace imagekit
