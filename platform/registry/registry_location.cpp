// Where the registry file lives, and the mapping of SQLite results to error numbers.
#include <chrono>
#include <cstdlib>

#include "platform/registry/registry_db.h"
#include "platform/registry/registry_sql_pvt.h"

namespace registry {

// An empty TANDREL_REGISTRY_DIR counts as unset; with HOME unset or empty the path becomes
// "./.config/tandrel/registry.db", relative to the working directory.
std::string DefaultPath() {
  if (const char* dir = std::getenv("TANDREL_REGISTRY_DIR"); dir && *dir)
    return std::string(dir) + "/registry.db";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/tandrel/registry.db";
}

Status FromSqlite(int rc) {
  // Masking keeps the primary code of an extended one, e.g. SQLITE_BUSY_SNAPSHOT (517) becomes
  // SQLITE_BUSY (5) and so kBusy; ROW and DONE count as success so step results pass through.
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return kSuccess;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kBusy;
    case SQLITE_NOMEM: return kOutOfMemory;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return kAccessDenied;
    case SQLITE_CANTOPEN: return kCantOpen;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kBadDb;
    case SQLITE_FULL: return kDiskFull;
    default: return kIoFailed;
  }
}

// Wall-clock milliseconds since 1970, the unit of last_write and KeyInfo::lastWriteTime.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace registry
