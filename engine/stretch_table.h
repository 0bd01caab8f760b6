// Internal pieces of the stretches, shared with the fused AutoImage passes.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Adds one row of width B,G,R pixels to the histograms.
void CountRow(const uint8_t* row, int width, ChannelHistograms& histograms);

// Builds one stretch table from the bin-wise sum of count histograms: clip share, low
// capped at lowCap, high at least highFloor, blended with the straight stretch by strength.
void BuildStretchTable(const int32_t* const* histograms, int count, float clip, int lowCap,
                       int highFloor, float strength, uint8_t out[256]);

// Maps every byte of every pixel through its channel's table (blue, green, red), in place.
// False when the row buffer cannot be allocated ("Malloc img Fail"; image unchanged).
bool MapImage(imagekit::CImage& image, const uint8_t tables[3][256], Failures* failures = nullptr);

}  // namespace engine
