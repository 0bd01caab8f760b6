// The file-name text rules, case by case.
#include "photofile/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

// The extension is the text after the last dot, wherever it lies, so a dot in a folder name still
// counts ("C:\\a.b\\photo" gives "b\\photo"), while a dot in the first character or at the very
// end gives empty text.
TEST(FileNames, GetFileExtension) {
  const TextCase cases[] = {
      {"C:\\a.b\\photo", "b\\photo"},  // the last dot lies in a folder name
      {".profile", ""},                // the only dot is the first character
      {"IMG.JPG", "JPG"},
      {"photo", ""},
      {"a.tar.gz", "gz"},
      {"photo.", ""},
      {"/home/u/.x.png", "png"},
  };
  // Streaming the input names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(photofile::GetFileExtension(c.input), c.expected) << c.input;
}

// A name with no usable dot ("photo", ".profile") gives empty text rather than the input itself.
TEST(FileNames, GetPathWithoutExtension) {
  const TextCase cases[] = {
      {"photo.jpg", "photo"}, {"photo", ""}, {"/a.b/c.d.jpg", "/a.b/c.d"}, {".profile", ""}};
  for (const auto& c : cases) EXPECT_EQ(photofile::GetPathWithoutExtension(c.input), c.expected) << c.input;
}

// Either slash kind ends the folder part; a path with no dot comes back whole, yet
// "C:\\a.b\\photo" gives "photo" because the dot in its folder is enough.
TEST(FileNames, GetFileNameFromPath) {
  const TextCase cases[] = {
      {"C:\\x/y.png", "y.png"},
      {"C:/x\\y.png", "y.png"},
      {"C:\\folder\\noext", "C:\\folder\\noext"},  // no dot: returned whole
      {"/home/u/a.jpg", "a.jpg"},
      {"name.jpg", "name.jpg"},
      {"C:\\a.b\\photo", "photo"},
  };
  for (const auto& c : cases) EXPECT_EQ(photofile::GetFileNameFromPath(c.input), c.expected) << c.input;
}

// A bare name comes back unchanged, and a name directly under the root gives empty text.
TEST(FileNames, GetFolderFromPath) {
  const TextCase cases[] = {
      {"C:\\x/y.png", "C:\\x"}, {"/home/u/a.jpg", "/home/u"}, {"a.jpg", "a.jpg"}, {"/a.jpg", ""}};
  for (const auto& c : cases) EXPECT_EQ(photofile::GetFolderFromPath(c.input), c.expected) << c.input;
}

TEST(FileNames, OverlongPathsGiveEmptyNameAndExtension) {
  // The length works out as 1 + (kMaxHelperPathLength - 5) + 4, so the path sits exactly at the
  // limit and must still be handled.
  const std::string limit = "/" + std::string(photofile::kMaxHelperPathLength - 5, 'a') + ".jpg";
  ASSERT_EQ(limit.size(), photofile::kMaxHelperPathLength);
  EXPECT_EQ(photofile::GetFileExtension(limit), "jpg");
  EXPECT_FALSE(photofile::GetFileNameFromPath(limit).empty());
  // One character over the limit empties the extension and the name, while GetPathWithoutExtension
  // still strips ".jpg", so it has no such cap.
  const std::string longer = "a" + limit;
  EXPECT_EQ(photofile::GetFileExtension(longer), "");
  EXPECT_EQ(photofile::GetFileNameFromPath(longer), "");
  EXPECT_EQ(photofile::GetPathWithoutExtension(longer), longer.substr(0, longer.size() - 4));
}

// A type of 0 means the text is not recognised as an image.
struct TypeCase {
  const char* text;
  int type;
};

// Only the bare lower-case extension matches, and only in full: "JPG" and "jpgx" give 0.
TEST(FileNames, GetImageTypeFromExtensionIsCaseSensitive) {
  const TypeCase cases[] = {{"bmp", 1}, {"jpg", 3}, {"jpeg", 3}, {"gif", 2}, {"png", 4}, {"tiff", 6},
                            {"tif", 6}, {"JPG", 0}, {"tdv", 0}, {"", 0}, {"jpgx", 0}};
  for (const auto& c : cases) EXPECT_EQ(photofile::GetImageTypeFromExtension(c.text), c.type) << c.text;
}

