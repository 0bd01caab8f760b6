/*
 * Hashes the pass phrase's bytes with MD5, keeps five digest bytes as an RC4 key, and enciphers a
 * buffer in place; a second pass with the same key restores it.
 */
#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include "protectedstore/rc4_md5_pvt.h"

namespace protectedstore {

Md5Digest Md5(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  Md5Digest digest{};
  md5_digest(&ctx, digest.size(), digest.data());
  return digest;
}

Rc4Key DeriveRc4Key(const Md5Digest& digest) {
  constexpr std::size_t kKeyBytes = 5;  // the Base provider's default RC4 key length, 40 bits
  Rc4Key key{};                         // the rest is zero salt
  for (std::size_t i = 0; i < kKeyBytes; ++i) key[i] = digest[i];
  return key;
}

// Each call keys a new context, so every call starts the stream from its beginning.
void Rc4Crypt(const Rc4Key& key, std::span<uint8_t> bytes) {
  if (bytes.empty()) return;
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), key.data());
  // Input and output are the same buffer, so the bytes are overwritten.
  arcfour_crypt(&ctx, bytes.size(), bytes.data(), bytes.data());
}

}  // namespace protectedstore
