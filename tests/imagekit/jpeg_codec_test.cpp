// JPEG decode and encode: round trips, colour spaces, density, DCT-scaled decode, real photos.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/imagekit/codec_pvt.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using testing::EncodeJpegBytes;
using testing::EncodeWithLibjpeg;
using testing::LibjpegRecipe;
using testing::MakeGradient;

// Mean and largest absolute difference over all samples of two images of one size.
void Compare(const CImage& a, const CImage& b, double& mean, int& largest) {
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  long long sum = 0;
  largest = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (std::size_t i = 0; i < a.Stride(); ++i) {
      const int d = std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i]));
      sum += d;
      largest = std::max(largest, d);
    }
  }
  mean = double(sum) / (double(a.Stride()) * a.GetHeight());
}

TEST(JpegCodec, RoundTripStaysWithinCodecError) {
  // Sizes that are and are not whole MCUs, and a single pixel.
  for (auto [w, h] : {std::pair{64, 48}, {37, 23}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    CImage source = MakeGradient(w, h);
    source.SetXDpi(300);
    source.SetYDpi(150);
    const std::vector<uint8_t> bytes = EncodeJpegBytes(source);
    CImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), kFormatJpeg)) << back.GetLastError();
    EXPECT_EQ(back.GetType(), kFormatJpeg);
    EXPECT_EQ(back.GetBpp(), 24);
    EXPECT_EQ(back.GetXDpi(), 300);
    EXPECT_EQ(back.GetYDpi(), 150);
    double mean = 0;
    int largest = 0;
    Compare(source, back, mean, largest);
    EXPECT_LT(mean, 2.0);
    EXPECT_LE(largest, 12);
  }
}

TEST(JpegCodec, QualityControlsSizeAndBaselineIsWritten) {
  CImage image = MakeGradient(96, 64);
  for (int y = 0; y < 64; ++y)  // some detail, so quality matters
    for (int x = 0; x < 96; ++x) image.Row(y)[3 * x + 1] ^= static_cast<uint8_t>((x * 7 + y * 13) & 0x3F);
  image.SetJpegQuality(10);
  const std::vector<uint8_t> low = EncodeJpegBytes(image);
  image.SetJpegQuality(100);
  const std::vector<uint8_t> high = EncodeJpegBytes(image);
  EXPECT_LT(low.size() * 2, high.size());
  EXPECT_NE(testing::FindMarker(high, 0xC0), std::string::npos);  // SOF0: baseline
  EXPECT_EQ(testing::FindMarker(high, 0xC2), std::string::npos);
}

// The encoder writes into the caller's vector: whatever that vector held before (a batch
// hands the same vectors in again), and however far the file outgrows the room reserved
// for a typical photo, the bytes are those of an encode into a new vector.
TEST(JpegCodec, EncodeIntoAVectorInAnyStateGivesTheSameFile) {
  struct Case {
    const char* name;
    int width, height;
    bool noise;  // noise at quality 100 takes more bytes than the pixels: the vector must grow
  };
  const Case cases[] = {{"smooth", 120, 90, false}, {"noise", 300, 300, true}, {"one pixel", 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImage image = MakeGradient(c.width, c.height);
    if (c.noise) {
      uint32_t state = 12345;
      for (int y = 0; y < c.height; ++y) {
        for (std::size_t i = 0; i < image.Stride(); ++i) {
          state = state * 1664525u + 1013904223u;
          image.Row(y)[i] = static_cast<uint8_t>(state >> 24);
        }
      }
      image.SetJpegQuality(100);
    }
    const std::vector<uint8_t> fresh = EncodeJpegBytes(image);
    ASSERT_GE(fresh.size(), 4u);
    EXPECT_EQ(fresh[0], 0xFF);
    EXPECT_EQ(fresh[1], 0xD8);
    EXPECT_EQ(fresh[fresh.size() - 2], 0xFF);
    EXPECT_EQ(fresh.back(), 0xD9);
    if (c.noise) {
      EXPECT_GT(fresh.size(), static_cast<std::size_t>(c.width) * c.height * 3 / 2);
    }

    std::vector<uint8_t> large(std::size_t{4} << 20, 0xAB);  // an earlier, larger file
    std::vector<uint8_t> small(7, 0xCD);
    small.shrink_to_fit();
    std::vector<uint8_t> reused;
    ASSERT_TRUE(image.Encode(kFormatJpeg, reused));
    for (std::vector<uint8_t>* out : {&large, &small, &reused}) {
      ASSERT_TRUE(image.Encode(kFormatJpeg, *out)) << image.GetLastError();
      EXPECT_EQ(*out, fresh);
    }
    CImage back;
    ASSERT_TRUE(back.Decode(fresh.data(), fresh.size(), kFormatJpeg)) << back.GetLastError();
    EXPECT_EQ(back.GetWidth(), c.width);
    EXPECT_EQ(back.GetHeight(), c.height);
  }
}

TEST(JpegCodec, OneComponentJpegReportsEightBitsAndGreyPixels) {
  LibjpegRecipe recipe;
  recipe.width = 20;
  recipe.height = 10;
  recipe.components = 1;
  recipe.space = JCS_GRAYSCALE;
  recipe.sample = [](int x, int, uint8_t* out) { out[0] = static_cast<uint8_t>(x * 12); };
  const std::vector<uint8_t> bytes = EncodeWithLibjpeg(recipe);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatJpeg)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_EQ(image.Palette().size(), 256u);
  for (int x = 0; x < 20; ++x) {
    const uint8_t* p = image.Row(5) + 3 * x;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_NEAR(p[0], x * 12, 4);
  }
}

