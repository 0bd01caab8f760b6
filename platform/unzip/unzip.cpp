#include "platform/unzip/unzip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/lazylib/lazy_library.h"

namespace unzip {
namespace {

#define TANDREL_ARCHIVE_FUNCTIONS(X) \
  X(archive_entry_filetype) \
  X(archive_entry_hardlink) \
  X(archive_entry_pathname) \
  X(archive_entry_pathname_utf8) \
  X(archive_entry_set_pathname) \
  X(archive_entry_size) \
  X(archive_entry_size_is_set) \
  X(archive_entry_symlink) \
  X(archive_error_string) \
  X(archive_read_data_block) \
  X(archive_read_free) \
  X(archive_read_new) \
  X(archive_read_next_header) \
  X(archive_read_open_fd) \
  X(archive_read_support_format_zip) \
  X(archive_write_close) \
  X(archive_write_data_block) \
  X(archive_write_disk_new) \
  X(archive_write_disk_set_options) \
  X(archive_write_finish_entry) \
  X(archive_write_free) \
  X(archive_write_header)

// libarchive's functions, bound by the first extraction: most runs open no zip file, and
// the library with its compressors would cost every program start when linked.
struct ArchiveApi {
#define TANDREL_ARCHIVE_SLOT(name) decltype(&::name) name = nullptr;
  TANDREL_ARCHIVE_FUNCTIONS(TANDREL_ARCHIVE_SLOT)
#undef TANDREL_ARCHIVE_SLOT
};

ArchiveApi archiveApi;
bool archiveLoaded = false;
std::string archiveFailure;

// Opens libarchive once (from any thread); false with the reason when it cannot be used.
bool LoadArchive(std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = lazylib::OpenLibrary(TANDREL_LIBARCHIVE_SONAME, archiveFailure);
    if (library == nullptr) return;
#define TANDREL_ARCHIVE_BIND(name) \
  if (!lazylib::BindFunction(library, #name, archiveApi.name, archiveFailure)) return;
    TANDREL_ARCHIVE_FUNCTIONS(TANDREL_ARCHIVE_BIND)
#undef TANDREL_ARCHIVE_BIND
    archiveLoaded = true;
  });
  if (!archiveLoaded) error = "cannot open zip files: " + archiveFailure;
  return archiveLoaded;
}

// Only called once LoadArchive succeeded (every handle comes from a loaded library).
const ArchiveApi& Archive() { return archiveApi; }

struct ReadFree {
  void operator()(archive* a) const { Archive().archive_read_free(a); }
};
struct WriteFree {
  void operator()(archive* a) const { Archive().archive_write_free(a); }
};
using ReadArchive = std::unique_ptr<archive, ReadFree>;
using DiskWriter = std::unique_ptr<archive, WriteFree>;

// libarchive's own guards on top of the entry checks below. Absolute paths are refused
// by IsSafeEntryPath on the entry's own name: the name handed to libarchive is prefixed
// with the (absolute) destination, so ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS cannot be
// set without changing the process's working directory.
constexpr int kDiskFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                           ARCHIVE_EXTRACT_SECURE_NODOTDOT;

// The limits applied to `written` bytes out of an archive of `archiveBytes`: empty while
// they hold, else why not.
std::string LimitPassed(const UnzipLimits& limits, uint64_t archiveBytes, uint64_t written) {
  if (written > limits.maxTotalBytes)
    return "the archive unpacks to more than " + std::to_string(limits.maxTotalBytes >> 20) + " MB";
  const bool ratioFits = limits.maxRatio == 0 || archiveBytes > UINT64_MAX / limits.maxRatio ||
                         written <= limits.maxRatio * archiveBytes;
  if (written > limits.ratioFloorBytes && !ratioFits)
    return "the archive unpacks to more than " + std::to_string(limits.maxRatio) +
           " times its size";
  return {};
}

// Bytes written so far, checked against the limits before every block is written.
struct OutputBudget {
  const UnzipLimits& limits;
  uint64_t archiveBytes;
  uint64_t written = 0;
  std::string passed;  // set once a limit is passed

  bool Take(uint64_t bytes) {
    const std::string why = LimitPassed(limits, archiveBytes, written + bytes);
    if (!why.empty()) {
      passed = why;
      return false;
    }
    written += bytes;
    return true;
  }
};

enum class Copy { Done, Failed, OverLimit };

Copy CopyData(archive* in, archive* out, OutputBudget& budget) {
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = Archive().archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return Copy::Done;
    if (r < ARCHIVE_WARN) return Copy::Failed;
    // Counted as inflated, before it reaches the disk: an entry's declared size may lie.
    if (!budget.Take(size)) return Copy::OverLimit;
    if (Archive().archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN) return Copy::Failed;
  }
}

std::string ErrorText(archive* a) {
  const char* why = Archive().archive_error_string(a);
  return why ? why : "unknown error";
}

const char* EntryPath(archive_entry* entry) {
  const char* path = Archive().archive_entry_pathname(entry);
  return path ? path : Archive().archive_entry_pathname_utf8(entry);
}

// Only plain files and folders are extracted; links and special files could point or
// write outside the folder.
bool IsPlainEntry(archive_entry* entry) {
  if (Archive().archive_entry_hardlink(entry) || Archive().archive_entry_symlink(entry)) return false;
  const auto type = Archive().archive_entry_filetype(entry);
  return type == AE_IFREG || type == AE_IFDIR;
}

}  // namespace

