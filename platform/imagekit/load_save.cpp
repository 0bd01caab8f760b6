// Format dispatch and whole-file I/O.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/photo_codecs_pvt.h"

namespace imagekit {
namespace {

// Compares exactly four bytes at d, so the caller must already have checked that they lie inside
// the data.
bool Brand(const uint8_t* d, const char* brand) { return std::memcmp(d, brand, 4) == 0; }

// An ISO base media file ("ftyp" box first): HEIF, AVIF or Canon's CR3, by its brands.
int DetectFtyp(const uint8_t* d, std::size_t n) {
  // Sixteen bytes cover the box size, the "ftyp" type, the major brand at 8 and the minor version
  // at 12.
  if (n < 16 || std::memcmp(d + 4, "ftyp", 4) != 0) return kFormatNone;
  if (Brand(d + 8, "crx ")) return kFormatRaw;
  // The box size is big-endian in the first four bytes; the scan end is clamped to at least 16 and
  // at most n, so a bogus size cannot read past the data.
  const std::size_t boxSize = (std::size_t{d[0]} << 24) | (std::size_t{d[1]} << 16) | (std::size_t{d[2]} << 8) | d[3];
  const std::size_t end = std::min(n, std::max<std::size_t>(16, boxSize));
  bool avif = false, heif = false;
  // The step skips the minor version after the major brand: with a 24-byte box the brands read are
  // at 8, 16 and 20, and then 24 + 4 > 24 ends the loop.
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {  // major brand, then compatible ones
    const uint8_t* b = d + at;
    if (Brand(b, "avif") || Brand(b, "avis")) avif = true;
    if (Brand(b, "heic") || Brand(b, "heix") || Brand(b, "heim") || Brand(b, "heis") || Brand(b, "hevc") ||
        Brand(b, "hevx") || Brand(b, "mif1") || Brand(b, "msf1"))
      heif = true;
  }
  // AVIF wins whenever an AVIF brand appears, unless the major brand is heic or heix; a file with
  // major brand mif1 that lists avif is AVIF.
  if (avif && !(Brand(d + 8, "heic") || Brand(d + 8, "heix"))) return kFormatAvif;
  return heif ? kFormatHeif : kFormatNone;
}

}  // namespace

bool IsWritableFormat(int format) {
  return format == kFormatBmp || format == kFormatJpeg || format == kFormatPng || format == kFormatTiff;
}

bool IsReadOnlyPhotoFormat(int format) {
  return format == kFormatHeif || format == kFormatAvif || format == kFormatWebp || format == kFormatRaw;
}

// A recognised signature overrides the asked format, so a misnamed file still decodes; only when
// nothing is recognised is the caller's format used.
int ResolveFormat(int asked, const uint8_t* data, std::size_t size) {
  const int found = DetectFormat(data, size);
  if (found == kFormatNone) return asked;
  // CR2, NEF, ARW, PEF and DNG are TIFF files; the name says they are camera RAW.
  if (found == kFormatTiff && asked == kFormatRaw) return kFormatRaw;
  return found;
}

// Signatures are tried in a fixed order and the first match wins; the JPEG check needs the third
// byte to be 0xFF, the marker after SOI.
int DetectFormat(const uint8_t* d, std::size_t n) {
  if (d == nullptr) return kFormatNone;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return kFormatJpeg;
  if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return kFormatPng;
  if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return kFormatGif;
  // TIFF-based RAW files stop here as TIFF; ResolveFormat reports them as RAW when the caller
  // asked for RAW.
  if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0)) return kFormatTiff;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return kFormatBmp;
  if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) return kFormatWebp;
  if (const int iso = DetectFtyp(d, n); iso != kFormatNone) return iso;
  // Olympus ORF, Panasonic RW2 and Fujifilm RAF have signatures of their own.
  if (n >= 4 && (std::memcmp(d, "IIRO", 4) == 0 || std::memcmp(d, "IIRS", 4) == 0 ||
                 std::memcmp(d, "MMOR", 4) == 0 || std::memcmp(d, "IIU\0", 4) == 0))
    return kFormatRaw;
  if (n >= 15 && std::memcmp(d, "FUJIFILMCCD-RAW", 15) == 0) return kFormatRaw;
  return kFormatNone;
}

namespace {

// Maps a resolved format to its decoder; any value without a case fails with a message naming the
// number.
bool DecodeAs(int format, const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  switch (format) {
    case kFormatBmp: return codec::DecodeBmp(data, size, image, error);
    case kFormatGif: return codec::DecodeGif(data, size, image, error);
    // A JPEG comes upright, as every viewer shows it: the camera's recorded turn is
    // applied as it is decoded.
    case kFormatJpeg: return codec::DecodeJpegUpright(data, size, ReadJpegOrientation(data, size), image, error);
    case kFormatPng: return codec::DecodePng(data, size, image, error);
    case kFormatTiff: return codec::DecodeTiff(data, size, image, error);
    case kFormatHeif:
    case kFormatAvif: return codec::DecodeHeif(data, size, image, error);
    case kFormatWebp: return codec::DecodeWebp(data, size, image, error);
    case kFormatRaw: return codec::DecodeRaw(data, size, image, error);
    default: error = "unsupported image format " + std::to_string(format); return false;
  }
}

}  // namespace

