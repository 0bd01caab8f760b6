// The record format of "pv.tn", read from hand-made bytes.
#include "browser/thumbcache/cache_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/thumbcache/thumbnail_index.h"

namespace browser {
namespace {

// Copies the string's bytes one for one, so plain text can stand for record data and for expected
// data.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Formats one record and returns it as a string, so tests can build files by concatenation and
// compare whole records as text.
std::string Record(const std::string& name, const std::string& stamp, const std::string& data) {
  const auto r = FormatCacheRecord(name, stamp, Bytes(data));
  return {r.begin(), r.end()};
}

// A record is "<name:stamp:length:data>" with the data's byte count in decimal, so "xyz" gives 3;
// an empty stamp and empty data still keep all three separators, as "<b.png::0:>" shows.
TEST(CacheRecords, WriterFormat) {
  EXPECT_EQ(Record("a.jpg", "January05,2007,14,03,59", "xyz"), "<a.jpg:January05,2007,14,03,59:3:xyz>");
  EXPECT_EQ(Record("b.png", "", ""), "<b.png::0:>");
}

// Reads the index of the bytes and lists "name|stamp" per entry.
std::vector<std::string> IndexOf(const std::string& file, ThumbnailIndex* keep = nullptr) {
  ThumbnailIndex local;
  // Uses the caller's index when one is given, so it can be queried afterwards, as
  // IndexCountsAndRefs does.
  ThumbnailIndex& index = keep ? *keep : local;
  MemorySource source(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  const std::size_t added = ReadCacheIndex(source, index);
  // Each record taken adds one entry, duplicates included, so the returned count must equal the
  // index size.
  EXPECT_EQ(added, index.Entries());
  std::vector<std::string> out;
  // Reconstruct the order by re-reading: the index itself is unordered.
  CacheRecordReader reader(source);
  CacheRecordHeader h;
  // Bounded by added, so the listing never holds more records than ReadCacheIndex reported taking.
  for (std::size_t i = 0; i < added && reader.NextHeader(h) == CacheStep::kRecord; ++i) {
    reader.SkipData(h);
    out.push_back(h.name + "|" + h.stamp);
  }
  return out;
}

TEST(CacheRecords, IndexReading) {
  const std::string a = Record("a.jpg", "s1", "AAAA");
  // b's data holds "<", ":" and ">", so the cases show that data is taken by its length and not by
  // searching for marks.
  const std::string b = Record("b.jpg", "s2", "BB<:>B");
  const std::string c = Record("c.jpg", "s3", "C");
  // Each case lists the expected entries in file order. In "length read as atoi reads it", " +3x"
  // is read as 3, so "AAA" is the data; in the next case an empty length is 0 and the data is
  // empty.
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> entries;
  } cases[] = {
      {"empty file", "", {}},
      {"three records", a + b + c, {"a.jpg|s1", "b.jpg|s2", "c.jpg|s3"}},
      {"junk between records is skipped", "xx" + a + "\n\r" + b + "zz", {"a.jpg|s1", "b.jpg|s2"}},
      // The length says 5 but 6 bytes follow: the byte after the data is not ">".
      {"wrong length ends the index", a + "<b.jpg:s2:5:BB<:>B>" + c, {"a.jpg|s1"}},
      {"cut off in the data", a + b.substr(0, b.size() - 3), {"a.jpg|s1"}},
      {"cut off before the end mark", a + b.substr(0, b.size() - 1), {"a.jpg|s1"}},
      {"cut off in the header", a + "<b.jpg:s2", {"a.jpg|s1"}},
      // A negative length would step back onto the same "<" for ever.
      {"negative length", "><a:b:-9:" + a, {}},
      {"length read as atoi reads it", "<a.jpg:s: +3x:AAA>" + c, {"a.jpg|s", "c.jpg|s3"}},
      {"non-numeric length is 0", "<a.jpg:s::>" + c, {"a.jpg|s", "c.jpg|s3"}},
      {"length beyond any file", a + "<b:s:99999999999999999999999:x>", {"a.jpg|s1"}},
      {"duplicates are separate entries", a + a, {"a.jpg|s1", "a.jpg|s1"}},
      // Fields longer than any writer makes end the index as a corrupt record does.
      {"name of NAME_MAX bytes", Record(std::string(255, 'n'), "s", "x") + c,
       {std::string(255, 'n') + "|s", "c.jpg|s3"}},
      {"name beyond NAME_MAX", a + Record(std::string(256, 'n'), "s", "x") + c, {"a.jpg|s1"}},
      {"stamp of 64 bytes", Record("b", std::string(64, 's'), "x"), {"b|" + std::string(64, 's')}},
      {"stamp beyond 64 bytes", a + Record("b", std::string(65, 's'), "x") + c, {"a.jpg|s1"}},
      {"length text beyond 32 bytes", a + "<b:s:" + std::string(33, '0') + ":>" + c, {"a.jpg|s1"}},
  };
  // what is streamed on failure so that the failing case is named.
  for (const auto& c2 : cases) EXPECT_EQ(IndexOf(c2.file), c2.entries) << c2.what;
}

// The leading "#" is junk, so the first record starts at offset 1. A ref holds the start and the
// size of the whole record, marks included, and the third record, a copy of the first, starts at 1
// + a.size() + b.size().
TEST(CacheRecords, IndexCountsAndRefs) {
  const std::string a = Record("a.jpg", "s1", "AAAA");
  const std::string b = Record("b.jpg", "s2", "BBB");
  const std::string file = "#" + a + b + a;
  ThumbnailIndex index;
  IndexOf(file, &index);
  EXPECT_EQ(index.Entries(), 3u);
  // Entries are keyed by name and stamp together: the same name with stamp s2 counts none.
  EXPECT_EQ(index.Count("a.jpg", "s1"), 2u);
  EXPECT_EQ(index.Count("a.jpg", "s2"), 0u);
  const auto refs = index.Find("a.jpg", "s1");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].start, 1u);
  EXPECT_EQ(refs[0].size, a.size());
  EXPECT_EQ(refs[1].start, 1 + a.size() + b.size());

