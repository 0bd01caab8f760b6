// Reading messages: content types, text conversion, block restarts, L = 0, and every
// damage case of the trailer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "photomessage/message_session.h"
#include "tests/photomessage/test_support.h"

namespace {

using photomessage::DlgMessage;
using testenc::Encode;
using testenc::MessageRecipe;

// Builds an unlocked message without sender check, placed behind 300 fake image bytes.
MessageRecipe Plain(const std::string& text, int type = 0) {
  MessageRecipe recipe;
  recipe.prefix = testenc::FakeImageBytes(300);
  recipe.text = text;
  recipe.type = type;
  return recipe;
}

class ReaderTest : public ::testing::Test {
 protected:
  // Clears the program-wide remembered password so that no earlier test can satisfy a prompt here.
  void SetUp() override { photomessage::SessionMessagePassword().clear(); }
  testenc::ScratchDir dir;
  testenc::MemorySenderStore senders;
  testenc::ScriptedUi ui;
};

TEST_F(ReaderTest, PlainMessageEveryContentType) {
  // Covers all 32 values the five type bits can hold; only types 1..6 show the action button.
  for (int type = 0; type < 32; ++type) {
    SCOPED_TRACE(type);
    const std::string path =
        dir.Write("t.jpg", Plain("Hello from type " + std::to_string(type), type));
    DlgMessage reader(ui.Make(), &senders);
    EXPECT_EQ(reader.ReadPhotoMessage(path, false, ""), "Hello from type " + std::to_string(type));
    EXPECT_TRUE(reader.m_bMessageFound);
    EXPECT_EQ(reader.m_strType, std::to_string(type));
    EXPECT_EQ(reader.m_bActionButtonVisible, type >= 1 && type <= 6);
    if (type >= 1 && type <= 6) {
      EXPECT_EQ(reader.m_strActionButtonText, photomessage::ActionButtonText(type));
    }
    EXPECT_EQ(ui.waitDepth, 0);
    // A message with text probes true whatever its type.
    EXPECT_TRUE(reader.ProbePhotoMessage(path));
  }
  EXPECT_EQ(ui.passwordPrompts, 0);
  // Types 1..3 have the captions shown here, and type 7 has none.
  EXPECT_EQ(photomessage::ActionButtonText(1), "Save Attachment ...");
  EXPECT_EQ(photomessage::ActionButtonText(2), "Run Application");
  EXPECT_EQ(photomessage::ActionButtonText(3), "View Web Content");
  EXPECT_EQ(photomessage::ActionButtonText(7), "");
}

TEST_F(ReaderTest, EditorReaderLeavesTheButtonAlone) {
  DlgMessage reader(ui.Make(), &senders);
  // With m_bPaneButton false the read still sets the type but leaves m_bActionButtonVisible false,
  // even for type 3.
  reader.m_bPaneButton = false;
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("t.jpg", Plain("x", 3)), false, ""), "x");
  EXPECT_FALSE(reader.m_bActionButtonVisible);
  EXPECT_EQ(reader.m_strType, "3");
}

TEST_F(ReaderTest, ZeroBytesOfTheTextComeOutAsSpacesOthersKept) {
  // The explicit length 6 keeps the embedded zero bytes in the string. Each zero byte comes back
  // as a space, while the UTF-8 é, 0x01 and 0xFF come back unchanged.
  const std::string text = std::string("a\0b\0\0c", 6) + "\xC3\xA9\x01\xFF";
  DlgMessage reader(ui.Make(), &senders);
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("z.jpg", Plain(text)), false, ""),
            "a b  c\xC3\xA9\x01\xFF");
}

TEST_F(ReaderTest, SeedsWithSpaceAndNulBytesAndReservedBitsIgnored) {
  const struct {
    uint8_t s0, s1;
  } seeds[] = {{0x20, 0x20}, {0x01, 0x20}, {0x00, 0x00}, {0x00, 0x7F}, {0x7F, 0x00}, {0xFF, 0xFF}};
  for (const auto& s : seeds) {
    MessageRecipe recipe = Plain("seeded", 5);
    recipe.seed0 = s.s0;
    recipe.seed1 = s.s1;
    recipe.fillReserved = true;
    DlgMessage reader(ui.Make(), &senders);
    EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("s.jpg", recipe), false, ""), "seeded")
        << int(s.s0) << "," << int(s.s1);
    EXPECT_EQ(reader.m_strType, "5");
  }
}

