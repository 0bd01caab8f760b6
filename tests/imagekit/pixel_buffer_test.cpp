// Photo-sized pixel buffers are recycled between images: a buffer handed on must read as
// zero when zeroed storage is asked for, whatever the photo before it held, and copies,
// moves and sizes either side of the recycled size must keep their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/imagekit/image.h"
#include "platform/imagekit/pixel_buffer.h"

namespace {

using imagekit::PixelBuffer;

constexpr std::size_t kBig = PixelBuffer::kMappedFrom + 12345;

bool AllBytes(const PixelBuffer& b, unsigned char value) {
  return std::all_of(b.data(), b.data() + b.size(), [value](unsigned char c) { return c == value; });
}

TEST(PixelBuffer, RecycledStorageIsZeroedWhenAskedFor) {
  for (std::size_t size : {kBig, PixelBuffer::kMappedFrom, kBig - 4096, std::size_t{100}}) {
    {
      PixelBuffer dirty;
      ASSERT_TRUE(dirty.AllocateUninitialized(size));
      std::memset(dirty.data(), 0xAB, size);
    }  // given back, perhaps kept for the next photo
    PixelBuffer clean;
    ASSERT_TRUE(clean.Allocate(size));
    EXPECT_EQ(clean.size(), size);
    EXPECT_TRUE(AllBytes(clean, 0)) << size;
    PixelBuffer filled;
    ASSERT_TRUE(filled.Allocate(size, 0x5C));
    EXPECT_TRUE(AllBytes(filled, 0x5C)) << size;
  }
}

TEST(PixelBuffer, CopiesAndMovesKeepTheirBytes) {
  PixelBuffer a;
  ASSERT_TRUE(a.Allocate(kBig, 7));
  a.data()[kBig - 1] = 9;
  PixelBuffer copy(a);
  ASSERT_EQ(copy.size(), kBig);
  EXPECT_NE(copy.data(), a.data());
  EXPECT_EQ(std::memcmp(copy.data(), a.data(), kBig), 0);
  PixelBuffer moved(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(moved.data()[kBig - 1], 9);
  // Several photo buffers alive at once, freed in another order than made.
  PixelBuffer more[4];
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(more[i].Allocate(kBig + i * 3000000, static_cast<unsigned char>(i + 1)));
  more[1].reset();
  more[3].reset();
  for (int i : {0, 2}) EXPECT_TRUE(AllBytes(more[i], static_cast<unsigned char>(i + 1))) << i;
  EXPECT_EQ(std::memcmp(copy.data(), moved.data(), kBig), 0);
}

// An image made after a decoded photo was destroyed starts blank.
TEST(PixelBuffer, NewImageAfterAPhotoIsBlank) {
  {
    imagekit::CImage photo;
    ASSERT_TRUE(photo.CreateUninitialized(2000, 1500, 24));
    std::memset(photo.Bits(), 0xEE, static_cast<std::size_t>(photo.Stride()) * photo.GetHeight());
  }
  imagekit::CImage blank;
  ASSERT_TRUE(blank.Create(2000, 1500, 24));
  for (int y = 0; y < blank.GetHeight(); y += 149) {
    const uint8_t* row = blank.Row(y);
    ASSERT_TRUE(std::all_of(row, row + blank.Stride(), [](uint8_t c) { return c == 0; })) << y;
  }
}

}  // namespace
