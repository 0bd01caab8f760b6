/*
 * Walks a TIFF-structured camera RAW through a caller-supplied ReadAt, recording IFD0's
 * orientation and DNG flag, the size of the largest full-resolution sensor image, and every
 * embedded JPEG or packed 8-bit RGB picture it can show. ReadRawLayout visits IFDs breadth-first
 * from the header's first offset, following next links and SubIFD lists, and passes each parsed
 * Ifd to AddPicture. TiffReader bounds every read by the file size and holds the byte order that
 * Header sets, so Header must run before any U16 or U32 call. SmallestCovering then picks from
 * layout.pictures, and DecodeEmbeddedPicture turns the chosen one into a CImage.
 */
#include "platform/imagekit/raw_previews.h"

#include <algorithm>
#include <cstdlib>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/jpeg_header_pvt.h"
#include "platform/imagekit/photo_codecs_pvt.h"

namespace imagekit::codec {
namespace {

// Caps the distinct IFDs visited, so a long or malformed chain cannot keep the walk going.
constexpr int kMaxIfds = 24;
constexpr int kMaxEntries = 1024;
constexpr int kMaxSubIfds = 8;
// A picture longer than 64 MiB is ignored.
constexpr uint64_t kMaxPictureBytes = 64ull << 20;
// JpegSize looks for the frame header only within this many leading bytes.
constexpr std::size_t kJpegHeadBytes = 64 * 1024;

class TiffReader {
 public:
  // Keeps a reference to read, so the ReadAt must outlive the reader.
  TiffReader(const ReadAt& read, uint64_t size) : read_(read), size_(size) {}
  bool Header(uint64_t& first) {
    uint8_t head[8];
    if (!Read(0, 8, head)) return false;
    if (head[0] == 'I' && head[1] == 'I') {
      little_ = true;
    } else if (head[0] == 'M' && head[1] == 'M') {
      little_ = false;
    } else {
      return false;
    }
    const unsigned magic = U16(head + 2);
    // TIFF's 42, and the variants Olympus (ORF) and Panasonic (RW2) write.
    if (magic != 42 && magic != 0x4F52 && magic != 0x5352 && magic != 0x55) return false;
    // Offset of IFD0; ReadRawLayout skips any offset below 8, since that would overlap this
    // header.
    first = U32(head + 4);
    return true;
  }
  bool Read(uint64_t offset, std::size_t length, uint8_t* out) const {
    // Written as length <= size_ - offset so offset + length cannot overflow: with size 100,
    // offset 96 and length 8, it fails before read_ is called.
    return offset <= size_ && length <= size_ - offset && read_(offset, length, out);
  }
  unsigned U16(const uint8_t* p) const { return little_ ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; }
  uint32_t U32(const uint8_t* p) const {
    return little_ ? uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24
                   : uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
  }
  uint64_t Size() const { return size_; }

 private:
  const ReadAt& read_;
  uint64_t size_;
  bool little_ = true;
};

// One IFD's tags that matter here.
struct Ifd {
  uint32_t subfileType = 0;
  uint32_t width = 0, height = 0;
  unsigned compression = 1, photometric = 0, samples = 1, planar = 1;
  bool eightBits = false;
  uint32_t orientation = 1;
  bool dngVersion = false;
  std::vector<uint32_t> stripOffsets, stripCounts, subIfds;
  uint32_t jpegOffset = 0, jpegLength = 0;
  uint32_t next = 0;
};

// The entry's values (SHORT or LONG) as numbers, at most max of them.
std::vector<uint32_t> Values(const TiffReader& tiff, const uint8_t* entry, std::size_t max) {
  const unsigned type = tiff.U16(entry + 2);
  const uint32_t count = tiff.U32(entry + 4);
  // Bytes per value by TIFF type: BYTE 1, SHORT 2, LONG or IFD 4; any other type gives an empty
  // result.
  const std::size_t unit = type == 3 ? 2 : (type == 4 || type == 13) ? 4 : type == 1 ? 1 : 0;
  std::vector<uint32_t> out;
  // More values than max gives nothing rather than a truncated list, so 5000 strip offsets read as
  // none.
  if (unit == 0 || count == 0 || count > max) return out;
  const std::size_t bytes = unit * count;
  std::vector<uint8_t> raw(bytes);
  // Values of up to 4 bytes sit inline in the entry's value field; two SHORTs are copied from
  // there, while three (6 bytes) are read at the offset it holds.
  if (bytes <= 4) {
    std::copy(entry + 8, entry + 8 + bytes, raw.begin());
  } else if (!tiff.Read(tiff.U32(entry + 8), bytes, raw.data())) {
    return out;
  }
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = raw.data() + unit * i;
    out.push_back(unit == 1 ? p[0] : unit == 2 ? tiff.U16(p) : tiff.U32(p));
  }
  return out;
}

bool ReadIfd(const TiffReader& tiff, uint64_t at, Ifd& ifd) {
  uint8_t countBytes[2];
  if (!tiff.Read(at, 2, countBytes)) return false;
  const unsigned count = tiff.U16(countBytes);
  if (count == 0 || count > kMaxEntries) return false;
  // 12 bytes per entry plus the 4-byte next-IFD offset, fetched in one bounded read.
  std::vector<uint8_t> entries(12u * count + 4);
  if (!tiff.Read(at + 2, entries.size(), entries.data())) return false;
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* e = entries.data() + 12u * i;
    // Accepts only single-valued entries; a count above 1 reads as 0.
    auto one = [&] {
      const std::vector<uint32_t> v = Values(tiff, e, 1);
      return v.empty() ? 0u : v[0];
    };
    switch (tiff.U16(e)) {
      case 254: ifd.subfileType = one(); break;
      case 256: ifd.width = one(); break;
      case 257: ifd.height = one(); break;
      case 258: {
        const std::vector<uint32_t> bits = Values(tiff, e, 4);
        // True only when 1 to 4 BitsPerSample values are present and all are 8.
        ifd.eightBits = !bits.empty() && std::all_of(bits.begin(), bits.end(), [](uint32_t b) { return b == 8; });
        break;
      }
      case 259: ifd.compression = one(); break;
      case 262: ifd.photometric = one(); break;
      case 273: ifd.stripOffsets = Values(tiff, e, 4096); break;
      case 274: ifd.orientation = one(); break;
      case 277: ifd.samples = one(); break;
      case 279: ifd.stripCounts = Values(tiff, e, 4096); break;
      case 284: ifd.planar = one(); break;
      case 330: ifd.subIfds = Values(tiff, e, kMaxSubIfds); break;
      case 513: ifd.jpegOffset = one(); break;
      case 514: ifd.jpegLength = one(); break;
      // The tag's presence alone marks DNG; its value is not read.
      case 50706: ifd.dngVersion = true; break;
      default: break;
    }
  }
  // The next IFD's offset follows the last entry; 0 ends the chain.
  ifd.next = tiff.U32(entries.data() + 12u * count);
  return true;
}

