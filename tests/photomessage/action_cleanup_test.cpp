// What the attachment action leaves in its temporary folder: nothing, unless the desktop's
// opener took a file of it (the opener reads it after the action).
#include <gtest/gtest.h>

#include "tests/photomessage/action_fixture.h"
#include "tests/unzip/zip_builder.h"

namespace {

using photomessage::DlgMessage;
using testaction::ActionTest;
using testaction::Data;
using testaction::WithAttachment;
using testzip::ZipEntry;

// This archive holds index.htm and a file under pages/. Unpacked next to the kept copy, it gives
// the sorted listing "file.zip", "index.htm", "pages" that the zip-the-opener-took row expects.
std::vector<uint8_t> Site() {
  return testzip::BuildZip({{"index.htm", "<p/>", ZipEntry::Kind::File, ""},
                            {"pages/a.htm", "A", ZipEntry::Kind::File, ""}});
}

// Each row runs a new reader over one message and then lists the temporary folder. Several rows
// set openerTakes to true even though their action never reaches the opener, and they still expect
// an empty folder. This shows that the opener's answer keeps a file only when a file was actually
// handed over.
TEST_F(ActionTest, NothingStaysBehindUnlessTheOpenerTookIt) {
  const struct {
    const char* name;
    int type;
    const char* attachment;
    std::vector<uint8_t> data;
    const char* start;
    bool locked;
    bool openerTakes;
    std::vector<std::string> left;
  } cases[] = {
      {"file, save cancelled", 1, "notes.txt", Data("plain"), "s", false, true, {}},
      {"locked file, save cancelled", 1, "notes.txt", Data("secret"), "s", true, true, {}},
      {"text-only type", 0, "a.txt", Data("a"), "a.txt", false, true, {}},
      {"unsupported type", 5, "x.htm", Data("x"), "x.htm", false, true, {}},
      {"application the action does not start", 2, "run.bat", Data("del *"), "run.bat", false,
       true, {}},
      {"no start file in the zip", 3, "site.zip", Site(), "missing.htm", false, false, {}},
      {"page the opener declined", 3, "page.htm", Data("<p/>"), "page.htm", false, false, {}},
      {"locked page the opener declined", 3, "page.htm", Data("<p/>"), "page.htm", true, false,
       {}},
      {"zip the opener declined", 3, "site.zip", Site(), "index.htm", false, false, {}},
      {"page the opener took", 3, "page.htm", Data("<p/>"), "page.htm", false, true,
       {"page.htm"}},
      {"zip the opener took", 3, "site.zip", Site(), "index.htm", false, true,
       {"file.zip", "index.htm", "pages"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenc::MessageRecipe recipe = WithAttachment(c.type, c.attachment, c.data, c.start);
    // Locked rows clear the shared session password so the reader has to ask for it, and they
    // script the answer "pw" to match the recipe's password.
    if (c.locked) {
      recipe.locked = true;
      recipe.password = "pw";
      photomessage::SessionMessagePassword().clear();
      ui.passwordAnswers = {std::string("pw")};
    }
    // openAnswer is what the scripted opener reports back for the file it is given.
    ui.openAnswer = c.openerTakes;
    DlgMessage reader(ui.Make(), &senders);
    // The returned notice is ignored here, because this test checks only the folder contents.
    reader.SaveAttachment(dir.Write("m.jpg", recipe));
    EXPECT_EQ(reader.m_strAttachName, c.attachment);  // the attachment was extracted
    // FolderNames sorts its result, so each expected list in the table must be written in sorted
    // order.
    EXPECT_EQ(FolderNames(), c.left);
  }
}

// A few kilobytes that unpack to 20 MB: refused with a message, nothing left, nothing opened.
TEST_F(ActionTest, ZipPastTheSizeLimitsIsRefusedWithAMessage) {
  // 20u << 20 is 20971520 zero bytes. These compress to a few kilobytes, so the unpacked size is
  // far more than 100 times the archive's size.
  const std::vector<uint8_t> bomb =
      testzip::BuildZip({{"index.htm", "<p/>", ZipEntry::Kind::File, ""},
                         {"zeros.bin", std::string(20u << 20, '\0'), ZipEntry::Kind::File, ""}});
  ASSERT_FALSE(bomb.empty());
  DlgMessage reader(ui.Make(), &senders);
  // The action only returns the notice; ShowNotice is what turns it into the single box recorded
  // in boxes.texts.
  testenc::ShowNotice(reader.SaveAttachment(dir.Write("bomb.jpg", WithAttachment(3, "Site.zip", bomb, "index.htm"))));
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "The attachment \"Site.zip\" was not opened: the archive unpacks to "
                             "more than 100 times its size."}));
  EXPECT_TRUE(ui.opened.empty());
  // A refused archive leaves nothing in the folder, not even the copied archive itself.
  EXPECT_TRUE(FolderNames().empty());
}

}  // namespace
