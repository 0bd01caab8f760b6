// CRegistry: connecting, opening and creating keys, text values, error numbers.
#include "settings/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/registry/temp_registry_dir.h"

namespace {

using namespace settings;

class CRegistryTest : public ::testing::Test {
 protected:
  // Each test gets its own registry folder and a CRegistry that starts unconnected.
  testing_registry::TempRegistryDir dir;
  CRegistry reg;
};

TEST_F(CRegistryTest, ConnectRecordsComputerAndRootNames) {
  // With a null computer name, the local host name is recorded. A later Connect switches the root,
  // and passing the local host's own name is accepted.
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE, nullptr));
  // Passing one byte less than the buffer size keeps the zeroed last byte, so the name always ends
  // with a zero even when gethostname truncates it.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(reg.ComputerName(), host);
  EXPECT_EQ(reg.RootKeyName(), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(reg.GetLastError(), 0u);
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER, nullptr));
  EXPECT_EQ(reg.RootKeyName(), "HKEY_CURRENT_USER");
  EXPECT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE, host));
}

TEST_F(CRegistryTest, ConnectRefusals) {
  struct Case { RootKey root; const char* computer; uint32_t error; };
  // Refused roots fail with 6, and a remote computer name fails with 53. After each refusal the
  // recorded root name is empty.
  const Case cases[] = {
      {HKEY_CURRENT_USER, "anywhere", 6},          // the user's root takes no computer
      {HKEY_CLASSES_ROOT, nullptr, 6},             // not kept on this platform
      {HKEY_USERS, nullptr, 6},
      {0x12345u, nullptr, 6},
      {HKEY_LOCAL_MACHINE, "\\\\no-such-host-xyz", 53},  // no remote registries
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(reg.Connect(c.root, c.computer)) << c.root;
    EXPECT_EQ(reg.GetLastError(), c.error) << c.root;
    EXPECT_EQ(reg.RootKeyName(), "");
  }
  // RootKeyText names known roots, even ones Connect refuses, and gives "Unknown" for any other
  // value.
  EXPECT_STREQ(RootKeyText(HKEY_DYN_DATA), "HKEY_DYN_DATA");
  EXPECT_STREQ(RootKeyText(0x12345u), "Unknown");
}

