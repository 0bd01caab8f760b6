// The connection a thread keeps: reused while the file is the same, reading what another
// program commits, and opened afresh when the file behind the path changes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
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

std::string Read(Database& db, const std::string& name) {
  KeyId key = 0;
  if (db.OpenKey(Root::CurrentUser, "Software\\Tandrel", &key) != registry::kSuccess) return "<no key>";
  std::vector<uint8_t> data;
  if (db.QueryValue(key, name, 2048, nullptr, &data) != registry::kSuccess || data.empty()) return "<missing>";
  return std::string(reinterpret_cast<const char*>(data.data()));
}

bool Write(Database& db, const std::string& name, const std::string& value) {
  KeyId key = 0;
  return db.CreateKey(Root::CurrentUser, "Software\\Tandrel", "", &key, nullptr) == registry::kSuccess &&
         db.SetValue(key, name, ValueType::Sz, Text(value)) == registry::kSuccess;
}

TEST(RegistrySharedTest, OneConnectionPerThreadAndPath) {
  testing_registry::TempRegistryDir dir;
  std::shared_ptr<Database> a, b;
  ASSERT_EQ(Database::Shared(registry::DefaultPath(), &a), registry::kSuccess);
  ASSERT_EQ(Database::Shared(registry::DefaultPath(), &b), registry::kSuccess);
  EXPECT_EQ(a.get(), b.get());

  // Another thread has its own: connections are not shared between threads.
  Database* other = nullptr;
  std::thread([&] {
    std::shared_ptr<Database> c;
    if (Database::Shared(registry::DefaultPath(), &c) == registry::kSuccess) other = c.get();
  }).join();
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, a.get());

  // Another path, another connection.
  testing_registry::TempRegistryDir second;
  std::shared_ptr<Database> d;
  ASSERT_EQ(Database::Shared(registry::DefaultPath(), &d), registry::kSuccess);
  EXPECT_NE(d.get(), a.get());
}

TEST(RegistrySharedTest, KeptConnectionSeesTheOtherProgramsWrites) {
  testing_registry::TempRegistryDir dir;
  std::shared_ptr<Database> kept;
  ASSERT_EQ(Database::Shared(registry::DefaultPath(), &kept), registry::kSuccess);
  ASSERT_TRUE(Write(*kept, "Mine", "1"));

  // Rounds of: the other program writes, this one reads over its kept connection, and
  // the other program reads back what this one wrote.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::string value = "from the other program " + std::to_string(round);
    const pid_t writer = StartChild([&] {
      std::unique_ptr<Database> db;
      if (Database::Open(registry::DefaultPath(), &db) != registry::kSuccess) return 10;
      if (Read(*db, "Mine") != std::to_string(round + 1)) return 11;
      return Write(*db, "Theirs", value) ? 0 : 12;
    });
    ASSERT_EQ(WaitChild(writer), 0);
    std::shared_ptr<Database> again;
    ASSERT_EQ(Database::Shared(registry::DefaultPath(), &again), registry::kSuccess);
    EXPECT_EQ(again.get(), kept.get());
    EXPECT_EQ(Read(*again, "Theirs"), value);
    ASSERT_TRUE(Write(*again, "Mine", std::to_string(round + 2)));
  }
}

TEST(RegistrySharedTest, ForkedChildOpensItsOwn) {
  testing_registry::TempRegistryDir dir;
  std::shared_ptr<Database> kept;
  ASSERT_EQ(Database::Shared(registry::DefaultPath(), &kept), registry::kSuccess);
  ASSERT_TRUE(Write(*kept, "Before", "parent"));
  Database* const parents = kept.get();
  const pid_t child = StartChild([&] {
    std::shared_ptr<Database> db;
    if (Database::Shared(registry::DefaultPath(), &db) != registry::kSuccess) return 10;
    if (db.get() == parents) return 11;
    if (Read(*db, "Before") != "parent") return 12;
    return Write(*db, "After", "child") ? 0 : 13;
  });
  ASSERT_EQ(WaitChild(child), 0);
  EXPECT_EQ(Read(*kept, "After"), "child");
}

// Moves the committed pages from the log into the file itself (the kept connection
// holds the file open, so closing it does not), so that a copy of the file holds them.
void Checkpoint(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(RegistrySharedTest, ChangedFileOpensAfresh) {
  struct Case {
    const char* name;
    void (*change)(const testing_registry::TempRegistryDir& dir);
    std::string expected;  // "Value" read through the next connection
  };
  const Case cases[] = {
      {"removed", [](const testing_registry::TempRegistryDir& d) { std::filesystem::remove(d.dbPath()); },
       "<no key>"},
      {"replaced by a copy",
       [](const testing_registry::TempRegistryDir& d) {
         std::filesystem::copy_file(d.dbPath(), d.dbPath() + ".copy");
         std::filesystem::rename(d.dbPath() + ".copy", d.dbPath());
       },
       "stored"},
      {"made read-only", [](const testing_registry::TempRegistryDir& d) { ::chmod(d.dbPath().c_str(), 0444); },
       "stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_registry::TempRegistryDir dir;
    std::shared_ptr<Database> kept;
    ASSERT_EQ(Database::Shared(registry::DefaultPath(), &kept), registry::kSuccess);
    ASSERT_TRUE(Write(*kept, "Value", "stored"));
    Checkpoint(dir.dbPath());
    c.change(dir);
    std::shared_ptr<Database> next;
    ASSERT_EQ(Database::Shared(registry::DefaultPath(), &next), registry::kSuccess);
    EXPECT_NE(next.get(), kept.get());
    EXPECT_EQ(Read(*next, "Value"), c.expected);
  }
}

}  // namespace
