// What Delete Directory refuses and counts, and which folder names are refused, on real
// folders in a temporary folder and the system's own mount points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "browser/shell/folder_guard.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;

// Creates a one-byte file, enough for it to count as a file.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(FolderGuard, RefusesTheRootTheHomeAndMountPoints) {
  testing::TempFolder temp;
  // home is passed to WhyNotDeletable explicitly, so a folder under temp plays the home folder and
  // every check below is made against it.
  const std::string home = temp / "home/user";
  fs::create_directories(home + "/Photos/Trip");
  fs::create_directory_symlink(home, temp / "link-to-home");
  struct Case {
    std::string path;
    FolderRefusal why;
  };
  // The home folder and every folder that holds it are refused as Home, "Photos/.." included. A
  // link to home and a missing path are not refused.
  const Case cases[] = {
      {"/", FolderRefusal::Root},
      {temp / "home/user/Photos/..", FolderRefusal::Home},  // the home folder under another spelling
      {home, FolderRefusal::Home},
      {temp / "home", FolderRefusal::Home},  // holds the home folder
      {temp.Path(), FolderRefusal::Home},
      {"/proc", FolderRefusal::MountPoint},
      {home + "/Photos", FolderRefusal::None},
      {home + "/Photos/Trip", FolderRefusal::None},
      {temp / "link-to-home", FolderRefusal::None},  // only the link goes
      {temp / "missing", FolderRefusal::None},
  };
  for (const Case& c : cases) EXPECT_EQ(WhyNotDeletable(c.path, home), c.why) << c.path;
  // The refusal text names the path in double quotes.
  EXPECT_NE(RefusalText(FolderRefusal::MountPoint, "/proc").find("\"/proc\""), std::string::npos);
  EXPECT_NE(RefusalText(FolderRefusal::Home, home).find(home), std::string::npos);
}

TEST(FolderGuard, CountsTheFilesAtEveryDepthWithoutFollowingLinks) {
  testing::TempFolder temp;
  fs::create_directories(temp / "f/a/b");
  fs::create_directories(temp / "outside");
  for (const char* name : {"f/pv.tn", "f/a/pv.tn", "f/1.jpg", "f/a/2.jpg", "f/a/b/3.jpg", "f/a/b/4.txt", "outside/5.jpg", "outside/6.jpg"})
    Touch(temp / name);
  fs::create_directory_symlink(temp / "outside", temp / "f/a/link");  // one entry, not two files
  // A limit of 3 stops at 3 with complete false. A limit equal to the count still reports
  // complete, and a symlink given as the start counts nothing.
  const FileCount all = CountFilesBelow(temp / "f", 1000);
  EXPECT_EQ(all.files, 5u);
  EXPECT_TRUE(all.complete);
  const FileCount capped = CountFilesBelow(temp / "f", 3);
  EXPECT_EQ(capped.files, 3u);
  EXPECT_FALSE(capped.complete);
  EXPECT_TRUE(CountFilesBelow(temp / "f", 5).complete);
  EXPECT_EQ(CountFilesBelow(temp / "f/a/link", 1000).files, 0u);

  struct Case {
    FileCount count;
    const char* holds;
  };
  for (const Case& c : {Case{{0, true}, "It holds no files,"}, Case{{1, true}, "It holds 1 file,"},
                        Case{{7, true}, "It holds 7 files,"}, Case{{3, false}, "It holds more than 3 files,"}}) {
    // The question begins with a fixed heading and the quoted folder, then says "no files", "1
    // file", "N files", or "more than N files" when the count is incomplete.
    const std::string question = DeleteFolderQuestion("/p/Old Trip", c.count);
    EXPECT_EQ(question.rfind("Confirm Delete?\n\nThe folder \"/p/Old Trip\"", 0), 0u) << question;
    EXPECT_NE(question.find(c.holds), std::string::npos) << question;
  }
}

TEST(FolderGuard, FolderNamesThatArePathsAreRefusedWithAReason) {
  struct Case {
    std::string name;
    bool usable;
  };
  // A name is refused when it is empty, "." or "..", or when it holds "/" or a NUL; the
  // three-argument string keeps the NUL inside the name. A newline or a leading ".." is allowed.
  const Case cases[] = {{"Trip", true}, {"New\nLine", true}, {"..a", true}, {"", false}, {".", false},
                        {"..", false},  {"a/b", false},      {"/", false},  {std::string("a\0b", 3), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsUsableFolderName(c.name), c.usable) << c.name;
    // FolderNameProblem gives a reason exactly when IsUsableFolderName refuses the name.
    EXPECT_EQ(FolderNameProblem(c.name).empty(), c.usable) << c.name;
  }
}

}  // namespace
}  // namespace browser
