// JPEG speed on a 12-megapixel photo-like image: our decode, encode and thumbnail
// decode beside bare libjpeg-turbo calls on the same data (the floor).
#include <cstdio>  // before jpeglib.h
#include <jpeglib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/photo_like.h"
#include "platform/imagekit/image.h"

namespace {

using imagekit::CImage;

// Times a 4000 x 3000 JPEG at quality 90 through CImage decode, CImage encode and a 128 x 96
// thumbnail decode, beside the same decode and encode done with direct libjpeg calls. GetFixture
// builds the picture and its encoded bytes once, and every benchmark shares them. The bare paths
// read or write one scanline at a time to or from plain buffers, so each pair shows how far CImage
// sits above the direct library calls.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kQuality = 90;

// Smooth gradients and soft rings when the sample photos are not there.
void Synthesize(CImage& dst) {
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* d = dst.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      // The squared distance from the centre (2000, 1500) is scaled down and wrapped to 0..63 to
      // make the rings; at the corner (0, 0) it is 6250000 / 9000 = 694, and 694 % 64 = 54.
      const int ring = ((x - 2000) * (x - 2000) + (y - 1500) * (y - 1500)) / 9000 % 64;
      // Each channel stays within a byte: at most 40 + 149 + 63 = 252 here, 30 + 159 + 31 = 220 in
      // the next channel, and 220 minus 0..119 in the last.
      d[3 * x] = static_cast<uint8_t>(40 + x * 150 / kWidth + ring);
      d[3 * x + 1] = static_cast<uint8_t>(30 + y * 160 / kHeight + ring / 2);
      d[3 * x + 2] = static_cast<uint8_t>(220 - (x + y) * 120 / (kWidth + kHeight));
    }
  }
}

struct Fixture {
  CImage image;               // 4000 x 3000, B,G,R
  std::vector<uint8_t> jpeg;  // the image at quality 90
};

const Fixture& GetFixture() {
  // The fixture is built once, on first call, as a function-local static. Each benchmark fetches
  // it before its timed loop, so the enlarging, the grain and the encoding are never timed.
  static const Fixture fixture = [] {
    Fixture f;
    f.image.Create(kWidth, kHeight);
    CImage photo;
    // When the sample photo loads, it is enlarged to fill the 4000 x 3000 image; otherwise the
    // synthetic pattern is drawn.
    if (photo.Load(std::string(TANDREL_PHOTOS_DIR) + "/plasma_Path.jpg", imagekit::kFormatJpeg)) {
      benchphoto::Enlarge(photo, f.image);
    } else {
      Synthesize(f.image);
    }
    // Grain is added on both branches.
    benchphoto::AddGrain(f.image);
    f.image.SetJpegQuality(kQuality);
    f.image.Encode(imagekit::kFormatJpeg, f.jpeg);
    return f;
  }();
  return fixture;
}

void OurDecode(benchmark::State& state) {
  const Fixture& f = GetFixture();
  for (auto _ : state) {
    CImage image;
    // A failed decode marks the run as an error instead of timing an empty image.
    if (!image.Decode(f.jpeg.data(), f.jpeg.size(), imagekit::kFormatJpeg)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.Bits());
  }
  state.counters["bytes"] = double(f.jpeg.size());
}

void BareDecode(benchmark::State& state) {
  const Fixture& f = GetFixture();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, f.jpeg.data(), f.jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // This asks for three interleaved bytes per pixel, so the stride is width x 3 and each
    // scanline lands straight in pixels at its row offset.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.get() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void OurEncode(benchmark::State& state) {
  const Fixture& f = GetFixture();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    if (!f.image.Encode(imagekit::kFormatJpeg, out)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(out.data());
  }
}

void BareEncode(benchmark::State& state) {
  const Fixture& f = GetFixture();
  for (auto _ : state) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null buffer, jpeg_mem_dest allocates and grows the output itself, which is why it is
    // freed after each iteration.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    // The fixture's rows are B,G,R, so they are handed to the encoder unconverted, one row per
    // call.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(f.image.Row(int(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
  }
}

void ThumbnailDecode(benchmark::State& state) {
  const Fixture& f = GetFixture();
  for (auto _ : state) {
    CImage thumb;
    // A 128 x 96 thumbnail is requested from the same JPEG bytes that the full decode uses.
    if (!imagekit::DecodeThumbnail(f.jpeg.data(), f.jpeg.size(), imagekit::kFormatJpeg, 128, 96, thumb))
      state.SkipWithError("thumbnail failed");
    benchmark::DoNotOptimize(thumb.Bits());
  }
}

// Results are reported in milliseconds, and each bare benchmark is registered right after its
// counterpart.
BENCHMARK(OurDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BareDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(OurEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BareEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(ThumbnailDecode)->Unit(benchmark::kMillisecond);

}  // namespace
