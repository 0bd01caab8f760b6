// enlarge_photos MEGAPIXELS OUTDIR PHOTO...: writes each photo enlarged to about the given
// megapixels (aspect kept, grain added as a sensor's) as a quality-90 JPEG with its camera
// sections into OUTDIR, under its own name. For the batch benchmark script.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/photo_like.h"
#include "platform/imagekit/image.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: enlarge_photos MEGAPIXELS OUTDIR PHOTO...\n");
    return 2;
  }
  const double megapixels = std::atof(argv[1]);
  if (!(megapixels > 0 && megapixels <= 100)) {
    std::fprintf(stderr, "enlarge_photos: megapixels must lie in (0, 100]\n");
    return 2;
  }
  const std::filesystem::path out(argv[2]);
  int failed = 0;
  for (int i = 3; i < argc; ++i) {
    imagekit::CImage photo, big;
    if (!photo.Load(argv[i], imagekit::kFormatJpeg) || photo.GetWidth() < 2 || photo.GetHeight() < 2) {
      std::fprintf(stderr, "enlarge_photos: cannot read %s\n", argv[i]);
      ++failed;
      continue;
    }
    photo.ConvertTo24();
    const double scale = std::sqrt(megapixels * 1e6 / (double(photo.GetWidth()) * photo.GetHeight()));
    const int width = static_cast<int>(std::lround(photo.GetWidth() * scale));
    const int height = static_cast<int>(std::lround(photo.GetHeight() * scale));
    if (!big.Create(width, height)) {
      ++failed;
      continue;
    }
    benchphoto::Enlarge(photo, big);
    benchphoto::AddGrain(big, static_cast<unsigned>(i));
    std::vector<imagekit::JpegSection> sections;
    imagekit::ReadJpegSections(argv[i], sections);
    big.SetJpegQuality(90);
    const std::string path = (out / std::filesystem::path(argv[i]).filename()).string();
    if (!big.Save(path, imagekit::kFormatJpeg, &sections)) {
      std::fprintf(stderr, "enlarge_photos: cannot write %s\n", path.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
