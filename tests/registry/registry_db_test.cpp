// The SQLite registry: key paths, typed values, key information, error numbers.
#include "platform/registry/registry_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/registry/temp_registry_dir.h"

namespace {

using registry::Database;
using registry::KeyId;
using registry::Root;
using registry::ValueType;

// Copies every character the view covers, embedded NULs included, so Bytes(std::string_view("x\0",
// 2)) gives {'x', 0}; the text values below rely on this to store their terminator.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class RegistryDbTest : public ::testing::Test {
 protected:
  // Runs after both members are constructed, so dir has already pointed TANDREL_REGISTRY_DIR at a
  // fresh folder and DefaultPath resolves inside it; a failed ASSERT here skips the test body
  // before db is used.
  void SetUp() override { ASSERT_EQ(Database::Open(registry::DefaultPath(), &db), registry::kSuccess); }

  // Creates or opens the key with an empty class string and reports a failure non-fatally, naming
  // the path; the result is whatever CreateKey left in key, which starts at 0, and created, when
  // given, is passed straight through.
  KeyId Create(Root root, std::string_view path, bool* created = nullptr) {
    KeyId key = 0;
    EXPECT_EQ(db->CreateKey(root, path, "", &key, created), registry::kSuccess) << path;
    return key;
  }

  // Runs one SQL query on the file as a user with sqlite3 would; first column of the first row.
  std::string Sql(const char* query) {
    sqlite3* raw = nullptr;
    // A second, read-only connection that is independent of db, so checks see only what db has
    // committed and cannot change the file.
    sqlite3_open_v2(dir.dbPath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Kept when the query fails to prepare or yields no row, so such a result is told apart from
    // an empty text.
    std::string out = "<none>";
    if (sqlite3_prepare_v2(raw, query, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // Finalize and close run on every path, including a failed prepare.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return out;
  }

  // Declared before db, so db is destroyed first and the connection closes before the folder is
  // removed and the variable unset.
  testing_registry::TempRegistryDir dir;
  std::unique_ptr<Database> db;
};

TEST_F(RegistryDbTest, DatabaseLivesInTheRegistryFolder) {
  EXPECT_EQ(registry::DefaultPath(), dir.dbPath());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.dbPath()));
  // Read through the outside connection: WAL mode is a persistent setting of the file, so this
  // shows that Open put it into the file itself.
  EXPECT_EQ(Sql("PRAGMA journal_mode"), "wal");
}

TEST_F(RegistryDbTest, KeyPathsIgnoreCaseAndKeepTheirFirstSpelling) {
  bool created = false;
  const KeyId tandrel = Create(Root::LocalMachine, "Software\\Tandrel", &created);
  EXPECT_TRUE(created);
  // The trailing backslash is accepted and names the same key that is opened without it further
  // down.
  const KeyId brennick = Create(Root::LocalMachine, "SOFTWARE\\Brennick\\Van0\\", &created);
  EXPECT_TRUE(created);
  // Another spelling finds the existing key: same id, and created is reset to false.
  EXPECT_EQ(Create(Root::LocalMachine, "software\\TANDREL", &created), tandrel);
  EXPECT_FALSE(created);

  KeyId opened = 0;
  ASSERT_EQ(db->OpenKey(Root::LocalMachine, "SOFTWARE\\brennick\\VAN0", &opened), registry::kSuccess);
  EXPECT_EQ(opened, brennick);
  // One "Software" key, spelled as first created.
  EXPECT_EQ(Sql("SELECT count(*) FROM reg_keys WHERE name = 'software'"), "1");
  // The lowercase WHERE matches the stored "Software" only if that column compares without case,
  // so these two queries also pin the schema's collation.
  EXPECT_EQ(Sql("SELECT name FROM reg_keys WHERE name = 'software'"), "Software");
  // The roots are separate trees.
  EXPECT_EQ(db->OpenKey(Root::CurrentUser, "Software\\Tandrel", &opened), registry::kFileNotFound);
}

TEST_F(RegistryDbTest, BadPathsFail) {
  KeyId key = 0;
  EXPECT_EQ(db->OpenKey(Root::LocalMachine, "Software\\Missing", &key), registry::kFileNotFound);
  // The doubled backslash leaves an empty component between a and b.
  EXPECT_EQ(db->CreateKey(Root::LocalMachine, "a\\\\b", "", &key, nullptr), registry::kBadPathname);
  EXPECT_EQ(db->CreateKey(Root::LocalMachine, "\\a", "", &key, nullptr), registry::kBadPathname);
  // A failed create leaves nothing behind.
  EXPECT_EQ(db->OpenKey(Root::LocalMachine, "a", &key), registry::kFileNotFound);
}

TEST_F(RegistryDbTest, ValuesKeepTypeAndBytes) {
  const KeyId key = Create(Root::CurrentUser, "Software\\Tandrl\\Tandrel");
  // Six bytes: the text plus its NUL, which QueryValue must return unchanged.
  const std::vector<uint8_t> text = Bytes(std::string_view("Hello\0", 6));
  const std::vector<uint8_t> binary = {0x00, 0xff, 0x10, 0x00};
  ASSERT_EQ(db->SetValue(key, "Name", ValueType::Sz, text), registry::kSuccess);
  ASSERT_EQ(db->SetValue(key, "Blob", ValueType::Binary, binary), registry::kSuccess);
  // A zero-length value is stored and read back as empty, not as missing.
  ASSERT_EQ(db->SetValue(key, "Empty", ValueType::Binary, {}), registry::kSuccess);

  struct Case { const char* name; ValueType type; std::vector<uint8_t> data; };
  for (const Case& c : {Case{"name", ValueType::Sz, text}, Case{"BLOB", ValueType::Binary, binary},
                        Case{"Empty", ValueType::Binary, {}}}) {
    ValueType type = ValueType::None;
    // Sentinel contents: a query that leaves data or size unset fails the comparison instead of
    // passing by accident.
    std::vector<uint8_t> data = {9, 9};
    std::size_t size = 99;
    ASSERT_EQ(db->QueryValue(key, c.name, 2048, &type, &data, &size), registry::kSuccess) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
    EXPECT_EQ(size, c.data.size()) << c.name;
  }
  // Rewriting under another spelling replaces the data and keeps the name.
  ASSERT_EQ(db->SetValue(key, "NAME", ValueType::Binary, binary), registry::kSuccess);
  // The name keeps its first spelling while the type changes to the number stored for
  // ValueType::Binary, as the expected "Name:3" requires.
  EXPECT_EQ(Sql("SELECT name || ':' || type FROM reg_values WHERE name = 'name'"), "Name:3");

  std::vector<uint8_t> data;
  // type may be null and size left out; a missing value gives kFileNotFound.
  EXPECT_EQ(db->QueryValue(key, "Missing", 2048, nullptr, &data), registry::kFileNotFound);
}

TEST_F(RegistryDbTest, ValueLongerThanTheLimitReportsMoreData) {
  const KeyId key = Create(Root::LocalMachine, "K");
  ASSERT_EQ(db->SetValue(key, "V", ValueType::Binary, std::vector<uint8_t>(33, 7)), registry::kSuccess);
  std::vector<uint8_t> data = {1};
  std::size_t size = 0;
  // The limit is one byte short: kMoreData, size still reports the full 33, and data keeps its old
  // contents; a limit of 33 succeeds, so the limit is inclusive.
  EXPECT_EQ(db->QueryValue(key, "V", 32, nullptr, &data, &size), registry::kMoreData);
  EXPECT_EQ(size, 33u);
  EXPECT_EQ(data, std::vector<uint8_t>{1});  // untouched
  EXPECT_EQ(db->QueryValue(key, "V", 33, nullptr, &data), registry::kSuccess);
}

TEST_F(RegistryDbTest, KeyInfoCountsAndMeasures) {
  const KeyId key = Create(Root::LocalMachine, "Software\\Tandrel");
  Create(Root::LocalMachine, "Software\\Tandrel\\Ab");
  Create(Root::LocalMachine, "Software\\Tandrel\\Abcde");
  // Comparing with 0u relies on kSuccess being zero.
  ASSERT_EQ(db->SetValue(key, "RedRef", ValueType::Sz, Bytes(std::string_view("0.325000\0", 9))), 0u);
  ASSERT_EQ(db->SetValue(key, "Directory Path", ValueType::Sz, Bytes(std::string_view("x\0", 2))), 0u);
  registry::KeyInfo info;
  // maxSubKeyLen 5 comes from "Abcde" beating "Ab"; maxValueNameLen 14 is "Directory Path";
  // maxValueLen 9 is "0.325000" plus its NUL, longer than the 2 bytes of "x\0".
  ASSERT_EQ(db->QueryInfo(key, &info), registry::kSuccess);
  EXPECT_EQ(info.subKeys, 2u);
  EXPECT_EQ(info.maxSubKeyLen, 5u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxValueNameLen, 14u);
  EXPECT_EQ(info.maxValueLen, 9u);
  EXPECT_GT(info.lastWriteTime, 0);

  KeyId leaf = 0;
  ASSERT_EQ(db->OpenKey(Root::LocalMachine, "Software\\Tandrel\\Ab", &leaf), registry::kSuccess);
  // info is reused, so the zeros also show that QueryInfo overwrites every checked field rather
  // than leaving earlier numbers.
  ASSERT_EQ(db->QueryInfo(leaf, &info), registry::kSuccess);
  EXPECT_EQ(info.subKeys, 0u);
  EXPECT_EQ(info.values, 0u);
  EXPECT_EQ(info.maxValueLen, 0u);
}

TEST_F(RegistryDbTest, ViewShowsPathsAndReadableData) {
  const KeyId key = Create(Root::LocalMachine, "Software\\Tandrel");
  ASSERT_EQ(db->SetValue(key, "Language", ValueType::Sz, Bytes(std::string_view("English\0", 8))), 0u);
  const KeyId protectedKey = Create(Root::LocalMachine, "SOFTWARE\\Brennick\\Test");
  ASSERT_EQ(db->SetValue(protectedKey, "Password", ValueType::Binary, std::vector<uint8_t>{0xab, 0x01}), 0u);
  // The view joins the full path with its root name, spells the type by name and shows text
  // without its NUL; the second key's path reads "Software" because that spelling was created
  // first in this test.
  EXPECT_EQ(Sql("SELECT key || '|' || type || '|' || data FROM reg_view WHERE name = 'Language'"),
            "HKEY_LOCAL_MACHINE\\Software\\Tandrel|REG_SZ|English");
  EXPECT_EQ(Sql("SELECT key || '|' || type || '|' || data FROM reg_view WHERE name = 'Password'"),
            "HKEY_LOCAL_MACHINE\\Software\\Brennick\\Test|REG_BINARY|AB01");
}

TEST(RegistryOpenTest, FolderBelowARegularFileCannotBeMade) {
  testing_registry::TempRegistryDir dir;
  // The registry folder now lies below a regular file, so Open fails with kPathNotFound and must
  // leave db null.
  dir.MakeUnwritable();
  std::unique_ptr<Database> db;
  EXPECT_EQ(Database::Open(registry::DefaultPath(), &db), registry::kPathNotFound);
  EXPECT_EQ(db, nullptr);
}

TEST(RegistryOpenTest, ForeignFileIsReportedAsBadDatabase) {
  testing_registry::TempRegistryDir dir;
  // TempRegistryDir makes only the temporary folder, so the registry folder is created here before
  // the foreign file is written.
  std::filesystem::create_directories(dir.dir());
  std::ofstream(dir.dbPath()) << std::string(4096, 'x');
  std::unique_ptr<Database> db;
  EXPECT_EQ(Database::Open(registry::DefaultPath(), &db), registry::kBadDb);
}

TEST(RegistryOpenTest, DefaultLocationIsBelowHome) {
  // The variable is saved and restored around the check so later tests are unaffected; with it
  // unset, DefaultPath falls back to HOME, or "." when HOME is unset.
  const char* env = std::getenv("TANDREL_REGISTRY_DIR");
  const std::string saved = env ? env : "";
  ::unsetenv("TANDREL_REGISTRY_DIR");
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
  EXPECT_EQ(registry::DefaultPath(), home + "/.config/tandrel/registry.db");
  if (env) ::setenv("TANDREL_REGISTRY_DIR", saved.c_str(), 1);
}

}  // namespace
