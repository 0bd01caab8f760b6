// The attachment section and the attachment action.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "photomessage/attachment_names.h"
#include "tests/photomessage/action_fixture.h"
#include "tests/unzip/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using photomessage::DlgMessage;
using testaction::ActionTest;
using testaction::AttachmentTest;
using testaction::Data;
using testaction::WithAttachment;
using testenc::MessageRecipe;

// data[i] is i * 7 cut to a byte; for example, i = 40 gives 280 - 256 = 24. Over 70000 bytes, a
// shifted or partial copy would therefore not compare equal.
TEST_F(AttachmentTest, ExtractsNameDataAndStartFile) {
  std::vector<uint8_t> data(70000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const std::string path = dir.Write("a.jpg", WithAttachment(1, "report.pdf", data, "start.htm"));
  DlgMessage reader(ui.Make(), &senders);
  const std::string temp = dir.File("file.tmp");
  // With extract true, the reader returns the text, fills both names and writes the attachment's
  // bytes to temp.
  EXPECT_EQ(reader.ReadPhotoMessage(path, true, temp), "see attached");
  EXPECT_EQ(reader.m_strAttachName, "report.pdf");
  EXPECT_EQ(reader.m_strStartFile, "start.htm");
  EXPECT_EQ(testenc::ReadFile(temp), data);

  // Without `extract` the names stay as they were.
  reader.m_strAttachName = "kept";
  EXPECT_EQ(reader.ReadPhotoMessage(path, false, temp), "see attached");
  EXPECT_EQ(reader.m_strAttachName, "kept");
}

// What each damage leaves: the names read so far, and whether the data was written.
struct SectionCase {
  const char* name;
  // Each lambda acts on only one of the two calls: either it edits the recipe before encoding, or
  // it damages the encoded bytes at an offset recorded by Encode.
  void (*change)(MessageRecipe& recipe, testenc::Encoded* e);  // e is null on the first call
  const char* attachName;
  // dataWritten says whether the temp file exists after the read. When it does, its bytes must
  // equal the intact page.
  bool dataWritten;
  const char* startFile;
};

void NoChange(MessageRecipe&, testenc::Encoded*) {}

// Rows follow the section's order. Damage to descriptor 1 or the name block leaves no name. Damage
// to descriptor 2 or the data leaves the name but writes nothing. Damage to descriptor 3 or the
// start block keeps the name and data but loses the start file.
const SectionCase kSections[] = {
    {"intact", NoChange, "a.htm", true, "index.htm"},
    {"descriptor 1 kind",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // The first descriptor gets a different kind, so the name block is never read.
       if (!e) s.attachment->kinds[0] = 2;
     },
     "", false, ""},
    {"descriptor 1 length 0",
     [](MessageRecipe& s, testenc::Encoded* e) {
       if (!e) s.attachment->lengths[0] = 0;
     },
     "", false, ""},
    {"descriptor 1 length negative",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // Read as a signed 32-bit value, 0x80000005 is negative, and it is refused just like a
       // length of zero.
       if (!e) s.attachment->lengths[0] = 0x80000005u;
     },
     "", false, ""},
    {"descriptor 1 length 0x20 reads 0",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // A 0x20 byte reads as zero, so a length of 0x00000020 reads as 0.
       if (!e) s.attachment->lengths[0] = 0x20;
     },
     "", false, ""},
    {"descriptor 1 marker",
     [](MessageRecipe&, testenc::Encoded* e) {
       // desc1 + 8 is the last of the descriptor's nine bytes, which is the '*' of its closing
       // "%*".
       if (e) e->bytes[e->desc1 + 8] ^= 1;
     },
     "", false, ""},
    {"name block marker",
     [](MessageRecipe&, testenc::Encoded* e) {
       if (e) e->bytes[e->nameBlock] ^= 1;
     },
     "", false, ""},
    {"name too long for the buffer",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // 99997 characters exceed the reader's name buffer. The expectations show that the name is
       // dropped entirely, not shortened.
       if (!e) s.attachment->name = std::string(99997, 'n');
     },
     "", false, ""},
    {"descriptor 2 kind",
     [](MessageRecipe& s, testenc::Encoded* e) {
       if (!e) s.attachment->kinds[1] = 3;
     },
     "a.htm", false, ""},
    {"data length beyond the file",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // The value is positive but reaches past the end of the file, so the name survives while no
       // data is written.
       if (!e) s.attachment->lengths[1] = 0x7FFFFFF0;
     },
     "a.htm", false, ""},
    {"data length negative",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // All four bytes set reads as -1.
       if (!e) s.attachment->lengths[1] = 0xFFFFFFFFu;
     },
     "a.htm", false, ""},
    {"data start marker",
     [](MessageRecipe&, testenc::Encoded* e) {
       if (e) e->bytes[e->dataBlock + 1] ^= 1;
     },
     "a.htm", false, ""},
    {"data end marker",
     [](MessageRecipe&, testenc::Encoded* e) {
       // Flips the byte just before descriptor 2, where the data's end marker sits.
       if (e) e->bytes[e->desc2 - 1] ^= 1;
     },
     "a.htm", false, ""},
    {"descriptor 3 kind",
     [](MessageRecipe& s, testenc::Encoded* e) {
       // The data has already been written by the time descriptor 3 is checked, so only the start
       // file is lost.
       if (!e) s.attachment->kinds[2] = 1;
     },
     "a.htm", true, ""},
    {"start block marker",
     [](MessageRecipe&, testenc::Encoded* e) {
       if (e) e->bytes[e->desc3 - 2] ^= 1;
     },
     "a.htm", true, ""},
    {"start block before the file's start",
     [](MessageRecipe&, testenc::Encoded* e) {
       // Removing everything up to and including startBlock leaves the start block's position
       // before offset 0. The row shows the reader then drops only the start file.
       if (e) e->bytes.erase(e->bytes.begin(), e->bytes.begin() + e->startBlock + 1);
     },
     "a.htm", true, ""},
    {"message block markers wrong: section still read",
     [](MessageRecipe&, testenc::Encoded* e) {
       // The message block's marker is not part of the attachment section: with it broken, the
       // name, data and start file all still come through.
       if (e) e->bytes[e->messageBlock] ^= 1;
     },
     "a.htm", true, "index.htm"},
};

