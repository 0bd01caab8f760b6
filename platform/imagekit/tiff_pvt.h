// Internals of the TIFF codec: libtiff opened over a memory buffer with handlers that
// record the first message instead of printing.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imagekit::codec::tiff {

// The bytes libtiff reads (data, size) or writes (out), and the first error it reported.
struct Memory {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::vector<uint8_t>* out = nullptr;
  std::size_t pos = 0;
  std::string error;
};

// Opens memory for reading ("r": data/size) or writing ("w": out). Null on failure,
// with memory.error saying why.
TIFF* Open(Memory& memory, const char* mode);

// libtiff's RGBA reader premultiplies unassociated alpha; marking the sample as
// associated (in memory only) gives the stored colours with their alpha unchanged.
void KeepStraightAlpha(TIFF* tif);

// Closes the handle however the reader leaves.
struct Closer {
  TIFF* tif;
  ~Closer() {
    if (tif) TIFFClose(tif);
  }
};

}  // namespace imagekit::codec::tiff
