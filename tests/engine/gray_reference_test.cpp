// The gray-reference search: the wide row scan against the plain loop, and the whole
// search against a literal copy of the search as it was first written (a row copy and a
// float loop over every fourth pixel), on images made to stress the blocks of 16 samples:
// near-grey pixels, ties in one bin at different positions, sums of 0, odd sizes.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/gray_reference_pvt.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;
using engine::CEngine;
using engine::GrayReference;

// The search as first written, one pixel after another.
void LiteralSearch(const CImage& image, GrayReference gray[256]) {
  for (int i = 0; i < 256; ++i) gray[i] = GrayReference{};
  std::vector<uint8_t> row(image.Stride());
  const float width = static_cast<float>(image.GetWidth());
  const float height = static_cast<float>(image.GetHeight());
  for (int y = 0; static_cast<float>(y) < height; y += 4) {
    std::copy(image.Row(y), image.Row(y) + image.Stride(), row.data());
    for (int x = 0; static_cast<float>(x) < width; x += 4) {
      const int b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
      const int s = r + g + b;
      if (100 * (std::max({r, g, b}) - std::min({r, g, b})) > 7 * s) continue;
      const float d = reference::GrayDistance(b, g, r);
      if (d < 0.001) {
        GrayReference& entry = gray[static_cast<int>(static_cast<float>(s * 0.3333) + 0.5)];
        if (entry.distance > d) entry = GrayReference{d, r, g, b};
      }
    }
  }
}