TEST_F(AttachmentTest, DamagedSectionStopsWhereItBreaks) {
  for (const SectionCase& c : kSections) {
    SCOPED_TRACE(c.name);
    MessageRecipe recipe = WithAttachment(3, "a.htm", Data("<p>page</p>"), "index.htm");
    // The order matters. The first call edits the recipe, Encode then records the block offsets,
    // and the second call damages bytes at those offsets.
    c.change(recipe, nullptr);
    testenc::Encoded e = testenc::Encode(recipe);
    c.change(recipe, &e);
    const std::string path = dir.File("d.jpg");
    testenc::WriteFile(path, e.bytes);
    const std::string temp = dir.File("file.tmp");
    // Removing temp before each row makes fs::exists report only what this row wrote.
    fs::remove(temp);
    DlgMessage reader(ui.Make(), &senders);
    reader.ReadPhotoMessage(path, true, temp);
    // In every row the message itself is still found, so only the attachment fields differ between
    // rows.
    EXPECT_TRUE(reader.m_bMessageFound);
    EXPECT_EQ(reader.m_strAttachName, c.attachName);
    EXPECT_EQ(fs::exists(temp), c.dataWritten);
    if (c.dataWritten) {
      EXPECT_EQ(testenc::ReadFile(temp), Data("<p>page</p>"));
    }
    EXPECT_EQ(reader.m_strStartFile, c.startFile);
  }
}

TEST_F(AttachmentTest, DescriptorLengthByte0x20ReadsAsZero) {
  // A 256-byte name whose descriptor says 0x00000120: the 0x20 byte reads as 0, so 256.
  MessageRecipe recipe = WithAttachment(1, std::string(252, 'n') + ".txt", Data("x"), "s");
  recipe.attachment->lengths[0] = 0x120;
  DlgMessage reader(ui.Make(), &senders);
  reader.ReadPhotoMessage(dir.Write("n.jpg", recipe), true, dir.File("file.tmp"));
  EXPECT_EQ(reader.m_strAttachName, std::string(252, 'n') + ".txt");
  // The start file comes through, so reading continued from the right place after the 256-byte
  // name.
  EXPECT_EQ(reader.m_strStartFile, "s");
}

