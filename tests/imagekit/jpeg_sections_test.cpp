// JPEG sections: reading APPn/COM segments and carrying them into a new JPEG, with the
// EXIF orientation reset because the written pixels are the pixels shown.
#include <cstring>

#include <exiv2/exiv2.hpp>

#include "platform/imagekit/jpeg_pvt.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds one marker segment: the two-byte big-endian length counts itself plus the payload, so
// "hello" becomes FF FE 00 07 followed by the five bytes.
void Append(Bytes& out, uint8_t marker, const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length & 0xFF)});
  out.insert(out.end(), payload.begin(), payload.end());
}

// A JPEG with raw segments put straight after SOI, as another program would have written them.
Bytes WithSegments(const Bytes& jpeg, const std::vector<JpegSection>& sections) {
  // Keeps only the source's SOI, then the given segments, then everything after SOI, so the
  // encoder's own APP0 ends up after the inserted segments.
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (const JpegSection& s : sections) Append(out, s.marker, std::string(s.data.begin(), s.data.end()));
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// Reduces sections to their markers so one comparison checks both which segments were kept and
// their order.
std::vector<uint8_t> Markers(const std::vector<JpegSection>& sections) {
  std::vector<uint8_t> markers;
  for (const JpegSection& s : sections) markers.push_back(s.marker);
  return markers;
}

// Builds a header by hand: the quantisation table is skipped without ending the walk, the FF fill
// bytes are passed over, and SOS ends it, so the APP3 after it is never seen.
TEST(JpegSections, KeepsApplicationAndCommentSegmentsUpToTheScan) {
  Bytes b{0xFF, 0xD8};
  Append(b, 0xE0, std::string("JFIF\0\1\2", 7));
  Append(b, 0xFE, "hello");
  Append(b, 0xDB, std::string(65, '\1'));  // tables are not sections
  b.insert(b.end(), {0xFF, 0xFF});         // fill bytes before a marker
  Append(b, 0xE2, std::string("ICC_PROFILE\0", 12));
  Append(b, 0xDA, std::string(10, '\0'));
  Append(b, 0xE3, "after the scan");  // entropy data follows SOS: never read
  std::vector<JpegSection> sections;
  ASSERT_TRUE(ParseJpegSections(b.data(), b.size(), sections));
  EXPECT_EQ(Markers(sections), (std::vector<uint8_t>{0xE0, 0xFE, 0xE2}));
  EXPECT_EQ(std::string(sections[1].data.begin(), sections[1].data.end()), "hello");
  // Twelve bytes shows that the NUL ending the ICC tag is kept; the sized string constructor is
  // what puts it in the payload.
  EXPECT_EQ(sections[2].data.size(), 12u);
}

// Each damaged tail follows a valid COM segment; parsing still succeeds and returns only that COM,
// so a bad length ends the walk rather than failing it.
TEST(JpegSections, BadLengthsEndTheHeaderAndKeepWhatCameBefore) {
  struct Case {
    const char* fault;
    Bytes tail;
  };
  // 0x4000 is 16384 bytes, far past the two that follow; lengths 0 and 1 are below 2, the least a
  // length that counts itself can be.
  const Case cases[] = {
      {"length_past_end", {0xFF, 0xE1, 0x40, 0x00, 'E', 'x'}},
      {"length_zero", {0xFF, 0xE1, 0x00, 0x00, 'E', 'x'}},
      {"length_one", {0xFF, 0xE1, 0x00, 0x01, 'E', 'x'}},
      {"length_cut", {0xFF, 0xE1, 0x00}},
      {"marker_cut", {0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Bytes b{0xFF, 0xD8};
    Append(b, 0xFE, "kept");
    b.insert(b.end(), c.tail.begin(), c.tail.end());
    std::vector<JpegSection> sections;
    ASSERT_TRUE(ParseJpegSections(b.data(), b.size(), sections));
    EXPECT_EQ(Markers(sections), std::vector<uint8_t>{0xFE});
  }
}

TEST(JpegSections, RejectsWhatIsNotJpeg) {
  // Prefilled so the test shows that a refused input leaves the output empty, not stale.
  std::vector<JpegSection> sections{JpegSection{0xE0, {1}}};
  const Bytes png{0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(ParseJpegSections(png.data(), png.size(), sections));
  EXPECT_TRUE(sections.empty());
  EXPECT_FALSE(ParseJpegSections(nullptr, 0, sections));
  EXPECT_FALSE(ReadJpegSections("/nonexistent/folder/x.jpg", sections));
}

TEST(JpegSections, RealCameraFileKeepsItsSegmentsInOrder) {
  if (!testing::HavePhoto("plasma_Kite.jpg")) GTEST_SKIP() << "no sample photos";
  std::vector<JpegSection> sections;
  ASSERT_TRUE(ReadJpegSections(testing::PhotoPath("plasma_Kite.jpg"), sections));
  // The file holds two APP1 segments; index 2 is the first one, which must be the EXIF one.
  EXPECT_EQ(Markers(sections), (std::vector<uint8_t>{0xE0, 0xFE, 0xE1, 0xE2, 0xE1}));
  EXPECT_TRUE(jpeg::IsExifSegment(sections[2]));
}

// An EXIF APP1 segment written by exiv2: IFD0 with Orientation 6, the thumbnail IFD
// with its own Orientation 8.
JpegSection MakeExifSegment(Exiv2::ByteOrder order) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Olympus";
  exif["Exif.Image.Model"] = "E-M1";
  exif["Exif.Image.Orientation"] = uint16_t(6);
  exif["Exif.Photo.DateTimeOriginal"] = "2015:06:01 12:30:45";
  exif["Exif.Photo.FNumber"] = Exiv2::Rational(28, 10);
  exif["Exif.Thumbnail.Orientation"] = uint16_t(8);
  exif["Exif.Thumbnail.JPEGInterchangeFormat"] = uint32_t(0);
  exif["Exif.Thumbnail.JPEGInterchangeFormatLength"] = uint32_t(0);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, exif);
  // The six-byte "Exif\0\0" header goes first, so the TIFF data starts at offset 6 of the payload.
  JpegSection section{0xE1, Bytes(6 + blob.size())};
  std::memcpy(section.data.data(), "Exif\0\0", 6);
  std::copy(blob.begin(), blob.end(), section.data.begin() + 6);
  return section;
}

Exiv2::ExifData DecodeExif(const JpegSection& section) {
  Exiv2::ExifData exif;
  // Skips that six-byte header; sections are expected to be at least six bytes long.
  Exiv2::ExifParser::decode(exif, section.data.data() + 6, static_cast<uint32_t>(section.data.size() - 6));
  return exif;
}

long Tag(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  // Gives -1 for a missing tag, which no real Orientation value can be.
  return it == exif.end() ? -1 : it->toLong();
}

TEST(JpegSections, CarriedIntoNewJpegWithOrientationReset) {
  // Both byte orders are tried because the orientation patch must read and write the IFD entries
  // in either order.
  for (Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
    SCOPED_TRACE(order == Exiv2::littleEndian ? "II" : "MM");
    testing::TempFolder folder;
    const JpegSection exifSegment = MakeExifSegment(order);
    ASSERT_EQ(Tag(DecodeExif(exifSegment), "Exif.Image.Orientation"), 6);
    // Payload of an APP2 ICC chunk: the tag, its NUL, then chunk 1 of 1, padded out to 314 bytes.
    const std::string icc = std::string("ICC_PROFILE\0\1\1", 14) + std::string(300, 'p');
    const std::vector<JpegSection> original = {
        {0xE1, exifSegment.data},
        {0xE2, Bytes(icc.begin(), icc.end())},
        {0xFE, {'s', 'o', 'u', 'r', 'c', 'e'}},
        // Describes how the source was coded: must not be carried.
        {0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0}},
    };
    const std::string source = folder.File("source.jpg");
    ASSERT_TRUE(testing::WriteBytes(source, WithSegments(testing::EncodeJpegBytes(testing::MakeGradient(40, 30)), original)));

    // What saving a JPEG source does: read its sections, write them into the new file.
    std::vector<JpegSection> read;
    ASSERT_TRUE(ReadJpegSections(source, read));
    // Trailing 0xE0 is the encoder's own JFIF, placed after the inserted segments by WithSegments.
    ASSERT_EQ(Markers(read), (std::vector<uint8_t>{0xE1, 0xE2, 0xFE, 0xEE, 0xE0}));
    const std::string target = folder.File("target.jpg");
    // The edited picture is 30 x 40 against the source's 40 x 30, so the reload check on width
    // shows that the new pixels were written.
    CImage edited = testing::MakeGradient(30, 40);
    edited.SetXDpi(240);
    edited.SetYDpi(240);
    ASSERT_TRUE(edited.Save(target, kFormatJpeg, &read));

    std::vector<JpegSection> written;
    ASSERT_TRUE(ReadJpegSections(target, written));
    // One JFIF header (ours, with our resolution), then the carried sections; the source's
    // JFIF and Adobe segments stay behind.
    ASSERT_EQ(Markers(written), (std::vector<uint8_t>{0xE0, 0xE1, 0xE2, 0xFE}));
    // Written indices are shifted by one against read because the new JFIF comes first; APP2 and
    // COM must match byte for byte.
    EXPECT_EQ(written[2].data, read[1].data);
    EXPECT_EQ(written[3].data, read[2].data);
    const Exiv2::ExifData exif = DecodeExif(written[1]);
    EXPECT_EQ(Tag(exif, "Exif.Image.Orientation"), 1);
    // The source's thumbnail directory is unlinked: it shows the source's pixels.
    EXPECT_EQ(Tag(DecodeExif(read[0]), "Exif.Thumbnail.Orientation"), 8);
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Thumbnail.Orientation")), exif.end());
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make"))->toString(), "Olympus");
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"))->toString(), "2015:06:01 12:30:45");
    // Equal sizes show that the Orientation value was overwritten within the existing IFD entry,
    // not re-encoded by exiv2.
    EXPECT_EQ(written[1].data.size(), read[0].data.size());  // patched in place
    EXPECT_EQ(Tag(DecodeExif(read[0]), "Exif.Image.Orientation"), 6);  // the caller's copy is untouched

    CImage reloaded;
    ASSERT_TRUE(reloaded.Load(target, kFormatJpeg));
    EXPECT_EQ(reloaded.GetWidth(), 30);
    // 240 dpi comes from the JFIF header written for the edited image, not from the source's
    // header.
    EXPECT_EQ(reloaded.GetXDpi(), 240);
    EXPECT_TRUE(reloaded.Exif().isExif);
    EXPECT_EQ(reloaded.Exif().cameraModel, "E-M1");
  }
}

TEST(JpegSections, NonSegmentMarkersAndOversizedDataAreNotWritten) {
  const std::vector<JpegSection> sections = {
      {0xC4, {1, 2, 3}},                     // a Huffman table is not a section
      {0xE5, Bytes(70000, 1)},               // cannot fit one segment
      {0xE0, {'J', 'F', 'I', 'F', 0, 1, 2}},  // libjpeg writes its own
      {0xE0, {'J', 'F', 'X', 'X', 0, 0x10}},  // an extension is kept
  };
  const Bytes bytes = testing::EncodeJpegBytes(testing::MakeGradient(8, 8), &sections);
  std::vector<JpegSection> written;
  ASSERT_TRUE(ParseJpegSections(bytes.data(), bytes.size(), written));
  // Only two APP0 segments survive: the encoder's JFIF and the JFXX extension. The 70000-byte
  // payload cannot be written because a 16-bit length allows at most 65533 bytes.
  ASSERT_EQ(Markers(written), (std::vector<uint8_t>{0xE0, 0xE0}));
  EXPECT_EQ(written[1].data, sections[3].data);
  CImage image;
  // The segments that were left out must not leave the output undecodable.
  EXPECT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatJpeg)) << image.GetLastError();
}

