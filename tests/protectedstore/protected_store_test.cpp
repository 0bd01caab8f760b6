// The protected value store on the real registry file: cipher, buffer rules, self-test.
#include "protectedstore/protected_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/registry/registry_db.h"
#include "protectedstore/rc4_md5_pvt.h"
#include "settings/registry.h"
#include "tests/registry/temp_registry_dir.h"

namespace {

using namespace protectedstore;

// The stored "Password" bytes of `name`.
std::vector<uint8_t> Ciphertext(const std::string& name) {
  // Any failure to open the database, the key or the value, or a value that is not binary, yields
  // the two-byte marker, so a comparison against an expected ciphertext or an emptiness check
  // fails instead of passing on an empty vector; reads are capped at 4096 bytes.
  std::unique_ptr<registry::Database> db;
  std::vector<uint8_t> data = {0xde, 0xad};
  registry::KeyId key = 0;
  registry::ValueType type = registry::ValueType::None;
  if (registry::Database::Open(registry::DefaultPath(), &db) != 0 ||
      db->OpenKey(registry::Root::LocalMachine, "SOFTWARE\\Brennick\\" + name, &key) != 0 ||
      db->QueryValue(key, "Password", 4096, &type, &data) != 0 || type != registry::ValueType::Binary)
    return {0xde, 0xad};
  return data;
}

// Builds the expected stored bytes independently of the store: MD5 of the phrase, the derived key,
// then RC4 over the text.
std::vector<uint8_t> Rc4(std::string_view phrase, std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  Rc4Crypt(DeriveRc4Key(Md5(phrase)), bytes);
  return bytes;
}

// Checks key derivation and RC4 together against a fixed digest and a fixed expected output,
// without going through the registry.
TEST(ProtectedCipherTest, KeyDerivationMatchesTheBaseProvidersPublishedSample) {
  const Md5Digest digest = {0x73, 0x40, 0xe6, 0xe2, 0x74, 0xb8, 0xea, 0x39,
                            0x93, 0x95, 0xaa, 0x29, 0xd6, 0x38, 0xb5, 0x2a};
  std::array<uint8_t, 32> block;
  // The input block holds 0, 1, ..., 31.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  Rc4Crypt(DeriveRc4Key(digest), block);
  const std::array<uint8_t, 32> expected = {
      0x26, 0x59, 0xde, 0x24, 0x44, 0xfa, 0x36, 0x9c, 0x11, 0x0c, 0xbb, 0x9d, 0xb6, 0xa2, 0xbd, 0x24,
      0x04, 0x2e, 0xe3, 0xba, 0x72, 0x76, 0xf3, 0x27, 0x8d, 0xd5, 0xb4, 0x2f, 0x56, 0xcf, 0xf8, 0xc9};
  EXPECT_EQ(block, expected);
}

TEST(ProtectedCipherTest, Md5OfTheEmptyText) {
  const Md5Digest expected = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                              0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
  EXPECT_EQ(Md5(""), expected);
}

class ProtectedStoreTest : public ::testing::Test {
 protected:
  // The failure tests use its MakeUnwritable and dbPath.
  testing_registry::TempRegistryDir dir;
};

TEST_F(ProtectedStoreTest, ValuesAreRc4OfTheTextUnderTheDefaultPassPhrase) {
  const std::string id = "0123456789abcdef0123456789ABCDEF";  // a 32-byte sender identifier
  // The store is given "Van0\\" with a trailing backslash, yet the value is found where Ciphertext
  // reads "Van0" without one.
  ASSERT_TRUE(StoreProtectedValue("Van0\\", id));
  EXPECT_EQ(Ciphertext("Van0"), Rc4("Qh3#t7Lw", id));
  // Zeroed, so the loaded bytes are followed by a terminator when read as a string.
  char buffer[256] = {};
  ASSERT_TRUE(LoadProtectedValue("Van0\\", buffer));
  EXPECT_EQ(std::string(buffer), id);
}

TEST_F(ProtectedStoreTest, ThirtyThreeBytesAreStoredButDoNotLoad) {
  const std::string text(33, 'x');
  ASSERT_TRUE(StoreProtectedValue("Van1\\", text));
  // Storing keeps all 33 bytes, but a load reads at most 32, so it rejects the value and leaves
  // the buffer as it was.
  EXPECT_EQ(Ciphertext("Van1").size(), 33u);
  char buffer[256] = {'k', 'e', 'p', 't'};
  EXPECT_FALSE(LoadProtectedValue("Van1\\", buffer));
  EXPECT_STREQ(buffer, "kept");
}

TEST_F(ProtectedStoreTest, EmptyTextStoresAnEmptyValueAndLoadsAsNothing) {
  ASSERT_TRUE(StoreProtectedValue("Empty", ""));
  // An empty text still creates the value, with zero bytes; the load then succeeds but copies
  // nothing, so "NIL" remains.
  EXPECT_TRUE(Ciphertext("Empty").empty());
  char buffer[256] = {'N', 'I', 'L'};
  ASSERT_TRUE(LoadProtectedValue("Empty", buffer));
  EXPECT_STREQ(buffer, "NIL");
}

TEST_F(ProtectedStoreTest, LoadWritesNoTerminator) {
  ASSERT_TRUE(StoreProtectedValue("Short", "abc"));
  char buffer[256] = {};
  std::strcpy(buffer, "Hello World");
  ASSERT_TRUE(LoadProtectedValue("Short", buffer));
  // Only the three value bytes are copied over "Hello World", so callers must clear the buffer
  // themselves.
  EXPECT_STREQ(buffer, "abclo World");
}

TEST_F(ProtectedStoreTest, EqualTextsGiveEqualCiphertexts) {
  ASSERT_TRUE(StoreProtectedValue("Van0\\", "sender@example.com"));
  ASSERT_TRUE(StoreProtectedValue("Van1\\", "sender@example.com"));
  // Every value is encrypted under the same phrase-derived key with no per-value input, so equal
  // texts give equal bytes.
  EXPECT_EQ(Ciphertext("Van0"), Ciphertext("Van1"));
  // 18 is the length of the stored text.
  EXPECT_NE(Ciphertext("Van0"), std::vector<uint8_t>(18, 0));
}

TEST_F(ProtectedStoreTest, LoadFailures) {
  char small[31] = {};
  char buffer[256] = {};
  ASSERT_TRUE(StoreProtectedValue("Here", "x"));
  EXPECT_FALSE(LoadProtectedValue("Missing", buffer));
  // The size check is on the buffer, not the value, so a 1-byte value still needs 32 bytes of
  // room.
  EXPECT_FALSE(LoadProtectedValue("Here", small));  // shorter than the 32-byte read
  // A span of exactly 32 bytes is enough.
  EXPECT_TRUE(LoadProtectedValue("Here", std::span<char>(buffer, 32)));
}

TEST_F(ProtectedStoreTest, PassPhraseIsASetting) {
  ASSERT_TRUE(StoreProtectedValue("Van0\\", "old phrase"));
  {
    // Writing PassPhrase here changes the key used for every later store and load.
    settings::CRegistry reg;
    ASSERT_TRUE(reg.Connect(settings::HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reg.Create("Software\\Tandrel", "", 0, settings::KEY_WRITE));
    ASSERT_TRUE(reg.SetStringValue("PassPhrase", "another"));
  }
  char buffer[256] = {};
  ASSERT_TRUE(LoadProtectedValue("Van0\\", buffer));
  // The old value is now decrypted under the new key, so its first 10 bytes, the length of "old
  // phrase", differ.
  EXPECT_NE(std::string(buffer, 10), "old phrase");
  ASSERT_TRUE(StoreProtectedValue("Van1\\", "new phrase"));
  EXPECT_EQ(Ciphertext("Van1"), Rc4("another", "new phrase"));
}

TEST_F(ProtectedStoreTest, SelfTestPassesAndLeavesHelloWorld) {
  EXPECT_TRUE(EnsureKeyContainer());
  EXPECT_TRUE(SelfTestProtectedStore());
  // The self-test leaves "Hello World" under "Test", encrypted with the default phrase.
  EXPECT_EQ(Ciphertext("Test"), Rc4("Qh3#t7Lw", "Hello World"));
  // A second run must also pass when the "Test" key already exists.
  EXPECT_TRUE(SelfTestProtectedStore());  // again, over its own "Test" key
}

TEST_F(ProtectedStoreTest, SelfTestFailsWhenTheRegistryCannotBeWritten) {
  dir.MakeUnwritable();
  EXPECT_FALSE(EnsureKeyContainer());
  EXPECT_FALSE(StoreProtectedValue("Van0\\", "x"));
  char buffer[256] = {};
  EXPECT_FALSE(LoadProtectedValue("Van0\\", buffer));
  EXPECT_FALSE(SelfTestProtectedStore());
}

TEST_F(ProtectedStoreTest, SelfTestFailsOnADamagedRegistryFile) {
  // The directory may not exist yet, so it is created before the file is written.
  std::filesystem::create_directories(dir.dir());
  std::FILE* f = std::fopen(dir.dbPath().c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("this is not a database, but it is long enough to look like a header of one......", f);
  std::fclose(f);
  EXPECT_FALSE(SelfTestProtectedStore());
}

}  // namespace
