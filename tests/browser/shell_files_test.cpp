// The shell file routines on real files in a temporary folder.
#include "browser/shell/shell_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/browser/open_gate.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::ModificationTime;
using testing::OpenGate;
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
  const tandrel::Status copied = ShellCopyFile(tmp / "file.txt", tmp / "copy.txt");
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied.code(), tandrel::StatusCode::Ok);
  EXPECT_EQ(ReadText(tmp / "copy.txt"), "source text");
  EXPECT_EQ(ModificationTime(tmp / "copy.txt"), 1'000'000'000);
  // An existing folder as destination receives the file under its own name.
  ASSERT_TRUE(ShellCopyFile(tmp / "file.txt", tmp / "dir"));
  EXPECT_EQ(ReadText(tmp / "dir/file.txt"), "source text");
}

TEST_F(ShellFiles, FileRoutinesRefuseFolderSources) {
  const tandrel::Status copy = ShellCopyFile(tmp / "dir", tmp / "dircopy");
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy.code(), tandrel::StatusCode::OnlyFolders);
  EXPECT_FALSE(fs::exists(tmp / "dircopy"));

  const tandrel::Status deletion = ShellDeleteFile(tmp / "onlydirs/*");
  EXPECT_FALSE(deletion);
  EXPECT_EQ(deletion.code(), tandrel::StatusCode::OnlyFolders);
  EXPECT_TRUE(fs::is_directory(tmp / "onlydirs/d2"));

  const tandrel::Status rename = ShellRenameFile(tmp / "dir", tmp / "renamed");
  EXPECT_FALSE(rename);
  EXPECT_EQ(rename.code(), tandrel::StatusCode::OnlyFolders);
  EXPECT_TRUE(fs::is_directory(tmp / "dir"));

  // A missing source is an ordinary failure.
  const tandrel::Status missing = ShellCopyFile(tmp / "missing", tmp / "x");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.code(), tandrel::StatusCode::OnlyFolders);
  EXPECT_NE(missing.systemError(), 0);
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

// The entries of folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every regular file below folder (links not followed) and its text.
std::vector<std::string> FileTexts(const std::string& folder) {
  std::vector<std::string> texts;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (fs::is_regular_file(it->symlink_status())) texts.push_back(ReadText(it->path().string()));
  }
  return texts;
}

// A folder of the tree swapped for a link to a private folder while the copy is inside it
// (at the moment the copy opens it, held there by a gate: no timing): the copy goes on in
// the folder it opened, and nothing of the link's target is ever read.
TEST_F(ShellFiles, CopyFolderNeverFollowsAFolderSwappedForALink) {
  const struct {
    const char* what;
    std::function<bool(const std::string& src, const std::string& dst)> copy;
  } cases[] = {
      {"folder", [](const std::string& src, const std::string& dst) { return ShellCopyFolder(src, dst).ok(); }},
      {"its entries", [](const std::string& src, const std::string& dst) { return ShellCopyFolder(src + "/*.*", dst).ok(); }},
      {"its contents", [](const std::string& src, const std::string& dst) { return CopyFolderContents(src, dst).ok(); }},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base = tmp / ("round" + std::to_string(++round));
    fs::create_directories(base + "/src/sub/deeper");
    fs::create_directories(base + "/private/deeper");
    WriteText(base + "/src/sub/f.jpg", "public");
    WriteText(base + "/src/sub/deeper/g.jpg", "public");
    WriteText(base + "/private/f.jpg", "private");
    WriteText(base + "/private/deeper/g.jpg", "private");
    bool swapped = false;
    OpenGate gate(base + "/src/sub", [&] {
      if (swapped) return;
      swapped = true;
      fs::rename(base + "/src/sub", base + "/src/sub.kept");
      fs::create_directory_symlink(base + "/private", base + "/src/sub");
    });
    if (!gate.Available()) GTEST_SKIP() << "fanotify permission events are refused here";
    c.copy(base + "/src", base + "/copy");
    EXPECT_GE(gate.Opens(), 1);
    for (const std::string& text : FileTexts(base + "/copy")) EXPECT_EQ(text, "public");
  }

  // A folder that is a link when the walk comes to it is copied as the link.
  fs::create_directories(tmp / "linked/src");
  fs::create_directories(tmp / "linked/private");
  WriteText(tmp / "linked/private/f.jpg", "private");
  fs::create_directory_symlink(tmp / "linked/private", tmp / "linked/src/sub");
  ASSERT_TRUE(CopyFolderContents(tmp / "linked/src", tmp / "linked/copy"));
  EXPECT_TRUE(fs::is_symlink(tmp / "linked/copy/sub"));
  EXPECT_TRUE(FileTexts(tmp / "linked/copy").empty());
}

