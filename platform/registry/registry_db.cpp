/*
 * Implements the registry on one SQLite connection: Open makes the folder and file, then
 * PrepareOnce sets the busy timeout and WAL and installs the schema when user_version is behind.
 * Each public operation wraps a private ...Once method in RetryWhileBusy, and all but
 * QueryValueOnce open their own read or write Transaction, so a retry reruns a whole transaction.
 * FindPath walks a backslash path one key row at a time for both CreateKeyOnce and OpenKeyOnce.
 */
#include "platform/registry/registry_db.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/registry/registry_sql_pvt.h"

namespace registry {
namespace {

// Ids 1 and 2 are the rows the schema inserts for HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
KeyId RootId(Root root) { return root == Root::LocalMachine ? 1 : 2; }

// Creates each missing folder of `dir` with mode 0700 (the registry holds the
// protected values).
Status MakeFolders(const std::string& dir) {
  // Makes each prefix that ends before a slash, then the whole path: for "/home/u/.config/tandrel"
  // it makes "/home", "/home/u", "/home/u/.config", then the full path; starting at 1 skips the
  // empty prefix of an absolute path.
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    // EEXIST also fires for an existing plain file, which the stat below catches.
    if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return errno == EACCES || errno == EPERM || errno == EROFS ? kAccessDenied : kPathNotFound;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  return kSuccess;
}

// Splits off the next component of a key path; false at the end.
bool NextComponent(std::string_view* rest, std::string_view* part) {
  if (rest->empty()) return false;
  // "A\B" yields "A" with rest "B", then "B" with rest empty; a doubled or leading backslash
  // yields an empty part, which FindPath rejects.
  const std::size_t slash = rest->find('\\');
  *part = rest->substr(0, slash);
  *rest = slash == std::string_view::npos ? std::string_view() : rest->substr(slash + 1);
  return true;
}

// Repeats `attempt` while it reports the other program's lock. Most waits happen in
// SQLite's busy handler; this covers the moments where SQLite returns SQLITE_BUSY
// at once (opening while the other side switches the journal, WAL recovery).
template <class Attempt>
Status RetryWhileBusy(Attempt attempt) {
  // The deadline is checked only after an attempt returns, so the last result, kBusy included,
  // goes back to the caller; retries are 5 ms apart.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    const Status s = attempt();
    if (s != kBusy || std::chrono::steady_clock::now() >= deadline) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

Status Database::Open(const std::string& path, std::unique_ptr<Database>* out) {
  out->reset();
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (Status s = MakeFolders(path.substr(0, slash)); s != kSuccess) return s;
  }
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  // Wrapped before rc is checked so that the destructor closes the handle SQLite hands back even
  // when opening fails.
  std::unique_ptr<Database> db(new Database(handle));
  if (rc != SQLITE_OK) return FromSqlite(rc);
  // PrepareOnce can get SQLITE_BUSY at once while the other program switches the journal; retrying
  // reruns the version check and schema set-up together.
  if (Status s = RetryWhileBusy([&] { return db->PrepareOnce(); }); s != kSuccess) return s;
  *out = std::move(db);
  return kSuccess;
}

Database::~Database() { sqlite3_close_v2(m_db); }

Status Database::PrepareOnce() {
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(m_db, 0);
  m_readOnly = sqlite3_db_readonly(m_db, "main") == 1;
  // The first statement is where a damaged or foreign file shows. Scoped: a statement
  // left open would hold a read transaction.
  int64_t current = 0;
  int rc = SQLITE_OK;
  {
    Stmt version(m_db, "PRAGMA user_version");
    rc = version.Step();
    if (rc != SQLITE_ROW) return FromSqlite(rc);
    current = version.Int(0);
  }
  // A read-only file cannot receive the schema, so it is usable only if it already has the current
  // one.
  if (m_readOnly) return current >= kSchemaVersion ? kSuccess : kAccessDenied;

  // WAL: readers never block the writer, and a killed writer leaves the last commit.
  rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FromSqlite(rc);
  // current was read outside any write transaction, so two programs may both reach the schema
  // script; its IF NOT EXISTS and INSERT OR IGNORE make the second run change nothing.
  if (current >= kSchemaVersion) return kSuccess;
  Transaction tx(m_db, true);
  if (tx.beginResult() != SQLITE_OK) return FromSqlite(tx.beginResult());
  rc = sqlite3_exec(m_db, kRegistrySchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FromSqlite(rc);
  return FromSqlite(tx.Commit());
}

Status Database::FindPath(KeyId start, std::string_view path, bool create,
                          std::string_view className, KeyId* key, bool* created) {
  // A single trailing backslash names the same key ("Van0\" is key "Van0").
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  KeyId current = start;
  bool madeLast = false;
  std::string_view part;
  while (NextComponent(&path, &part)) {
    if (part.empty()) return kBadPathname;
    // name is declared COLLATE NOCASE, so "software" matches a key stored as "Software".
    Stmt find(m_db, "SELECT id FROM reg_keys WHERE parent = ? AND name = ?");
    find.Bind(1, current).Bind(2, part);
    int rc = find.Step();
    if (rc == SQLITE_ROW) {
      current = find.Int(0);
      madeLast = false;
      continue;
    }
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    if (!create) return kFileNotFound;
    const int64_t now = NowMs();
    Stmt insert(m_db, "INSERT INTO reg_keys (parent, name, class, last_write) VALUES (?, ?, ?, ?)");
    insert.Bind(1, current).Bind(2, part).Bind(3, className).Bind(4, now);
    if (rc = insert.Step(); rc != SQLITE_DONE) return FromSqlite(rc);
    const KeyId made = sqlite3_last_insert_rowid(m_db);
    // Adding a subkey counts as a write to its parent, so the parent's last_write takes the same
    // time.
    Stmt touch(m_db, "UPDATE reg_keys SET last_write = ? WHERE id = ?");
    touch.Bind(1, now).Bind(2, current);
    if (rc = touch.Step(); rc != SQLITE_DONE) return FromSqlite(rc);
    current = made;
    // Only the final component decides created: for "A\B" with A existing and B new it is true;
    // with both existing it is false.
    madeLast = true;
  }
  *key = current;
  if (created) *created = madeLast;
  return kSuccess;
}

Status Database::CreateKeyOnce(Root root, std::string_view path, std::string_view className,
                           KeyId* key, bool* created) {
  // Commit runs only after every component is found or made, so other connections see the new keys
  // of a path together.
  Transaction tx(m_db, true);
  if (tx.beginResult() != SQLITE_OK) return FromSqlite(tx.beginResult());
  if (Status s = FindPath(RootId(root), path, true, className, key, created); s != kSuccess) return s;
  return FromSqlite(tx.Commit());
}

Status Database::OpenKeyOnce(Root root, std::string_view path, KeyId* key) {
  Transaction tx(m_db, false);
  if (tx.beginResult() != SQLITE_OK) return FromSqlite(tx.beginResult());
  return FindPath(RootId(root), path, false, {}, key, nullptr);
}

Status Database::QueryInfoOnce(KeyId key, KeyInfo* info) {
  Transaction tx(m_db, false);
  if (tx.beginResult() != SQLITE_OK) return FromSqlite(tx.beginResult());
  Stmt self(m_db, "SELECT class, last_write FROM reg_keys WHERE id = ?");
  self.Bind(1, key);
  int rc = self.Step();
  if (rc == SQLITE_DONE) return kKeyDeleted;
  if (rc != SQLITE_ROW) return FromSqlite(rc);
  KeyInfo result;
  result.className = std::string(self.Text(0));
  result.lastWriteTime = self.Int(1);

  // CAST AS BLOB makes length count bytes rather than characters, as KeyInfo promises; coalesce
  // turns the NULL max of a key without children into 0.
  Stmt subs(m_db,
            "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0),"
            " coalesce(max(length(CAST(class AS BLOB))), 0) FROM reg_keys WHERE parent = ?");
  subs.Bind(1, key);
  if (rc = subs.Step(); rc != SQLITE_ROW) return FromSqlite(rc);
  result.subKeys = static_cast<uint32_t>(subs.Int(0));
  result.maxSubKeyLen = static_cast<uint32_t>(subs.Int(1));
  result.maxClassLen = static_cast<uint32_t>(subs.Int(2));

  Stmt vals(m_db,
            "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0),"
            " coalesce(max(length(data)), 0) FROM reg_values WHERE key = ?");
  vals.Bind(1, key);
  if (rc = vals.Step(); rc != SQLITE_ROW) return FromSqlite(rc);
  result.values = static_cast<uint32_t>(vals.Int(0));
  result.maxValueNameLen = static_cast<uint32_t>(vals.Int(1));
  result.maxValueLen = static_cast<uint32_t>(vals.Int(2));
  *info = std::move(result);
  return kSuccess;
}

Status Database::SetValueOnce(KeyId key, std::string_view name, ValueType type,
                          std::span<const uint8_t> data) {
  Transaction tx(m_db, true);
  if (tx.beginResult() != SQLITE_OK) return FromSqlite(tx.beginResult());
  Stmt touch(m_db, "UPDATE reg_keys SET last_write = ? WHERE id = ?");
  touch.Bind(1, NowMs()).Bind(2, key);
  int rc = touch.Step();
  if (rc != SQLITE_DONE) return FromSqlite(rc);
  // The update both stamps the key and proves it exists: zero changed rows means the key is gone,
  // and no value is written for it.
  if (sqlite3_changes(m_db) != 1) return kKeyDeleted;
  // ON CONFLICT keeps the name's first spelling, as the registry does.
  Stmt put(m_db,
           "INSERT INTO reg_values (key, name, type, data) VALUES (?, ?, ?, ?)"
           " ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
  put.Bind(1, key).Bind(2, name).Bind(3, static_cast<int64_t>(type)).BindBlob(4, data);
  if (rc = put.Step(); rc != SQLITE_DONE) return FromSqlite(rc);
  return FromSqlite(tx.Commit());
}

Status Database::QueryValueOnce(KeyId key, std::string_view name, std::size_t limit, ValueType* type,
                            std::vector<uint8_t>* data, std::size_t* size) {
  // A single statement, so it runs in SQLite's implicit transaction without a Transaction object.
  Stmt get(m_db, "SELECT type, data FROM reg_values WHERE key = ? AND name = ?");
  get.Bind(1, key).Bind(2, name);
  const int rc = get.Step();
  if (rc == SQLITE_DONE) return kFileNotFound;
  if (rc != SQLITE_ROW) return FromSqlite(rc);
  const auto bytes = get.Blob(1);
  if (type) *type = static_cast<ValueType>(get.Int(0));
  // size is set before the limit check so that a caller given kMoreData learns the buffer needed:
  // a 10-byte value with limit 8 sets size to 10 and leaves data as it was.
  if (size) *size = bytes.size();
  if (bytes.size() > limit) return kMoreData;
  data->assign(bytes.begin(), bytes.end());
  return kSuccess;
}

Status Database::WriteTransaction(const std::function<Status()>& work) {
  // Autocommit is 0 while a transaction is open, so a nested call runs work inside the outer one
  // and leaves the commit to it.
  if (sqlite3_get_autocommit(m_db) == 0) return work();  // already inside one
  // On kBusy the whole of work runs again in a new transaction, so work may be called more than
  // once.
  return RetryWhileBusy([&]() -> Status {
    Transaction tx(m_db, true);
    if (tx.beginResult() != SQLITE_OK) return FromSqlite(tx.beginResult());
    if (const Status s = work(); s != kSuccess) return s;
    return FromSqlite(tx.Commit());
  });
}

Status Database::CreateKey(Root root, std::string_view path, std::string_view className,
                           KeyId* key, bool* created) {
  // Each public call retries its ...Once method whole, beginning a fresh transaction each time,
  // until the result is not kBusy or kBusyTimeoutMs has passed.
  return RetryWhileBusy([&] { return CreateKeyOnce(root, path, className, key, created); });
}

Status Database::OpenKey(Root root, std::string_view path, KeyId* key) {
  return RetryWhileBusy([&] { return OpenKeyOnce(root, path, key); });
}

Status Database::QueryInfo(KeyId key, KeyInfo* info) {
  return RetryWhileBusy([&] { return QueryInfoOnce(key, info); });
}

Status Database::SetValue(KeyId key, std::string_view name, ValueType type,
                          std::span<const uint8_t> data) {
  return RetryWhileBusy([&] { return SetValueOnce(key, name, type, data); });
}

Status Database::QueryValue(KeyId key, std::string_view name, std::size_t limit, ValueType* type,
                            std::vector<uint8_t>* data, std::size_t* size) {
  return RetryWhileBusy([&] { return QueryValueOnce(key, name, limit, type, data, size); });
}

}  // namespace registry
