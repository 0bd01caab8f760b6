// A tiny PNG declaring a huge picture, made in the test, and a data-size limit that makes
// an attempt to hold such a picture in memory fail at once instead of succeeding slowly on
// a machine with room to spare.
#pragma once

#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace imagekit::kittest {

// A one-bit grey PNG of side x side pixels: the left half white, the right half black.
// Compressed row by row, so the test never holds the raw picture. side is a multiple of 16.
inline std::vector<uint8_t> MakeHalfWhitePng(int side) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    png.insert(png.end(), length, length + 4);
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start)));
    const uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    png.insert(png.end(), c, c + 4);
  };
  const uint32_t s = static_cast<uint32_t>(side);
  chunk("IHDR", {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s), uint8_t(s >> 24), uint8_t(s >> 16),
                 uint8_t(s >> 8), uint8_t(s), 1, 0, 0, 0, 0});
  std::vector<uint8_t> row(1 + static_cast<std::size_t>(side) / 8, 0x00);
  std::memset(row.data() + 1, 0xFF, static_cast<std::size_t>(side) / 16);
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<uint8_t> compressed;
  std::vector<uint8_t> out(1 << 16);
  for (int y = 0; y <= side; ++y) {
    const bool last = y == side;
    z.next_in = last ? nullptr : row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    int result = Z_OK;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.insert(compressed.end(), out.data(), out.data() + (out.size() - z.avail_out));
    } while (z.avail_out == 0 || (last && result != Z_STREAM_END));
  }
  deflateEnd(&z);
  chunk("IDAT", compressed);
  chunk("IEND", {});
  return png;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// While alive, the process may map at most `room` more bytes of data than it has now.
// Under AddressSanitizer (whose own reservations count) the limit is not set.
class DataLimit {
 public:
  explicit DataLimit(std::size_t room) {
#if !defined(__SANITIZE_ADDRESS__)
    if (::getrlimit(RLIMIT_DATA, &saved_) != 0) return;
    struct rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(CurrentData() + room);
    active_ = ::setrlimit(RLIMIT_DATA, &limit) == 0;
#else
    (void)room;
#endif
  }
  ~DataLimit() {
    if (active_) ::setrlimit(RLIMIT_DATA, &saved_);
  }
  DataLimit(const DataLimit&) = delete;
  DataLimit& operator=(const DataLimit&) = delete;

 private:
  static std::size_t CurrentData() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    std::size_t kb = 0;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
      if (std::strncmp(line, "VmData:", 7) == 0) kb = std::strtoull(line + 7, nullptr, 10);
    }
    if (f != nullptr) std::fclose(f);
    return kb * 1024;
  }

  struct rlimit saved_ {};
  bool active_ = false;
};

}  // namespace imagekit::kittest