// The size a JPEG's frame header gives, read from its first bytes.
bool JpegSize(const TiffReader& tiff, uint64_t offset, uint64_t length, int& width, int& height) {
  std::vector<uint8_t> head(static_cast<std::size_t>(std::min<uint64_t>(length, kJpegHeadBytes)));
  if (!tiff.Read(offset, head.size(), head.data())) return false;
  width = height = 0;
  WalkJpegHeader(head.data(), head.size(), [&](uint8_t marker, const uint8_t* p, std::size_t n) {
    // SOF markers, excluding C4 (DHT), C8 and CC (DAC); the payload's first byte is precision,
    // then height and width. Returning false stops the walk at the first frame header.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (!frame) return true;
    if (n >= 5) {
      height = p[1] << 8 | p[2];
      width = p[3] << 8 | p[4];
    }
    return false;
  });
  return width > 0 && height > 0;
}

// The IFD's picture when it holds a reduced-resolution one we can show.
void AddPicture(const TiffReader& tiff, const Ifd& ifd, RawLayout& layout) {
  EmbeddedPicture p;
  // A JPEGInterchangeFormat offset and length pair wins over the strip tags.
  if (ifd.jpegOffset != 0 && ifd.jpegLength != 0) {
    p.jpeg = true;
    p.offset = ifd.jpegOffset;
    p.length = ifd.jpegLength;
  } else if (ifd.stripOffsets.size() == 1 && ifd.stripCounts.size() == 1 &&
             (ifd.compression == 6 || ifd.compression == 7) && (ifd.photometric == 6 || ifd.photometric == 2)) {
    p.jpeg = true;
    p.offset = ifd.stripOffsets[0];
    p.length = ifd.stripCounts[0];
  } else if (ifd.compression == 1 && ifd.photometric == 2 && ifd.samples == 3 && ifd.planar == 1 && ifd.eightBits &&
             !ifd.stripOffsets.empty() && ifd.stripOffsets.size() == ifd.stripCounts.size()) {
    // Packed rows in strips that follow each other.
    uint64_t end = ifd.stripOffsets[0];
    for (std::size_t i = 0; i < ifd.stripOffsets.size(); ++i) {
      // Strips must follow each other with no gap: offsets 100 and 400 with counts 300 each give
      // length 600, while offsets 100 and 500 reject the IFD.
      if (ifd.stripOffsets[i] != end) return;
      end += ifd.stripCounts[i];
    }
    p.offset = ifd.stripOffsets[0];
    p.length = end - p.offset;
    p.width = static_cast<int>(std::min<uint32_t>(ifd.width, 1u << 20));
    p.height = static_cast<int>(std::min<uint32_t>(ifd.height, 1u << 20));
    // Requires at least 3 bytes for each pixel so the row copy in DecodeEmbeddedPicture stays
    // inside the bytes read.
    if (p.width == 0 || p.height == 0 || p.length < uint64_t{3} * p.width * p.height) return;
  } else {
    return;
  }
  // Same overflow-safe bounds form as TiffReader::Read.
  if (p.length == 0 || p.length > kMaxPictureBytes || p.offset > tiff.Size() || p.length > tiff.Size() - p.offset) return;
  // A JPEG's width and height come from its own frame header, not from the IFD.
  if (p.jpeg && !JpegSize(tiff, p.offset, p.length, p.width, p.height)) return;
  layout.pictures.push_back(p);
}

}  // namespace

