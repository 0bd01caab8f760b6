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

}  // namespace imagekit::codec::tiff