TEST(JpegCodec, AdobeCmykComesOutAsBgr) {
  // Adobe stores inks inverted: 255 is no ink. Left half pure red, right half 50% grey.
  LibjpegRecipe recipe;
  recipe.width = 32;
  recipe.height = 16;
  recipe.components = 4;
  recipe.space = JCS_CMYK;
  recipe.sample = [](int x, int, uint8_t* out) {
    if (x < 16) {
      out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 255;  // c 0, m 100%, y 100%, k 0
    } else {
      out[0] = 255, out[1] = 255, out[2] = 255, out[3] = 128;  // k 50%
    }
  };
  const std::vector<uint8_t> bytes = EncodeWithLibjpeg(recipe);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatJpeg)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), 24);
  const uint8_t* red = image.Row(8) + 3 * 4;
  EXPECT_NEAR(red[0], 0, 6);
  EXPECT_NEAR(red[1], 0, 6);
  EXPECT_NEAR(red[2], 255, 6);
  const uint8_t* grey = image.Row(8) + 3 * 28;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(grey[c], 128, 6);
}

TEST(JpegCodec, ProgressiveRgbDecodes) {
  LibjpegRecipe recipe;
  recipe.width = 40;
  recipe.height = 30;
  recipe.progressive = true;
  recipe.sample = [](int x, int y, uint8_t* out) {
    out[0] = static_cast<uint8_t>(x * 6), out[1] = static_cast<uint8_t>(y * 8), out[2] = 90;
  };
  const std::vector<uint8_t> bytes = EncodeWithLibjpeg(recipe);
  ASSERT_NE(testing::FindMarker(bytes, 0xC2), std::string::npos);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatJpeg)) << image.GetLastError();
  const uint8_t* p = image.Row(20) + 3 * 30;  // B,G,R of r=180, g=160, b=90
  EXPECT_NEAR(p[0], 90, 6);
  EXPECT_NEAR(p[1], 160, 6);
  EXPECT_NEAR(p[2], 180, 6);
}

struct DensityCase {
  int unit, x, y;
  int dpiX, dpiY;
};

TEST(JpegCodec, DensityBecomesDotsPerInch) {
  const DensityCase cases[] = {
      {1, 72, 300, 72, 300},  // inches as they are
      {2, 118, 40, 300, 102},  // dots per centimetre, rounded
      {0, 1, 1, 96, 96},       // aspect ratio only: the default stays
  };
  for (const DensityCase& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit));
    LibjpegRecipe recipe;
    recipe.densityUnit = c.unit;
    recipe.xDensity = c.x;
    recipe.yDensity = c.y;
    recipe.sample = [](int, int, uint8_t* out) { out[0] = out[1] = out[2] = 100; };
    const std::vector<uint8_t> bytes = EncodeWithLibjpeg(recipe);
    CImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatJpeg));
    EXPECT_EQ(image.GetXDpi(), c.dpiX);
    EXPECT_EQ(image.GetYDpi(), c.dpiY);
  }
}

struct ScaleCase {
  int boxWidth, boxHeight;
  int width, height;  // what the scaled decode of a 100 x 80 JPEG gives
};

TEST(JpegCodec, ScaledDecodePicksSmallestScaleCoveringTheBox) {
  const ScaleCase cases[] = {
      {13, 10, 13, 10},   // 1/8
      {10, 5, 13, 10},    // 1/8, well inside
      {14, 10, 25, 20},   // just too wide for 1/8: 1/4
      {25, 20, 25, 20},   // 1/4
      {26, 11, 50, 40},   // 1/2
      {50, 40, 50, 40},   // 1/2
      {51, 40, 100, 80},  // full size
      {400, 300, 100, 80},  // a box larger than the picture: full size, never enlarged
  };
  const std::vector<uint8_t> bytes = EncodeJpegBytes(MakeGradient(100, 80));
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.boxWidth) + "x" + std::to_string(c.boxHeight));
    CImage image;
    std::string error;
    ASSERT_TRUE(codec::DecodeJpegScaled(bytes.data(), bytes.size(), c.boxWidth, c.boxHeight, image, error))
        << error;
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
  }
}

