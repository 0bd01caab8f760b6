// Next and Previous over a folder in the order the file system lists it: only regular,
// visible image files count; names match without regard to case; no wrap-around.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/folder_neighbours.h"
#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

// The listing position of each name, as readdir gives it (the order the editor follows).
int ListingIndex(const std::string& folder, const std::string& name) {
  int i = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() == name) return i;
    ++i;
  }
  return -1;
}

struct AbcFolder {
  AbcFolder() {
    MakePhotoLike(12, 8).Save(folder / "a.jpg", imagekit::kFormatJpeg);
    browser::testing::WriteText(folder / "b.txt", "not an image");
    MakePhotoLike(8, 12, 2).Save(folder / "c.png", imagekit::kFormatPng);
    const bool aFirst = ListingIndex(folder.Path(), "a.jpg") < ListingIndex(folder.Path(), "c.png");
    first = folder / (aFirst ? "a.jpg" : "c.png");
    second = folder / (aFirst ? "c.png" : "a.jpg");
  }
  TempFolder folder;
  std::string first, second;
};

TEST(FolderNeighbours, StepsOverFilesThatAreNoImagesWithoutWrapping) {
  AbcFolder abc;
  EXPECT_EQ(NextImageInFolder(abc.first), abc.second);
  EXPECT_EQ(PreviousImageInFolder(abc.second), abc.first);
  EXPECT_EQ(NextImageInFolder(abc.second), "");
  EXPECT_EQ(PreviousImageInFolder(abc.first), "");
  // The text file is never a neighbour, and from it there is none in the image sense.
  EXPECT_EQ(PreviousImageInFolder(abc.folder / "b.txt"), "");
}

TEST(FolderNeighbours, NamesMatchWithoutRegardToCase) {
  AbcFolder abc;
  std::string upper = abc.first;
  for (std::size_t i = upper.rfind('/') + 1; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  EXPECT_EQ(NextImageInFolder(upper), abc.second);
}

// Hidden files, folders, links and pipes do not stand for ordinary files: they are
// neither results nor anchors.
TEST(FolderNeighbours, OnlyVisibleRegularFilesTakePart) {
  TempFolder folder;
  MakePhotoLike(8, 8).Save(folder / "only.jpg", imagekit::kFormatJpeg);
  MakePhotoLike(8, 8).Save(folder / ".hidden.jpg", imagekit::kFormatJpeg);
  fs::create_directory(folder / "dir.jpg");
  fs::create_symlink(folder / "only.jpg", folder / "link.jpg");
  ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
  EXPECT_EQ(NextImageInFolder(folder / "only.jpg"), "");
  EXPECT_EQ(PreviousImageInFolder(folder / "only.jpg"), "");
  for (const char* name : {"link.jpg", "pipe.jpg", ".hidden.jpg"}) {
    EXPECT_EQ(NextImageInFolder(folder / name), "") << name;
  }
  EXPECT_EQ(NextImageInFolder(folder / "missing-folder/x.jpg"), "");
}

// The commands: moving loads the neighbour and recomputes only the flag of its direction.
TEST(FolderNeighbours, NextAndPreviousCommandsLoadTheNeighbour) {
  AbcFolder abc;
  LoadedDoc loaded(abc.first);
  CMorvikDoc& doc = loaded.doc;
  EXPECT_TRUE(doc.Flags().next);
  EXPECT_FALSE(doc.Flags().previous);

  doc.OnNextImage();
  EXPECT_EQ(doc.CurrentImagePath(), abc.second);
  EXPECT_FALSE(doc.Flags().next);
  EXPECT_TRUE(doc.Flags().previous);  // set by the load, not recomputed by Next
  EXPECT_TRUE(doc.FileImage().IsValid());

  doc.OnPreviousImage();
  EXPECT_EQ(doc.CurrentImagePath(), abc.first);
  EXPECT_FALSE(doc.Flags().previous);
}

// After Auto Image the next photo is shown after Auto Image again.
TEST(FolderNeighbours, MovingKeepsTheAutoImageView) {
  AbcFolder abc;
  LoadedDoc loaded(abc.first);
  loaded.doc.OnAutoImage();
  loaded.doc.OnNextImage();
  EXPECT_EQ(loaded.doc.Mode(), DisplayMode::Adjusted);
  EXPECT_FALSE(loaded.doc.Flags().autoImage);
  EXPECT_TRUE(loaded.doc.Flags().undo);
  EXPECT_TRUE(loaded.doc.CurrentPlan().runColorCorrection);
}

}  // namespace
}  // namespace editor::testing
