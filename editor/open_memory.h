// Whether an image's full-size copies fit in the memory the editor can still take: an
// image is refused before it is decoded rather than left to exhaust the machine.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// Full-size copies the editor may hold at once: FileImage and, while a save runs, its
// adjusted copy, the encoder's filtered rows and the written file read back (a turn or a
// crop builds one result beside FileImage).
inline constexpr std::uint64_t kFullSizeCopies = 4;
// Bytes a pixel takes in each copy: 24-bit pixels and the alpha plane a decode may add.
inline constexpr std::uint64_t kBytesPerPixel = 4;

// The largest picture the editor opens, whatever the memory: 256 megapixels (16384 x 16384).
// Its copies alone take 4 GB, and every adjustment walks them all; a larger one is almost
// always a file whose header lies.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

std::uint64_t WorkingCopyBytes(int width, int height);

// Whether the editor opens a picture of this size with `available` bytes still free: at most
// kMaxPixels, and its copies take at most half of what is free, so that the desktop around
// the editor keeps room to work.
bool FitsInMemory(int width, int height, std::uint64_t available);

// What the process may still allocate: MemAvailable from /proc/meminfo, lowered by the
// process's own data and address-space limits and by its cgroup's memory limit. Each
// figure that cannot be read is left out; none at all gives UINT64_MAX.
std::uint64_t AvailableMemory();

// "<name> is <width> x <height> pixels: too large to open with the memory available."
std::string TooLargeToOpenMessage(const std::string& name, int width, int height);

}  // namespace editor