// Names holding "*", "?" or "[...]" are names: each literal routine acts on the file of
// that name alone, never on the neighbours its pattern would match.
TEST_F(ShellFiles, LiteralRoutinesNeverReadANameAsAPattern) {
  const struct {
    std::string name;
    std::vector<std::string> neighbours;  // names the pattern would match
  } cases[] = {
      {"*[x].jpg", {"holidayx.jpg"}},
      {"?.jpg", {"a.jpg"}},
      {"*.jpg", {"a.jpg", "b.jpg"}},
      {"[x].jpg", {"x.jpg"}},
      {"a*b?.jpg", {"a-long-bc.jpg"}},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = tmp / ("names" + std::to_string(++round));
    const std::string out = folder + "-out";
    fs::create_directories(folder);
    fs::create_directories(out);
    const std::string literal = folder + "/" + c.name;
    WriteText(literal, "literal");
    for (const auto& n : c.neighbours) WriteText(folder + "/" + n, n);
    auto neighboursUntouched = [&] {
      for (const auto& n : c.neighbours) EXPECT_EQ(ReadText(folder + "/" + n), n) << n;
    };

    EXPECT_FALSE(RenameFileLiteral(literal, folder + "/" + c.neighbours[0]));  // never replaces
    ASSERT_TRUE(RenameFileLiteral(literal, folder + "/renamed.jpg"));
    EXPECT_EQ(ReadText(folder + "/renamed.jpg"), "literal");
    EXPECT_FALSE(fs::exists(literal));
    neighboursUntouched();
    ASSERT_TRUE(RenameFileLiteral(folder + "/renamed.jpg", literal));

    ASSERT_TRUE(CopyFileLiteral(literal, out + "/" + c.name));
    EXPECT_EQ(ReadText(out + "/" + c.name), "literal");
    EXPECT_EQ(Names(out), std::vector<std::string>{c.name});

    ASSERT_TRUE(DeleteFileLiteral(literal));
    EXPECT_FALSE(fs::exists(literal));
    neighboursUntouched();

    // A folder of such a name: its contents copied, it renamed and deleted, alone.
    ASSERT_TRUE(MakeDirectoryPath(literal));
    WriteText(literal + "/inside.jpg", "inside");
    for (const auto& n : c.neighbours) fs::create_directories(folder + "/" + n + ".d");
    ASSERT_TRUE(CopyFolderContents(literal, out + "/contents"));
    EXPECT_EQ(ReadText(out + "/contents/inside.jpg"), "inside");
    ASSERT_TRUE(RenameFolderLiteral(literal, folder + "/moved"));
    EXPECT_EQ(ReadText(folder + "/moved/inside.jpg"), "inside");
    ASSERT_TRUE(RenameFolderLiteral(folder + "/moved", literal));
    ASSERT_TRUE(DeleteFolderLiteral(literal));
    EXPECT_FALSE(fs::exists(literal));
    neighboursUntouched();
    for (const auto& n : c.neighbours) EXPECT_TRUE(fs::is_directory(folder + "/" + n + ".d")) << n;
  }
  // A folder is no file, a missing file fails, an existing folder is never replaced.
  const tandrel::Status renamedFolder = RenameFileLiteral(tmp / "dir", tmp / "x");
  EXPECT_FALSE(renamedFolder);
  EXPECT_EQ(renamedFolder.code(), tandrel::StatusCode::OnlyFolders);
  EXPECT_FALSE(DeleteFileLiteral(tmp / "dir"));
  EXPECT_FALSE(CopyFileLiteral(tmp / "missing", tmp / "x"));
  const tandrel::Status replacing = RenameFolderLiteral(tmp / "onlydirs", tmp / "dir");
  EXPECT_FALSE(replacing);
  EXPECT_EQ(replacing.systemError(), EEXIST);
  EXPECT_TRUE(fs::is_directory(tmp / "onlydirs/d2"));
  // Copying a folder's contents into itself copies nothing.
  EXPECT_FALSE(CopyFolderContents(tmp / "mixed", tmp / "mixed/a.x/inner"));
  EXPECT_FALSE(fs::exists(tmp / "mixed/a.x/inner"));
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
  const tandrel::Status again = ShellDeleteFolder(photos + "/Old");
  EXPECT_FALSE(again);
  EXPECT_NE(again.systemError(), 0);
}

