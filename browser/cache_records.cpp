/*
 * Reads and writes thumbnail cache records of the form "<name:stamp:length:" followed by length
 * bytes and then ">". A CacheRecordReader walks a ByteSource (a file read by pread, or a memory
 * block) through one buffered window. NextHeader must come first and fills a header; then either
 * SkipData or ReadData moves past the data and checks the closing ">". ReadCacheIndex and
 * FindCacheRecord scan from offset 0. ReadCacheRecordAt jumps to an indexed record and checks that
 * it still matches before reading it.
 */
#include "browser/cache_records.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "browser/thumbnail_index.h"

namespace browser {

namespace {

// Lengths beyond this lie past the end of any real file: the record counts as cut off.
constexpr long long kLengthLimit = 1LL << 60;
// This also caps the reader's window, which is never smaller than 64 bytes.
constexpr std::size_t kDataChunk = 1 << 16;  // thumbnails are a few kilobytes

// atoi()'s reading of the length text: blanks, a sign, digits up to the first other
// byte; but saturating where atoi would overflow.
long long ParseLength(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // For example, "-5" parses to -5, which NextHeader then reports as corrupt.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Once the value reaches a tenth of the limit, it sticks at 2^60 however many digits follow.
    // SkipData then seeks past the end of the file and reports kEnd rather than overflowing.
    value = value >= kLengthLimit / 10 ? kLengthLimit : value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

long long FileSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    // An interrupted read is retried; any other error returns a negative count, which both callers
    // treat as the end of the data.
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

long long MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
  // An offset at or past the block's end reads 0 bytes, the same end signal a file gives.
  if (offset >= size_) return 0;
  const std::size_t n = std::min<std::uint64_t>(size, size_ - offset);
  std::copy_n(data_ + offset, n, buffer);
  return static_cast<long long>(n);
}

CacheRecordReader::CacheRecordReader(ByteSource& source, std::uint64_t start, std::size_t bufferSize)
    : source_(source), pos_(start), buffer_(std::clamp<std::size_t>(bufferSize, 64, kDataChunk)) {}

int CacheRecordReader::NextByte() {
  // The window is refilled from pos_ itself whenever pos_ lies outside it, so seeks both forward
  // and backward work.
  if (pos_ < bufferStart_ || pos_ >= bufferStart_ + bufferFill_) {
    bufferStart_ = pos_;
    const long long got = source_.ReadAt(pos_, buffer_.data(), buffer_.size());
    bufferFill_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (bufferFill_ == 0) return -1;
  }
  // Bytes come back as 0..255, which keeps -1 free to mean end of data.
  return buffer_[pos_++ - bufferStart_];
}

bool CacheRecordReader::ReadField(std::string& field) {
  field.clear();
  for (;;) {
    const int c = NextByte();
    if (c < 0) return false;
    // The colon ends the field and is consumed, not stored.
    if (c == ':') return true;
    field.push_back(static_cast<char>(c));
  }
}

CacheStep CacheRecordReader::NextHeader(CacheRecordHeader& header) {
  for (;;) {
    const int c = NextByte();
    if (c < 0) return CacheStep::kEnd;
    if (c == '<') break;
  }
  // Any bytes before the '<' were skipped; start is the offset of the '<' itself.
  header.start = pos_ - 1;
  std::string lengthText;
  // A header cut off by the end of the file counts as the end, not as corruption.
  if (!ReadField(header.name) || !ReadField(header.stamp) || !ReadField(lengthText)) return CacheStep::kEnd;
  header.length = ParseLength(lengthText);
  header.data = pos_;
  // A negative length would step backwards and could revisit the same record forever.
  return header.length < 0 ? CacheStep::kCorrupt : CacheStep::kRecord;
}

CacheStep CacheRecordReader::SkipData(const CacheRecordHeader& header) {
  // The data is not read. For example, data at 20 with length 5 makes the next byte read the one
  // at 25, which must be '>'.
  pos_ = header.data + static_cast<std::uint64_t>(header.length);
  const int mark = NextByte();
  if (mark < 0) return CacheStep::kEnd;
  return mark == '>' ? CacheStep::kRecord : CacheStep::kCorrupt;
}

CacheStep CacheRecordReader::ReadData(const CacheRecordHeader& header, std::vector<std::uint8_t>& data) {
  data.clear();
  pos_ = header.data;
  auto remaining = static_cast<std::uint64_t>(header.length);
  while (remaining > 0) {
    // Bytes already in the window, usually the first part of the data after NextHeader, are taken
    // from it before the source is read directly.
    if (pos_ >= bufferStart_ && pos_ < bufferStart_ + bufferFill_) {
      const std::size_t offset = pos_ - bufferStart_;
      const std::size_t take = std::min<std::uint64_t>(remaining, bufferFill_ - offset);
      data.insert(data.end(), buffer_.begin() + offset, buffer_.begin() + offset + take);
      pos_ += take;
      remaining -= take;
      continue;
    }
    // Grown chunk by chunk, so a bogus length never allocates more than the file holds.
    const std::size_t chunk = std::min<std::uint64_t>(remaining, kDataChunk);
    const std::size_t old = data.size();
    data.resize(old + chunk);
    const long long got = source_.ReadAt(pos_, data.data() + old, chunk);
    // A source shorter than the length claims yields no partial data: data is cleared and the
    // result is kEnd.
    if (got <= 0) {
      data.clear();
      return CacheStep::kEnd;
    }
    // A short read shrinks data back to what actually arrived.
    data.resize(old + static_cast<std::size_t>(got));
    pos_ += static_cast<std::uint64_t>(got);
    remaining -= static_cast<std::uint64_t>(got);
  }
  const int mark = NextByte();
  if (mark < 0) return CacheStep::kEnd;
  return mark == '>' ? CacheStep::kRecord : CacheStep::kCorrupt;
}

std::vector<std::uint8_t> FormatCacheRecord(std::string_view name, std::string_view stamp,
                                            const std::vector<std::uint8_t>& jpeg) {
  // For example, name "a.jpg", stamp "s" and 3 bytes give "<a.jpg:s:3:" (11 bytes) plus 3 plus
  // ">", 15 bytes in all.
  const std::string head = "<" + std::string(name) + ":" + std::string(stamp) + ":" +
                           std::to_string(jpeg.size()) + ":";
  std::vector<std::uint8_t> record;
  record.reserve(head.size() + jpeg.size() + 1);
  record.insert(record.end(), head.begin(), head.end());
  record.insert(record.end(), jpeg.begin(), jpeg.end());
  record.push_back('>');
  return record;
}

std::size_t ReadCacheIndex(ByteSource& source, ThumbnailIndex& index) {
  CacheRecordReader reader(source);
  CacheRecordHeader header;
  std::size_t added = 0;
  // The scan stops at the first record that is cut off or lacks its '>'. Each ref spans from the
  // '<' through the '>', since Position() is then just past the '>'.
  while (reader.NextHeader(header) == CacheStep::kRecord && reader.SkipData(header) == CacheStep::kRecord) {
    index.Add(header.name, header.stamp, {header.start, reader.Position() - header.start});
    ++added;
  }
  return added;
}

bool FindCacheRecord(ByteSource& source, std::string_view name, std::string_view stamp,
                     std::vector<std::uint8_t>& data) {
  CacheRecordReader reader(source);
  CacheRecordHeader header;
  data.clear();
  while (reader.NextHeader(header) == CacheStep::kRecord) {
    // The first record with both name and stamp equal is the one read; later duplicates are never
    // reached.
    if (header.name == name && header.stamp == stamp) return reader.ReadData(header, data) == CacheStep::kRecord;
    // A broken record ends the search, so records after it cannot be found.
    if (reader.SkipData(header) != CacheStep::kRecord) return false;
  }
  return false;
}

bool ReadCacheRecordAt(ByteSource& source, const CacheRecordRef& ref, std::string_view name,
                       std::string_view stamp, std::vector<std::uint8_t>& data) {
  data.clear();
  // The window is no larger than the record, so a small record costs one small read.
  CacheRecordReader reader(source, ref.start, static_cast<std::size_t>(std::min<std::uint64_t>(ref.size, kDataChunk)));
  CacheRecordHeader header;
  // The file may have been emptied and refilled by another instance since it was indexed.
  if (reader.NextHeader(header) != CacheStep::kRecord || header.start != ref.start || header.name != name ||
      header.stamp != stamp ||
      header.data + static_cast<std::uint64_t>(header.length) + 1 != ref.start + ref.size) {
    return false;
  }
  return reader.ReadData(header, data) == CacheStep::kRecord;
}

}  // namespace browser