  MemorySource source(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  std::vector<std::uint8_t> data;
  // Reads the data of the record the ref points at; a record whose name or stamp differs from the
  // ones given is not read, as the next check shows.
  ASSERT_TRUE(ReadCacheRecordAt(source, refs[1], "a.jpg", "s1", data));
  EXPECT_EQ(data, Bytes("AAAA"));
  // A ref that no longer fits what the file holds reads nothing.
  EXPECT_FALSE(ReadCacheRecordAt(source, refs[0], "b.jpg", "s2", data));
  // A size one byte too long, a start one byte late and a start past the end of the file each make
  // the read fail.
  EXPECT_FALSE(ReadCacheRecordAt(source, {refs[0].start, refs[0].size + 1}, "a.jpg", "s1", data));
  EXPECT_FALSE(ReadCacheRecordAt(source, {refs[0].start + 1, refs[0].size}, "a.jpg", "s1", data));
  EXPECT_FALSE(ReadCacheRecordAt(source, {file.size() + 10, 20}, "a.jpg", "s1", data));
}

// FindCacheRecord scans from the start and returns the data of the first record matching both name
// and stamp. In "corrupt record before it", the length 2 leaves "AA" as data, and the next byte
// "A" is not ">", so the scan ends before b.
TEST(CacheRecords, SequentialFind) {
  const std::string a = Record("a.jpg", "s1", "AAAA");
  const std::string b = Record("b.jpg", "s2", "BBB");
  const struct {
    const char* what;
    std::string file;
    bool found;
    std::string data;
  } cases[] = {
      {"second record", a + b, true, "BBB"},
      {"first of two with that key", b + Record("b.jpg", "s2", "later"), true, "BBB"},
      {"other stamp only", Record("b.jpg", "old", "x"), false, ""},
      {"corrupt record before it", "<a.jpg:s1:2:AAAA>" + b, false, ""},
      {"record cut off", a + b.substr(0, b.size() - 1), false, ""},
      {"bad end mark after it", a + b.substr(0, b.size() - 1) + "!", false, ""},
  };
  for (const auto& c : cases) {
    MemorySource source(reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size());
    std::vector<std::uint8_t> data;
    EXPECT_EQ(FindCacheRecord(source, "b.jpg", "s2", data), c.found) << c.what;
    // data is only checked on success; on failure the tests make no claim about it.
    if (c.found) {
      EXPECT_EQ(data, Bytes(c.data)) << c.what;
    }
  }
}

TEST(CacheRecords, IndexHoldsAtMost50000Entries) {
  std::string file;
  // Writes one record more than kMaxIndexEntries, each the 8 bytes "<a:s:0:>", so that the cap and
  // not the file's end stops reading.
  for (std::size_t i = 0; i <= kMaxIndexEntries; ++i) file += "<a:s:0:>";
  MemorySource source(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  ThumbnailIndex index;
  EXPECT_EQ(ReadCacheIndex(source, index), 50000u);
  EXPECT_EQ(index.Count("a", "s"), 50000u);
}

// The header reads fine, but data whose claimed length runs past the file ends with kEnd and
// leaves the vector with no capacity, so no buffer of the claimed size is reserved before the
// bytes are known to exist.
TEST(CacheRecords, DataBeyondTheEndIsNeverAllocated) {
  const struct {
    const char* what;
    std::string file;
    CacheStep step;
  } cases[] = {
      {"length past the end", "<a:s:1000000:xx>", CacheStep::kEnd},
      {"length near the limit", "<a:s:99999999999999999999:x>", CacheStep::kEnd},
  };
  for (const auto& c : cases) {
    MemorySource source(reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size());
    CacheRecordReader reader(source);
    CacheRecordHeader h;
    ASSERT_EQ(reader.NextHeader(h), CacheStep::kRecord) << c.what;
    std::vector<std::uint8_t> data;
    EXPECT_EQ(reader.ReadData(h, data), c.step) << c.what;
    EXPECT_EQ(data.capacity(), 0u) << c.what;
  }
}

TEST(CacheRecords, LargeDataCrossesTheReadBuffer) {
  // 300000 bytes sit behind a small first record; FindCacheRecord must return all of them.
  const std::string big(300000, 'q');
  const std::string file = Record("a.jpg", "s", "x") + Record("big.jpg", "s", big);
  MemorySource source(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(FindCacheRecord(source, "big.jpg", "s", data));
  EXPECT_EQ(data.size(), big.size());
}

}  // namespace
}  // namespace browser
