// Arbitrary bytes named as camera RAW files (LibRaw): decode, header, pixel check, thumbnail, camera record.
#include "fuzz/imagekit/photo_format_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imagekit::fuzz::InitPhotoFormatFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  imagekit::fuzz::FuzzPhotoFormat(imagekit::kFormatRaw, data, size);
  return 0;
}
