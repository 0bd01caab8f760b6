// The cipher of the protected store: RC4 keyed the way CryptoAPI's Base provider
// derives a default-length (40-bit) RC4 key from an MD5 hash: the first 5 bytes of the
// digest followed by 11 zero bytes of salt, 16 key bytes in all.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace protectedstore {

using Md5Digest = std::array<uint8_t, 16>;
using Rc4Key = std::array<uint8_t, 16>;

Md5Digest Md5(std::string_view bytes);
Rc4Key DeriveRc4Key(const Md5Digest& digest);
// Encrypts or decrypts in place from the start of the key stream.
void Rc4Crypt(const Rc4Key& key, std::span<uint8_t> bytes);

}  // namespace protectedstore
