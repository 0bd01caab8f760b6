// Where the attachment action works: never a folder someone else could have made or
// could swap, and gone when the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "tests/photomessage/action_fixture.h"

namespace {

namespace fs = std::filesystem;
using photomessage::DlgMessage;
using testaction::ActionTest;
using testaction::Data;
using testaction::WithAttachment;

// Sets (or with nullopt unsets) environment variables for a scope.
class EnvOverride {
 public:
  // Saves each variable's current value, or its absence, before changing it, so the destructor can
  // put back exactly what was there. The last argument 1 to setenv overwrites a value that is
  // already set.
  EnvOverride(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }
  // Restores in list order from m_saved. Variables that had no value before the scope are unset
  // again rather than left empty.
  ~EnvOverride() {
    for (const auto& [name, value] : m_saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// lstat does not follow links, so a link to a private folder fails S_ISDIR. Only the permission
// bits are compared, so 0755 or 0770 fails, while 0700 owned by the effective user passes.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0777) == 0700;
}

TEST_F(ActionTest, WithoutHomeAFreshPrivateFolderIsUsed) {
  // With HOME and XDG_CACHE_HOME unset, no cache folder can be derived, so the folder has to come
  // from TMPDIR, which here is the scratch folder.
  EnvOverride env({{"HOME", std::nullopt}, {"XDG_CACHE_HOME", std::nullopt}, {"TMPDIR", dir.path()}});
  const std::string own = photomessage::AttachmentTempFolder();
  // Made with mkdtemp in $TMPDIR: "tandrel-" and six unguessable characters.
  ASSERT_EQ(own.rfind(dir.path() + "/tandrel-", 0), 0u) << own;
  // One slash, the eight-character prefix and six random characters give 1 + 8 + 6 = 15 characters
  // past the scratch path.
  EXPECT_EQ(own.size(), dir.path().size() + 15);
  EXPECT_TRUE(IsPrivateFolder(own));
  // A second call returns the same folder instead of making another.
  EXPECT_EQ(photomessage::AttachmentTempFolder(), own);

  // The opener is allowed to take the file. The opened path shows the web page was written
  // directly into that same folder, which is still private afterwards.
  ui.openAnswer = true;
  DlgMessage reader(ui.Make(), &senders);
  reader.SaveAttachment(dir.Write("p.jpg", WithAttachment(3, "page.htm", Data("<p/>"), "page.htm")));
  EXPECT_EQ(ui.opened, (std::vector<std::string>{own + "/page.htm"}));
  EXPECT_TRUE(IsPrivateFolder(own));
}

// Each case plants a trap at the cache temp folder or its parent. The action must then open from a
// private folder and leave the victim file alone, with that file as the only entry of its folder.
// When the cache folder is kept, its parent must end up writable by its owner only.
TEST_F(ActionTest, PlantedTempFoldersAreNeverUsed) {
  const fs::path temp = folder;
  const fs::path parent = temp.parent_path();
  const fs::path elsewhere = dir.File("elsewhere");
  const struct {
    const char* name;
    void (*plant)(const fs::path& temp, const fs::path& elsewhere);
    bool cacheFolderUsed;
  } cases[] = {
      {"Temp is a link to another folder",
       [](const fs::path& t, const fs::path& e) {
         fs::create_directories(t.parent_path());
         fs::remove_all(t);
         fs::create_symlink(e, t);
       },
       true},
      {"Temp is a file",
       [](const fs::path& t, const fs::path&) {
         fs::create_directories(t.parent_path());
         fs::remove_all(t);
         testenc::WriteFile(t.string(), Data("x"));
       },
       true},
      {"its parent is a link to a folder anyone may write",
       [](const fs::path& t, const fs::path& e) {
         fs::remove_all(t.parent_path());
         // perms::all lets everyone write the folder that the link will point at. This is the only
         // case expected to use some folder other than the cache one.
         fs::permissions(e, fs::perms::all);
         fs::create_symlink(e, t.parent_path());
       },
       false},
      {"its parent may be written by others",
       [](const fs::path& t, const fs::path&) {
         fs::create_directories(t.parent_path());
         // The parent is left writable by everyone. The check below expects the group and others'
         // write bits to be cleared afterwards (mode & 022 == 0).
         fs::permissions(t.parent_path(), fs::perms::all);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // elsewhere is rebuilt each round holding only victim.txt, so a count of one entry afterwards
    // shows nothing was written into it.
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    testenc::WriteFile((elsewhere / "victim.txt").string(), Data("victim"));
    c.plant(temp, elsewhere);

    ui.opened.clear();
    ui.openAnswer = true;
    DlgMessage reader(ui.Make(), &senders);
    reader.SaveAttachment(dir.Write("p.jpg", WithAttachment(3, "page.htm", Data("<p/>"), "page.htm")));
    ASSERT_EQ(ui.opened.size(), 1u);
    const fs::path used = fs::path(ui.opened[0]).parent_path();
    EXPECT_TRUE(IsPrivateFolder(used.string())) << used;
    EXPECT_EQ(used == temp, c.cacheFolderUsed) << used;
    EXPECT_EQ(testenc::ReadFile((elsewhere / "victim.txt").string()), Data("victim"));
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    struct stat st {};
    if (c.cacheFolderUsed) {
      ASSERT_EQ(lstat(parent.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 022, 0u);
    }
    // Removing the parent lets the next case plant its trap from nothing. Because this also
    // removes the temp folder, the temp folder is created again after the loop.
    fs::remove_all(parent);
  }
  fs::create_directories(temp);
}

TEST_F(ActionTest, ExitRemovesTheFolderWhileItIsStillOurs) {
  ASSERT_EQ(photomessage::PrepareTempFolder(), folder);
  testenc::WriteFile(folder + "/left.htm", Data("x"));
  photomessage::RemoveTempFolders();
  // symlink_status also catches a leftover link, which exists() would follow.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));

  // Another program of the suite made the folder anew since: its files are not ours.
  ASSERT_EQ(photomessage::PrepareTempFolder(), folder);
  // Renaming and then recreating puts a different folder at the same path. Its file must survive
  // RemoveTempFolders, so removal is expected to touch only the folder that was prepared.
  fs::rename(folder, folder + ".old");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  fs::remove_all(folder + ".old");
  testenc::WriteFile(folder + "/theirs.htm", Data("x"));
  photomessage::RemoveTempFolders();
  EXPECT_TRUE(fs::exists(folder + "/theirs.htm"));
}

}  // namespace
