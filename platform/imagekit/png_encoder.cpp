// PNG writing. Each row gets the filter libpng and Pillow choose by default (the one whose
// bytes, read as signed, have the smallest sum of magnitudes); the rows are filtered in
// strips on every CPU the process may use, and the whole filtered image is deflated at
// level 6 (zlib's default, which libpng and Pillow use) by libdeflate, which is faster and
// compresses more than zlib at that level. The bytes depend only on the image.
#include <sched.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
namespace {

constexpr int kLevel = 6;
constexpr std::size_t kStripBytes = std::size_t{1} << 20;  // filtered bytes a strip holds, about
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;   // the data of one IDAT chunk, at most
constexpr int kMaxThreads = 8;

struct Rows {
  const CImage& image;
  int channels;           // 3 (RGB) or 4 (RGBA)
  std::size_t rawBytes;   // one row's pixel bytes
};

// Row y as PNG stores it: R, G, B (and A) per pixel.
void RawRow(const Rows& rows, int y, uint8_t* out) {
  const uint8_t* s = rows.image.Row(y);
  const int w = rows.image.GetWidth();
  if (rows.channels == 3) {
    for (int x = 0; x < w; ++x, s += 3, out += 3) {
      out[0] = s[2];
      out[1] = s[1];
      out[2] = s[0];
    }
    return;
  }
  const uint8_t* a = rows.image.AlphaRow(y);
  for (int x = 0; x < w; ++x, s += 3, out += 4) {
    out[0] = s[2];
    out[1] = s[1];
    out[2] = s[0];
    out[3] = a[x];
  }
}

inline uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

inline uint64_t Magnitude(const uint8_t* d, std::size_t n) {
  uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<unsigned>(std::abs(static_cast<int>(static_cast<int8_t>(d[i]))));
  return sum;
}

// Filters cur (prev: the row above, zeros for the first) into out: the filter type byte,
// then n bytes. candidates holds 4 x n bytes of scratch.
void FilterRow(const uint8_t* cur, const uint8_t* prev, std::size_t n, int bpp, uint8_t* candidates,
               uint8_t* out) {
  uint8_t* sub = candidates;
  uint8_t* up = candidates + n;
  uint8_t* avg = candidates + 2 * n;
  uint8_t* paeth = candidates + 3 * n;
  const std::size_t lead = std::min<std::size_t>(static_cast<std::size_t>(bpp), n);
  for (std::size_t i = 0; i < lead; ++i) {
    sub[i] = cur[i];
    up[i] = static_cast<uint8_t>(cur[i] - prev[i]);
    avg[i] = static_cast<uint8_t>(cur[i] - (prev[i] >> 1));
    paeth[i] = static_cast<uint8_t>(cur[i] - prev[i]);  // Paeth(0, b, 0) is b
  }
  for (std::size_t i = lead; i < n; ++i) {
    const int a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
    sub[i] = static_cast<uint8_t>(cur[i] - a);
    up[i] = static_cast<uint8_t>(cur[i] - b);
    avg[i] = static_cast<uint8_t>(cur[i] - ((a + b) >> 1));
    paeth[i] = static_cast<uint8_t>(cur[i] - Paeth(a, b, c));
  }
  const uint8_t* choices[5] = {cur, sub, up, avg, paeth};
  int best = 0;
  uint64_t bestSum = Magnitude(cur, n);
  for (int f = 1; f < 5; ++f) {
    const uint64_t sum = Magnitude(choices[f], n);
    if (sum < bestSum) {
      best = f;
      bestSum = sum;
    }
  }
  out[0] = static_cast<uint8_t>(best);
  std::memcpy(out + 1, choices[best], n);
}

// Filters rows [first, end) into filtered (each row: its filter byte, then its bytes).
void FilterRows(const Rows& rows, int first, int end, uint8_t* filtered) {
  const std::size_t n = rows.rawBytes;
  std::vector<uint8_t> prev(n, 0), cur(n), candidates(4 * n);
  if (first > 0) RawRow(rows, first - 1, prev.data());
  for (int y = first; y < end; ++y) {
    RawRow(rows, y, cur.data());
    FilterRow(cur.data(), prev.data(), n, rows.channels, candidates.data(),
              filtered + static_cast<std::size_t>(y) * (n + 1));
    prev.swap(cur);
  }
}

int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

// One chunk: length, type, the parts of its data in order, CRC.
void PutChunk(std::vector<uint8_t>& out, const char* type,
              std::initializer_list<std::pair<const uint8_t*, std::size_t>> parts) {
  std::size_t length = 0;
  for (const auto& [data, size] : parts) length += size;
  Put32(out, static_cast<uint32_t>(length));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  for (const auto& [data, size] : parts) out.insert(out.end(), data, data + size);
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool EncodePng(const CImage& image, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (!image.IsValid()) {
    error = "PNG: no pixels";
    return false;
  }
  try {
    const int w = image.GetWidth(), h = image.GetHeight();
    const Rows rows{image, image.HasAlpha() ? 4 : 3, static_cast<std::size_t>(w) * (image.HasAlpha() ? 4 : 3)};
    const std::size_t filteredBytes = (rows.rawBytes + 1) * static_cast<std::size_t>(h);
    std::vector<uint8_t> filtered(filteredBytes);
    const int stripRows = static_cast<int>(std::max<std::size_t>(1, kStripBytes / (rows.rawBytes + 1)));
    const int strips = (h + stripRows - 1) / stripRows;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
      for (int i = next++; i < strips; i = next++) {
        try {
          FilterRows(rows, i * stripRows, std::min(h, (i + 1) * stripRows), filtered.data());
        } catch (const std::bad_alloc&) {
          failed = true;
        }
      }
    };
    const int threads = std::min(strips, std::min(UsableCpus(), kMaxThreads));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back(work);
      } catch (...) {  // no thread: the others take its strips
        break;
      }
    }
    work();
    for (std::thread& t : helpers) t.join();
    if (failed) {
      error = "PNG: out of memory";
      return false;
    }

    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kLevel);
    if (compressor == nullptr) {
      error = "PNG: out of memory";
      return false;
    }
    std::vector<uint8_t> deflated;
    std::size_t deflatedBytes = 0;
    try {
      deflated.resize(libdeflate_zlib_compress_bound(compressor, filteredBytes));
      deflatedBytes =
          libdeflate_zlib_compress(compressor, filtered.data(), filteredBytes, deflated.data(), deflated.size());
    } catch (const std::bad_alloc&) {
      libdeflate_free_compressor(compressor);
      throw;
    }
    libdeflate_free_compressor(compressor);
    if (deflatedBytes == 0) {
      error = "PNG: cannot compress";
      return false;
    }
    std::vector<uint8_t>().swap(filtered);
    out.reserve(deflatedBytes + 12 * (deflatedBytes / kIdatBytes + 4) + 64);
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, static_cast<uint8_t>(rows.channels == 4 ? 6 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", {{header.data(), header.size()}});
    const auto perMetre = [](int dpi) { return static_cast<uint32_t>(std::lround(dpi / 0.0254)); };
    std::vector<uint8_t> phys;
    Put32(phys, perMetre(image.GetXDpi()));
    Put32(phys, perMetre(image.GetYDpi()));
    phys.push_back(1);  // per metre
    PutChunk(out, "pHYs", {{phys.data(), phys.size()}});
    for (std::size_t at = 0; at < deflatedBytes; at += kIdatBytes) {
      PutChunk(out, "IDAT", {{deflated.data() + at, std::min(kIdatBytes, deflatedBytes - at)}});
    }
    PutChunk(out, "IEND", {});
    return true;
  } catch (const std::bad_alloc&) {
    out.clear();
    error = "PNG: out of memory";
    return false;
  }
}

}  // namespace imagekit::codec
