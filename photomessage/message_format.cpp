/*
 * Turns the two trailing seed bytes into a 128-bit key stream, descrambles blocks with it, checks
 * their "%#"/"%*" markers, and decodes the header fields and the attachment descriptors.
 */
#include "photomessage/message_format.h"

#include <algorithm>

namespace photomessage {

uint32_t SeedFromBytes(uint8_t s0, uint8_t s1) {
  uint32_t seed = 0;
  for (uint8_t b : {s0, s1}) {
    if (b == 0x00) continue;  // contributes no bits
    // Example: seed bytes 0x20, 0x41 give 0x41, and so do 0x00, 0x41; bytes 0x12, 0x34 give
    // 0x1234.
    seed = (seed << 8) | (b == 0x20 ? 0u : b);
  }
  return seed;
}

std::string MakeKeyBits(uint32_t seed) {
  std::string bits(kKeyBits, '0');
  uint32_t state = seed;
  for (int i = 0; i < kKeyBits; ++i) {
    // This is a linear congruential step; bits 16 to 30 of the state form the output r, in the
    // range 0 to 32767.
    state = state * 214013u + 2531011u;
    const uint32_t r = (state >> 16) & 0x7FFF;
    // int(r / 32768 * 100) <= 50 holds exactly for r <= 16711; integers avoid rounding doubts.
    if (r <= 16711) bits[i] = '1';
  }
  return bits;
}

void Descramble(std::vector<uint8_t>& block, const std::string& keyBits) {
  // 128 key bits are 16 whole bytes, so the bit rule is a repeating 16-byte mask.
  std::array<uint8_t, kKeyBits / 8> mask{};
  // Bit j sets mask bit 0x80 >> (j % 8) of byte j / 8, so key bit 0 is the first byte's top bit; a
  // shorter key leaves the remaining mask bits zero.
  for (int j = 0; j < kKeyBits && j < static_cast<int>(keyBits.size()); ++j)
    if (keyBits[j] == '1') mask[j / 8] |= static_cast<uint8_t>(0x80 >> (j % 8));
  for (std::size_t i = 0; i < block.size(); ++i) block[i] ^= mask[i % mask.size()];
}

std::string ToText(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

bool HasMarkers(const std::string& text, std::size_t endPos) {
  // Both markers must fit: endPos 153 needs at least 155 characters.
  return text.size() >= endPos + 2 && endPos >= 2 && text.compare(0, 2, "%#") == 0 &&
         text.compare(endPos, 2, "%*") == 0;
}

HeaderBits::HeaderBits(const uint8_t* bytes) {
  std::copy(bytes, bytes + kHeaderBytes, m_bytes.begin());
}

bool HeaderBits::Bit(int k) const { return (m_bytes[k / 8] >> (7 - k % 8)) & 1; }

uint32_t HeaderBits::Field(int first, int width) const {
  uint32_t value = 0;
  // Example: MessageLength reads bits 32 to 55, which are bytes 4 to 6 taken big-endian.
  for (int k = first; k < first + width; ++k) value = (value << 1) | (Bit(k) ? 1u : 0u);
  return value;
}

std::string HeaderBits::SenderId() const {
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  // Bytes 7 to 22 give two hex digits each, high nibble first.
  for (int i = 7; i < 23; ++i) {
    id += kHex[m_bytes[i] >> 4];
    id += kHex[m_bytes[i] & 0x0F];
  }
  return id;
}

std::string HeaderBits::Password() const {
  std::string password;
  for (int i = 23; i < kHeaderBytes; ++i)
    if (m_bytes[i] != 0) password += static_cast<char>(m_bytes[i]);
  return password;
}

std::optional<Descriptor> ParseDescriptor(const std::vector<uint8_t>& descrambled) {
  if (descrambled.size() != static_cast<std::size_t>(kDescriptorBytes)) return std::nullopt;
  const std::string text = ToText(descrambled);
  if (!HasMarkers(text, 7)) return std::nullopt;
  auto byteAt = [&](int i) -> uint32_t {
    const auto c = static_cast<uint8_t>(text[i]);
    return c == ' ' ? 0u : c;
  };
  Descriptor d;
  d.kind = static_cast<int>(byteAt(2));
  // Example: length bytes 00 00 01 2C read as 0, 0, 1, 44, giving 300; a top byte of 0x80 or more
  // makes the length negative.
  const uint32_t n = (byteAt(3) << 24) | (byteAt(4) << 16) | (byteAt(5) << 8) | byteAt(6);
  d.length = static_cast<int32_t>(n);
  return d;
}

}  // namespace photomessage