TEST_F(ReaderTest, TrailerReadsTheSameWhateverIsInFront) {
  std::vector<uint8_t> firstTrailer;
  // The trailer, from messageBlock to the end, is the same bytes for every prefix length,
  // including no prefix at all, and the reader finds it each time.
  for (std::size_t prefix : {0u, 1u, 7u, 16u, 1000u}) {
    MessageRecipe recipe = Plain("same text");
    recipe.prefix = testenc::FakeImageBytes(prefix, static_cast<uint8_t>(prefix));
    const auto encoded = Encode(recipe);
    const std::vector<uint8_t> trailer(encoded.bytes.begin() + encoded.messageBlock,
                                       encoded.bytes.end());
    if (firstTrailer.empty()) firstTrailer = trailer;
    EXPECT_EQ(trailer, firstTrailer) << "prefix " << prefix;
    // The reader takes the encoded bytes from memory through MemoryMessageSource instead of a
    // file.
    photomessage::MemoryMessageSource source(encoded.bytes.data(), encoded.bytes.size());
    DlgMessage reader(ui.Make(), &senders);
    EXPECT_EQ(reader.ReadPhotoMessage(source, false, ""), "same text") << prefix;
  }
}

// A read finds a type-0 message with empty text, but a probe says false and leaves m_strType
// empty. Type 1 with empty text, or type 0 with text, probes true.
TEST_F(ReaderTest, TypeZeroWithEmptyTextIsFoundButProbesFalse) {
  const std::string path = dir.Write("e.jpg", Plain("", 0));
  DlgMessage reader(ui.Make(), &senders);
  EXPECT_EQ(reader.ReadPhotoMessage(path, false, ""), "");
  EXPECT_TRUE(reader.m_bMessageFound);
  EXPECT_EQ(reader.m_strType, "0");
  EXPECT_FALSE(reader.ProbePhotoMessage(path));
  EXPECT_EQ(reader.m_strType, "");

  EXPECT_TRUE(reader.ProbePhotoMessage(dir.Write("e1.jpg", Plain("", 1))));
  EXPECT_TRUE(reader.ProbePhotoMessage(dir.Write("e2.jpg", Plain("x", 0))));
}

// Each damage of the trailer and what the reader makes of it: `found` is the
// message-found flag (the header passed), `text` the returned text.
struct DamageCase {
  const char* name;
  // Changes the encoded bytes in place before they are written to the file.
  void (*damage)(testenc::Encoded& e);
  bool found;
  const char* text;
};

// Flipping the low bit changes exactly one bit of one byte. Because scrambling is an XOR, the same
// bit flips in the decoded byte.
void Flip(std::vector<uint8_t>& b, std::size_t at) { b[at] ^= 0x01; }

// Offsets used below: headerBlock is the header's '%', headerBlock + 154 its closing '*',
// headerBlock - 1 the message's '*', messageBlock + 1 its '#', and messageBlock + 2 the first text
// byte 'd', which flips to 'e'. Seed 0x12 changed to 0x13 gives a different key.
const DamageCase kDamage[] = {
    {"intact", [](testenc::Encoded&) {}, true, "damaged?"},
    {"header start marker", [](testenc::Encoded& e) { Flip(e.bytes, e.headerBlock); }, false, ""},
    {"header end marker", [](testenc::Encoded& e) { Flip(e.bytes, e.headerBlock + 154); }, false,
     ""},
    {"seed changed (wrong key)", [](testenc::Encoded& e) { e.bytes[e.seed] = 0x13; }, false, ""},
    {"message start marker", [](testenc::Encoded& e) { Flip(e.bytes, e.messageBlock + 1); }, true,
     ""},
    {"message end marker", [](testenc::Encoded& e) { Flip(e.bytes, e.headerBlock - 1); }, true, ""},
    {"message text byte (not checked)",
     [](testenc::Encoded& e) { Flip(e.bytes, e.messageBlock + 2); }, true, "eamaged?"},
    {"only header and seed left",
     [](testenc::Encoded& e) { e.bytes.erase(e.bytes.begin(), e.bytes.begin() + e.headerBlock); },
     true, ""},
    {"header cut short",
     [](testenc::Encoded& e) {
       // Removes one byte more than the header-only case, so the header's opening '%' is gone and
       // the header fails.
       e.bytes.erase(e.bytes.begin(), e.bytes.begin() + e.headerBlock + 1);
     },
     false, ""},
    {"seed only", [](testenc::Encoded& e) { e.bytes.erase(e.bytes.begin(), e.bytes.end() - 2); },
     false, ""},
    {"one byte", [](testenc::Encoded& e) { e.bytes.erase(e.bytes.begin(), e.bytes.end() - 1); },
     false, ""},
    {"empty file", [](testenc::Encoded& e) { e.bytes.clear(); }, false, ""},
    {"no trailer at all (image data only)",
     [](testenc::Encoded& e) { e.bytes = testenc::FakeImageBytes(5000, 9); }, false, ""},
};

