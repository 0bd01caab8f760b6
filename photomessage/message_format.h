// The photo message trailer: seed, key stream, descrambling, text conversion, the
// header's bit fields and the attachment descriptors. Pure functions on bytes; the
// reader (dlg_message.h) decides where the bytes come from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace photomessage {

// Block geometry, in bytes counted back from the end of the file.
inline constexpr int kSeedBytes = 2;
inline constexpr int kHeaderBlockBytes = 155;  // "%#", 151 header bytes, "%*"
inline constexpr int kHeaderBytes = 151;
inline constexpr int kHeaderBlockStart = 157;      // seed + header block
inline constexpr int kMessageBlockOverhead = 161;  // seed + header block + the block's markers
inline constexpr int kDescriptorBytes = 9;         // "%#", kind, 4-byte length, "%*"
inline constexpr int kMarkerBytes = 4;             // "%#" and "%*" around a block
// The block buffer for message, name and start-file blocks; a larger block is refused.
inline constexpr std::size_t kBlockBufferBytes = 100000;

inline constexpr int kKeyBits = 128;

// The seed from the two trailing bytes (S0 high): 0x20 gives eight zero bits, 0x00 gives
// no bits at all, any other byte its eight bits.
uint32_t SeedFromBytes(uint8_t s0, uint8_t s1);

// 128 characters '0'/'1': the generator is stepped before each output, key bit 1 when
// the output r satisfies int(r / 32768 * 100) <= 50.
std::string MakeKeyBits(uint32_t seed);

// XORs every bit j of the block with key bit (j mod 128), starting at key bit 0.
void Descramble(std::vector<uint8_t>& block, const std::string& keyBits);

// Bytes of value 0 become spaces; every other byte is kept.
std::string ToText(const std::vector<uint8_t>& bytes);

// Whether a block's text starts with "%#" and has "%*" at endPos.
bool HasMarkers(const std::string& text, std::size_t endPos);

// The 151 header bytes as 1208 bits, bit k being bit (7 - k mod 8) of byte k div 8.
class HeaderBits {
 public:
  explicit HeaderBits(const uint8_t* bytes);

  bool Bit(int k) const;
  uint32_t Field(int first, int width) const;  // unsigned, most significant bit first

  bool PasswordFlag() const { return Bit(23); }
  int ContentType() const { return static_cast<int>(Field(24, 5)); }
  bool SenderCheck() const { return Bit(30); }
  bool AutoRegister() const { return Bit(31); }
  uint32_t MessageLength() const { return Field(32, 24); }
  std::string SenderId() const;  // bits 56-183 as 32 lowercase hex digits
  std::string Password() const;  // bits 184-1207, zero bytes skipped

 private:
  std::array<uint8_t, kHeaderBytes> m_bytes;
};

// An attachment descriptor read from its descrambled 9 bytes: markers checked; the kind
// byte and the four length bytes read with a space (0x20, or 0 turned into a space)
// as 0; the length big-endian, taken as signed. Empty when the markers are wrong.
struct Descriptor {
  int kind = 0;
  int32_t length = 0;
};
std::optional<Descriptor> ParseDescriptor(const std::vector<uint8_t>& descrambled);

}  // namespace photomessage
