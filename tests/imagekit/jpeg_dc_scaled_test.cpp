// Progressive JPEGs decoded at 1/8 for a thumbnail read only their DC scans (the AC scans
// between them are stepped over, not decoded): the pixels
// must equal libjpeg's decode of the whole file with the same settings, and a file cut
// short must still fail.
#include <cstring>

#include "platform/imagekit/codec_pvt.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using testing::EncodeWithLibjpeg;
using testing::LibjpegRecipe;

// libjpeg's own decode of every scan at 1/8, with the thumbnail decode's settings.
struct Reference {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgr;
};

Reference DecodeWholeAtEighth(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.do_block_smoothing = FALSE;
  jpeg_start_decompress(&cinfo);
  Reference ref;
  ref.width = static_cast<int>(cinfo.output_width);
  ref.height = static_cast<int>(cinfo.output_height);
  const std::size_t stride = static_cast<std::size_t>(ref.width) * cinfo.output_components;
  ref.bgr.resize(stride * ref.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = ref.bgr.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return ref;
}

// `hSample` x 1 luma sampling for colour: 1 is 4:4:4 and 2 is 4:2:2 (single-pixel chroma
// blocks at 1/8); 0 keeps libjpeg's default 4:2:0, whose chroma blocks stay 2x2 and are
// decoded from every scan.
std::vector<uint8_t> Progressive(int width, int height, int components, int hSample = 0, int restartRows = 0) {
  LibjpegRecipe recipe;
  recipe.hSample = hSample;
  recipe.restartRows = restartRows;
  recipe.width = width;
  recipe.height = height;
  recipe.components = components;
  recipe.space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  recipe.progressive = true;  // DC first at reduced precision, then its refinement
  recipe.sample = [components](int x, int y, uint8_t* out) {
    // Edges and texture, so that every block's DC differs from its neighbours'.
    for (int c = 0; c < components; ++c)
      out[c] = static_cast<uint8_t>((x * (3 + c) + y * (5 - c) + ((x / 7 + y / 5) % 2) * 90 + (x * y) % 37) & 0xFF);
  };
  return EncodeWithLibjpeg(recipe);
}

void ExpectSamePixels(const std::vector<uint8_t>& bytes) {
  const Reference ref = DecodeWholeAtEighth(bytes);
  CImage image;
  std::string error;
  ASSERT_TRUE(codec::DecodeJpegScaled(bytes.data(), bytes.size(), 1, 1, image, error)) << error;
  ASSERT_EQ(image.GetWidth(), ref.width);
  ASSERT_EQ(image.GetHeight(), ref.height);
  const std::size_t stride = ref.bgr.size() / static_cast<std::size_t>(ref.height);
  for (int y = 0; y < ref.height; ++y)
    ASSERT_EQ(std::memcmp(image.Row(y), ref.bgr.data() + stride * y, static_cast<std::size_t>(ref.width) * 3), 0)
        << "row " << y;
}

TEST(JpegDcScaled, PixelsEqualTheWholeDecode) {
  struct Case {
    const char* name;
    int width, height, components;
  };
  const Case cases[] = {
      {"colour, whole blocks", 256, 192, 3},
      {"colour, partial blocks", 203, 117, 3},
      {"colour, one block", 8, 8, 3},
      {"colour, thinner than a block", 5, 300, 3},
      {"grey", 161, 97, 1},
  };
  for (const Case& c : cases) {
    for (int hSample : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", luma sampling " + std::to_string(hSample));
      ExpectSamePixels(Progressive(c.width, c.height, c.components, hSample));
    }
  }
  // The AC scans are stepped over to the next marker: restart markers inside a scan's data
  // do not end it.
  for (int restartRows : {1, 3}) {
    SCOPED_TRACE("restart markers every " + std::to_string(restartRows) + " rows");
    ExpectSamePixels(Progressive(256, 192, 3, 2, restartRows));
  }
}

TEST(JpegDcScaled, RealProgressivePhotosEqualTheWholeDecode) {
  int seen = 0;
  for (const char* name : {"l16_Wine_by_Jakkub_Mede.jpg", "plasma_ColorfulCups.jpg"}) {
    if (!testing::HavePhoto(name)) continue;
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(testing::PhotoPath(name), bytes));
    ExpectSamePixels(bytes);
    ++seen;
  }
  if (seen == 0) GTEST_SKIP() << "no sample photos";
}

TEST(JpegDcScaled, FilesCutShortFailAsTheWholeDecodeFails) {
  const std::vector<uint8_t> bytes = Progressive(256, 192, 3, 1);
  const std::size_t secondScan = [&] {
    const std::size_t first = testing::FindMarker(bytes, 0xDA);
    for (std::size_t i = first + 2; i + 1 < bytes.size(); ++i)
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) return i;
    return std::string::npos;
  }();
  ASSERT_NE(secondScan, std::string::npos);
  struct Case {
    const char* name;
    std::size_t keep;
    bool decodes;
  };
  const Case cases[] = {
      {"whole file", bytes.size(), true},
      {"end marker missing", bytes.size() - 2, false},
      {"cut in the last scan", bytes.size() - 40, false},
      {"cut in the middle", bytes.size() / 2, false},
      {"cut after the first scan", secondScan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.keep));
    CImage image;
    std::string error;
    EXPECT_EQ(codec::DecodeJpegScaled(cut.data(), cut.size(), 1, 1, image, error), c.decodes) << error;
  }
  // Bytes after the end marker are ignored, as by the whole decode.
  std::vector<uint8_t> trailing = bytes;
  trailing.insert(trailing.end(), {0x00, 0x11, 0x22, 0x33});
  ExpectSamePixels(trailing);
}

}  // namespace
}  // namespace imagekit