bool ReadRawLayout(const ReadAt& read, uint64_t size, RawLayout& layout) {
  // Cleared first so a failed walk leaves no stale fields or pictures.
  layout = RawLayout{};
  TiffReader tiff(read, size);
  uint64_t first = 0;
  if (!tiff.Header(first)) return false;
  // IFD0's chain, each with its SubIFDs (one level down), at most kMaxIfds in all.
  std::vector<uint64_t> pending{first};
  std::vector<uint64_t> seen;
  bool top = true;
  uint64_t mainPixels = 0;
  while (!pending.empty() && static_cast<int>(seen.size()) < kMaxIfds) {
    const uint64_t at = pending.front();
    pending.erase(pending.begin());
    // Revisiting an offset already seen is skipped, which ends reference cycles.
    if (at < 8 || std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
    seen.push_back(at);
    Ifd ifd;
    if (!ReadIfd(tiff, at, ifd)) {
      // Only an unreadable IFD0 fails the walk; later ones are passed over.
      if (top) return false;
      continue;
    }
    if (top) {
      layout.dng = ifd.dngVersion;
      // Out-of-range orientations fall back to 1.
      layout.orientation = ifd.orientation >= 1 && ifd.orientation <= 8 ? static_cast<int>(ifd.orientation) : 1;
      top = false;
    }
    for (uint32_t sub : ifd.subIfds) pending.push_back(sub);
    if (ifd.next != 0) pending.push_back(ifd.next);
    const uint64_t pixels = uint64_t{ifd.width} * ifd.height;
    // Not reduced-resolution (bit 0 clear) and neither YCbCr nor RGB; the strict > keeps the first
    // IFD when areas tie.
    if ((ifd.subfileType & 1) == 0 && pixels > mainPixels && ifd.photometric != 6 && ifd.photometric != 2) {
      // The sensor's data: neither a YCbCr nor an RGB rendering.
      mainPixels = pixels;
      layout.width = static_cast<int>(std::min<uint32_t>(ifd.width, 1u << 30));
      layout.height = static_cast<int>(std::min<uint32_t>(ifd.height, 1u << 30));
    }
    AddPicture(tiff, ifd, layout);
  }
  return true;
}

const EmbeddedPicture* SmallestCovering(const RawLayout& layout, int photoWidth, int photoHeight, int minWidth,
                                        int minHeight) {
  if (photoWidth <= 0 || photoHeight <= 0) return nullptr;
  const EmbeddedPicture* best = nullptr;
  for (const EmbeddedPicture& p : layout.pictures) {
    if (p.width < minWidth || p.height < minHeight) continue;
    const long long cross = static_cast<long long>(p.width) * photoHeight;
    const long long own = static_cast<long long>(photoWidth) * p.height;
    // Shape within 1%: for a 6000x4000 photo, 1620x1080 gives 6,480,000 both ways and passes,
    // while 1620x1060 differs by 120,000, and 12,000,000 exceeds 6,360,000, so it is skipped.
    if (std::llabs(cross - own) * 100 > own) continue;
    // Strict < keeps the earlier picture when areas tie.
    if (best == nullptr || static_cast<long long>(p.width) * p.height < static_cast<long long>(best->width) * best->height)
      best = &p;
  }
  return best;
}

bool DecodeEmbeddedPicture(const ReadAt& read, const EmbeddedPicture& picture, int minWidth, int minHeight,
                           CImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  try {
    // A length too large to allocate reports out of memory instead of throwing.
    bytes.resize(static_cast<std::size_t>(picture.length));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
  if (!read(picture.offset, bytes.size(), bytes.data())) {
    error = "cannot read the embedded preview";
    return false;
  }
  if (picture.jpeg) return DecodeJpegForThumbnail(bytes.data(), bytes.size(), minWidth, minHeight, image, error);
  if (!CheckDimensions(picture.width, picture.height, error)) return false;
  if (!image.CreateUninitialized(picture.width, picture.height, 24)) {
    error = "out of memory";
    return false;
  }
  for (int y = 0; y < picture.height; ++y) {
    // Rows are packed with no padding, width * 3 bytes apart.
    const uint8_t* src = bytes.data() + static_cast<std::size_t>(y) * picture.width * 3;
    uint8_t* dst = image.Row(y);
    for (int x = 0; x < picture.width; ++x, src += 3, dst += 3) {
      // Bytes 0 and 2 swap, turning stored R,G,B into the B,G,R order of 24-bit pixels.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return true;
}

}  // namespace imagekit::codec