// Case is folded and the name's ending is matched, not the text after the dot, so "photojpg" and
// "jpg" give 3, while "a.jpe" and "pg" give 0.
TEST(FileNames, ClassifyImageFileName) {
  const TypeCase cases[] = {
      {"holiday.JPEG", 3}, {"scan.TiF", 6},   {"archive.jpg.txt", 0}, {"photojpg", 3}, {"notes.tdv", 3},
      {"a.bmp", 1},        {"a.GIF", 2},      {"a.png", 4},           {"a.tiff", 6},   {"jpg", 3},
      {"pg", 0},           {"", 0},           {"pv.tn", 0},           {"a.jpe", 0},    {"x.PnG", 4},
      {"a.j\xc3\xa9g", 0},  // a multi-byte character never folds to a letter
  };
  for (const auto& c : cases) EXPECT_EQ(photofile::ClassifyImageFileName(c.text), c.type) << c.text;
}

TEST(FileNames, ImageTypeTableRows) {
  // The first row lists every pattern under type -1, and the rows after it follow the order
  // checked below.
  ASSERT_EQ(photofile::ImageTypeTable.size(), 5u);
  EXPECT_EQ(photofile::ImageTypeTable[0].type, -1);
  EXPECT_EQ(photofile::ImageTypeTable[0].description, "Supported files");
  EXPECT_EQ(photofile::ImageTypeTable[0].patterns, "*.jpg;*.jpeg;*.tif;*.tiff;*.gif;*.png;*.bmp");
  const int order[] = {-1, 3, 6, 4, 1};
  for (std::size_t i = 0; i < photofile::ImageTypeTable.size(); ++i) EXPECT_EQ(photofile::ImageTypeTable[i].type, order[i]);
  EXPECT_EQ(photofile::ImageTypeTable[2].description, "TIF files");
  EXPECT_EQ(photofile::ImageTypeTable[2].patterns, "*.tif;*.tiff");
}

// The read-only photo formats come after the five formats, which keep their numbers.
TEST(FileNames, ReadOnlyPhotoFormats) {
  // The exact-extension helper also needs lower case, so "HEIC" gives 0; every listed raw
  // extension shares type 10.
  const TypeCase extensions[] = {{"heic", 7}, {"heif", 7}, {"avif", 8}, {"webp", 9}, {"cr2", 10}, {"cr3", 10},
                                 {"nef", 10}, {"arw", 10}, {"orf", 10}, {"rw2", 10}, {"raf", 10}, {"pef", 10},
                                 {"dng", 10}, {"HEIC", 0}, {"heics", 0}, {"raw", 0}, {"jxl", 0}};
  for (const auto& c : extensions) EXPECT_EQ(photofile::GetImageTypeFromExtension(c.text), c.type) << c.text;
  // Classifying whole names folds case and matches endings, as with the older formats, so
  // "photoheic" gives 7 and "x.heic.txt" gives 0.
  const TypeCase names[] = {{"IMG_0001.HEIC", 7}, {"x.Heif", 7}, {"a.avif", 8}, {"download.WebP", 9},
                            {"DSC_1.NEF", 10},    {"_MG_2.CR2", 10}, {"b.cr3", 10}, {"c.ARW", 10},
                            {"P1.ORF", 10},       {"p.rw2", 10},     {"f.RAF", 10}, {"k.pef", 10},
                            {"d.DNG", 10},        {"photoheic", 7},  {"x.heic.txt", 0}, {"x.raw", 0}};
  for (const auto& c : names) EXPECT_EQ(photofile::ClassifyImageFileName(c.text), c.type) << c.text;

  // The expected read-only flag, the format name used in messages and the extension a saved copy
  // takes.
  struct NameCase {
    const char* path;
    bool readOnly;
    const char* formatName;
    const char* copyExtension;
  };
  // Read-only photos save their copies as "jpg", while other files keep their own extension with
  // its case; a dot in a folder name ("/p.heic/noext") makes nothing read only.
  const NameCase cases[] = {
      {"/p/IMG_1.HEIC", true, "HEIC", "jpg"},   {"/p/a.avif", true, "AVIF", "jpg"},
      {"/p/w.webp", true, "WebP", "jpg"},        {"/p/DSC.NEF", true, "NEF", "jpg"},
      {"/p/x.dng", true, "DNG", "jpg"},          {"/p/photo.JPG", false, "", "JPG"},
      {"/p/scan.tiff", false, "", "tiff"},       {"/p.heic/noext", false, "", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(photofile::IsReadOnlyPhotoPath(c.path), c.readOnly) << c.path;
    EXPECT_EQ(photofile::ReadOnlyFormatName(c.path), c.formatName) << c.path;
    EXPECT_EQ(photofile::CopyExtension(c.path), c.copyExtension) << c.path;
  }
  // The message uses the file name without its folder, followed by the format name.
  EXPECT_EQ(photofile::ReadOnlyOverwriteMessage("/p/IMG_1.HEIC"),
            "Cannot overwrite IMG_1.HEIC: HEIC files are read only. Save a copy instead; it is written as JPEG.");
}

}  // namespace
}  // namespace engine
