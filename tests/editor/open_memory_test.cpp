// Pictures whose full-size copies would not fit in the memory available are refused
// before they are decoded, and the document is left without an image.
#include <sys/resource.h>

#include <optional>

#include "editor/open_memory.h"
#include "tests/editor/editor_fixtures.h"
#include "tests/imagekit/huge_png.h"

namespace editor::testing {
namespace {

using imagekit::kittest::DataLimit;

TEST(OpenMemory, CopiesAndTheMessage) {
  EXPECT_EQ(WorkingCopyBytes(30000, 30000), 30000ull * 30000 * kBytesPerPixel * kFullSizeCopies);
  EXPECT_EQ(WorkingCopyBytes(0, 10), 0u);
  EXPECT_EQ(TooLargeToOpenMessage("huge.png", 30000, 20000),
            "huge.png is 30000 x 20000 pixels: too large to open with the memory available.");
}

TEST(OpenMemory, FitsWithinHalfTheMemoryAndThePixelCap) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  struct Row {
    int width, height;
    std::uint64_t available;
    bool fits;
  } rows[] = {
      {6000, 4000, 4 * kGiB, true},           // 24 MP: 384 MB of copies
      {6000, 4000, 700u << 20, false},        // ... more than half of 700 MB
      {6000, 4000, 768u << 20, true},         // ... within half of 768 MB
      {16384, 16384, 64 * kGiB, true},        // the cap itself
      {16385, 16384, 64 * kGiB, false},       // one column past it, however much memory
      {30000, 30000, 1024 * kGiB, false},
      {0, 0, 0, true},                        // no size known: left to the decode
  };
  for (const Row& r : rows)
    EXPECT_EQ(FitsInMemory(r.width, r.height, r.available), r.fits) << r.width << " x " << r.height;
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(OpenMemory, AvailableMemoryHonoursTheDataLimit) {
  EXPECT_GT(AvailableMemory(), 0u);
  DataLimit limit(std::size_t{256} << 20);
  EXPECT_LE(AvailableMemory(), std::uint64_t{256} << 20);
}

#endif

// The 30000 x 30000 picture needs 14 GB of copies and is past the pixel cap: refused with
// or without a data limit (the limit of 512 MB makes a decode that slipped through fail fast).
struct HugeCase {
  const char* how;
  bool fromAnImage;  // Open while another image is shown, else at start-up
  bool limited;      // under a data limit
};

TEST(OpenMemory, HugePictureIsRefusedAndTheDocumentStaysBlank) {
  for (const HugeCase& c : {HugeCase{"start-up", false, true}, HugeCase{"open", true, true},
                            HugeCase{"start-up, no limit", false, false}}) {
#if defined(__SANITIZE_ADDRESS__)
    if (c.limited) continue;  // the sanitizer's shadow memory does not live within a data limit
#endif
    TempFolder folder;
    const std::string small = folder / "small.png";
    const std::string huge = folder / "zhuge.png";
    MakePhotoLike(30, 20).Save(small, imagekit::kFormatPng);
    imagekit::kittest::WriteBytes(huge, imagekit::kittest::MakeHalfWhitePng(30000));
    RecordingHooks hooks;
    CMorvikDoc doc;
    doc.SetHooks(&hooks);
    doc.Layout().SetClientSize(120, 90);
    std::optional<DataLimit> limit;
    if (c.limited) limit.emplace(std::size_t{512} << 20);
    if (c.fromAnImage) {
      ASSERT_TRUE(doc.OpenAtStartUp(small));
      ASSERT_TRUE(doc.Images().File().IsValid());
      hooks.openPath = huge;
      doc.OnOpen();
    } else {
      EXPECT_TRUE(doc.OpenAtStartUp(huge)) << "the hand-over is used up";
    }
    EXPECT_EQ(hooks.texts,
              std::vector<std::string>{"zhuge.png is 30000 x 30000 pixels: too large to open with the memory available."})
        << c.how;
    EXPECT_FALSE(doc.Images().File().IsValid()) << c.how;
    EXPECT_FALSE(doc.Images().WorkOriginal().IsValid()) << c.how;
    EXPECT_EQ(doc.Flags(), CMorvikFlags{}) << c.how;
    EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Blank) << c.how;
    EXPECT_TRUE(doc.CurrentImagePath().empty()) << c.how;
  }
}

}  // namespace
}  // namespace editor::testing
