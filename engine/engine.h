// The measuring state of the enhancement engine. Each CEngine owns its channel
// histograms and gray-reference table, so independent runs (two documents, a batch
// beside the editor) never disturb each other; the tone-curve tables are shared
// read-only (tone_curves.h). One CEngine is not synchronised. An allocation that fails
// ("Malloc img Fail", ...) is added to the call's failures (failures.h).
#pragma once

#include <cstdint>

#include "engine/balance.h"
#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace engine {

struct ChannelHistograms {
  int32_t blue[256];   // first stored byte
  int32_t green[256];  // second
  int32_t red[256];    // third
};

struct GrayReference {
  float distance = 9999.0f;
  int32_t red = -1, green = -1, blue = -1;
  bool HoldsReference() const { return red > 0; }
};

class CEngine {
 public:
  CEngine();

  // Counts the three channels of image into Histograms(). Returns the share of channel
  // samples in bins 50..224 (callers may ignore it); 0 when the image holds no pixels or
  // the row buffer cannot be allocated ("Malloc img Fail").
  float ComputeChannelHistograms(const imagekit::CImage& image, Failures* failures = nullptr);
  // The counting half: false (histograms untouched) when the image holds no pixels or
  // the row buffer cannot be allocated ("Malloc img Fail").
  bool CountChannels(const imagekit::CImage& image, Failures* failures = nullptr);
  const ChannelHistograms& Histograms() const { return histograms_; }

  // Samples every fourth pixel of every fourth row for near-neutral pixels, keeping per
  // brightness bin the one closest to neutral. False on allocation failure
  // ("Malloc imgIn Fail"; the table is then empty) or when the image holds no pixels.
  bool FindGrayReferences(const imagekit::CImage& image, Failures* failures = nullptr);
  // The share (0..1) of the brightness bins 30..219 that hold a reference.
  float GrayReferenceScore() const;
  const GrayReference* GrayReferences() const { return gray_; }
  GrayReference* MutableGrayReferences() { return gray_; }

  // Searches the midtone levels that make the references of bins 81..199 come out with
  // the given shares. midtone[] is in/out (Channel order); the table is left as found.
  // False (nothing changed) when a highlight or shadow level lies outside 0..20.
  bool SolveWhiteBalance(int32_t midtone[3], const int32_t highlight[3], const int32_t shadow[3],
                         float redRef, float greenRef, float blueRef);

  // Histogram stretches; both read Histograms(), which must have been computed from the
  // same image just before. False when the image holds no pixels or a buffer cannot be
  // allocated ("Malloc img Fail"; the image is then unchanged).
  bool AutoContrast(imagekit::CImage& image, float strength, float clipPercent, Failures* failures = nullptr);
  bool AutoLevels(imagekit::CImage& image, float strength, float clipPercent, Failures* failures = nullptr);

  // The table-building half of AutoContrast (perChannel false) or AutoLevels (true),
  // for image's size; the tables are then read by StretchTables().
  void BuildStretchTables(const imagekit::CImage& image, float strength, float clipPercent, bool perChannel);
  // The stretch tables last built, blue, green, red (AutoContrast: three equal tables).
  const uint8_t (&StretchTables() const)[3][256] { return stretch_; }

  // For passes that count pixels while they write them (AutoImage's sharpen stage).
  ChannelHistograms& MutableHistograms() { return histograms_; }

 private:
  ChannelHistograms histograms_{};
  GrayReference gray_[256];
  uint8_t stretch_[3][256]{};  // blue, green, red
};

// Shares of one reference and their mean over bins 81..199 (internal step of the
// white-balance search, exposed for tests). n = 0 gives 0.3333 for every share.
struct ReferenceShares {
  float red, green, blue;
  int count;
};
ReferenceShares MeasureReferences(const GrayReference table[256]);

}  // namespace engine