// Every entry the same, the distance bit for bit.
::testing::AssertionResult SameTables(const GrayReference* got, const GrayReference* want) {
  for (int i = 0; i < 256; ++i) {
    if (std::memcmp(&got[i].distance, &want[i].distance, sizeof(float)) != 0 || got[i].red != want[i].red ||
        got[i].green != want[i].green || got[i].blue != want[i].blue) {
      return ::testing::AssertionFailure()
             << "bin " << i << ": got " << got[i].distance << " (" << got[i].red << " " << got[i].green << " "
             << got[i].blue << "), want " << want[i].distance << " (" << want[i].red << " " << want[i].green << " "
             << want[i].blue << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

int Held(const GrayReference* table) {
  int n = 0;
  for (int i = 0; i < 256; ++i) n += table[i].distance < 9999.0f;
  return n;
}

Bgr Clamped(int b, int g, int r) { return {std::clamp(b, 0, 255), std::clamp(g, 0, 255), std::clamp(r, 0, 255)}; }

// The permutations of a near-grey colour share their bin, and mostly their distance too:
// which of them a bin keeps shows whether the first in scan order won.
Bgr Permuted(Bgr c, int k) {
  const int v[3] = {c.b, c.g, c.r};
  static const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  return {v[order[k][0]], v[order[k][1]], v[order[k][2]]};
}

enum class Fill { NearGrey, Grey, Random, Black, Ties, Mixed };

CImage Make(Fill fill, int w, int h, uint32_t seed) {
  CImage img = Solid(w, h, {0, 0, 0});
  std::mt19937 rng(seed);
  const Bgr tieBases[4] = {{100, 101, 102}, {60, 60, 61}, {200, 203, 201}, {30, 31, 29}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int base = static_cast<int>(rng() % 256);
      auto near = [&](int spread) { return base + static_cast<int>(rng() % (2 * spread + 1)) - spread; };
      Bgr c{0, 0, 0};
      switch (fill) {
        case Fill::NearGrey:
          c = Clamped(near(10), near(10), near(10));
          break;
        case Fill::Grey:
          c = {base, base, base};
          break;
        case Fill::Random:
          c = {base, static_cast<int>(rng() % 256), static_cast<int>(rng() % 256)};
          break;
        case Fill::Black:
          c = rng() % 3 == 0 ? Bgr{0, 0, 0} : Clamped(near(1), near(1), near(1));
          break;
        case Fill::Ties:
          c = Permuted(tieBases[rng() % 4], static_cast<int>(rng() % 6));
          break;
        case Fill::Mixed:
          switch (rng() % 4) {
            case 0:
              c = {base, static_cast<int>(rng() % 256), static_cast<int>(rng() % 256)};
              break;
            case 1:
              c = Permuted(tieBases[rng() % 4], static_cast<int>(rng() % 6));
              break;
            case 2:
              c = Clamped(near(3), near(3), near(3));
              break;
            default:
              c = Bgr{0, 0, 0};
          }
          break;
      }
      Put(img, x, y, c);
    }
  }
  return img;
}

TEST(GrayReferenceWide, WholeSearchMatchesTheLiteralSearch) {
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 60, 61, 63, 64, 65, 66, 67, 68, 124, 125, 127, 128, 129, 131,
                        132, 189, 191, 192, 193, 195, 196, 255, 256, 257, 259, 260, 300, 513, 1031};
  const int heights[] = {1, 2, 3, 4, 5, 9, 13};
  const Fill fills[] = {Fill::NearGrey, Fill::Grey, Fill::Random, Fill::Black, Fill::Ties, Fill::Mixed};
  uint32_t seed = 1;
  for (Fill fill : fills) {
    for (int w : widths) {
      for (int h : heights) {
        const CImage img = Make(fill, w, h, seed++);
        GrayReference want[256];
        LiteralSearch(img, want);
        CEngine e;
        ASSERT_TRUE(e.FindGrayReferences(img));
        ASSERT_TRUE(SameTables(e.GrayReferences(), want)) << static_cast<int>(fill) << " " << w << "x" << h;
      }
    }
  }
}

// Large near-grey and tie images: many bins filled, many pixels of equal distance in one
// bin, spread over rows, blocks and queue positions.
TEST(GrayReferenceWide, LargeImagesMatchTheLiteralSearch) {
  struct Case {
    Fill fill;
    int w, h;
  } cases[] = {{Fill::NearGrey, 1603, 97}, {Fill::Ties, 1601, 61}, {Fill::Mixed, 2050, 45},
               {Fill::Grey, 999, 33},      {Fill::Black, 1283, 21}, {Fill::Random, 1500, 50}};
  uint32_t seed = 100;
  for (const Case& c : cases) {
    const CImage img = Make(c.fill, c.w, c.h, seed++);
    GrayReference want[256];
    LiteralSearch(img, want);
    CEngine e;
    ASSERT_TRUE(e.FindGrayReferences(img));
    EXPECT_TRUE(SameTables(e.GrayReferences(), want)) << static_cast<int>(c.fill);
    if (c.fill == Fill::NearGrey) {
      EXPECT_GT(Held(want), 200);
    }
  }
}

// Two permutations of one colour with the same distance in one bin, at every pair of
// sampled positions (in one block, in neighbouring blocks, in the plain tail, in two
// rows): the earlier in scan order is kept, whichever of the two it is.
TEST(GrayReferenceWide, FirstOfEqualDistancesWinsAtEveryPairOfPositions) {
  const Bgr colours[2] = {{100, 101, 102}, {102, 101, 100}};
  GrayReference probe[2][256];
  LiteralSearch(Solid(1, 1, colours[0]), probe[0]);
  LiteralSearch(Solid(1, 1, colours[1]), probe[1]);
  ASSERT_EQ(probe[0][101].distance, probe[1][101].distance);  // a tie, in one bin
  ASSERT_NE(probe[0][101].red, probe[1][101].red);
  const int w = 4 * 40 + 1, h = 5;  // 41 samples a row: two blocks of 16 and a tail
  std::vector<std::pair<int, int>> positions;
  for (int y = 0; y < h; y += 4)
    for (int x = 0; x < w; x += 4) positions.emplace_back(x, y);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (std::size_t j = i + 1; j < positions.size(); ++j) {
      for (int first = 0; first < 2; ++first) {
        CImage img = Solid(w, h, {0, 0, 255});
        Put(img, positions[i].first, positions[i].second, colours[first]);
        Put(img, positions[j].first, positions[j].second, colours[1 - first]);
        CEngine e;
        e.FindGrayReferences(img);
        ASSERT_EQ(e.GrayReferences()[101].red, colours[first].r) << i << " " << j;
        GrayReference want[256];
        LiteralSearch(img, want);
        ASSERT_TRUE(SameTables(e.GrayReferences(), want)) << i << " " << j;
      }
    }
  }
}

