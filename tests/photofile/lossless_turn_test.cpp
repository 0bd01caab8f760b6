// Lossless turns of JPEG photos: the turned file shows the upright photo turned, pixel for
// pixel, whatever EXIF orientation it had; sizes whose edge blocks cannot turn are left to
// the re-encoding save; hostile data is refused without harm.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <exiv2/exiv2.hpp>
#include <string>
#include <vector>

#include "photofile/lossless_turn.h"
#include "tests/imagekit/image_test_support.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace photofile {
namespace {

using Bytes = std::vector<uint8_t>;
using imagekit::CImage;
using imagekit::JpegSection;

// Flat 8 x 8 tiles of distinct greys: each tile is one luminance block holding only its
// mean and the colour blocks are all neutral, so the decode gives the same pixels however
// the blocks are laid, and any misplaced tile, mirror or turn shows.
CImage Tiles(int width, int height) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int tx = x / 8, ty = y / 8;
      const auto grey = static_cast<uint8_t>(tx == 0 && ty == 0 ? 250 : 10 + (tx * 37 + ty * 83) % 230);
      std::memset(image.Row(y) + 3 * x, grey, 3);
    }
  return image;
}

// An EXIF segment recording orientation and the stored pixel size, as a camera writes it.
Bytes ExifSegment(int orientation, int width, int height) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Olympus";
  exif["Exif.Image.Orientation"] = uint16_t(orientation);
  exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
  Bytes segment(6 + blob.size());
  std::memcpy(segment.data(), "Exif\0\0", 6);
  std::copy(blob.begin(), blob.end(), segment.begin() + 6);
  return segment;
}

long Tag(const Bytes& segment, const char* key) {
  Exiv2::ExifData exif;
  Exiv2::ExifParser::decode(exif, segment.data() + 6, static_cast<uint32_t>(segment.size() - 6));
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  return it == exif.end() ? -1 : it->toLong();
}

const Bytes kComment = {'k', 'e', 'p', 't'};
const Bytes kPhotoshop = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0, 1, 2};

// The stored tiles, written by our encoder with an APP13 and a comment, and the EXIF
// segment put straight after SOI as a camera writes it (our encoder would record
// Orientation 1).
Bytes Photo(int width, int height, int orientation) {
  const std::vector<JpegSection> sections = {{0xED, kPhotoshop}, {0xFE, kComment}};
  CImage stored = Tiles(width, height);
  stored.SetJpegQuality(90);
  const Bytes jpeg = imagekit::testing::EncodeJpegBytes(stored, &sections);
  const Bytes exif = ExifSegment(orientation, width, height);
  const std::size_t length = exif.size() + 2;
  Bytes out = {jpeg[0], jpeg[1], 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length & 0xFF)};
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  EXPECT_EQ(imagekit::ReadJpegOrientation(out.data(), out.size()), orientation);
  return out;
}

CImage Decoded(const Bytes& jpeg) {
  CImage image;
  EXPECT_TRUE(image.Decode(jpeg.data(), jpeg.size(), imagekit::kFormatJpeg)) << image.GetLastError();
  return image;
}

CImage Turned(CImage image, QuarterTurn turn) {
  const bool ok = turn == QuarterTurn::Clockwise       ? image.RotateRight()
                  : turn == QuarterTurn::AntiClockwise ? image.RotateLeft()
                                                       : image.Rotate180();
  EXPECT_TRUE(ok);
  return image;
}

const char* Name(QuarterTurn turn) {
  return turn == QuarterTurn::Clockwise ? "clockwise" : turn == QuarterTurn::AntiClockwise ? "anticlockwise" : "half";
}

constexpr QuarterTurn kTurns[] = {QuarterTurn::Clockwise, QuarterTurn::AntiClockwise, QuarterTurn::HalfTurn};

