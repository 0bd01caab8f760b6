// Next and Previous over a folder in the folder listing's order (names sorted byte-wise,
// whatever order the file system keeps them in): only regular, visible image files count;
// names match without regard to case; no wrap-around.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/folder_neighbours.h"
#include "photofile/file_names.h"
#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

struct AbcFolder {
  AbcFolder() {
    MakePhotoLike(8, 12, 2).Save(folder / "c.png", imagekit::kFormatPng);
    browser::testing::WriteText(folder / "b.txt", "not an image");
    MakePhotoLike(12, 8).Save(folder / "a.jpg", imagekit::kFormatJpeg);
    first = folder / "a.jpg";
    second = folder / "c.png";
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

// Names made in the reverse of their byte order (a file system that lists by creation,
// as tmpfs does, lists them backwards; one that hashes names lists them in no order):
// Next walks them in byte order, upper case before lower case, "10" before "9", and names
// beyond ASCII last; Previous walks back the same way. Both neighbours come from one listing.
TEST(FolderNeighbours, StepsInByteOrderWhateverTheOrderOnDisk) {
  const std::vector<std::string> sorted = {"10.jpg", "9.png",  "B.jpg",  "IMG_0001.jpg", "a.jpg",
                                           "b.tif",  "c.bmp",  "c.jpeg",  "x.tdv",        "\xc3\xa9t\xc3\xa9.jpg"};
  TempFolder folder;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    const std::string ext = it->substr(it->rfind('.') + 1);
    const int format = ext == "tdv" ? imagekit::kFormatJpeg : photofile::GetImageTypeFromExtension(ext);
    ASSERT_TRUE(MakePhotoLike(8, 8).Save(folder / *it, format)) << *it;
  }
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const FolderNeighbours n = FindFolderNeighbours(folder / sorted[i]);
    EXPECT_EQ(n.next, i + 1 < sorted.size() ? folder / sorted[i + 1] : "") << sorted[i];
    EXPECT_EQ(n.afterNext, i + 2 < sorted.size() ? folder / sorted[i + 2] : "") << sorted[i];
    EXPECT_EQ(n.previous, i >= 1 ? folder / sorted[i - 1] : "") << sorted[i];
    EXPECT_EQ(n.beforePrevious, i >= 2 ? folder / sorted[i - 2] : "") << sorted[i];
  }

  // The commands walk the same order from one end to the other and back.
  LoadedDoc loaded(folder / sorted.front());
  CMorvikDoc& doc = loaded.doc;
  std::vector<std::string> walked = {doc.CurrentImagePath()};
  while (doc.Flags().next) {
    doc.OnNextImage();
    walked.push_back(doc.CurrentImagePath());
  }
  std::vector<std::string> expected;
  for (const std::string& name : sorted) expected.push_back(folder / name);
  EXPECT_EQ(walked, expected);
  std::vector<std::string> back = {doc.CurrentImagePath()};
  while (doc.Flags().previous) {
    doc.OnPreviousImage();
    back.push_back(doc.CurrentImagePath());
  }
  EXPECT_EQ(back, std::vector<std::string>(expected.rbegin(), expected.rend()));
}

// Names that differ only in case are different photos: each is found by its own name, so
// Next and Previous walk all of them in byte order and never reload the same one. Made in
// an order other than the byte order, so the disk's order is not what is walked.
TEST(FolderNeighbours, NamesDifferingOnlyInCaseAreStepsOfTheirOwn) {
  const std::vector<std::vector<std::string>> folders = {
      {"A.jpg", "a.jpg", "b.jpg"}, {"B.jpg", "a.jpg", "b.jpg"}, {"IMG.JPG", "IMG.jpg", "img.JPG", "img.jpg"}};
  for (const std::vector<std::string>& sorted : folders) {
    TempFolder folder;
    for (std::size_t i = sorted.size(); i-- > 0;) {
      ASSERT_TRUE(MakePhotoLike(8, 8).Save(folder / sorted[(i + 1) % sorted.size()], imagekit::kFormatJpeg));
    }
    std::vector<std::string> expected;
    for (const std::string& name : sorted) expected.push_back(folder / name);
    for (std::size_t start = 0; start < sorted.size(); ++start) {
      const FolderNeighbours n = FindFolderNeighbours(expected[start]);
      EXPECT_EQ(n.next, start + 1 < sorted.size() ? expected[start + 1] : "") << sorted[start];
      EXPECT_EQ(n.previous, start >= 1 ? expected[start - 1] : "") << sorted[start];
    }
    LoadedDoc loaded(expected.front());
    CMorvikDoc& doc = loaded.doc;
    std::vector<std::string> walked = {doc.CurrentImagePath()};
    for (std::size_t guard = 0; doc.Flags().next && guard < 2 * sorted.size(); ++guard) {
      doc.OnNextImage();
      walked.push_back(doc.CurrentImagePath());
    }
    EXPECT_EQ(walked, expected);
    std::vector<std::string> back = {doc.CurrentImagePath()};
    for (std::size_t guard = 0; doc.Flags().previous && guard < 2 * sorted.size(); ++guard) {
      doc.OnPreviousImage();
      back.push_back(doc.CurrentImagePath());
    }
    EXPECT_EQ(back, std::vector<std::string>(expected.rbegin(), expected.rend()));
  }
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
  EXPECT_TRUE(doc.Images().File().IsValid());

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
  EXPECT_EQ(loaded.doc.Layout().Mode(), DisplayMode::Adjusted);
  EXPECT_FALSE(loaded.doc.Flags().autoImage);
  EXPECT_TRUE(loaded.doc.Flags().undo);
  EXPECT_TRUE(loaded.doc.Plans().Current().runColorCorrection);
}

}  // namespace
}  // namespace editor::testing
