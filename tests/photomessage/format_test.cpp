// The trailer's building blocks: seed, key stream, descrambling, text, header fields,
// descriptors.
#include <gtest/gtest.h>

#include "photomessage/message_format.h"

namespace photomessage {
namespace {

struct SeedCase {
  uint8_t s0, s1;
  uint32_t seed;
};

TEST(SeedFromBytes, SpaceIsZeroByteAndNulAddsNoBits) {
  const SeedCase cases[] = {
      {0x12, 0x34, 0x1234}, {0x01, 0x20, 256},   {0x20, 0x20, 0},      {0x20, 0x01, 1},
      {0x00, 0x05, 5},      {0x05, 0x00, 5},     {0x00, 0x00, 0},      {0x00, 0x20, 0},
      {0x20, 0x00, 0},      {0xFF, 0xFF, 65535}, {0x80, 0x01, 0x8001},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SeedFromBytes(c.s0, c.s1), c.seed) << std::hex << int(c.s0) << " " << int(c.s1);
}

// The C library's rand() after srand(seed) is well known for small seeds: seed 1 gives
// 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464; seed 0 gives 38, 7719,
// 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612. Key bit 1 when r <= 16711.
TEST(MakeKeyBits, MatchesCRandStepsBeforeEachOutput) {
  const struct {
    uint32_t seed;
    const char* first10;
  } cases[] = {{1, "1010011000"}, {0, "1101111010"}, {256, "1111010110"}};
  for (const auto& c : cases) {
    const std::string key = MakeKeyBits(c.seed);
    ASSERT_EQ(key.size(), 128u);
    EXPECT_EQ(key.substr(0, 10), c.first10) << "seed " << c.seed;
    EXPECT_EQ(key.find_first_not_of("01"), std::string::npos);
  }
}

TEST(MakeKeyBits, ThresholdIsInclusiveAt16711) {
  // Find seeds whose first output is exactly 16711 and 16712 by searching the state
  // space's top bits: state after one step = seed * 214013 + 2531011.
  int checked = 0;
  for (uint32_t seed = 0; seed < 2000000 && checked < 2; ++seed) {
    const uint32_t r = ((seed * 214013u + 2531011u) >> 16) & 0x7FFF;
    if (r == 16711 || r == 16712) {
      EXPECT_EQ(MakeKeyBits(seed)[0], r == 16711 ? '1' : '0') << "seed " << seed;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2);
}

TEST(Descramble, EveryBlockRestartsAtKeyBitZeroAndRepeatsEvery128Bits) {
  const std::string key = MakeKeyBits(1);  // starts 1010011000...
  std::vector<uint8_t> block(40, 0x00);
  Descramble(block, key);
  EXPECT_EQ(block[0], 0xA6) << "the first eight key bits are 10100110";
  for (std::size_t i = 16; i < block.size(); ++i) EXPECT_EQ(block[i], block[i - 16]) << i;
  std::vector<uint8_t> again = block;
  Descramble(again, key);
  EXPECT_EQ(again, std::vector<uint8_t>(40, 0x00));
}

TEST(ToText, ZeroBytesBecomeSpacesOtherBytesStay) {
  EXPECT_EQ(ToText({'a', 0, 'b', 0xC3, 0xA9, 0}), std::string("a b\xC3\xA9 "));
}

TEST(HeaderBits, FieldsAtTheirBitPositions) {
  std::vector<uint8_t> bytes(kHeaderBytes, 0);
  bytes[2] = 0x01;              // bit 23: password flag
  bytes[3] = (21 << 3) | 0x03;  // type 21, sender check, auto-register
  bytes[4] = 0x01;              // L = 0x010203
  bytes[5] = 0x02;
  bytes[6] = 0x03;
  for (int i = 0; i < 16; ++i) bytes[7 + i] = static_cast<uint8_t>(i * 17);
  bytes[23] = 'P';
  bytes[30] = 'w';  // zero bytes between are skipped
  bytes[150] = '!';
  const HeaderBits h(bytes.data());
  EXPECT_TRUE(h.PasswordFlag());
  EXPECT_EQ(h.ContentType(), 21);
  EXPECT_TRUE(h.SenderCheck());
  EXPECT_TRUE(h.AutoRegister());
  EXPECT_EQ(h.MessageLength(), 0x010203u);
  EXPECT_EQ(h.SenderId(), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(h.Password(), "Pw!");

  bytes[3] = 0x04;  // only the reserved bit 29
  const HeaderBits reserved(bytes.data());
  EXPECT_EQ(reserved.ContentType(), 0);
  EXPECT_FALSE(reserved.SenderCheck());
  EXPECT_FALSE(reserved.AutoRegister());
}

TEST(ParseDescriptor, SpaceBytesReadAsZero) {
  const struct {
    std::vector<uint8_t> bytes;
    bool ok;
    int kind;
    int32_t length;
  } cases[] = {
      {{'%', '#', 1, 0, 0, 0, 5, '%', '*'}, true, 1, 5},
      {{'%', '#', 2, 0, 0, 1, 0x20, '%', '*'}, true, 2, 256},  // 0x120 reads as 0x100
      {{'%', '#', 3, 0x20, 0x20, 0x20, 0x20, '%', '*'}, true, 3, 0},
      {{'%', '#', 0x20, 0, 0, 0, 9, '%', '*'}, true, 0, 9},          // a space kind is kind 0
      {{'%', '#', 1, 0x80, 0, 0, 0, '%', '*'}, true, 1, INT32_MIN},  // read as signed
      {{'%', '#', 1, 0x12, 0x34, 0x56, 0x78, '%', '*'}, true, 1, 0x12345678},
      {{'%', '%', 1, 0, 0, 0, 5, '%', '*'}, false, 0, 0},
      {{'%', '#', 1, 0, 0, 0, 5, '*', '%'}, false, 0, 0},
      {{'%', '#', 1, 0, 0, 5, '%', '*'}, false, 0, 0},  // one byte short
  };
  for (const auto& c : cases) {
    const std::optional<Descriptor> d = ParseDescriptor(c.bytes);
    ASSERT_EQ(d.has_value(), c.ok);
    if (!d) continue;
    EXPECT_EQ(d->kind, c.kind);
    EXPECT_EQ(d->length, c.length);
  }
}

}  // namespace
}  // namespace photomessage
