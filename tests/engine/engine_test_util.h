// Small helpers for the engine tests: images made in memory, a message recorder and a
// content hash.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_alloc.h"
#include "engine/parallel.h"
#include "platform/imagekit/image.h"
#include "platform/messages/message_service.h"

namespace enginetest {

using imagekit::CImage;

struct Bgr {
  int b, g, r;
  bool operator==(const Bgr&) const = default;
};

// Sets the engine's thread count and size threshold for a scope, then the defaults again.
struct ParallelismGuard {
  ParallelismGuard(int threads, int64_t minPixels) { engine::SetParallelism(threads, minPixels); }
  ~ParallelismGuard() { engine::SetParallelism(0, -1); }
  ParallelismGuard(const ParallelismGuard&) = delete;
  ParallelismGuard& operator=(const ParallelismGuard&) = delete;
};

inline CImage Solid(int w, int h, Bgr c) {
  CImage img;
  img.Create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(c.b);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.r);
    }
  return img;
}

inline Bgr At(const CImage& img, int x, int y) {
  const uint8_t* p = img.Row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

inline void Put(CImage& img, int x, int y, Bgr c) {
  uint8_t* p = img.Row(y) + 3 * x;
  p[0] = static_cast<uint8_t>(c.b);
  p[1] = static_cast<uint8_t>(c.g);
  p[2] = static_cast<uint8_t>(c.r);
}

inline CImage Random(int w, int h, uint32_t seed) {
  CImage img;
  img.Create(w, h, 24);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w * 3; ++i) img.Row(y)[i] = static_cast<uint8_t>(rng());
  return img;
}

// A photo-like image: smooth colour gradients with a little noise and a few neutral
// patches, deterministic for a seed.
inline CImage PhotoLike(int w, int h, uint32_t seed) {
  CImage img;
  img.Create(w, h, 24);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int noise = static_cast<int>(rng() % 9) - 4;
      const int base = 30 + (180 * y) / (h > 1 ? h - 1 : 1);
      int r = base + (60 * x) / (w > 1 ? w - 1 : 1) - 20 + noise;
      int g = base + noise;
      int b = base - (40 * x) / (w > 1 ? w - 1 : 1) + 10 + noise;
      if ((x / 16 + y / 16) % 5 == 0) r = g = b = base + noise;  // neutral patches
      p[0] = static_cast<uint8_t>(std::clamp(b, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    }
  }
  return img;
}

inline bool SamePixels(const CImage& a, const CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), a.Stride()) != 0) return false;
  return true;
}

inline uint64_t Fnv1a(const CImage& img) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (std::size_t i = 0; i < img.Stride(); ++i) {
      h ^= img.Row(y)[i];
      h *= 1099511628211ull;
    }
  return h;
}

// Records every message instead of showing it; installed for its lifetime.
class MessageRecorder : public tandrel::MessageService {
 public:
  struct Entry {
    std::string text, caption;
    tandrel::MessageIcon icon;
  };
  MessageRecorder() { previous_ = tandrel::SetMessageService(this); }
  ~MessageRecorder() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons) override {
    entries.push_back({text, caption, icon});
    return tandrel::MessageResult::Ok;
  }
  std::vector<Entry> entries;

 private:
  tandrel::MessageService* previous_ = nullptr;
};

// Shows each failure an engine operation handed back, as the windows show it.
inline void ShowFailures(const engine::Failures& failures) {
  for (const tandrel::Status& failure : failures) tandrel::ShowNotice(engine::AllocationNotice(failure));
}

// Counts the engine allocations op makes (with the hook off).
inline int CountAllocations(const std::function<void()>& op) {
  engine::FailAllocation(0);
  op();
  return engine::FailAllocation(0);
}

}  // namespace enginetest