bool IsSafeEntryPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  bool anyName = false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") anyName = true;
    start = end + 1;
  }
  return anyName;
}

namespace {

// The paths an entry creates below `base`: the folders along its name that are not there
// yet, and the entry itself when it is a file (written over or not, it is ours now).
void NoteCreated(const std::filesystem::path& base, const std::string& name, bool isFolder,
                 std::vector<std::pair<std::string, bool>>& created) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  std::filesystem::path path = base;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    path /= parts[i];
    const bool last = i + 1 == parts.size();
    struct stat st {};
    if (last && !isFolder) created.emplace_back(path.string(), false);
    else if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) created.emplace_back(path.string(), true);
  }
}

}  // namespace

void CUnZipDLL::RemoveCreated() {
  // Newest first, so files go before their folders. remove_all does not follow links, and
  // a folder this call created holds only what it wrote.
  for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
    std::error_code ec;
    std::filesystem::remove_all(it->first, ec);
  }
  m_created.clear();
}

int CUnZipDLL::UnZipToFolder(const std::string& zipFile, const std::string& folder) {
  m_strError.clear();
  m_bStoppedAtLimit = false;
  m_created.clear();
  if (!LoadArchive(m_strError)) return 1;
  // The real path of the destination: libarchive's symlink guard then has no link to
  // object to in the folder's own path (a home folder reached through a link, say).
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(base, ec)) {
    m_strError = "not a folder: " + folder;
    return 1;
  }

  // Opened here, not by libarchive: a pipe or device named like the archive must neither
  // block nor be read, and the ratio limit needs the archive's size.
  const int fd = open(zipFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    m_strError = "cannot open " + zipFile;
    return 1;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};

  ReadArchive in(Archive().archive_read_new());
  DiskWriter out(Archive().archive_write_disk_new());
  if (!in || !out) {
    m_strError = "out of memory";
    return 1;
  }
  Archive().archive_read_support_format_zip(in.get());
  Archive().archive_write_disk_set_options(out.get(), kDiskFlags);
  if (Archive().archive_read_open_fd(in.get(), fd, 64 * 1024) != ARCHIVE_OK) {
    m_strError = "cannot open " + zipFile + ": " + ErrorText(in.get());
    return 1;
  }

  OutputBudget budget{m_limits, static_cast<uint64_t>(st.st_size), 0, {}};
  int result = 0;
  auto fail = [&](const std::string& what) {
    if (m_strError.empty()) m_strError = what;
    result = 1;
  };
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = Archive().archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) {
      fail("damaged archive: " + ErrorText(in.get()));
      if (r == ARCHIVE_FATAL) break;
      continue;
    }
    const char* raw = EntryPath(entry);
    const std::string name = raw ? raw : "";
    if (!IsSafeEntryPath(name) || !IsPlainEntry(entry)) {
      fail("refused entry: " + name);
      continue;  // the next header call skips the entry's data
    }
    // The declared size is checked before anything is written (the copy counts what
    // really comes out).
    const uint64_t declared =
        Archive().archive_entry_size_is_set(entry) && Archive().archive_entry_size(entry) > 0
            ? static_cast<uint64_t>(Archive().archive_entry_size(entry)) : 0;
    const std::string why = LimitPassed(m_limits, budget.archiveBytes, budget.written + declared);
    if (!why.empty()) {
      budget.passed = why;
      break;
    }
    const bool isFolder = Archive().archive_entry_filetype(entry) == AE_IFDIR;
    NoteCreated(base, name, isFolder, m_created);
    const std::string target = (base / name).string();
    Archive().archive_entry_set_pathname(entry, target.c_str());
    if (Archive().archive_write_header(out.get(), entry) < ARCHIVE_WARN) {
      fail("cannot write " + name + ": " + ErrorText(out.get()));
      continue;
    }
    if (Archive().archive_entry_size(entry) > 0) {
      const Copy copied = CopyData(in.get(), out.get(), budget);
      if (copied == Copy::OverLimit) break;
      if (copied == Copy::Failed) fail("cannot extract " + name);
    }
    if (Archive().archive_write_finish_entry(out.get()) < ARCHIVE_WARN) fail("cannot finish " + name);
  }
  if (Archive().archive_write_close(out.get()) < ARCHIVE_WARN) fail("cannot close the extracted files");
  if (!budget.passed.empty()) {
    RemoveCreated();
    m_bStoppedAtLimit = true;
    m_strError = budget.passed;
    return 1;
  }
  m_created.clear();
  return result;
}

}  // namespace unzip
