// Damaged and hostile JPEG data: every load fails cleanly, and nothing is printed.
#include <cstring>
#include <functional>

#include "platform/imagekit/codec_pvt.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using testing::EncodeJpegBytes;
using testing::MakeGradient;

std::vector<uint8_t> Valid() { return EncodeJpegBytes(MakeGradient(64, 48)); }

std::vector<uint8_t> ValidProgressive() {
  testing::LibjpegRecipe recipe;
  recipe.width = 64;
  recipe.height = 48;
  recipe.progressive = true;
  recipe.sample = [](int x, int y, uint8_t* out) { out[0] = uint8_t(x * 3), out[1] = uint8_t(y * 5), out[2] = 77; };
  return testing::EncodeWithLibjpeg(recipe);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t keep) {
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

std::vector<uint8_t> WithSize(int width, int height) {
  std::vector<uint8_t> bytes = Valid();
  testing::PatchSofSize(bytes, width, height);
  return bytes;
}

struct HostileCase {
  const char* fault;
  std::function<std::vector<uint8_t>()> make;
};

const HostileCase kCases[] = {
    {"zero_length", [] { return std::vector<uint8_t>{}; }},
    {"soi_only", [] { return std::vector<uint8_t>{0xFF, 0xD8}; }},
    {"soi_then_eoi", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}; }},
    // Cut inside the quantisation tables: no frame header at all.
    {"truncated_in_header", [] { return Cut(Valid(), 40); }},
    // Cut halfway through the scan: libjpeg would pad the rest with grey.
    {"truncated_in_scan", [] { std::vector<uint8_t> b = Valid(); return Cut(b, b.size() / 2 + 200); }},
    {"truncated_progressive", [] { std::vector<uint8_t> b = ValidProgressive(); return Cut(b, b.size() * 2 / 3); }},
    // An EOI marker planted in the middle of the entropy-coded data.
    {"eoi_inside_scan",
     [] {
       std::vector<uint8_t> b = Valid();
       const std::size_t at = (testing::FindMarker(b, 0xDA) + b.size()) / 2;
       b[at] = 0xFF, b[at + 1] = 0xD9;
       return b;
     }},
    {"absurd_size_65000x65000", [] { return WithSize(65000, 65000); }},
    {"width_over_limit_30001", [] { return WithSize(30001, 8); }},
    {"zero_width", [] { return WithSize(0, 48); }},
    {"garbage_after_soi",
     [] {
       std::vector<uint8_t> b{0xFF, 0xD8};
       std::mt19937 random(7);
       for (int i = 0; i < 4000; ++i) b.push_back(static_cast<uint8_t>(random()));
       return b;
     }},
    // Quantisation tables and nothing else (an "abbreviated" stream): no image.
    {"tables_only",
     [] {
       std::vector<uint8_t> b = Valid();
       const std::size_t sof = testing::FindMarker(b, 0xC0);
       b.resize(sof);
       b.push_back(0xFF), b.push_back(0xD9);
       return b;
     }},
    // Only the final EOI marker missing: libjpeg reads ahead and cannot tell this from
    // a cut scan, so it counts as truncated like any other cut.
    {"missing_eoi", [] { std::vector<uint8_t> b = Valid(); return Cut(b, b.size() - 2); }},
    {"no_soi", [] { std::vector<uint8_t> b = Valid(); b.erase(b.begin(), b.begin() + 2); return b; }},
};

class JpegHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(JpegHostile, FailsCleanlyAndSilently) {
  const std::vector<uint8_t> bytes = GetParam().make();
  ::testing::internal::CaptureStderr();
  CImage image;
  image.SetJpegQuality(55);
  const bool loaded = image.Decode(bytes.data(), bytes.size(), kFormatJpeg);
  const std::string loadError = image.GetLastError();
  CImage thumb;
  const bool thumbnailed = DecodeThumbnail(bytes.data(), bytes.size(), kFormatJpeg, 16, 12, thumb);
  CImage direct;
  std::string error;
  const bool decoded = codec::DecodeJpeg(bytes.data(), bytes.size(), direct, error);
  // The other readers of JPEG data meet the same bytes.
  std::vector<JpegSection> sections;
  ParseJpegSections(bytes.data(), bytes.size(), sections);
  ExifInfo exif;
  ReadExifFromMemory(bytes.data(), bytes.size(), exif);
  const std::string printed = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(loaded);
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(loadError.empty());
  EXPECT_EQ(image.GetJpegQuality(), 55);
  EXPECT_FALSE(thumbnailed);
  EXPECT_FALSE(decoded);
  EXPECT_FALSE(direct.IsValid());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(exif.isExif);
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, JpegHostile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST(JpegHostileFiles, ZeroLengthAndMissingFilesFail) {
  testing::TempFolder folder;
  const std::string empty = folder.File("empty.jpg");
  ASSERT_TRUE(testing::WriteBytes(empty, {}));
  CImage image;
  EXPECT_FALSE(image.Load(empty, kFormatJpeg));
  EXPECT_FALSE(image.Load(folder.File("missing.jpg"), kFormatJpeg));
  CImage thumb;
  EXPECT_FALSE(LoadThumbnail(empty, kFormatJpeg, 64, 48, thumb));
}

// Data after EOI (a photo message rides there) does not disturb decoding.
TEST(JpegHostileFiles, TrailingPayloadIsIgnored) {
  std::vector<uint8_t> bytes = Valid();
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<uint8_t>(i * 31));
  CImage image;
  EXPECT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatJpeg)) << image.GetLastError();
}

}  // namespace
}  // namespace imagekit