// Each routine names the file it failed on, with the system's reason.
TEST_F(ShellFiles, FailuresNameTheFileAndTheSystemsReason) {
  const std::string missing = tmp / "missing.txt";
  const std::string folder = tmp / "dir";
  const struct {
    const char* what;
    std::function<tandrel::Status()> run;
    tandrel::StatusCode code;
    std::string file;
    int systemError;
  } cases[] = {
      {"copy a missing file", [&] { return ShellCopyFile(missing, tmp / "x"); }, tandrel::StatusCode::System, missing,
       ENOENT},
      {"delete a missing file", [&] { return DeleteFileLiteral(missing); }, tandrel::StatusCode::System, missing, ENOENT},
      {"rename a missing file", [&] { return RenameFileLiteral(missing, tmp / "y"); }, tandrel::StatusCode::System,
       missing, ENOENT},
      {"copy a folder as a file", [&] { return CopyFileLiteral(folder, tmp / "z"); }, tandrel::StatusCode::OnlyFolders,
       folder, 0},
      {"rename onto an existing folder", [&] { return RenameFolderLiteral(tmp / "onlydirs", folder); },
       tandrel::StatusCode::System, tmp / "onlydirs", EEXIST},
      {"delete a missing folder", [&] { return DeleteFolderLiteral(missing); }, tandrel::StatusCode::System, missing,
       ENOENT},
      {"a folder below a file", [&] { return MakeDirectoryPath(tmp / "file.txt/sub"); }, tandrel::StatusCode::System,
       tmp / "file.txt/sub", ENOTDIR},
      {"copy through a dangling link", [&] { return ShellCopyFile(tmp / "dangling", tmp / "x"); },
       tandrel::StatusCode::System, tmp / "dangling", ENOENT},
      {"copy matches into a folder below a file", [&] { return ShellCopyFile(tmp / "mixed/*.x", tmp / "file.txt/sub"); },
       tandrel::StatusCode::System, tmp / "file.txt/sub", ENOTDIR},
      {"copy a folder into itself", [&] { return ShellCopyFolder(tmp / "dir", tmp / "dir"); },
       tandrel::StatusCode::System, tmp / "dir", EINVAL},
      {"delete files where only folders match", [&] { return ShellDeleteFile(tmp / "onlydirs/*"); },
       tandrel::StatusCode::OnlyFolders, tmp / "onlydirs/*", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tandrel::Status status = c.run();
    EXPECT_FALSE(status);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.file(), c.file);
    EXPECT_EQ(status.systemError(), c.systemError);
    EXPECT_FALSE(status.reason().empty());
  }
  // The reason is the system's own text for the errno.
  EXPECT_EQ(ShellCopyFile(missing, tmp / "x").reason(), std::strerror(ENOENT));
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