TEST_F(ReaderTest, DamagedTrailers) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.name);
    // Uses type 2 so that found rows show the action button. m_strType starts as "stale" to show
    // that every read overwrites it, with "" when the header fails.
    testenc::Encoded e = Encode(Plain("damaged?", 2));
    c.damage(e);
    const std::string path = dir.File("d.jpg");
    testenc::WriteFile(path, e.bytes);
    DlgMessage reader(ui.Make(), &senders);
    reader.m_strType = "stale";
    EXPECT_EQ(reader.ReadPhotoMessage(path, false, ""), c.text);
    EXPECT_EQ(reader.m_bMessageFound, c.found);
    EXPECT_EQ(reader.m_strType, c.found ? "2" : "");
    EXPECT_EQ(reader.m_bActionButtonVisible, c.found);
    // The probe result matches the found flag in every row, even where the text came back empty.
    EXPECT_EQ(reader.ProbePhotoMessage(path), c.found);
    EXPECT_EQ(ui.waitDepth, 0);
  }
  EXPECT_EQ(ui.passwordPrompts, 0);
}

// A length that runs past the file leaves the text empty with the message found; a block
// larger than the 100,000-byte reading buffer is no message at all.
TEST_F(ReaderTest, MessageLengthBeyondFileOrBuffer) {
  const struct {
    uint32_t length;
    bool found;
  } cases[] = {{400, true}, {99996, true}, {99997, false}, {0xFFFFFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    MessageRecipe recipe = Plain("short");
    recipe.lengthField = c.length;
    const std::string path = dir.Write("l.jpg", recipe);
    DlgMessage reader(ui.Make(), &senders);
    // Every length here differs from the real text, and each one yields empty text, whether found
    // or not.
    EXPECT_EQ(reader.ReadPhotoMessage(path, false, ""), "");
    EXPECT_EQ(reader.m_bMessageFound, c.found);
    EXPECT_EQ(reader.ProbePhotoMessage(path), c.found);
  }
  // The largest block the buffer takes still reads.
  MessageRecipe big = Plain(std::string(99996, 'x'));
  // Here the text really is 99996 bytes long, so its block fills the buffer exactly and the whole
  // text comes back.
  DlgMessage reader(ui.Make(), &senders);
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("big.jpg", big), false, "").size(), 99996u);
}

TEST_F(ReaderTest, MissingFileFolderAndPipeAreNoMessage) {
  DlgMessage reader(ui.Make(), &senders);
  // A missing path and the scratch folder itself both give empty text.
  EXPECT_EQ(reader.ReadPhotoMessage(dir.File("absent.jpg"), false, ""), "");
  EXPECT_EQ(reader.ReadPhotoMessage(dir.path(), false, ""), "");
  const std::string fifo = dir.File("pipe.jpg");
  // A FIFO with no writer: opening one to read can block until a writer appears, and the read must
  // return instead.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(reader.ReadPhotoMessage(fifo, false, ""), "");  // does not hang
  EXPECT_FALSE(reader.m_bMessageFound);
}

}  // namespace

namespace {

// Real photos carry no message: their last 157 bytes are image data. Reading them never
// prompts; a message appended behind one of them reads back.
TEST_F(ReaderTest, RealPhotosHaveNoMessageUntilOneIsAppended) {
  // TANDREL_PHOTOS_DIR comes from the build. The test skips when that folder is missing or holds
  // no .jpg files.
  const std::filesystem::path photos(TANDREL_PHOTOS_DIR);
  std::error_code ec;
  if (!std::filesystem::is_directory(photos, ec)) GTEST_SKIP() << "no sample photos";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(photos)) {
    if (entry.path().extension() != ".jpg") continue;
    ++seen;
    DlgMessage reader(ui.Make(), &senders);
    EXPECT_EQ(reader.ReadPhotoMessage(entry.path().string(), false, ""), "") << entry.path();
    EXPECT_FALSE(reader.m_bMessageFound);
    EXPECT_FALSE(reader.ProbePhotoMessage(entry.path().string()));
    // The whole first photo becomes the prefix of a new message, showing that a trailer appended
    // after real image data reads back.
    if (seen == 1) {
      MessageRecipe recipe = Plain("behind a real photo", 1);
      recipe.prefix = testenc::ReadFile(entry.path().string());
      EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("real.tdv", recipe), false, ""),
                "behind a real photo");
    }
  }
  EXPECT_EQ(ui.passwordPrompts, 0);
  // The skip is reported after the loop so that a folder with no .jpg files does not count as a
  // pass.
  if (seen == 0) GTEST_SKIP() << "no sample photos";
}

}  // namespace