// Every orientation with every turn: the turned file decodes to the upright photo turned,
// exactly, and says Orientation 1, its new size, and keeps the other segments once each.
TEST(LosslessTurn, EveryOrientationAndTurnGivesTheUprightPhotoTurned) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const Bytes source = Photo(64, 48, orientation);
    const CImage upright = Decoded(source);
    for (QuarterTurn turn : kTurns) {
      SCOPED_TRACE(std::string("orientation ") + std::to_string(orientation) + ", " + Name(turn));
      Bytes out;
      ASSERT_EQ(TurnJpegBytesLosslessly(source.data(), source.size(), turn, out), LosslessTurnResult::Turned);
      const CImage expected = Turned(upright, turn);
      EXPECT_TRUE(imagekit::kittest::SamePixels(Decoded(out), expected));
      EXPECT_EQ(imagekit::ReadJpegOrientation(out.data(), out.size()), 1);

      std::vector<JpegSection> sections;
      ASSERT_TRUE(imagekit::ParseJpegSections(out.data(), out.size(), sections));
      std::vector<uint8_t> markers;
      for (const JpegSection& s : sections) markers.push_back(s.marker);
      EXPECT_EQ(markers, (std::vector<uint8_t>{0xE0, 0xE1, 0xED, 0xFE}));  // one JFIF header, then the source's
      EXPECT_EQ(Tag(sections[1].data, "Exif.Photo.PixelXDimension"), expected.GetWidth());
      EXPECT_EQ(Tag(sections[1].data, "Exif.Photo.PixelYDimension"), expected.GetHeight());
      EXPECT_EQ(Tag(sections[1].data, "Exif.Image.Orientation"), 1);
      EXPECT_EQ(sections[2].data, kPhotoshop);
      EXPECT_EQ(sections[3].data, kComment);
    }
  }
}

// The edge blocks of a side that is no multiple of the block size cannot move: such a turn
// is refused (the caller encodes the photo again), unless the orientation and the turn
// together leave those edges where they are.
TEST(LosslessTurn, OnlyTurnsThatKeepEveryBlockAreMade) {
  struct Case {
    int width, height, orientation;
    QuarterTurn turn;
    bool lossless;
  };
  const Case cases[] = {
      {100, 60, 1, QuarterTurn::Clockwise, false},     // the bottom edge would become the left
      {100, 60, 1, QuarterTurn::HalfTurn, false},
      {96, 60, 1, QuarterTurn::AntiClockwise, true},   // the right edge is whole
      {96, 60, 1, QuarterTurn::Clockwise, false},
      {100, 60, 8, QuarterTurn::Clockwise, true},      // stored as it will be shown: nothing moves
      {100, 60, 3, QuarterTurn::HalfTurn, true},
      {100, 60, 5, QuarterTurn::Clockwise, false},     // a left-right mirror of partial blocks
      {100, 64, 6, QuarterTurn::AntiClockwise, true},  // nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", orientation " +
                 std::to_string(c.orientation) + ", " + Name(c.turn));
    const Bytes source = Photo(c.width, c.height, c.orientation);
    Bytes out;
    const LosslessTurnResult result = TurnJpegBytesLosslessly(source.data(), source.size(), c.turn, out);
    EXPECT_EQ(result, c.lossless ? LosslessTurnResult::Turned : LosslessTurnResult::NotLossless);
    if (c.lossless) {
      EXPECT_TRUE(imagekit::kittest::SamePixels(Decoded(out), Turned(Decoded(source), c.turn)));
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
}

// A real photo turned four times a quarter, or twice a half, is the photo it was, pixel
// for pixel: nothing is encoded again.
TEST(LosslessTurn, FullTurnsGiveBackTheRealPhotoExactly) {
  const char* name = "plasma_Kite.jpg";
  if (!imagekit::testing::HavePhoto(name)) GTEST_SKIP() << "no sample photos";
  Bytes original;
  ASSERT_TRUE(imagekit::ReadFileBytes(imagekit::testing::PhotoPath(name), original));
  const CImage before = Decoded(original);
  for (QuarterTurn turn : kTurns) {
    SCOPED_TRACE(Name(turn));
    Bytes bytes = original;
    for (int i = 0; i < (turn == QuarterTurn::HalfTurn ? 2 : 4); ++i) {
      Bytes out;
      ASSERT_EQ(TurnJpegBytesLosslessly(bytes.data(), bytes.size(), turn, out), LosslessTurnResult::Turned);
      bytes.swap(out);
    }
    EXPECT_TRUE(imagekit::kittest::SamePixels(Decoded(bytes), before));
  }
}

// Anything that is not a whole, sane JPEG is refused and nothing is produced.
TEST(LosslessTurn, HostileDataIsRefused) {
  const Bytes good = Photo(64, 48, 1);
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
  Bytes huge = good;
  imagekit::testing::PatchSofSize(huge, 30000, 30000);
  Bytes noMarkers = good;
  noMarkers[0] = 0;
  Bytes png;
  ASSERT_TRUE(Tiles(32, 32).Encode(imagekit::kFormatPng, png));
  const Bytes cases[] = {{}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xD9}, truncated, huge, noMarkers, png,
                         Bytes(4096, 0xFF)};
  int index = 0;
  for (const Bytes& data : cases) {
    SCOPED_TRACE(index++);
    Bytes out = {1, 2, 3};
    EXPECT_EQ(TurnJpegBytesLosslessly(data.data(), data.size(), QuarterTurn::HalfTurn, out),
              LosslessTurnResult::NotLossless);
    EXPECT_TRUE(out.empty());
  }
}