// A row of samples whose last byte is the last of a page followed by an inaccessible one:
// the wide scan must not read beyond it.
class GuardedRow {
 public:
  explicit GuardedRow(std::size_t bytes) : bytes_(bytes) {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    span_ = (bytes + page_ - 1) / page_ * page_ + page_;
    void* p = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    if (base_) mprotect(base_ + span_ - page_, page_, PROT_NONE);
  }
  ~GuardedRow() {
    if (base_) munmap(base_, span_);
  }
  GuardedRow(const GuardedRow&) = delete;
  GuardedRow& operator=(const GuardedRow&) = delete;
  uint8_t* data() { return base_ ? base_ + span_ - page_ - bytes_ : nullptr; }

 private:
  std::size_t bytes_, page_ = 0, span_ = 0;
  uint8_t* base_ = nullptr;
};

TEST(GrayReferenceWide, RowScanMatchesThePlainLoopAndStaysInsideTheRow) {
  std::mt19937 rng(7);
#if defined(__x86_64__) && defined(__GNUC__)
  const bool wide = __builtin_cpu_supports("avx512f");
#else
  const bool wide = false;
#endif
  for (int width = 1; width <= 400; ++width) {
    const int samples = (width + 3) / 4;
    const std::size_t bytes = 3 * static_cast<std::size_t>(width);
    GuardedRow row(bytes);
    ASSERT_NE(row.data(), nullptr);
    for (int trial = 0; trial < 4; ++trial) {
      for (std::size_t i = 0; i < bytes; i += 3) {
        const int base = static_cast<int>(rng() % 256);
        const int spread = trial == 3 ? 128 : 2 * trial + 1;
        for (int c = 0; c < 3; ++c)
          row.data()[i + c] = static_cast<uint8_t>(std::clamp(base + static_cast<int>(rng() % (2 * spread + 1)) - spread, 0, 255));
      }
      GrayReference plain[256], fast[256];
      engine::GrayRowPlain(plain, row.data(), samples);
      const int done = engine::GrayRowWide(fast, row.data(), samples, bytes);
      ASSERT_EQ(done % 16, 0);
      ASSERT_LE(done, samples);
      ASSERT_LE(12 * static_cast<std::size_t>(done), bytes);
      // Every whole block of 16 samples whose 192 bytes lie inside the row (the first
      // 64 pixels of 61 .. 63 do not).
      if (wide) {
        EXPECT_EQ(done, 16 * std::min(samples / 16, static_cast<int>(bytes / 192))) << width;
      }
      engine::GrayRowPlain(fast, row.data() + 12 * static_cast<std::size_t>(done), samples - done);
      ASSERT_TRUE(SameTables(fast, plain)) << width << " " << trial;
      GrayReference both[256];
      engine::GrayRow(both, row.data(), samples, bytes);
      ASSERT_TRUE(SameTables(both, plain)) << width << " " << trial;
    }
  }
}

// Every colour the prefilter keeps, in a block of 16 samples of that colour: the wide scan
// enters exactly what the plain loop enters for it (distance, bin and channels).
TEST(GrayReferenceWide, EveryKeptColourGivesThePlainEntry) {
  std::vector<uint8_t> row(12 * 16);
  GrayReference fresh[256];
  int judged = 0, entered = 0;
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const int s = r + g + b;
        if (100 * (std::max({r, g, b}) - std::min({r, g, b})) > 7 * s) continue;
        for (int k = 0; k < 16; ++k) {
          row[12 * k] = static_cast<uint8_t>(b);
          row[12 * k + 1] = static_cast<uint8_t>(g);
          row[12 * k + 2] = static_cast<uint8_t>(r);
        }
        GrayReference plain[256], fast[256];
        std::memcpy(plain, fresh, sizeof fresh);
        std::memcpy(fast, fresh, sizeof fresh);
        engine::GrayRowPlain(plain, row.data(), 1);
        const int done = engine::GrayRowWide(fast, row.data(), 16, row.size());
        engine::GrayRowPlain(fast, row.data() + 12 * static_cast<std::size_t>(done), 16 - done);
        ASSERT_TRUE(SameTables(fast, plain)) << r << " " << g << " " << b;
        ++judged;
        entered += Held(plain);
      }
    }
  }
  EXPECT_EQ(judged, 603301);
  EXPECT_GT(entered, 1000);
}

}  // namespace
