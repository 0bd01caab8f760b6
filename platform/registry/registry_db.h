// The registry: a tree of keys holding typed values, kept in one SQLite database
// file so that the browser and the editor can read and write it at the same time.
// Two roots exist, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. Key and value names are
// compared without regard to (ASCII) case and keep the case they were created with.
// Every write is one IMMEDIATE transaction in WAL mode with synchronous=FULL, and a
// busy timeout waits for the other program; a process killed mid-write leaves either
// the old or the new value. Schema: see kRegistrySchema in registry_schema.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_errors.h"

struct sqlite3;

namespace registry {

enum class Root { LocalMachine, CurrentUser };

// Stored value types, numbered as the Win32 registry numbers them.
enum class ValueType : uint32_t { None = 0, Sz = 1, Binary = 3 };

using KeyId = int64_t;

// What the key-information query reports. Lengths are in bytes.
struct KeyInfo {
  std::string className;
  uint32_t subKeys = 0;
  uint32_t maxSubKeyLen = 0;
  uint32_t maxClassLen = 0;
  uint32_t values = 0;
  uint32_t maxValueNameLen = 0;
  uint32_t maxValueLen = 0;
  uint32_t securityDescriptor = 0;  // no security descriptors on this platform
  int64_t lastWriteTime = 0;        // milliseconds since 1970-01-01 UTC
};

// How long a writer waits for the other program's transaction.
inline constexpr int kBusyTimeoutMs = 5000;

// The database file: $TANDREL_REGISTRY_DIR/registry.db, default
// ~/.config/tandrel/registry.db. Read at every call, so tests can point it elsewhere.
std::string DefaultPath();

// One connection to the database. Not shared between threads.
class Database {
 public:
  // Opens the file, creating it and its folder (mode 0700) when missing. A file that
  // cannot be written opens read-only; writes then fail with kAccessDenied.
  static Status Open(const std::string& path, std::unique_ptr<Database>* out);
  // The calling thread's kept connection to the file at `path`, opened on its first use
  // and reused while `path` still names the file it opened, with the same owner and
  // mode; a removed, replaced or re-permissioned file, another path or a forked child
  // opens afresh. Opening costs a schema check and, at the last close, a checkpoint with
  // its syncs, so a program keeps one connection instead of one per read. Each
  // statement still runs in its own transaction and sees the other program's commits.
  static Status Shared(const std::string& path, std::shared_ptr<Database>* out);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Creates the keys along `path` ("A\B\C", one trailing backslash allowed; "" is the
  // root itself) that are missing. `created` tells whether the last one was new.
  Status CreateKey(Root root, std::string_view path, std::string_view className, KeyId* key,
                   bool* created);
  Status OpenKey(Root root, std::string_view path, KeyId* key);
  Status QueryInfo(KeyId key, KeyInfo* info);

  Status SetValue(KeyId key, std::string_view name, ValueType type,
                  std::span<const uint8_t> data);
  // Copies a value of at most `limit` bytes into `data`; a longer one gives kMoreData
  // with `type` and `size` (the stored size) set and `data` untouched.
  Status QueryValue(KeyId key, std::string_view name, std::size_t limit, ValueType* type,
                    std::vector<uint8_t>* data, std::size_t* size = nullptr);

  // Runs `work` as one write transaction: the operations it calls on this database
  // join it, no other connection's write comes between them, and they are committed
  // together when `work` returns kSuccess (rolled back otherwise). Waits for the other
  // program's transaction as every write does.
  Status WriteTransaction(const std::function<Status()>& work);

  bool readOnly() const { return m_readOnly; }

 private:
  explicit Database(sqlite3* db) : m_db(db) {}
  Status PrepareOnce();
  Status CreateKeyOnce(Root root, std::string_view path, std::string_view className, KeyId* key,
                       bool* created);
  Status OpenKeyOnce(Root root, std::string_view path, KeyId* key);
  Status QueryInfoOnce(KeyId key, KeyInfo* info);
  Status SetValueOnce(KeyId key, std::string_view name, ValueType type, std::span<const uint8_t> data);
  Status QueryValueOnce(KeyId key, std::string_view name, std::size_t limit, ValueType* type,
                        std::vector<uint8_t>* data, std::size_t* size);
  Status FindPath(KeyId start, std::string_view path, bool create, std::string_view className,
                  KeyId* key, bool* created);

  sqlite3* m_db;
  bool m_readOnly = false;
};

}  // namespace registry