TEST(JpegSections, OrientationPatchLeavesMalformedExifAlone) {
  const Bytes good = MakeExifSegment(Exiv2::littleEndian).data;
  struct Case {
    const char* fault;
    Bytes data;
  };
  Bytes badOffset = good;
  // Bytes 10 to 13 are IFD0's offset in the little-endian TIFF header (segment offset 6 + 4); they
  // become 0x7FFFFFF0, far past the end of the segment.
  badOffset[10] = 0xF0, badOffset[11] = 0xFF, badOffset[12] = 0xFF, badOffset[13] = 0x7F;
  Bytes countPastEnd = good;
  // IFD0's position in the segment, read from the low two bytes of that offset; these are enough
  // for a segment this small.
  const std::size_t ifd0 = 6 + (good[10] | good[11] << 8);
  // An entry count of 65535 would need 2 + 12 * 65535 bytes of entries.
  countPastEnd[ifd0] = 0xFF, countPastEnd[ifd0 + 1] = 0xFF;
  // Keeps the two-byte entry count and only two bytes of the first entry.
  Bytes cut(good.begin(), good.begin() + static_cast<long>(ifd0) + 4);
  const Case cases[] = {
      {"too_short", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}},
      {"bad_byte_order", {'E', 'x', 'i', 'f', 0, 0, 'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0}},
      {"ifd_offset_past_end", badOffset},
      {"entry_count_past_end", countPastEnd},
      {"cut_inside_ifd", cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Bytes data = c.data;
    EXPECT_FALSE(jpeg::ResetExifOrientation(data));
    // Each failure must leave the bytes exactly as given, not partly patched.
    EXPECT_EQ(data, c.data);
  }
}

}  // namespace
}  // namespace imagekit
