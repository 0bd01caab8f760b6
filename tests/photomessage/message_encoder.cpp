/*
 * Encodes a MessageRecipe into a file image in this order: the prefix bytes, the optional
 * attachment blocks, the message block, the header block, and then the two seed bytes. Every block
 * except the attachment data is framed with "%#" and "%*". Each framed block is then XORed bit by
 * bit with a 128-bit key drawn from the seed bytes. Encode records where each block starts, so
 * tests can damage exactly one of them. HexId, FakeImageBytes and the file helpers supply the rest
 * of what the tests need.
 */
#include "tests/photomessage/message_encoder.h"

#include <fstream>
#include <iterator>

namespace testenc {
namespace {

// The C library generator the format uses: srand(seed), then rand() per key bit.
struct CRand {
  // The state carries over between calls; Next returns bits 16..30 of the new state, a value from
  // 0 to 32767.
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// Builds the seed from the binary digits of the two bytes: a 0x00 byte contributes no digits and
// 0x20 contributes eight zero digits. For example, 0x12 and 0x34 give "0001001000110100", which is
// 0x1234, while 0x00 and 0x7F give just "01111111", which is 127.
uint32_t Seed(uint8_t s0, uint8_t s1) {
  std::string bits;
  for (uint8_t b : {s0, s1}) {
    if (b == 0x00) continue;
    const uint8_t v = b == 0x20 ? 0 : b;
    for (int i = 7; i >= 0; --i) bits += ((v >> i) & 1) ? '1' : '0';
  }
  // std::stoul throws on an empty string, so the case with no digits returns 0 directly.
  return bits.empty() ? 0u : static_cast<uint32_t>(std::stoul(bits, nullptr, 2));
}

std::vector<int> KeyBits(uint8_t s0, uint8_t s1) {
  CRand rng{Seed(s0, s1)};
  std::vector<int> key;
  for (int i = 0; i < 128; ++i) {
    // Each draw is scaled to an integer from 0 to 99, and values up to 50 give key bit 1. For
    // example, r = 16711 scales to 50.99, truncates to 50 and gives 1, while r = 16712 scales to
    // 51.0 and gives 0.
    const double r = rng.Next();
    key.push_back(static_cast<int>(r / 32768.0 * 100.0) <= 50 ? 1 : 0);
  }
  return key;
}

// Bit by bit, restarting at key bit 0 for every block.
std::vector<uint8_t> Scramble(const std::vector<uint8_t>& block, const std::vector<int>& key) {
  std::vector<uint8_t> out(block.size(), 0);
  // Bits are taken most significant first, and bit j is XORed with key bit j % 128. A 20-byte
  // block (160 bits) therefore uses key bits 0..127 and then 0..31 again.
  for (std::size_t j = 0; j < block.size() * 8; ++j) {
    int bit = (block[j / 8] >> (7 - j % 8)) & 1;
    bit ^= key[j % 128];
    if (bit) out[j / 8] |= static_cast<uint8_t>(1 << (7 - j % 8));
  }
  return out;
}

std::vector<uint8_t> Framed(const std::vector<uint8_t>& body) {
  // A framed block is four bytes longer than its body. The 151-byte header becomes 155 bytes, so
  // its closing '*' sits at offset 154.
  std::vector<uint8_t> block{'%', '#'};
  block.insert(block.end(), body.begin(), body.end());
  block.push_back('%');
  block.push_back('*');
  return block;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Descriptor(uint8_t kind, uint32_t length) {
  // The descriptor body is the kind byte followed by the length as four big-endian bytes.
  return Framed({kind, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                 static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
}

// Only ever sets bits, which is enough because the header starts all zero; bit k counts from the
// most significant bit of byte 0.
void SetBit(std::vector<uint8_t>& header, int k, bool on) {
  if (on) header[k / 8] |= static_cast<uint8_t>(1 << (7 - k % 8));
}

std::vector<uint8_t> Header(const MessageRecipe& recipe) {
  std::vector<uint8_t> h(151, 0);
  if (recipe.fillReserved) {
    // Reserved bits 0..22 and 29 are filled only on request; otherwise they stay zero.
    for (int k = 0; k <= 22; ++k) SetBit(h, k, true);
    SetBit(h, 29, true);
  }
  // Bit 23 is the locked flag. Bits 24..28 hold the type, most significant bit first, so type 5
  // (00101) sets bits 26 and 28.
  SetBit(h, 23, recipe.locked);
  for (int i = 0; i < 5; ++i) SetBit(h, 24 + i, (recipe.type >> (4 - i)) & 1);
  SetBit(h, 30, recipe.senderCheck);
  SetBit(h, 31, recipe.autoRegister);
  // The 24-bit length occupies bits 32..55, and any bits of lengthField above bit 23 are dropped;
  // bit 55 ends byte 6.
  const uint32_t length = recipe.lengthField.value_or(static_cast<uint32_t>(recipe.text.size()));
  for (int i = 0; i < 24; ++i) SetBit(h, 32 + i, (length >> (23 - i)) & 1);
  // Bytes 7..22 hold the 16-byte sender id, directly after the bit fields.
  for (int i = 0; i < 16; ++i) h[7 + i] = recipe.senderId[i];
  // The password runs from byte 23 to the end, which leaves room for 128 bytes. When spread, one
  // zero byte is skipped after each password byte. A password that runs past byte 150 is cut off.
  std::size_t at = 23;
  for (char c : recipe.password) {
    if (at >= h.size()) break;
    h[at++] = static_cast<uint8_t>(c);
    if (recipe.spreadPassword) ++at;
  }
  return h;
}

}  // namespace

Encoded Encode(const MessageRecipe& recipe) {
  const std::vector<int> key = KeyBits(recipe.seed0, recipe.seed1);
  Encoded e;
  std::vector<uint8_t>& out = e.bytes;
  out = recipe.prefix;
  // append records the current end of the output before inserting, so each offset in Encoded
  // points at the first byte of its block.
  auto append = [&](std::size_t& at, const std::vector<uint8_t>& block) {
    at = out.size();
    out.insert(out.end(), block.begin(), block.end());
  };
  // Attachment blocks are written in this order: start file, its descriptor, data, its descriptor,
  // name, its descriptor. desc1, for the name, therefore sits directly before the message block.
  if (recipe.attachment) {
    const Attachment& a = *recipe.attachment;
    const auto len = [&](int i, std::size_t real) {
      return a.lengths[i].value_or(static_cast<uint32_t>(real));
    };
    append(e.startBlock, Scramble(Framed(Bytes(a.startFile)), key));
    append(e.desc3, Scramble(Descriptor(a.kinds[2], len(2, a.startFile.size())), key));
    // The attachment data is framed but, unlike every other block, not scrambled.
    append(e.dataBlock, Framed(a.data));
    append(e.desc2, Scramble(Descriptor(a.kinds[1], len(1, a.data.size())), key));
    append(e.nameBlock, Scramble(Framed(Bytes(a.name)), key));
    append(e.desc1, Scramble(Descriptor(a.kinds[0], len(0, a.name.size())), key));
  }
  append(e.messageBlock, Scramble(Framed(Bytes(recipe.text)), key));
  append(e.headerBlock, Scramble(Framed(Header(recipe)), key));
  // The seed bytes are written unscrambled as the last two bytes of the file.
  append(e.seed, {recipe.seed0, recipe.seed1});
  return e;
}

std::string HexId(const std::array<uint8_t, 16>& id) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : id) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

std::vector<uint8_t> FakeImageBytes(std::size_t count, uint8_t salt) {
  std::vector<uint8_t> bytes(count);
  // A linear congruential sequence started from a value mixed with salt; only the top byte of each
  // state is kept.
  uint32_t x = 0x9E3779B9u ^ salt;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  if (count >= 2) {
    bytes[0] = 0xFF;  // a JPEG's start of image, for the look of it
    bytes[1] = 0xD8;
  }
  return bytes;
}

// Returns the stream state after the write, so a file that cannot be opened or written gives
// false.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// A file that cannot be opened yields an empty vector rather than an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace testenc
