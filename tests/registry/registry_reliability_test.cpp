// Two programs writing at once, and a program killed in the middle of its writes,
// against the real database file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry/registry_db.h"
#include "tests/registry/temp_registry_dir.h"

namespace {

using registry::Database;
using registry::KeyId;
using registry::Root;
using registry::ValueType;
using testing_registry::StartChild;
using testing_registry::WaitChild;

std::vector<uint8_t> Text(const std::string& s) { return {s.c_str(), s.c_str() + s.size() + 1}; }

// Writes `count` values "<prefix><i>" = "<i>" into Software\Tandrel, each its own
// transaction, reopening the key by name each time as the programs do.
int WriteMany(const std::string& prefix, int count) {
  std::unique_ptr<Database> db;
  if (Database::Open(registry::DefaultPath(), &db) != registry::kSuccess) return 10;
  for (int i = 0; i < count; ++i) {
    KeyId key = 0;
    if (db->CreateKey(Root::LocalMachine, "Software\\Tandrel", "", &key, nullptr) != 0) return 11;
    if (db->SetValue(key, prefix + std::to_string(i), ValueType::Sz, Text(std::to_string(i))) != 0) return 12;
  }
  return 0;
}

std::string ReadText(Database& db, KeyId key, const std::string& name) {
  std::vector<uint8_t> data;
  if (db.QueryValue(key, name, 2048, nullptr, &data) != registry::kSuccess || data.empty()) return "<missing>";
  return std::string(reinterpret_cast<const char*>(data.data()));
}

TEST(RegistryReliabilityTest, TwoWritersAtOnceLoseNothing) {
  testing_registry::TempRegistryDir dir;
  constexpr int kCount = 150;
  // Both start on a database that does not exist yet, so creating it races too.
  const pid_t browser = StartChild([] { return WriteMany("B", kCount); });
  const pid_t editor = StartChild([] { return WriteMany("E", kCount); });
  EXPECT_EQ(WaitChild(browser), 0);
  EXPECT_EQ(WaitChild(editor), 0);

  std::unique_ptr<Database> db;
  ASSERT_EQ(Database::Open(registry::DefaultPath(), &db), registry::kSuccess);
  KeyId key = 0;
  ASSERT_EQ(db->OpenKey(Root::LocalMachine, "Software\\Tandrel", &key), registry::kSuccess);
  registry::KeyInfo info;
  ASSERT_EQ(db->QueryInfo(key, &info), registry::kSuccess);
  EXPECT_EQ(info.values, 2u * kCount);
  EXPECT_EQ(info.subKeys, 0u);
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(ReadText(*db, key, "B" + std::to_string(i)), std::to_string(i));
    ASSERT_EQ(ReadText(*db, key, "E" + std::to_string(i)), std::to_string(i));
  }
}

TEST(RegistryReliabilityTest, KilledWriterLeavesOldOrNewValues) {
  testing_registry::TempRegistryDir dir;
  {
    std::unique_ptr<Database> db;
    ASSERT_EQ(Database::Open(registry::DefaultPath(), &db), registry::kSuccess);
  }
  // The child writes Item<i> and then Counter = i, forever, until it is killed.
  const pid_t writer = StartChild([] {
    std::unique_ptr<Database> db;
    if (Database::Open(registry::DefaultPath(), &db) != registry::kSuccess) return 10;
    KeyId key = 0;
    if (db->CreateKey(Root::LocalMachine, "Software\\Tandrel", "", &key, nullptr) != 0) return 11;
    for (int i = 0;; ++i) {
      const std::string v = std::to_string(i) + std::string(100, 'x');
      if (db->SetValue(key, "Item" + std::to_string(i % 50), ValueType::Sz, Text(v)) != 0) return 12;
      if (db->SetValue(key, "Counter", ValueType::Sz, Text(std::to_string(i))) != 0) return 13;
    }
  });

  // Wait until it is well under way, then kill it wherever it is.
  std::unique_ptr<Database> watcher;
  ASSERT_EQ(Database::Open(registry::DefaultPath(), &watcher), registry::kSuccess);
  int seen = -1;
  for (int tries = 0; tries < 20000 && seen < 120; ++tries) {
    KeyId key = 0;
    if (watcher->OpenKey(Root::LocalMachine, "Software\\Tandrel", &key) == registry::kSuccess) {
      const std::string counter = ReadText(*watcher, key, "Counter");
      if (counter != "<missing>") seen = std::stoi(counter);
    }
    ::usleep(1000);
  }
  ASSERT_GE(seen, 120) << "the writer made no progress";
  ::kill(writer, SIGKILL);
  EXPECT_EQ(WaitChild(writer), 128 + SIGKILL);
  watcher.reset();

  // The file opens cleanly and the values agree with the last finished write.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(dir.dbPath().c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(raw);

  std::unique_ptr<Database> db;
  ASSERT_EQ(Database::Open(registry::DefaultPath(), &db), registry::kSuccess);
  KeyId key = 0;
  ASSERT_EQ(db->OpenKey(Root::LocalMachine, "Software\\Tandrel", &key), registry::kSuccess);
  const int counter = std::stoi(ReadText(*db, key, "Counter"));
  ASSERT_GE(counter, seen);
  // Item(counter) was written before Counter; Item(counter + 1) may or may not be.
  EXPECT_EQ(ReadText(*db, key, "Item" + std::to_string(counter % 50)),
            std::to_string(counter) + std::string(100, 'x'));
  const std::string next = ReadText(*db, key, "Item" + std::to_string((counter + 1) % 50));
  const std::string older = std::to_string(counter + 1 - 50) + std::string(100, 'x');
  const std::string newer = std::to_string(counter + 1) + std::string(100, 'x');
  EXPECT_TRUE(next == older || next == newer) << next;
}

}  // namespace