TEST(JpegCodec, ThumbnailDecodeGivesTheBoxAndTheColours) {
  const CImage source = MakeGradient(160, 120);
  const std::vector<uint8_t> bytes = EncodeJpegBytes(source);
  CImage thumb;
  ASSERT_TRUE(DecodeThumbnail(bytes.data(), bytes.size(), kFormatJpeg, 16, 12, thumb));
  EXPECT_EQ(thumb.GetWidth(), 16);
  EXPECT_EQ(thumb.GetHeight(), 12);
  // The middle of the thumbnail shows the middle of the picture.
  const uint8_t* t = thumb.Row(6) + 3 * 8;
  const uint8_t* s = source.Row(63) + 3 * 84;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(t[c], s[c], 10);
}

TEST(JpegCodec, SaveAndLoadThroughFiles) {
  testing::TempFolder folder;
  const std::string path = folder.File("picture.jpg");
  const CImage source = MakeGradient(30, 20);
  ASSERT_TRUE(source.Save(path, kFormatJpeg)) << source.GetLastError();
  CImage loaded;
  ASSERT_TRUE(loaded.Load(path, kFormatJpeg)) << loaded.GetLastError();
  EXPECT_EQ(loaded.GetWidth(), 30);
  EXPECT_EQ(loaded.GetHeight(), 20);
  // A JPEG named .png is read by its signature.
  const std::string misnamed = folder.File("really-a-jpeg.png");
  ASSERT_TRUE(source.Save(misnamed, kFormatJpeg));
  ASSERT_TRUE(loaded.Load(misnamed, kFormatPng)) << loaded.GetLastError();
  EXPECT_EQ(loaded.GetType(), kFormatJpeg);
}

// The thumbnail builder decodes on a worker thread while the user-interface thread
// loads and saves: independent images share no codec state.
TEST(JpegCodec, IndependentImagesWorkOnSeveralThreads) {
  const CImage source = MakeGradient(120, 90);
  const std::vector<uint8_t> bytes = EncodeJpegBytes(source);
  CImage reference;
  ASSERT_TRUE(reference.Decode(bytes.data(), bytes.size(), kFormatJpeg));
  std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  std::vector<int> faults(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        CImage image, thumb, broken;
        std::vector<uint8_t> again;
        if (!image.Decode(bytes.data(), bytes.size(), kFormatJpeg) ||
            std::memcmp(image.Bits(), reference.Bits(), reference.Stride() * reference.GetHeight()) != 0)
          ++faults[t];
        if (!DecodeThumbnail(bytes.data(), bytes.size(), kFormatJpeg, 30, 20, thumb)) ++faults[t];
        if (broken.Decode(damaged.data(), damaged.size(), kFormatJpeg)) ++faults[t];
        if (!source.Encode(kFormatJpeg, again) || again != bytes) ++faults[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(faults, std::vector<int>(4, 0));
}

struct PhotoCase {
  const char* name;
  int width, height, bpp;
};

TEST(JpegCodec, RealPhotosDecodeWithTheirSizes) {
  const PhotoCase cases[] = {
      {"l16_Wine_by_Jakkub_Mede.jpg", 2560, 3837, 24},  // progressive, portrait
      {"plasma_ColorfulCups.jpg", 2560, 1600, 24},      // progressive, camera EXIF
      {"plasma_Grey.jpg", 2560, 1600, 8},               // one component
      {"mate_Wood.jpg", 2560, 1920, 24},                // camera original, no JFIF
  };
  int found = 0;
  for (const PhotoCase& c : cases) {
    if (!testing::HavePhoto(c.name)) continue;
    ++found;
    SCOPED_TRACE(c.name);
    CImage image;
    ASSERT_TRUE(image.Load(testing::PhotoPath(c.name), kFormatJpeg)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    EXPECT_EQ(image.GetBpp(), c.bpp);
    CImage thumb;
    ASSERT_TRUE(LoadThumbnail(testing::PhotoPath(c.name), kFormatJpeg, 128, 96, thumb));
    EXPECT_EQ(thumb.GetWidth(), 128);
    EXPECT_EQ(thumb.GetHeight(), 96);
  }
  if (found == 0) GTEST_SKIP() << "no sample photos in " << TANDREL_PHOTOS_DIR;
}

}  // namespace
}  // namespace imagekit
