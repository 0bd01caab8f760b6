/*
 * Builds a zip archive in a fixed 1 << 20 byte buffer using libarchive's zip writer, then trims
 * the buffer to the bytes written. After that, it patches the central-directory mode of each
 * CharDevice entry. Entries are written in order, header and then data, and the first failure
 * stops the loop and makes BuildZip return an empty vector. SetCentralMode runs only on the
 * finished archive, because the central directory is written at close.
 */
#include "tests/unzip/zip_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace testzip {
namespace {

// Rewrites the unix mode (high half of the external attributes) of the central
// directory record named `path`.
void SetCentralMode(std::vector<uint8_t>& zip, const std::string& path, unsigned mode) {
  // A central-directory record has a 46-byte fixed header with the name right after it, and the
  // name length is little-endian at offsets 28–29.
  for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
    if (zip[i] != 'P' || zip[i + 1] != 'K' || zip[i + 2] != 1 || zip[i + 3] != 2) continue;
    const std::size_t nameLength = zip[i + 28] | (zip[i + 29] << 8);
    if (i + 46 + nameLength > zip.size()) continue;
    // Every record with a matching name is patched, so duplicate paths all get the mode.
    if (std::string(zip.begin() + i + 46, zip.begin() + i + 46 + nameLength) != path) continue;
    // The unix mode goes in the upper 16 bits of the external attributes, at offsets 40–41.
    zip[i + 5] = 3;  // made by: unix
    zip[i + 40] = static_cast<uint8_t>(mode);
    zip[i + 41] = static_cast<uint8_t>(mode >> 8);
  }
}

}  // namespace

std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries) {
  std::vector<uint8_t> buffer(1 << 20);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  bool ok = archive_write_open_memory(a, buffer.data(), buffer.size(), &used) == ARCHIVE_OK;
  for (const ZipEntry& e : entries) {
    if (!ok) break;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    switch (e.kind) {
      case ZipEntry::Kind::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        break;
      case ZipEntry::Kind::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case ZipEntry::Kind::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink(entry, e.target.c_str());
        break;
      case ZipEntry::Kind::CharDevice:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, 0);
        break;
    }
    ok = archive_write_header(a, entry) == ARCHIVE_OK;
    if (ok && !e.data.empty())
      ok = archive_write_data(a, e.data.data(), e.data.size()) ==
           static_cast<la_ssize_t>(e.data.size());
    archive_entry_free(entry);
  }
  // Close is evaluated before ok, so the writer is always closed even after an earlier failure.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  if (!ok) return {};
  // used is the byte count the memory writer reports.
  buffer.resize(used);
  for (const ZipEntry& e : entries) {
    if (e.kind == ZipEntry::Kind::CharDevice) SetCentralMode(buffer, e.path, S_IFCHR | 0644);
  }
  return buffer;
}

}  // namespace testzip
