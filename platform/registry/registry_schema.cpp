// The registry's tables. Kept readable on purpose: users inspect the file with
// sqlite3, most easily through the view reg_view (key path, value name, type, data).
#include "platform/registry/registry_sql_pvt.h"

namespace registry {

// Safe to run again on an existing file: tables and view use IF NOT EXISTS and the two roots
// (parent 0, ids 1 and 2) use INSERT OR IGNORE. NOCASE on name makes UNIQUE (parent, name) and the
// value primary key reject names differing only in ASCII case. user_version is set last, and
// PrepareOnce compares it with kSchemaVersion. reg_view builds each key's backslash path
// recursively from the roots and shows strings without trailing zero bytes and binary data as hex.
const char* const kRegistrySchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_keys (
  id         INTEGER PRIMARY KEY,
  parent     INTEGER NOT NULL,               -- 0 for the roots
  name       TEXT NOT NULL COLLATE NOCASE,   -- one path component, case kept
  class      TEXT NOT NULL DEFAULT '',
  last_write INTEGER NOT NULL,               -- milliseconds since 1970 UTC
  UNIQUE (parent, name)
);
CREATE TABLE IF NOT EXISTS reg_values (
  key  INTEGER NOT NULL REFERENCES reg_keys(id),
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,                     -- 1 REG_SZ (with its zero byte), 3 REG_BINARY
  data BLOB NOT NULL,
  PRIMARY KEY (key, name)
) WITHOUT ROWID;
INSERT OR IGNORE INTO reg_keys (id, parent, name, last_write) VALUES
  (1, 0, 'HKEY_LOCAL_MACHINE', 0),
  (2, 0, 'HKEY_CURRENT_USER', 0);
CREATE VIEW IF NOT EXISTS reg_view AS
  WITH RECURSIVE paths (id, path) AS (
    SELECT id, name FROM reg_keys WHERE parent = 0
    UNION ALL
    SELECT k.id, p.path || '\' || k.name FROM reg_keys k JOIN paths p ON k.parent = p.id)
  SELECT p.path AS key, v.name AS name,
         CASE v.type WHEN 1 THEN 'REG_SZ' WHEN 3 THEN 'REG_BINARY' ELSE v.type END AS type,
         CASE v.type WHEN 1 THEN rtrim(CAST(v.data AS TEXT), char(0)) ELSE hex(v.data) END AS data
  FROM reg_values v JOIN paths p ON p.id = v.key;
PRAGMA user_version = 1;
)sql";

}  // namespace registry
