// The shell file routines on real files in a temporary folder.
#include "browser/shell_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::ModificationTime;
using testing::ReadText;
using testing::SetModificationTime;
using testing::TempFolder;
using testing::WriteText;

class ShellFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.Path().empty());
    fs::create_directories(tmp / "dir");
    fs::create_directories(tmp / "onlydirs/d1.x");
    fs::create_directories(tmp / "onlydirs/d2");
    fs::create_directories(tmp / "mixed/a.x");
    WriteText(tmp / "mixed/b.x", "b");
    WriteText(tmp / "file.txt", "source text");
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");
  }
  TempFolder tmp;
};

TEST_F(ShellFiles, GetPathKind) {
  const struct {
    std::string path;
    int kind;
  } cases[] = {
      {tmp / "dir", 1},          {tmp / "dir/", 1},        {tmp / "file.txt", 2},
      {tmp / "mixed/*.x", 2},    {tmp / "onlydirs/*", 1},  {tmp / "onlydirs/*.*", 1},
      {tmp / "onlydirs/d?.x", 1}, {tmp / "missing", 0},    {tmp / "*.nothing", 0},
      {tmp / "nofolder/*.*", 0}, {tmp / "dangling", 2},    {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPathKind(c.path), c.kind) << c.path;
}

TEST_F(ShellFiles, CopyFileReplacesSilentlyAndKeepsTime) {
  ASSERT_TRUE(SetModificationTime(tmp / "file.txt", 1'000'000'000));
  WriteText(tmp / "copy.txt", "old contents that are longer");
  ASSERT_TRUE(ShellCopyFile(tmp / "file.txt", tmp / "copy.txt"));
  EXPECT_EQ(ShellLastError(), 0u);
  EXPECT_EQ(ReadText(tmp / "copy.txt"), "source text");
  EXPECT_EQ(ModificationTime(tmp / "copy.txt"), 1'000'000'000);
  // An existing folder as destination receives the file under its own name.
  ASSERT_TRUE(ShellCopyFile(tmp / "file.txt", tmp / "dir"));
  EXPECT_EQ(ReadText(tmp / "dir/file.txt"), "source text");
}

TEST_F(ShellFiles, FileRoutinesRefuseFolderSources) {
  EXPECT_FALSE(ShellCopyFile(tmp / "dir", tmp / "dircopy"));
  EXPECT_EQ(ShellLastError(), kShellErrorOnlyFolders);
  EXPECT_FALSE(fs::exists(tmp / "dircopy"));

  EXPECT_FALSE(ShellDeleteFile(tmp / "onlydirs/*"));
  EXPECT_EQ(ShellLastError(), kShellErrorOnlyFolders);
  EXPECT_TRUE(fs::is_directory(tmp / "onlydirs/d2"));

  EXPECT_FALSE(ShellRenameFile(tmp / "dir", tmp / "renamed"));
  EXPECT_EQ(ShellLastError(), kShellErrorOnlyFolders);
  EXPECT_TRUE(fs::is_directory(tmp / "dir"));

  // A missing source is an ordinary failure.
  EXPECT_FALSE(ShellCopyFile(tmp / "missing", tmp / "x"));
  EXPECT_NE(ShellLastError(), kShellErrorOnlyFolders);
  EXPECT_NE(ShellLastError(), 0u);
}

TEST_F(ShellFiles, DeleteFileIsPermanentAndTakesOnlyFiles) {
  ASSERT_TRUE(ShellDeleteFile(tmp / "file.txt"));
  EXPECT_FALSE(fs::exists(tmp / "file.txt"));
  EXPECT_FALSE(ShellDeleteFile(tmp / "file.txt"));
  // A wildcard deletes the matching files and leaves the matching folders.
  ASSERT_TRUE(ShellDeleteFile(tmp / "mixed/*.x"));
  EXPECT_FALSE(fs::exists(tmp / "mixed/b.x"));
  EXPECT_TRUE(fs::is_directory(tmp / "mixed/a.x"));
}

TEST_F(ShellFiles, RenameNeverReplaces) {
  WriteText(tmp / "other.txt", "other");
  EXPECT_FALSE(ShellRenameFile(tmp / "file.txt", tmp / "other.txt"));
  EXPECT_EQ(ReadText(tmp / "file.txt"), "source text");
  EXPECT_EQ(ReadText(tmp / "other.txt"), "other");
  EXPECT_FALSE(ShellRenameFile(tmp / "file.txt", tmp / "dir"));  // an existing folder neither
  ASSERT_TRUE(ShellRenameFile(tmp / "file.txt", tmp / "new.txt"));
  EXPECT_FALSE(fs::exists(tmp / "file.txt"));
  EXPECT_EQ(ReadText(tmp / "new.txt"), "source text");
}

TEST_F(ShellFiles, CopyFolderWithContents) {
  fs::create_directories(tmp / "src/sub/deeper");
  WriteText(tmp / "src/top.jpg", "top");
  WriteText(tmp / "src/noext", "plain");
  WriteText(tmp / "src/sub/deeper/leaf.png", "leaf");

  // To a new path: the new folder is the copy.
  ASSERT_TRUE(ShellCopyFolder(tmp / "src", tmp / "copy"));
  EXPECT_EQ(ReadText(tmp / "copy/top.jpg"), "top");
  EXPECT_EQ(ReadText(tmp / "copy/sub/deeper/leaf.png"), "leaf");

  // Into an existing folder: the copy lands under the source's own name.
  ASSERT_TRUE(ShellCopyFolder(tmp / "src", tmp / "dir"));
  EXPECT_EQ(ReadText(tmp / "dir/src/sub/deeper/leaf.png"), "leaf");

  // "*.*" copies every entry, names without a dot included; existing files are replaced.
  fs::create_directories(tmp / "paste");
  WriteText(tmp / "paste/top.jpg", "stale");
  ASSERT_TRUE(ShellCopyFolder(tmp / "src/*.*", tmp / "paste"));
  EXPECT_EQ(ReadText(tmp / "paste/top.jpg"), "top");
  EXPECT_EQ(ReadText(tmp / "paste/noext"), "plain");
  EXPECT_EQ(ReadText(tmp / "paste/sub/deeper/leaf.png"), "leaf");

  // The contents of an empty folder copy as nothing, successfully.
  fs::create_directories(tmp / "empty");
  EXPECT_TRUE(ShellCopyFolder(tmp / "empty/*.*", tmp / "paste2"));
  EXPECT_TRUE(fs::is_directory(tmp / "paste2"));
  EXPECT_FALSE(ShellCopyFolder(tmp / "missing", tmp / "paste3"));
}

// A photo in a folder may be a link to the photo elsewhere (relative, as photo managers
// make them). Copy and Cut (copy, then delete of the source) must leave a real photo.
TEST_F(ShellFiles, CopyFileOfALinkCopiesThePhotoItNames) {
  fs::create_directories(tmp / "library/2024");
  fs::create_directories(tmp / "album");
  WriteText(tmp / "library/2024/img.jpg", "photo bytes");
  ASSERT_TRUE(SetModificationTime(tmp / "library/2024/img.jpg", 1'000'000'000));
  fs::create_symlink("../library/2024/img.jpg", tmp / "album/link.jpg");

  ASSERT_TRUE(ShellCopyFile(tmp / "album/link.jpg", tmp / "dir"));
  EXPECT_FALSE(fs::is_symlink(tmp / "dir/link.jpg"));
  EXPECT_EQ(ReadText(tmp / "dir/link.jpg"), "photo bytes");
  EXPECT_EQ(ModificationTime(tmp / "dir/link.jpg"), 1'000'000'000);
  ASSERT_TRUE(ShellCopyFile(tmp / "album/*.jpg", tmp / "pasted"));
  EXPECT_FALSE(fs::is_symlink(tmp / "pasted/link.jpg"));
  EXPECT_EQ(ReadText(tmp / "pasted/link.jpg"), "photo bytes");

  // Cut and Paste.
  ASSERT_TRUE(ShellCopyFile(tmp / "album/link.jpg", tmp / "moved.jpg"));
  ASSERT_TRUE(ShellDeleteFile(tmp / "album/link.jpg"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "album/link.jpg")));
  EXPECT_EQ(ReadText(tmp / "moved.jpg"), "photo bytes");
  EXPECT_EQ(ReadText(tmp / "library/2024/img.jpg"), "photo bytes");  // the photo it named stays

  // A dangling link names nothing to copy.
  EXPECT_FALSE(ShellCopyFile(tmp / "dangling", tmp / "from-dangling"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "from-dangling")));
}

TEST_F(ShellFiles, CopyFileReplacesALinkAtTheTargetAndNeverCopiesOntoItself) {
  WriteText(tmp / "own.txt", "the user's own");
  fs::create_symlink(tmp / "own.txt", tmp / "dir/file.txt");
  ASSERT_TRUE(ShellCopyFile(tmp / "file.txt", tmp / "dir"));
  EXPECT_FALSE(fs::is_symlink(tmp / "dir/file.txt"));
  EXPECT_EQ(ReadText(tmp / "dir/file.txt"), "source text");
  EXPECT_EQ(ReadText(tmp / "own.txt"), "the user's own");

  // Onto itself under a second name or through a link: refused, the file kept whole.
  fs::create_hard_link(tmp / "file.txt", tmp / "second-name.txt");
  fs::create_symlink(tmp / "file.txt", tmp / "file.lnk");
  EXPECT_FALSE(ShellCopyFile(tmp / "file.txt", tmp / "second-name.txt"));
  EXPECT_FALSE(ShellCopyFile(tmp / "file.lnk", tmp / "file.txt"));
  EXPECT_EQ(ReadText(tmp / "file.txt"), "source text");
}

// Links in a copied folder stay links and are never followed: into the tree they name the
// same entry of the copy, out of it the same place as before.
TEST_F(ShellFiles, CopyFolderKeepsLinksAndNeverFollowsOneOutOfTheTree) {
  fs::create_directories(tmp / "src/sub");
  WriteText(tmp / "src/a.jpg", "a");
  WriteText(tmp / "secret.txt", "outside");
  fs::create_symlink("../a.jpg", tmp / "src/sub/relative.jpg");
  fs::create_symlink(tmp / "src/a.jpg", tmp / "src/sub/absolute.jpg");
  fs::create_symlink("../../secret.txt", tmp / "src/sub/out.txt");
  fs::create_symlink(tmp / "dir", tmp / "src/outdir");
  WriteText(tmp / "dir/inside-outdir.txt", "x");
  fs::create_directories(tmp / "far/away");

  ASSERT_TRUE(ShellCopyFolder(tmp / "src", tmp / "far/away/copy"));
  const std::string copy = tmp / "far/away/copy";
  WriteText(copy + "/a.jpg", "the copy's a");
  for (const char* link : {"/sub/relative.jpg", "/sub/absolute.jpg"}) {
    EXPECT_TRUE(fs::is_symlink(copy + link)) << link;
    EXPECT_EQ(fs::read_symlink(copy + link), "../a.jpg") << link;
    EXPECT_EQ(ReadText(copy + link), "the copy's a") << link;
  }
  EXPECT_TRUE(fs::is_symlink(copy + "/sub/out.txt"));
  EXPECT_EQ(fs::read_symlink(copy + "/sub/out.txt"), fs::canonical(tmp / "secret.txt"));
  EXPECT_TRUE(fs::is_symlink(copy + "/outdir"));
  EXPECT_EQ(fs::read_symlink(copy + "/outdir"), fs::canonical(tmp / "dir"));
  EXPECT_EQ(ReadText(tmp / "src/a.jpg"), "a");

  // A pasted selection ("*.*") keeps the links between its entries.
  ASSERT_TRUE(ShellCopyFolder(tmp / "src/*.*", tmp / "paste"));
  EXPECT_EQ(fs::read_symlink(tmp / "paste/sub/absolute.jpg"), "../a.jpg");
  EXPECT_EQ(ReadText(tmp / "paste/sub/absolute.jpg"), "a");
}

TEST_F(ShellFiles, CopyFolderIntoItselfCopiesNothing) {
  fs::create_directories(tmp / "src/inner");
  WriteText(tmp / "src/a.jpg", "a");
  // Renaming a folder to its own name copies onto itself.
  EXPECT_FALSE(ShellCopyFolder(tmp / "src", tmp / "src"));
  EXPECT_FALSE(fs::exists(tmp / "src/src"));
  // Pasting a folder's contents into a folder below it would never end.
  fs::create_directories(tmp / "src/inner/dest");
  EXPECT_FALSE(ShellCopyFolder(tmp / "src/*.*", tmp / "src/inner/dest"));
  EXPECT_FALSE(fs::exists(tmp / "src/inner/dest/a.jpg"));
}

TEST_F(ShellFiles, LongPathsAreUsedWhole) {
  std::string deep = tmp.Path();
  while (deep.size() < 400) deep += "/" + std::string(60, 'n');
  ASSERT_TRUE(MakeDirectoryPath(deep));
  ASSERT_TRUE(ShellCopyFile(tmp / "file.txt", deep + "/copied.txt"));
  EXPECT_EQ(ReadText(deep + "/copied.txt"), "source text");
  ASSERT_TRUE(ShellRenameFile(deep + "/copied.txt", deep + "/renamed.txt"));
  EXPECT_EQ(GetPathKind(deep + "/renamed.txt"), 2);
  ASSERT_TRUE(ShellDeleteFile(deep + "/renamed.txt"));
  EXPECT_EQ(GetPathKind(deep + "/renamed.txt"), 0);
}

TEST_F(ShellFiles, MakeDirectoryPath) {
  EXPECT_TRUE(MakeDirectoryPath(tmp / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
  EXPECT_TRUE(MakeDirectoryPath(tmp / "a/b/c"));  // already there
  EXPECT_FALSE(MakeDirectoryPath(tmp / "file.txt/sub"));
  EXPECT_FALSE(MakeDirectoryPath(tmp / "file.txt"));
  EXPECT_FALSE(MakeDirectoryPath(""));
}

// Restores the process's current directory after a test that moves it.
class CurrentDirectoryGuard {
 public:
  CurrentDirectoryGuard() : saved_(fs::current_path()) {}
  ~CurrentDirectoryGuard() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST_F(ShellFiles, DeleteFolderLeavesTheCurrentDirectoryFirst) {
  CurrentDirectoryGuard guard;
  const std::string photos = fs::canonical(tmp.Path()).string() + "/Photos";
  fs::create_directories(photos + "/Old/Sub");
  WriteText(photos + "/Old/Sub/x.jpg", "x");
  fs::current_path(photos + "/Old/Sub");
  ASSERT_TRUE(ShellDeleteFolder(photos + "/Old"));
  EXPECT_EQ(fs::current_path().string(), photos);
  EXPECT_FALSE(fs::exists(photos + "/Old"));
  EXPECT_FALSE(ShellDeleteFolder(photos + "/Old"));
  EXPECT_NE(ShellLastError(), 0u);
}

TEST(ShellFilesText, DirectoryToEnterBeforeDelete) {
  const struct {
    const char* cwd;
    const char* folder;
    const char* enter;
  } cases[] = {
      {"/Photos/Old/Sub", "/Photos/Old", "/Photos"},
      {"/Old", "/Old", ""},                  // the parent would be the root: stay
      {"/", "/Old", ""},
      {"/Photos", "/Photos/Old", ""},        // already above the folder
      {"/Photos/Older", "/Photos/Old", "/Photos"},  // a name prefix is not a parent
      {"/a/b/c", "/x/y", "/a"},              // climbs to one level below the root
      {"/Photos/Old", "/Photos/Old/Sub", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryToEnterBeforeDelete(c.cwd, c.folder), c.enter) << c.cwd;
}

}  // namespace
}  // namespace browser