// Decodes into a separate image and moves it in only on success, so a failed decode leaves this
// image destroyed with lastError_ set rather than half-filled.
bool CImage::Decode(const uint8_t* data, std::size_t size, int format) {
  Destroy();
  exif_ = ExifInfo{};
  if (data == nullptr || size == 0) {
    lastError_ = "empty file";
    return false;
  }
  const int effective = ResolveFormat(format, data, size);
  std::string error;
  CImage decoded;
  if (!DecodeAs(effective, data, size, decoded, error)) {
    lastError_ = error.empty() ? "cannot decode image" : error;
    return false;
  }
  decoded.type_ = effective;
  // Only JPEG and the read-only photo formats have their EXIF record read from the file data.
  if (effective == kFormatJpeg || IsReadOnlyPhotoFormat(effective)) {
    ReadExifFromMemoryAs(data, size, effective, decoded.exif_);
  }
  // The move below would otherwise bring in the decoded image's quality, so the setting is saved
  // and restored across a load.
  const int quality = jpegQuality_;
  *this = std::move(decoded);
  jpegQuality_ = quality;
  lastError_.clear();
  return true;
}

bool CImage::Load(const std::string& path, int format) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, &error)) {
    Destroy();
    lastError_ = error;
    return false;
  }
  return Decode(bytes.data(), bytes.size(), format);
}

// Only the JPEG encoder receives the sections to carry; other formats ignore them.
bool CImage::Encode(int format, std::vector<uint8_t>& out, const std::vector<JpegSection>* sections) const {
  out.clear();
  if (!IsValid()) {
    lastError_ = "image has no pixels";
    return false;
  }
  std::string error;
  bool ok = false;
  switch (format) {
    case kFormatBmp: ok = codec::EncodeBmp(*this, out, error); break;
    case kFormatJpeg: ok = codec::EncodeJpeg(*this, sections, out, error); break;
    case kFormatPng: ok = codec::EncodePng(*this, out, error); break;
    case kFormatTiff: ok = codec::EncodeTiff(*this, out, error); break;
    default: error = "cannot write image format " + std::to_string(format); break;
  }
  if (!ok) lastError_ = error.empty() ? "cannot encode image" : error;
  return ok;
}

bool CImage::Save(const std::string& path, int format, const std::vector<JpegSection>* sections) const {
  std::vector<uint8_t> bytes;
  if (!Encode(format, bytes, sections)) return false;
  std::string error;
  if (!WriteFileAtomically(path, bytes.data(), bytes.size(), &error)) {
    lastError_ = error;
    return false;
  }
  return true;
}

// Opens name relative to dirFd read-only and returns a descriptor only for a regular file;
// anything else is closed and -1 returned with errno EISDIR, ENOTSUP or the failing call's error.
int OpenRegularFileAt(int dirFd, const char* name, int extraFlags) {
  // Non-blocking, so a pipe or device put in a photo's place cannot stall the open.
  int fd;
  do {
    fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  int refused = 0;
  if (::fstat(fd, &st) != 0) {
    refused = errno;
  } else if (!S_ISREG(st.st_mode)) {
    refused = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
  } else {
    const int status = ::fcntl(fd, F_GETFL);
    // Once the file is known to be regular the non-blocking flag is cleared, so later reads wait
    // for data as usual.
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) refused = errno;
  }
  if (refused != 0) {
    ::close(fd);
    // errno is set after close, which could otherwise overwrite the reason for the refusal.
    errno = refused;
    return -1;
  }
  return fd;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  const int fd = OpenRegularFileAt(AT_FDCWD, path.c_str());
  if (fd < 0) {
    if (error) *error = errno == EISDIR || errno == ENOTSUP ? "not a regular file" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  try {
    // The size comes from fstat; a size too large to allocate throws bad_alloc, reported as out of
    // memory instead of escaping.
    out.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    ::close(fd);
    return false;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  out.resize(done);  // a file that shrank while read is taken as it was read
  return true;
}

namespace {

// Creates a new file ".tdv-XXXXXX" (six random letters or digits) in `folder`, never
// through a link. The name is short whatever the target's, so a target of any length
// the system allows can be saved. Returns the descriptor, or -1 with errno set.
int CreateTemporaryIn(const std::filesystem::path& folder, std::string& tmp) {
  // 62 characters; sizeof also counts the terminating NUL, hence the minus one when drawing.
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".tdv-";
    for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof kChars - 1)];
    tmp = (folder / name).string();
    // O_EXCL makes the open fail with EEXIST on a name already taken, which draws a new name;
    // O_NOFOLLOW refuses a link there. Any other error returns at once.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

// Writes a temporary file in the target's folder and renames it over the target, so readers see
// the old file or the whole new one; a bare name uses the current directory.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmp;
  const int fd = CreateTemporaryIn(folder, tmp);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  // Keep the permissions of a file being replaced.
  struct stat old {};
  // The mask keeps the permission, setuid, setgid and sticky bits; without an existing file the
  // temporary keeps 0644 as reduced by the umask.
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  // The first failing step's errno says why the save failed.
  int failure = 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that returns zero has made no progress; it is reported as ENOSPC so the loop
      // cannot spin.
      failure = put < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  // The data is flushed before the rename, so the target name is not switched to data still held
  // only in memory.
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    if (error) *error = std::strerror(failure);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace imagekit