// In place on disk: the file is turned; a pipe or a folder of that name is never read.
TEST(LosslessTurn, FilesAreTurnedInPlaceAndOnlyRegularFilesRead) {
  imagekit::kittest::TempFolder folder;
  const std::string photo = folder.File("p.jpg");
  const Bytes source = Photo(64, 48, 6);
  ASSERT_TRUE(imagekit::testing::WriteBytes(photo, source));
  EXPECT_EQ(TurnJpegFileLosslessly(photo, QuarterTurn::Clockwise), LosslessTurnResult::Turned);
  CImage turned;
  ASSERT_TRUE(turned.Load(photo, imagekit::kFormatJpeg));
  EXPECT_TRUE(imagekit::kittest::SamePixels(turned, Turned(Decoded(source), QuarterTurn::Clockwise)));

  const std::string pipe = folder.File("pipe.jpg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string sub = folder.File("folder.jpg");
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  for (const std::string& path : {pipe, sub, folder.File("missing.jpg")})
    EXPECT_EQ(TurnJpegFileLosslessly(path, QuarterTurn::Clockwise), LosslessTurnResult::NotLossless) << path;
}

// The lossless turn stands in for a save only where the save would write the same JPEG size.
TEST(LosslessTurn, AppliesWhereTheSaveWouldKeepTheJpeg) {
  const Bytes jpeg = Photo(64, 48, 1);
  const CImage photo = Decoded(jpeg);
  CImage png = Tiles(64, 48);
  png.SetType(imagekit::kFormatPng);
  struct Case {
    const char* path;
    const CImage* image;
    int sizeMode;
    int percent;
    int format;
    bool keeps;
  };
  const Case cases[] = {
      {"/p/a.jpg", &photo, kSizeOriginal, 100, kOutputOriginal, true},
      {"/p/a.JPEG", &photo, kSizeOriginal, 100, kOutputBmp, true},  // the extension decides
      {"/p/a.jpg", &photo, kSizeCustomised, 100, kOutputOriginal, true},
      {"/p/a.jpg", &photo, kSizeCustomised, 50, kOutputOriginal, false},
      {"/p/a.jpg", &photo, kSizeLow, 100, kOutputOriginal, true},  // already smaller than the rule
      {"/p/a.tdv", &photo, kSizeOriginal, 100, kOutputJpeg, true},
      {"/p/a.tdv", &photo, kSizeOriginal, 100, kOutputPng, false},
      {"/p/a.png", &png, kSizeOriginal, 100, kOutputOriginal, false},
      {"/p/a.jpg", &png, kSizeOriginal, 100, kOutputOriginal, false},  // PNG data under a JPEG name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " size " + std::to_string(c.sizeMode));
    OutputOptions options{c.sizeMode, c.percent, c.format};
    EXPECT_EQ(SaveWouldKeepJpeg(c.path, *c.image, options), c.keeps);
  }
  OutputOptions options{kSizeOriginal, 100, kOutputBmp};
  RememberOutputFormat("/p/a.jpeg", options);
  EXPECT_EQ(options.outputFormat, kOutputJpeg);
}

}  // namespace
}  // namespace photofile
