// Short texts kept encrypted in the registry (the registered photo-message senders),
// and the start-up self-test every program runs. Qt-free; call from one thread.
//
// Each value lives under HKEY_LOCAL_MACHINE "SOFTWARE\Brennick\<name>" as the binary
// value "Password": the RC4 ciphertext of the text's bytes (no terminator), keyed the
// way CryptoAPI's Base provider derives a default-length RC4 key from an MD5 hash of
// the pass phrase. Every operation starts a fresh key stream, so equal texts give
// equal ciphertexts. The store keeps no state in memory.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace protectedstore {

// At most this many ciphertext bytes are read back; a longer stored value does not load.
inline constexpr std::size_t kMaxLoadBytes = 32;

// Checks that the registry can be reached and the cipher works. There is no key
// container to create on this platform.
bool EnsureKeyContainer();

// Encrypts the bytes of `text` and writes them under `name` (the key is created when
// missing). True exactly when the value was written.
bool StoreProtectedValue(std::string_view name, std::string_view text);

// Reads and decrypts the value of `name` into the start of `buffer`, without a
// terminating zero: bytes after the decrypted ones keep what the caller put there, so
// callers pass a zero-filled buffer (256 bytes by convention). False when the key or
// value is missing, the value is longer than kMaxLoadBytes, or `buffer` is smaller
// than kMaxLoadBytes.
bool LoadProtectedValue(std::string_view name, std::span<char> buffer);

// Stores "" and then "Hello World" under "Test", loads it back and checks it, all in
// one registry write transaction, so programs starting together cannot upset each
// other's test. A program stops at start when this fails (see kSelfTestFailedText).
bool SelfTestProtectedStore();

// What a program tells the user before it ends with exit code 1 after a failed self-test.
inline constexpr const char* kSelfTestFailedText =
    "Cannot access Windows Registry. Please check security settings.";

}  // namespace protectedstore
