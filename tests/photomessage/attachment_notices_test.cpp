// The attachment action tells what went wrong as a value, and the texts the windows make
// of those values.
#include <gtest/gtest.h>

#include "photomessage/attachment_notices.h"
#include "tests/photomessage/action_fixture.h"
#include "tests/unzip/zip_builder.h"

namespace {

using photomessage::DlgMessage;
using tandrel::StatusCode;
using testaction::ActionTest;
using testaction::Data;
using testaction::WithAttachment;
using testzip::ZipEntry;

// Each row compares the returned Status field by field while boxes stays empty: the action reports
// what went wrong as a value, and showing it is left to the caller.
TEST_F(ActionTest, ActionReturnsWhatTheUserMustBeTold) {
  // 20 MB of zeros again, so that the unpacked size is far beyond 100 times the archive's size.
  const std::vector<uint8_t> bomb =
      testzip::BuildZip({{"index.htm", "<p/>", ZipEntry::Kind::File, ""},
                         {"zeros.bin", std::string(20u << 20, '\0'), ZipEntry::Kind::File, ""}});
  ASSERT_FALSE(bomb.empty());
  // Types 4, 5 and 6 give Unsupported, with the feature name as the reason and no file. The
  // oversized archive gives Stopped, with the attachment's name and the limit it broke. A web page
  // and a cancelled save both end with Ok and empty fields.
  const struct {
    const char* name;
    testenc::MessageRecipe recipe;
    StatusCode code;
    const char* file;
    const char* reason;
  } cases[] = {
      {"gallery", WithAttachment(4, "x.htm", Data("x"), "x.htm"), StatusCode::Unsupported, "", "PhotoGallery"},
      {"survey", WithAttachment(5, "x.htm", Data("x"), "x.htm"), StatusCode::Unsupported, "", "Survey"},
      {"quiz", WithAttachment(6, "x.htm", Data("x"), "x.htm"), StatusCode::Unsupported, "", "Quiz"},
      {"zip past the limits", WithAttachment(3, "Site.zip", bomb, "index.htm"), StatusCode::Stopped, "Site.zip",
       "the archive unpacks to more than 100 times its size"},
      {"web page", WithAttachment(3, "page.htm", Data("<p/>"), "page.htm"), StatusCode::Ok, "", ""},
      {"save, cancelled", WithAttachment(1, "notes.txt", Data("hello"), "s"), StatusCode::Ok, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DlgMessage reader(ui.Make(), &senders);
    const tandrel::Status notice = reader.SaveAttachment(dir.Write("n.jpg", c.recipe));
    EXPECT_EQ(notice.code(), c.code);
    EXPECT_EQ(notice.file(), c.file);
    EXPECT_EQ(notice.reason(), c.reason);
    EXPECT_TRUE(boxes.texts.empty());  // the action itself shows nothing
  }
}

// A default Status yields no text and no warning. Unsupported yields an upgrade notice that is not
// a warning. Stopped quotes the file name, adds the reason and a full stop, and counts as a
// warning.
TEST(AttachmentNotices, TextsOfTheValues) {
  const struct {
    tandrel::Status notice;
    const char* text;
    bool warning;
  } cases[] = {
      {{}, "", false},
      {{StatusCode::Unsupported, "", "Quiz"},
       "Quiz is not supported in this version. Please upgrade Tandrel at https://www.tandrel.example", false},
      {{StatusCode::Stopped, "a.zip", "it holds too many entries"},
       "The attachment \"a.zip\" was not opened: it holds too many entries.", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(photomessage::NoticeText(c.notice), c.text);
    EXPECT_EQ(photomessage::NoticeIsWarning(c.notice), c.warning) << c.text;
  }
  // The full path comes first, and the question follows on its own line.
  EXPECT_EQ(photomessage::ReplaceQuestion("/home/a/b.txt"), "/home/a/b.txt already exists.\nDo you want to replace it?");
}

}  // namespace
