/*
 * Parses and writes the records of the thumbnail cache file over any ByteSource, where FileSource
 * reads a descriptor with pread and MemorySource reads a byte array. CacheRecordReader keeps one
 * position and a window of buffered bytes. NextHeader finds the next "<" and its three fields, and
 * then SkipData or ReadData moves past the data and checks the ">" mark. ReadCacheIndex walks all
 * records to index their file spans, FindCacheRecord scans from the start for one name and stamp,
 * and ReadCacheRecordAt rechecks a single indexed span before reading it.
 */
#include "browser/thumbcache/cache_records.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "browser/thumbcache/thumbnail_index.h"

namespace browser {

namespace {

// Lengths beyond this lie past the end of any real file: the record counts as cut off.
constexpr long long kLengthLimit = 1LL << 60;
constexpr std::size_t kDataChunk = 1 << 16;  // thumbnails are a few kilobytes
// 16 MiB (1 << 24 bytes); ReadData calls any longer record corrupt.
constexpr std::uint64_t kMaxRecordData = 1 << 24;

// atoi()'s reading of the length text: blanks, a sign, digits up to the first other
// byte; but saturating where atoi would overflow.
long long ParseLength(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Once value reaches a tenth of the limit it stays pinned at kLengthLimit, so
    // "99999999999999999999" gives 2^60 instead of wrapping, and "  -12x" gives -12.
    value = value >= kLengthLimit / 10 ? kLengthLimit : value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

long long FileSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    // A read cut short by a signal is retried; other errors and the end of the file go back to the
    // caller as -1 or 0.
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

std::uint64_t FileSource::Size() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

long long MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
  // Offsets at or past the end read nothing, which NextByte takes as the end.
  if (offset >= size_) return 0;
  const std::size_t n = std::min<std::uint64_t>(size, size_ - offset);
  std::copy_n(data_ + offset, n, buffer);
  return static_cast<long long>(n);
}

// The buffer is clamped to 64..65536 bytes and starts empty, so the first NextByte reads at start.
CacheRecordReader::CacheRecordReader(ByteSource& source, std::uint64_t start, std::size_t bufferSize)
    : source_(source), pos_(start), buffer_(std::clamp<std::size_t>(bufferSize, 64, kDataChunk)) {}

int CacheRecordReader::NextByte() {
  // Refills whenever pos_ lies outside the buffered window on either side, so setting pos_
  // anywhere (SkipData, ReadData) just causes a fresh read at the new spot.
  if (pos_ < bufferStart_ || pos_ >= bufferStart_ + bufferFill_) {
    bufferStart_ = pos_;
    const long long got = source_.ReadAt(pos_, buffer_.data(), buffer_.size());
    bufferFill_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (bufferFill_ == 0) return -1;
  }
  return buffer_[pos_++ - bufferStart_];
}

bool CacheRecordReader::SkipToRecordStart() {
  for (;;) {
    if (pos_ >= bufferStart_ && pos_ < bufferStart_ + bufferFill_) {
      const std::uint8_t* from = buffer_.data() + (pos_ - bufferStart_);
      const std::uint8_t* end = buffer_.data() + bufferFill_;
      const void* mark = std::memchr(from, '<', static_cast<std::size_t>(end - from));
      if (mark != nullptr) {
        pos_ += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(mark) - from) + 1;
        return true;
      }
      // With no "<" left in the window, pos_ moves to its end, so the next NextByte refills from
      // there.
      pos_ += static_cast<std::uint64_t>(end - from);
      // A long stretch between records (a sparse file of zeros): fewer, larger reads.
      if (buffer_.size() < kDataChunk) buffer_.resize(std::min(buffer_.size() * 4, kDataChunk));
    }
    if (NextByte() < 0) return false;
    --pos_;  // the byte is now in the buffer; look at it there
  }
}

CacheStep CacheRecordReader::ReadField(std::string& field, std::size_t limit) {
  field.clear();
  for (;;) {
    const int c = NextByte();
    if (c < 0) return CacheStep::kEnd;
    // The ":" ends the field and is consumed; a field may hold exactly limit bytes, so 255 name
    // bytes pass and a 256th makes the record corrupt.
    if (c == ':') return CacheStep::kRecord;
    // No writer makes a field this long: the record is corrupt, whatever follows.
    if (field.size() == limit) return CacheStep::kCorrupt;
    field.push_back(static_cast<char>(c));
  }
}

CacheStep CacheRecordReader::NextHeader(CacheRecordHeader& header) {
  if (!SkipToRecordStart()) return CacheStep::kEnd;
  // SkipToRecordStart leaves pos_ just past the "<", so the record starts one byte earlier.
  header.start = pos_ - 1;
  std::string lengthText;
  CacheStep step = ReadField(header.name, kMaxNameField);
  if (step == CacheStep::kRecord) step = ReadField(header.stamp, kMaxStampField);
  if (step == CacheStep::kRecord) step = ReadField(lengthText, kMaxLengthField);
  if (step != CacheStep::kRecord) return step;
  header.length = ParseLength(lengthText);
  header.data = pos_;
  // A negative length would step backwards and could revisit the same record forever.
  return header.length < 0 ? CacheStep::kCorrupt : CacheStep::kRecord;
}

CacheStep CacheRecordReader::SkipData(const CacheRecordHeader& header) {
  // A saturated length (2^60) puts pos_ beyond any file, so NextByte reads nothing and the record
  // ends as kEnd.
  pos_ = header.data + static_cast<std::uint64_t>(header.length);
  const int mark = NextByte();
  if (mark < 0) return CacheStep::kEnd;
  return mark == '>' ? CacheStep::kRecord : CacheStep::kCorrupt;
}

CacheStep CacheRecordReader::ReadData(const CacheRecordHeader& header, std::vector<std::uint8_t>& data) {
  data.clear();
  pos_ = header.data;
  auto remaining = static_cast<std::uint64_t>(header.length);
  // Data that reaches past the end is a record cut off: nothing is allocated for it.
  const std::uint64_t size = source_.Size();
  // Compares remaining with the room left instead of adding it to header.data, so no sum can
  // overflow.
  if (header.data > size || remaining > size - header.data) return CacheStep::kEnd;
  // A 128 x 96 thumbnail is never near this size; a (sparse) giant record is not read.
  if (remaining > kMaxRecordData) return CacheStep::kCorrupt;
  data.reserve(remaining);
  while (remaining > 0) {
    // Bytes already in the window are copied first; the rest is read straight into data in chunks
    // of up to 64 KiB, bypassing the buffer. E.g. with data at 40, length 3000 and a window over
    // 0..1024, 984 bytes come from the window, then one read of 2016.
    if (pos_ >= bufferStart_ && pos_ < bufferStart_ + bufferFill_) {
      const std::size_t offset = pos_ - bufferStart_;
      const std::size_t take = std::min<std::uint64_t>(remaining, bufferFill_ - offset);
      data.insert(data.end(), buffer_.begin() + offset, buffer_.begin() + offset + take);
      pos_ += take;
      remaining -= take;
      continue;
    }
    const std::size_t chunk = std::min<std::uint64_t>(remaining, kDataChunk);
    const std::size_t old = data.size();
    data.resize(old + chunk);
    const long long got = source_.ReadAt(pos_, data.data() + old, chunk);
    if (got <= 0) {
      data.clear();
      return CacheStep::kEnd;
    }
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
  // E.g. name "a.jpg", stamp "s" and 3 JPEG bytes give "<a.jpg:s:3:", the bytes and ">", 15 bytes
  // in all.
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
  // Stops at the first kEnd or kCorrupt, so records after a damaged one are never indexed.
  while (added < kMaxIndexEntries && reader.NextHeader(header) == CacheStep::kRecord &&
         reader.SkipData(header) == CacheStep::kRecord) {
    // Position() is just past the ">", so the span covers "<" through ">": a record at 100 with
    // data at 111 and length 3 gives size 15.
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
    // Only the first match is tried: when its data is cut off or corrupt, the search ends false
    // without looking further.
    if (header.name == name && header.stamp == stamp) return reader.ReadData(header, data) == CacheStep::kRecord;
    if (reader.SkipData(header) != CacheStep::kRecord) return false;
  }
  return false;
}

bool ReadCacheRecordAt(ByteSource& source, const CacheRecordRef& ref, std::string_view name,
                       std::string_view stamp, std::vector<std::uint8_t>& data) {
  data.clear();
  // The buffer is sized to the record (64 to 65536 bytes), so a record of up to 64 KiB is fetched
  // in one read.
  CacheRecordReader reader(source, ref.start, static_cast<std::size_t>(std::min<std::uint64_t>(ref.size, kDataChunk)));
  CacheRecordHeader header;
  // The file may have been emptied and refilled by another instance since it was indexed.
  if (reader.NextHeader(header) != CacheStep::kRecord || header.start != ref.start || header.name != name ||
      header.stamp != stamp ||
      header.data + static_cast<std::uint64_t>(header.length) + 1 != ref.start + ref.size) {
    // The header must begin exactly at ref.start, since a different byte there would let
    // SkipToRecordStart land on a later record, and its ">" must be the span's last byte: start
    // 100 and size 15 need data 111 plus length 3 plus 1 to equal 115.
    return false;
  }
  return reader.ReadData(header, data) == CacheStep::kRecord;
}

}  // namespace browser