TEST_F(CRegistryTest, CreateOpenWriteRead) {
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  // Opening a key that does not exist fails with 2. Create reports through the disposition whether
  // it made the key or found it.
  EXPECT_FALSE(reg.Open("Software\\Tandrel", KEY_READ));
  EXPECT_EQ(reg.GetLastError(), 2u);
  uint32_t disposition = 0;
  ASSERT_TRUE(reg.Create("Software\\Tandrel", "", 0, KEY_WRITE, nullptr, &disposition));
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(reg.SubKeyName(), "Software\\Tandrel");
  ASSERT_TRUE(reg.SetStringValue("Language", "English"));
  ASSERT_TRUE(reg.SetStringValue("Directory", "/home/a"));
  // Opened for writing only, the key cannot be read.
  std::string text = "stale";
  // A failed read also clears the text that was passed in.
  EXPECT_FALSE(reg.GetStringValue("Language", text));
  EXPECT_EQ(reg.GetLastError(), 5u);
  EXPECT_EQ(text, "");

  // Key names are matched regardless of case, so this finds the key made above. Value names are
  // matched the same way ("LANGUAGE").
  ASSERT_TRUE(reg.Create("SOFTWARE\\TANDREL", "", 0, KEY_WRITE, nullptr, &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  ASSERT_TRUE(reg.Open("software\\tandrel", KEY_READ));
  EXPECT_EQ(reg.KeyInfo().values, 2u);
  // The longest name is "Directory", 9 characters, counted without a zero byte. Value lengths, by
  // contrast, include the zero.
  EXPECT_EQ(reg.KeyInfo().maxValueNameLen, 9u);
  EXPECT_EQ(reg.KeyInfo().maxValueLen, 8u);  // "/home/a" and its zero byte
  ASSERT_TRUE(reg.GetStringValue("LANGUAGE", text));
  EXPECT_EQ(text, "English");
  // Opened for reading only, the key cannot be written.
  EXPECT_FALSE(reg.SetStringValue("Language", "Thai"));
  EXPECT_EQ(reg.GetLastError(), 5u);

  EXPECT_FALSE(reg.GetStringValue("Missing", text));
  EXPECT_EQ(reg.GetLastError(), 2u);
  EXPECT_EQ(text, "");

  // Close forgets the key name and its counts. Later reads fail with 6, and a second Close still
  // succeeds.
  EXPECT_TRUE(reg.Close());
  EXPECT_EQ(reg.SubKeyName(), "");
  EXPECT_EQ(reg.KeyInfo().values, 0u);
  EXPECT_FALSE(reg.GetStringValue("Language", text));
  EXPECT_EQ(reg.GetLastError(), 6u);
  EXPECT_TRUE(reg.Close());
}

TEST_F(CRegistryTest, NullNamesAndPathsAreInvalidParameters) {
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  // A null key path, value name or value name for writing fails with 87.
  EXPECT_FALSE(reg.Create(nullptr));
  EXPECT_EQ(reg.GetLastError(), 87u);
  ASSERT_TRUE(reg.Create("K", "", 0, KEY_ALL_ACCESS));
  std::string text;
  EXPECT_FALSE(reg.GetStringValue(nullptr, text));
  EXPECT_EQ(reg.GetLastError(), 87u);
  EXPECT_FALSE(reg.SetStringValue(nullptr, "x"));
  EXPECT_EQ(reg.GetLastError(), 87u);
}

TEST_F(CRegistryTest, OperationsBeforeConnectFail) {
  // Opening or creating a key before any Connect fails with 6.
  EXPECT_FALSE(reg.Open("Software", KEY_READ));
  EXPECT_EQ(reg.GetLastError(), 6u);
  EXPECT_FALSE(reg.Create("Software"));
  EXPECT_EQ(reg.GetLastError(), 6u);
}

// The buffer holds any Linux path (PATH_MAX 4096) with room to spare.
TEST_F(CRegistryTest, TextLongerThanTheBufferCountsAsMissing) {
  // 8191 characters is the most that reads back. 8192 characters fails with 234 and leaves the
  // text empty.
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.Create("K", "", 0, KEY_ALL_ACCESS));
  const std::string fits(8191, 'a'), tooLong(8192, 'b');
  ASSERT_TRUE(reg.SetStringValue("Fits", fits));
  ASSERT_TRUE(reg.SetStringValue("TooLong", tooLong));
  std::string text;
  ASSERT_TRUE(reg.GetStringValue("Fits", text));
  EXPECT_EQ(text, fits);
  EXPECT_FALSE(reg.GetStringValue("TooLong", text));
  EXPECT_EQ(reg.GetLastError(), 234u);
  EXPECT_EQ(text, "");
}

TEST_F(CRegistryTest, BinaryValuesReadAsTextUpToTheirFirstZero) {
  // Binary data is read as text up to its first zero byte, or whole when it has no zero. An empty
  // value succeeds and gives empty text, replacing "old".
  std::unique_ptr<registry::Database> db;
  ASSERT_EQ(registry::Database::Open(registry::DefaultPath(), &db), 0u);
  registry::KeyId key = 0;
  ASSERT_EQ(db->CreateKey(registry::Root::LocalMachine, "K", "", &key, nullptr), 0u);
  const uint8_t withZero[] = {'1', '2', 0, 'x', 'y'};
  const uint8_t noZero[] = {'4', '2'};
  ASSERT_EQ(db->SetValue(key, "WithZero", registry::ValueType::Binary, withZero), 0u);
  ASSERT_EQ(db->SetValue(key, "NoZero", registry::ValueType::Binary, noZero), 0u);
  ASSERT_EQ(db->SetValue(key, "Empty", registry::ValueType::Binary, {}), 0u);
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.Open("K", KEY_READ));
  std::string text;
  ASSERT_TRUE(reg.GetStringValue("WithZero", text));
  EXPECT_EQ(text, "12");
  ASSERT_TRUE(reg.GetStringValue("NoZero", text));
  EXPECT_EQ(text, "42");
  text = "old";
  ASSERT_TRUE(reg.GetStringValue("Empty", text));  // no bytes at all: an empty text
  EXPECT_EQ(text, "");
}

TEST_F(CRegistryTest, WindowProfilesKeepBinaryBytes) {
  // Binary data comes back byte for byte, and the name lookup ignores case. A size limit of 5
  // below the 6 stored bytes fails with 234 and empties data. A missing name fails with 2.
  ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(reg.Create("Software\\Tandrl\\Tandrel\\Settings", "", 0, KEY_ALL_ACCESS));
  const std::vector<uint8_t> geometry = {0x01, 0xd9, 0x00, 0xcb, 0xff, 0x00};
  ASSERT_TRUE(reg.SetBinaryValue("Geometry", geometry));
  std::vector<uint8_t> data;
  ASSERT_TRUE(reg.GetBinaryValue("geometry", data));
  EXPECT_EQ(data, geometry);
  EXPECT_FALSE(reg.GetBinaryValue("Geometry", data, 5));
  EXPECT_EQ(reg.GetLastError(), 234u);
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(reg.GetBinaryValue("State", data));
  EXPECT_EQ(reg.GetLastError(), 2u);
}

TEST_F(CRegistryTest, UnwritableRegistryFolderFailsToConnect) {
  // Connect fails with 3 when the registry folder cannot be written, and a later Open fails as
  // well.
  dir.MakeUnwritable();
  EXPECT_FALSE(reg.Connect(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(reg.GetLastError(), 3u);
  EXPECT_FALSE(reg.Open("Software", KEY_READ));
}

}  // namespace
