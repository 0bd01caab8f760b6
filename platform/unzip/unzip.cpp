#include "platform/unzip/unzip.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <memory>

namespace unzip {
namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using DiskWriter = std::unique_ptr<archive, decltype(&archive_write_free)>;

// libarchive's own guards on top of the entry checks below. Absolute paths are refused
// by IsSafeEntryPath on the entry's own name: the name handed to libarchive is prefixed
// with the (absolute) destination, so ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS cannot be
// set without changing the process's working directory.
constexpr int kDiskFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                           ARCHIVE_EXTRACT_SECURE_NODOTDOT;

bool CopyData(archive* in, archive* out) {
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    if (r < ARCHIVE_WARN) return false;
    if (archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN) return false;
  }
}

std::string ErrorText(archive* a) {
  const char* why = archive_error_string(a);
  return why ? why : "unknown error";
}

const char* EntryPath(archive_entry* entry) {
  const char* path = archive_entry_pathname(entry);
  return path ? path : archive_entry_pathname_utf8(entry);
}

// Only plain files and folders are extracted; links and special files could point or
// write outside the folder.
bool IsPlainEntry(archive_entry* entry) {
  if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) return false;
  const auto type = archive_entry_filetype(entry);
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

int CUnZipDLL::UnZipToFolder(const std::string& zipFile, const std::string& folder) {
  m_strError.clear();
  // The real path of the destination: libarchive's symlink guard then has no link to
  // object to in the folder's own path (a home folder reached through a link, say).
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(base, ec)) {
    m_strError = "not a folder: " + folder;
    return 1;
  }

  ReadArchive in(archive_read_new(), &archive_read_free);
  DiskWriter out(archive_write_disk_new(), &archive_write_free);
  if (!in || !out) {
    m_strError = "out of memory";
    return 1;
  }
  archive_read_support_format_zip(in.get());
  archive_write_disk_set_options(out.get(), kDiskFlags);
  if (archive_read_open_filename(in.get(), zipFile.c_str(), 64 * 1024) != ARCHIVE_OK) {
    m_strError = "cannot open " + zipFile + ": " + ErrorText(in.get());
    return 1;
  }

  int result = 0;
  auto fail = [&](const std::string& what) {
    if (m_strError.empty()) m_strError = what;
    result = 1;
  };
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(in.get(), &entry);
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
    const std::string target = (base / name).string();
    archive_entry_set_pathname(entry, target.c_str());
    if (archive_write_header(out.get(), entry) < ARCHIVE_WARN) {
      fail("cannot write " + name + ": " + ErrorText(out.get()));
      continue;
    }
    if (archive_entry_size(entry) > 0 && !CopyData(in.get(), out.get()))
      fail("cannot extract " + name);
    if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN) fail("cannot finish " + name);
  }
  if (archive_write_close(out.get()) < ARCHIVE_WARN) fail("cannot close the extracted files");
  return result;
}

}  // namespace unzip
