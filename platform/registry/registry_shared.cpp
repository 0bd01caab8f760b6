// The per-thread kept connection behind Database::Shared.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry/registry_db.h"

namespace registry {
namespace {

// What a kept connection was opened on. A file is the same one while all of these match.
struct Kept {
  std::string path;
  pid_t pid = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  uid_t uid = 0;
  std::shared_ptr<Database> db;
};

bool SameFile(const Kept& kept, const struct stat& st) {
  return kept.dev == st.st_dev && kept.ino == st.st_ino && kept.mode == st.st_mode && kept.uid == st.st_uid;
}

void Forget(Kept& kept) {
  // A connection inherited through fork() belongs to the parent: closing it here could
  // checkpoint the parent's file behind its locks, so the child leaves it alone.
  if (kept.db && kept.pid != ::getpid()) new std::shared_ptr<Database>(std::move(kept.db));
  kept = Kept{};
}

}  // namespace

Status Database::Shared(const std::string& path, std::shared_ptr<Database>* out) {
  thread_local Kept kept;
  out->reset();
  struct stat st {};
  if (kept.db && kept.path == path && kept.pid == ::getpid() && ::stat(path.c_str(), &st) == 0 &&
      SameFile(kept, st)) {
    *out = kept.db;
    return kSuccess;
  }
  Forget(kept);
  std::unique_ptr<Database> fresh;
  if (const Status s = Open(path, &fresh); s != kSuccess) return s;
  std::shared_ptr<Database> db(std::move(fresh));
  // The identity is taken after the open, which may have created the file.
  if (::stat(path.c_str(), &st) == 0) {
    kept.path = path;
    kept.pid = ::getpid();
    kept.dev = st.st_dev;
    kept.ino = st.st_ino;
    kept.mode = st.st_mode;
    kept.uid = st.st_uid;
    kept.db = db;
  }
  *out = std::move(db);
  return kSuccess;
}

}  // namespace registry
