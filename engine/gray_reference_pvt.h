// The row scan of CEngine::FindGrayReferences, split out so the tests can hold the wide
// form to the plain loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Considers the pixels at bytes 0, 12, 24, ... of row (samples of them, every fourth
// pixel) in that order: a pixel close enough to neutral replaces the entry of its
// brightness bin when it is strictly closer than the entry (the first of equals stays).
// GrayRowPlain is the reference loop. GrayRowWide does the leading samples in blocks of
// 16 where the processor has AVX-512, reading no byte at or beyond row + bytes, and
// returns how many it did (0 elsewhere); GrayRow is the two together.
void GrayRowPlain(GrayReference table[256], const uint8_t* row, int samples);
int GrayRowWide(GrayReference table[256], const uint8_t* row, int samples, std::size_t bytes);
void GrayRow(GrayReference table[256], const uint8_t* row, int samples, std::size_t bytes);

}  // namespace engine