// Only the text after the last '/' or '\\' is kept. A result of "", "." or ".." becomes "", so a
// name ending in a separator is refused rather than trimmed back to a folder name.
TEST(AttachmentNames, OnlyThePlainLastComponentIsUsed) {
  const struct {
    const char* raw;
    const char* safe;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"C:\\Windows\\evil.exe", "evil.exe"},
      {"dir\\..\\x.htm", "x.htm"},
      {"a b.txt", "a b.txt"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"a/..", ""},
      {"a/.", ""},
      {"dir/", ""},
      {"x\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(photomessage::SafeAttachmentName(c.raw), c.safe) << c.raw;
  // The text after the last dot is lowercased. The result is "" when there is no dot or when a '/'
  // follows the last dot.
  EXPECT_EQ(photomessage::LowerExtension("Site.ZIP"), "zip");
  EXPECT_EQ(photomessage::LowerExtension("a.b/c"), "");
  EXPECT_EQ(photomessage::LowerExtension("noext"), "");
}

// A name that reduces to "" leaves both names empty and writes no data. A start file that reduces
// to "" clears only the start file.
TEST_F(AttachmentTest, HostileNamesInTheFileAreCutOrRefused) {
  const struct {
    const char* name;
    const char* start;
    const char* attachName;
    const char* startFile;
  } cases[] = {
      {"../../../escape.htm", "../index.htm", "escape.htm", "index.htm"},
      {"..", "index.htm", "", ""},
      {"ok.htm", "..", "ok.htm", ""},
      {"sub/", "index.htm", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DlgMessage reader(ui.Make(), &senders);
    const std::string temp = dir.File("file.tmp");
    fs::remove(temp);
    reader.ReadPhotoMessage(dir.Write("h.jpg", WithAttachment(3, c.name, Data("d"), c.start)), true,
                            temp);
    EXPECT_EQ(reader.m_strAttachName, c.attachName);
    EXPECT_EQ(reader.m_strStartFile, c.startFile);
    // Data is written exactly when the attachment name survived the cut.
    EXPECT_EQ(fs::exists(temp), std::string(c.attachName) != "");
  }
}

TEST_F(AttachmentTest, ExtractionGuard) {
  const std::string path = dir.Write("g.jpg", WithAttachment(1, "a.txt", Data("abc"), "s"));
  DlgMessage reader(ui.Make(), &senders);
  std::string name = "untouched";
  const std::string temp = dir.File("file.tmp");
  // With a wrong guard nothing is done at all: "" is returned, the name is untouched, no message
  // is marked found and no file is written.
  EXPECT_EQ(reader.ExtractAttachment(path, "wrong guard", temp, name), "");
  EXPECT_EQ(name, "untouched");
  EXPECT_FALSE(reader.m_bMessageFound);
  EXPECT_FALSE(fs::exists(temp));
  // With kExtractionGuard, the same call behaves like ReadPhotoMessage with extract set.
  EXPECT_EQ(reader.ExtractAttachment(path, photomessage::kExtractionGuard, temp, name),
            "see attached");
  EXPECT_EQ(name, "a.txt");
  EXPECT_EQ(testenc::ReadFile(temp), Data("abc"));
}

// --- The attachment action --------------------------------------------------------------

TEST_F(ActionTest, FolderIsRecreatedPrivateAndEmptyWithoutMessage) {
  // A leftover subfolder holding a file shows that the whole folder is cleared, not only the files
  // the action made.
  fs::create_directories(folder + "/old");
  testenc::WriteFile(folder + "/old/stale.txt", Data("x"));
  DlgMessage reader(ui.Make(), &senders);
  const std::string image = dir.File("plain.jpg");
  // These image bytes carry no message trailer.
  testenc::WriteFile(image, testenc::FakeImageBytes(4000));
  testenc::ShowNotice(reader.SaveAttachment(image));
  EXPECT_TRUE(FolderNames().empty());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The folder is recreated with permissions 0700, so only its owner can read, write or enter it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A depth back at 0 after one begin shows the wait state was entered once and left again on the
  // no-message path.
  EXPECT_EQ(ui.waitDepth, 0);
  EXPECT_EQ(ui.waitBegins, 1);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ActionTest, TypeOneSavesUnderTheChosenPath) {
  const std::string image = dir.Write("t1.jpg", WithAttachment(1, "notes.txt", Data("hello"), "s"));
  DlgMessage reader(ui.Make(), &senders);
  reader.SaveAttachment(image);  // Cancel: the temporary file goes too
  // The save dialog is offered the attachment's plain name.
  EXPECT_EQ(ui.saveProposals, (std::vector<std::string>{"notes.txt"}));
  EXPECT_TRUE(FolderNames().empty());

  // Given a path, the data is written there, and the temporary copy is still removed.
  ui.savePath = dir.File("saved.txt");
  reader.SaveAttachment(image);
  EXPECT_EQ(testenc::ReadFile(dir.File("saved.txt")), Data("hello"));
  EXPECT_TRUE(FolderNames().empty());
  // This type never passes anything to the opener.
  EXPECT_TRUE(ui.opened.empty());
}

TEST_F(ActionTest, UnsupportedTypesSaySo) {
  const struct {
    int type;
    const char* what;
  } cases[] = {{4, "PhotoGallery"}, {5, "Survey"}, {6, "Quiz"}};
  for (const auto& c : cases) {
    // Boxes are cleared each round, so each type's single box is checked on its own.
    boxes.texts.clear();
    DlgMessage reader(ui.Make(), &senders);
    testenc::ShowNotice(reader.SaveAttachment(dir.Write("u.jpg", WithAttachment(c.type, "x.htm", Data("x"), "x.htm"))));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], std::string(c.what) +
                                  " is not supported in this version. Please upgrade Tandrel at " +
                                  photomessage::kMakerAddress);
    EXPECT_TRUE(ui.opened.empty());
  }
}

