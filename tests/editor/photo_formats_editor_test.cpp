// The editor on HEIC, AVIF, WebP and RAW photos: opened upright with their camera record,
// stepped through with Next and Previous, and never overwritten: Save asks for a name with
// JPEG proposed and writes a JPEG that carries the camera record.
#include <filesystem>

#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(TANDREL_FORMAT_FIXTURES) + "/" + name; }

struct OpenCase {
  const char* fixture;
  const char* name;  // as copied into the folder
  int width, height;
};

const OpenCase kOpenCases[] = {
    {"photo_irot90.heic", "a.HEIC", 96, 160},
    {"photo.avif", "b.avif", 160, 96},
    {"photo_o6.webp", "c.webp", 96, 160},
    {"photo_o6.dng", "d.DNG", 96, 160},
};

TEST(PhotoFormatsEditor, OpensUprightAndStepsThroughTheFolder) {
  TempFolder folder;
  for (const OpenCase& c : kOpenCases) fs::copy_file(Fixture(c.fixture), folder / c.name);
  LoadedDoc loaded(folder / kOpenCases[0].name);
  CMorvikDoc& doc = loaded.doc;
  for (std::size_t i = 0; i < std::size(kOpenCases); ++i) {
    const OpenCase& c = kOpenCases[i];
    EXPECT_EQ(doc.CurrentImagePath(), folder / c.name);
    EXPECT_EQ(doc.Images().File().GetWidth(), c.width) << c.name;
    EXPECT_EQ(doc.Images().File().GetHeight(), c.height) << c.name;
    EXPECT_EQ(doc.Images().Exif().cameraModel, "TC-1") << c.name;
    if (i + 1 < std::size(kOpenCases)) doc.OnNextImage();
  }
  doc.OnPreviousImage();
  EXPECT_EQ(doc.CurrentImagePath(), folder / kOpenCases[2].name);
  EXPECT_TRUE(loaded.hooks.texts.empty()) << loaded.hooks.texts.front();
}

TEST(PhotoFormatsEditor, SaveOfAReadOnlyPhotoIsSaveAsJpeg) {
  for (const char* name : {"shot.heic", "shot.webp", "shot.dng"}) {
    TempFolder folder;
    const std::string source = folder / name;
    const std::string fixture = std::string(name) == "shot.heic" ? "photo.heic"
                                : std::string(name) == "shot.webp" ? "photo_o6.webp"
                                                                   : "photo_o6.dng";
    fs::copy_file(Fixture(fixture), source);
    const std::string before = browser::testing::ReadText(source);
    LoadedDoc loaded(source);
    CMorvikDoc& doc = loaded.doc;
    doc.OnRotateClockwise();
    loaded.hooks.savePath = folder / "shot.jpg";
    ASSERT_TRUE(doc.OnSave()) << name;
    // Asked for a name, the photo's own without its extension (the dialog proposes JPEG).
    ASSERT_EQ(loaded.hooks.proposals.size(), 1u) << name;
    EXPECT_EQ(loaded.hooks.proposals[0], "shot") << name;
    EXPECT_EQ(browser::testing::ReadText(source), before) << name;
    imagekit::CImage written;
    ASSERT_TRUE(written.Load(folder / "shot.jpg", imagekit::kFormatJpeg)) << name;
    EXPECT_EQ(written.GetType(), imagekit::kFormatJpeg);
    EXPECT_EQ(written.Exif().cameraModel, "TC-1") << name;
    EXPECT_EQ(doc.CurrentImagePath(), folder / "shot.jpg");
    // Save As onto the read-only name itself is refused.
    loaded.hooks.savePath = source;
    EXPECT_FALSE(doc.OnSaveAs()) << name;
    EXPECT_TRUE(loaded.hooks.Saw(std::string("Cannot Save File\n\n\"") + name +
                                 "\": Morvik writes JPEG (.jpg, .jpeg), PNG (.png), TIFF (.tif, .tiff) and BMP "
                                 "(.bmp) files."))
        << name;
    EXPECT_EQ(browser::testing::ReadText(source), before) << name;
  }
}

}  // namespace
}  // namespace editor::testing
