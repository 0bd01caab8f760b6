// Small SQLite helpers shared by the registry's source files.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/registry/registry_errors.h"

namespace registry {

// Schema statements run once when a database is new (registry_schema.cpp).
extern const char* const kRegistrySchema;
inline constexpr int kSchemaVersion = 1;

// Maps an SQLite result to the registry's error numbers.
Status FromSqlite(int rc);

// Milliseconds since 1970 UTC, for the keys' last write times.
int64_t NowMs();

// A prepared statement, finalized on destruction.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
  ~Stmt() { sqlite3_finalize(m_stmt); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  int prepareResult() const { return m_rc; }
  Stmt& Bind(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); return *this; }
  Stmt& Bind(int i, std::string_view v) {
    sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& BindBlob(int i, std::span<const uint8_t> v) {
    // A zero-length blob must still be a blob, never NULL.
    if (v.empty()) sqlite3_bind_zeroblob(m_stmt, i, 0);
    else sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return m_rc == SQLITE_OK ? sqlite3_step(m_stmt) : m_rc; }
  int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
  std::string_view Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)))
             : std::string_view();
  }
  std::span<const uint8_t> Blob(int col) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, col));
    return p ? std::span<const uint8_t>(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)))
             : std::span<const uint8_t>();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  int m_rc;
};

// A transaction rolled back unless committed. IMMEDIATE takes the write lock at once,
// so two writers queue on the busy timeout instead of failing on a lock upgrade.
// Inside a write transaction the connection already holds (Database::WriteTransaction)
// it joins that one: nothing is begun, committed or rolled back here, the outer
// transaction decides for all its steps.
class Transaction {
 public:
  Transaction(sqlite3* db, bool write) : m_db(db), m_joined(sqlite3_get_autocommit(db) == 0) {
    m_rc = m_joined ? SQLITE_OK
                    : sqlite3_exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
  }
  ~Transaction() {
    if (m_rc == SQLITE_OK && !m_done && !m_joined) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  int beginResult() const { return m_rc; }
  int Commit() {
    m_done = true;
    if (m_joined) return SQLITE_OK;
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }

 private:
  sqlite3* m_db;
  bool m_joined;
  int m_rc = SQLITE_OK;
  bool m_done = false;
};

}  // namespace registry
