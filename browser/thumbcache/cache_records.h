// The record format of the thumbnail cache file "pv.tn": a plain sequence of
//   "<" name ":" stamp ":" length ":" <length bytes of JPEG> ">"
// with no header and no padding; bytes between records that are not "<" are skipped.
// The length is read as atoi() reads it. Readers pull bytes from a ByteSource so the
// same code runs over files and over memory (tests, fuzzing). The file may come from
// anyone: a field longer than any writer produces (kMaxNameField, kMaxStampField,
// kMaxLengthField) makes its record corrupt, and record data is only allocated once the
// source is known to hold all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

class ThumbnailIndex;

// Longest fields a record may have. Names come from a folder listing (NAME_MAX); the
// stamp is a formatted date (about 25 bytes); the length is a decimal number.
inline constexpr std::size_t kMaxNameField = 255;
inline constexpr std::size_t kMaxStampField = 64;
inline constexpr std::size_t kMaxLengthField = 32;

// At most this many records are read into an index (a folder's cache rarely holds more
// than a few thousand; a hostile file of tiny records must not fill the memory).
inline constexpr std::size_t kMaxIndexEntries = 50000;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes at offset; the count read, 0 at the end, -1 on an error.
  virtual long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) = 0;
  // The number of bytes the source holds now (0 when unknown).
  virtual std::uint64_t Size() = 0;
};

// Reads an open file descriptor with pread (not owned).
class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override;
  std::uint64_t Size() override;

 private:
  int fd_;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  long long ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override;
  std::uint64_t Size() override { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Where one record lies in the file: from its "<" through its ">".
struct CacheRecordRef {
  std::uint64_t start = 0;
  std::uint64_t size = 0;
};

struct CacheRecordHeader {
  std::string name;
  std::string stamp;
  long long length = 0;      // as atoi() reads the length text; saturates instead of overflowing
  std::uint64_t start = 0;   // offset of the "<"
  std::uint64_t data = 0;    // offset of the first data byte
};

enum class CacheStep {
  kRecord,   // a header was read, or a record's data and its ">" end mark
  kEnd,      // end of the data (a record cut off by the end counts as the end)
  kCorrupt,  // the byte after the data is not ">", the length is negative, or a field is too long
};

class CacheRecordReader {
 public:
  // bufferSize: bytes fetched per read; a whole record's size makes a record one read.
  explicit CacheRecordReader(ByteSource& source, std::uint64_t start = 0, std::size_t bufferSize = 1024);

  // Skips to the next "<" and reads name, stamp and length.
  CacheStep NextHeader(CacheRecordHeader& header);
  // Steps over the data of the header just read (without reading it) and checks the end mark.
  CacheStep SkipData(const CacheRecordHeader& header);
  // Reads the data of the header just read and checks the end mark. Data longer than
  // the source still holds is a record cut off (kEnd); more than 16 MB is corrupt.
  CacheStep ReadData(const CacheRecordHeader& header, std::vector<std::uint8_t>& data);

  std::uint64_t Position() const { return pos_; }

 private:
  int NextByte();  // -1 at the end
  bool SkipToRecordStart();  // past the next "<"; false at the end
  // Up to ":", at most limit bytes before it.
  CacheStep ReadField(std::string& field, std::size_t limit);

  ByteSource& source_;
  std::uint64_t pos_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferFill_ = 0;
};

// The bytes of one record, written in one piece by the cache writer.
std::vector<std::uint8_t> FormatCacheRecord(std::string_view name, std::string_view stamp,
                                            const std::vector<std::uint8_t>& jpeg);

// Reads the index: every complete record up to the first corrupt one, in file order,
// at most kMaxIndexEntries. Returns the number of entries added.
std::size_t ReadCacheIndex(ByteSource& source, ThumbnailIndex& index);

// Scans from the start for the first record with this name and stamp and returns its
// data; false when none is found before the end or a corrupt record.
bool FindCacheRecord(ByteSource& source, std::string_view name, std::string_view stamp,
                     std::vector<std::uint8_t>& data);

// Reads the record at ref (one read) and returns its data when it still is a complete
// record with this name and stamp.
bool ReadCacheRecordAt(ByteSource& source, const CacheRecordRef& ref, std::string_view name,
                       std::string_view stamp, std::vector<std::uint8_t>& data);

}  // namespace browser