// The copy is named file.zip even though the attachment ends in ".ZIP", and the start file is
// opened from the unpacked tree.
TEST_F(ActionTest, ZipIsUnzippedAndItsStartFileOpenedWhateverTheCase) {
  const std::vector<uint8_t> zip =
      testzip::BuildZip({{"index.htm", "<html/>", testzip::ZipEntry::Kind::File, ""},
                         {"pages/a.htm", "A", testzip::ZipEntry::Kind::File, ""},
                         {"../escaped.htm", "evil", testzip::ZipEntry::Kind::File, ""}});
  ASSERT_FALSE(zip.empty());
  DlgMessage reader(ui.Make(), &senders);
  reader.SaveAttachment(dir.Write("z.jpg", WithAttachment(3, "Site.ZIP", zip, "index.htm")));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"file.zip", "index.htm", "pages"}));
  // The "../escaped.htm" entry does not end up in the folder's parent.
  EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "escaped.htm"));
  EXPECT_EQ(ui.opened, (std::vector<std::string>{folder + "/index.htm"}));
}

// The opener judges the file (and asks the harm question, see the window tests); the
// action asks nothing itself, and keeps the file only when the opener took it.
TEST_F(ActionTest, ExeGoesToTheOpenerWhichDecides) {
  const std::string image =
      dir.Write("e.jpg", WithAttachment(2, "setup.EXE", Data("MZ"), "setup.EXE"));
  // The opener gets the file either way. When it declines, the file is removed; when it accepts,
  // the file stays so the opener can read it later.
  ui.openAnswer = false;
  DlgMessage reader(ui.Make(), &senders);
  testenc::ShowNotice(reader.SaveAttachment(image));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(ui.opened, (std::vector<std::string>{folder + "/setup.EXE"}));
  EXPECT_TRUE(FolderNames().empty());

  ui.openAnswer = true;
  reader.SaveAttachment(image);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"setup.EXE"}));
  // The second run calls the opener again, so it has now received two paths.
  EXPECT_EQ(ui.opened.size(), 2u);
}

// The .html page keeps its name and is opened. The type 2 run.bat is neither kept nor opened, and
// it produces no box.
TEST_F(ActionTest, WebPageRenamedAndOpenedOtherExtensionsLeftAlone) {
  DlgMessage reader(ui.Make(), &senders);
  reader.SaveAttachment(
      dir.Write("h.jpg", WithAttachment(7, "page.html", Data("<p/>"), "page.html")));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"page.html"}));
  EXPECT_EQ(ui.opened, (std::vector<std::string>{folder + "/page.html"}));

  ui.opened.clear();
  testenc::ShowNotice(reader.SaveAttachment(dir.Write("b.jpg", WithAttachment(2, "run.bat", Data("del *"), "run.bat"))));
  EXPECT_TRUE(FolderNames().empty());
  EXPECT_TRUE(ui.opened.empty());
  EXPECT_TRUE(boxes.texts.empty());
}

// Both names are cut to their last component. The data lands as escape.htm inside the folder, and
// the opener is given folder/passwd.
TEST_F(ActionTest, HostileNamesStayInTheTemporaryFolder) {
  DlgMessage reader(ui.Make(), &senders);
  reader.SaveAttachment(dir.Write(
      "x.jpg", WithAttachment(3, "../../escape.htm", Data("<p/>"), "../../../etc/passwd")));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"escape.htm"}));
  EXPECT_FALSE(fs::exists(fs::path(folder).parent_path().parent_path() / "escape.htm"));
  EXPECT_EQ(ui.opened, (std::vector<std::string>{folder + "/passwd"}));
}

}  // namespace
