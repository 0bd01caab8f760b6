// "Save Hidden Attachment": the name it proposes, and what the save does with a file,
// link or folder already at the chosen path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "photomessage/attachment_names.h"
#include "tests/photomessage/action_fixture.h"

namespace {

namespace fs = std::filesystem;
using photomessage::DlgMessage;
using testaction::ActionTest;
using testaction::Data;
using testaction::WithAttachment;

// A name without a leading dot is kept as it is, including a trailing dot as in "a.b.". A
// leading-dot name gets "attachment" in front, and "", "." and ".." become just "attachment".
TEST(AttachmentNames, SaveNamesAreVisible) {
  const struct {
    const char* name;
    const char* proposed;
  } cases[] = {{"notes.txt", "notes.txt"},
               {".xsessionrc", "attachment.xsessionrc"},
               {"..bashrc", "attachment..bashrc"},
               {"...", "attachment..."},
               {"", "attachment"},
               {".", "attachment"},
               {"..", "attachment"},
               {"a.b.", "a.b."}};
  for (const auto& c : cases)
    EXPECT_EQ(photomessage::VisibleSaveName(c.name), c.proposed) << c.name;
}

// The proposal drops any folder part, split at / or \, before the dot rule applies, so
// "../.profile" becomes "attachment.profile".
TEST_F(ActionTest, SaveProposesAVisibleName) {
  const struct {
    const char* attachment;
    const char* proposed;
  } cases[] = {{".xsessionrc", "attachment.xsessionrc"},
               {"../.profile", "attachment.profile"},
               {"C:\\Users\\x\\.bashrc", "attachment.bashrc"},
               {"report.pdf", "report.pdf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attachment);
    DlgMessage reader(ui.Make(), &senders);
    // Each case saves from a type-1 image with the given attachment name. saveProposals records
    // the names offered to the save dialog, and the last one is checked.
    reader.SaveAttachment(dir.Write("s.jpg", WithAttachment(1, c.attachment, Data("x"), "s")));
    ASSERT_FALSE(ui.saveProposals.empty());
    EXPECT_EQ(ui.saveProposals.back(), c.proposed);
  }
}

// Something at the chosen path is replaced only after Yes to the overwrite question; a
// link there is replaced itself, never written through.
TEST_F(ActionTest, SaveNeverReplacesWithoutYes) {
  // victim.txt is where the link points. It must still hold "victim" after every row, so nothing
  // is ever written through the link.
  const std::string victim = dir.File("victim.txt");
  const struct {
    const char* name;
    const char* at;  // "file", "link", "folder" or "" (nothing there)
    tandrel::MessageResult answer;
    bool asked;
    bool written;
  } cases[] = {
      {"nothing there", "", tandrel::MessageResult::No, false, true},
      {"file, No", "file", tandrel::MessageResult::No, true, false},
      {"file, Yes", "file", tandrel::MessageResult::Yes, true, true},
      {"link, No", "link", tandrel::MessageResult::No, true, false},
      {"link, Yes", "link", tandrel::MessageResult::Yes, true, true},
      {"folder, Yes", "folder", tandrel::MessageResult::Yes, true, false},
  };
  // One image serves all rows; each row first rebuilds the target, the victim file and the
  // scripted answer.
  const std::string image = dir.Write("t1.jpg", WithAttachment(1, "notes.txt", Data("new"), "s"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.File("chosen.txt");
    // remove_all clears whatever the previous row left at the target, including a folder.
    fs::remove_all(target);
    testenc::WriteFile(victim, Data("victim"));
    const std::string at = c.at;
    if (at == "file") testenc::WriteFile(target, Data("old"));
    if (at == "link") fs::create_symlink(victim, target);
    if (at == "folder") fs::create_directory(target);
    // boxes records each question shown and answers it with answer.
    boxes.texts.clear();
    boxes.answer = c.answer;
    ui.savePath = target;
    DlgMessage reader(ui.Make(), &senders);
    reader.SaveAttachment(image);

    // The overwrite question is asked exactly once when anything is at the target, even an empty
    // folder, and not at all when the path is free.
    EXPECT_EQ(boxes.texts, c.asked ? std::vector<std::string>{target +
                                                             " already exists.\nDo you want to "
                                                             "replace it?"}
                                   : std::vector<std::string>{});
    EXPECT_EQ(testenc::ReadFile(victim), Data("victim"));
    struct stat st {};
    // lstat examines the target itself rather than what it points to, so a remaining link is seen
    // as a link.
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    if (c.written) {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(testenc::ReadFile(target), Data("new"));
    } else if (at == "file") {
      EXPECT_EQ(testenc::ReadFile(target), Data("old"));
    } else if (at == "link") {
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    } else {
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_TRUE(fs::is_empty(target));
    }
    EXPECT_TRUE(FolderNames().empty());
    // No stray copy beside the target.
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string().rfind(".tdv-", 0), 0u) << e.path();
  }
}

}  // namespace
