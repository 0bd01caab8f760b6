// The password gate with its session memory, and the registered-sender gate.
#include <gtest/gtest.h>

#include "photomessage/message_session.h"
#include "protectedstore/protected_store.h"
#include "tests/photomessage/test_support.h"

namespace {

using photomessage::DlgMessage;
using photomessage::SessionMessagePassword;
using testenc::MessageRecipe;

// Builds a type-1 message with the header's locked bit set and the password stored in the header;
// the 64 fake image bytes only sit in front of the trailer.
MessageRecipe Locked(const std::string& password, const std::string& text = "secret text") {
  MessageRecipe recipe;
  recipe.prefix = testenc::FakeImageBytes(64);
  recipe.text = text;
  recipe.type = 1;
  recipe.locked = true;
  recipe.password = password;
  return recipe;
}

// Builds a type-2 message that asks for the sender check. The id bytes are who*16+i, so who 1
// gives bytes 16..31, which HexId shows as "101112…1f", and each who from 0 to 15 gives a distinct
// id.
MessageRecipe FromSender(uint8_t who, bool autoRegister, const std::string& text = "hi") {
  MessageRecipe recipe;
  recipe.prefix = testenc::FakeImageBytes(64);
  recipe.text = text;
  recipe.type = 2;
  recipe.senderCheck = true;
  recipe.autoRegister = autoRegister;
  for (int i = 0; i < 16; ++i) recipe.senderId[i] = static_cast<uint8_t>(who * 16 + i);
  return recipe;
}

class GateTest : public ::testing::Test {
 protected:
  // SessionMessagePassword is shared by every reader in the program, so it is cleared before each
  // test; a password remembered by an earlier test would otherwise skip prompts here.
  void SetUp() override { SessionMessagePassword().clear(); }
  testenc::ScratchDir dir;
  testenc::MemorySenderStore senders;
  testenc::ScriptedUi ui;
};

// One row of the password table. prompts is how often the scripted UI was asked, shown is whether
// the text came back, and sessionAfter is the remembered password after the read.
struct PasswordCase {
  const char* name;
  MessageRecipe recipe;
  std::optional<std::string> answer;  // nullopt: "Cancel"
  int prompts;
  bool shown;
  std::string sessionAfter;
};

TEST_F(GateTest, PasswordPrompt) {
  MessageRecipe spread = Locked("Secret");
  spread.spreadPassword = true;
  MessageRecipe flagOnly = Locked("");
  MessageRecipe notLocked = Locked("Secret");
  notLocked.locked = false;
  // The two rows with no prompt show that the gate needs both the locked bit and a non-empty
  // stored password. A case mismatch, a cancel or an empty answer all keep the text hidden and
  // leave nothing remembered.
  const PasswordCase cases[] = {
      {"right answer", Locked("Secret"), "Secret", 1, true, "Secret"},
      {"case differs", Locked("Secret"), "secret", 1, false, ""},
      {"cancel", Locked("Secret"), std::nullopt, 1, false, ""},
      {"empty answer", Locked("Secret"), "", 1, false, ""},
      {"zero bytes between password bytes are skipped", spread, "Secret", 1, true, "Secret"},
      {"flag without password", flagOnly, "unused", 0, true, ""},
      {"password without flag", notLocked, "unused", 0, true, ""},
      {"utf-8 bytes compared as bytes", Locked("p\xC3\xA4ss"), "p\xC3\xA4ss", 1, true,
       "p\xC3\xA4ss"},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row as well, because a right answer in one row would otherwise satisfy the
    // next row without a prompt.
    SessionMessagePassword().clear();
    testenc::ScriptedUi script;
    // Each row gets its own ScriptedUi, so passwordPrompts and waitDepth count only this row's
    // read.
    script.passwordAnswers = {c.answer};
    DlgMessage reader(script.Make(), &senders);
    const std::string text = reader.ReadPhotoMessage(dir.Write("p.jpg", c.recipe), false, "");
    EXPECT_EQ(text, c.shown ? "secret text" : "");
    EXPECT_EQ(reader.m_bMessageFound, c.shown);
    EXPECT_EQ(reader.m_strType, c.shown ? "1" : "");
    EXPECT_EQ(script.passwordPrompts, c.prompts);
    EXPECT_EQ(SessionMessagePassword(), c.sessionAfter);
    // Checked on refused reads too, so an early return from the gate must not leave waitDepth
    // raised.
    EXPECT_EQ(script.waitDepth, 0);
  }
}

// The five scripted answers are used in order, one per prompt. Reads whose stored password equals
// the remembered one use no answer, which is why three reads of a and b leave the count at 1.
TEST_F(GateTest, SessionPasswordRemembersRightAnswerForgetsWrongOrCancelled) {
  const std::string a = dir.Write("a.jpg", Locked("Alpha", "first"));
  const std::string b = dir.Write("b.jpg", Locked("Alpha", "second"));
  const std::string c = dir.Write("c.jpg", Locked("Beta", "third"));
  ui.passwordAnswers = {"Alpha", std::nullopt, "Alpha", "wrong", "Beta"};
  DlgMessage reader(ui.Make(), &senders);

  EXPECT_EQ(reader.ReadPhotoMessage(a, false, ""), "first");   // prompt 1: right
  EXPECT_EQ(reader.ReadPhotoMessage(b, false, ""), "second");  // same password: no prompt
  EXPECT_EQ(reader.ReadPhotoMessage(a, false, ""), "first");
  EXPECT_EQ(ui.passwordPrompts, 1);
  // c's password is Beta, so the remembered Alpha does not match. The prompt takes the second
  // answer, nullopt meaning Cancel, and the remembered password is dropped.
  EXPECT_EQ(reader.ReadPhotoMessage(c, false, ""), "");  // prompt 2: cancel
  EXPECT_EQ(SessionMessagePassword(), "");
  // With nothing remembered, a prompts again and uses the third answer, "Alpha".
  EXPECT_EQ(reader.ReadPhotoMessage(a, false, ""), "first");  // asks again (prompt 3)
  EXPECT_EQ(ui.passwordPrompts, 3);
  // The fourth answer, "wrong", fails and clears the session password again, even though Alpha had
  // just been remembered.
  EXPECT_EQ(reader.ReadPhotoMessage(c, false, ""), "");  // prompt 4: wrong
  EXPECT_EQ(SessionMessagePassword(), "");
  EXPECT_EQ(reader.ReadPhotoMessage(c, false, ""), "third");  // prompt 5: right
  EXPECT_EQ(ui.passwordPrompts, 5);

  // The session password is the program's, not one reader's.
  DlgMessage other(ui.Make(), &senders);
  // A new reader opens c without a prompt: the remembered "Beta" is held outside any single
  // DlgMessage.
  EXPECT_EQ(other.ReadPhotoMessage(c, false, ""), "third");
  EXPECT_EQ(ui.passwordPrompts, 5);
}

// A probe reports the locked message as present without asking for the password.
TEST_F(GateTest, ProbeNeverPrompts) {
  DlgMessage reader(ui.Make(), &senders);
  EXPECT_TRUE(reader.ProbePhotoMessage(dir.Write("p.jpg", Locked("Secret"))));
  EXPECT_EQ(ui.passwordPrompts, 0);
}

TEST_F(GateTest, UnknownSenderAutoRegistersThenPassesWithoutAutoRegister) {
  DlgMessage reader(ui.Make(), &senders);
  // LoadRegisteredSenders fills m_aSenders from the store passed in, which starts empty here.
  reader.LoadRegisteredSenders();
  ASSERT_TRUE(reader.m_aSenders.empty());

  const MessageRecipe recipe = FromSender(1, true);
  // Sender 1 is unknown but auto-register is set, so the read registers the id and shows the text.
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("s.jpg", recipe), false, ""), "hi");
  EXPECT_TRUE(reader.m_bMessageFound);
  EXPECT_TRUE(reader.m_bSenderCheck);
  EXPECT_FALSE(reader.m_bAutoRegister) << "registering clears the flag";
  EXPECT_EQ(reader.m_strSenderId, testenc::HexId(recipe.senderId));
  // The first registered id is stored under the value name "Van0\\" as lowercase hex.
  ASSERT_EQ(senders.values.count("Van0\\"), 1u);
  EXPECT_EQ(senders.values["Van0\\"], testenc::HexId(recipe.senderId));

  // Sender 1 is now known, so a message without auto-register passes. stores stays at 1, because a
  // known id is not written again.
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("s2.jpg", FromSender(1, false)), false, ""), "hi");
  EXPECT_EQ(senders.stores, 1);

  // A second sender becomes Van1\, and a fresh reader loads both.
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("s3.jpg", FromSender(2, true)), false, ""), "hi");
  // Registration takes the next free index, so the second id lands under "Van1\\".
  EXPECT_EQ(senders.values["Van1\\"], testenc::HexId(FromSender(2, true).senderId));
  DlgMessage fresh(ui.Make(), &senders);
  fresh.LoadRegisteredSenders();
  EXPECT_EQ(fresh.m_aSenders.size(), 2u);
}

// The password prompt comes before the sender check, so a right answer is still used up on a
// message that the unknown sender then causes to be refused.
TEST_F(GateTest, UnknownSenderWithoutAutoRegisterIsRefusedEvenAfterRightPassword) {
  MessageRecipe recipe = FromSender(3, false);
  recipe.locked = true;
  recipe.password = "Secret";
  ui.passwordAnswers = {"Secret"};
  DlgMessage reader(ui.Make(), &senders);
  // Set beforehand to show that the refusal also hides a button left visible by an earlier read.
  reader.m_bActionButtonVisible = true;
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("s.jpg", recipe), false, ""), "");
  EXPECT_EQ(ui.passwordPrompts, 1) << "the prompt comes first";
  EXPECT_FALSE(reader.m_bMessageFound);
  EXPECT_FALSE(reader.m_bActionButtonVisible);
  EXPECT_EQ(reader.m_strType, "");
  EXPECT_EQ(ui.waitDepth, 0);
  // The refused sender is not registered.
  EXPECT_TRUE(senders.values.empty());
  // A probe applies the same sender rule, so the refused file also probes false.
  EXPECT_FALSE(reader.ProbePhotoMessage(dir.File("s.jpg")));
}

// A probe registers an auto-register sender just as a read does, even when the text is empty. An
// unknown id without auto-register probes false, while the now-registered sender 4 probes true
// without the flag.
TEST_F(GateTest, ProbeRegistersWithAutoRegister) {
  DlgMessage reader(ui.Make(), &senders);
  EXPECT_TRUE(reader.ProbePhotoMessage(dir.Write("s.jpg", FromSender(4, true, ""))));
  EXPECT_EQ(senders.values.size(), 1u);
  EXPECT_FALSE(reader.ProbePhotoMessage(dir.Write("u.jpg", FromSender(5, false))));
  EXPECT_TRUE(reader.ProbePhotoMessage(dir.Write("k.jpg", FromSender(4, false))));
}

TEST_F(GateTest, SenderListStopsAtFirstGapAndIsNotLimitedTo260) {
  // "Van2\\" is missing, so loading stops there and "Van3\\" is never reached.
  senders.values = {{"Van0\\", "a"}, {"Van1\\", "b"}, {"Van3\\", "d"}};
  DlgMessage reader(ui.Make(), &senders);
  reader.LoadRegisteredSenders();
  EXPECT_EQ(reader.m_aSenders, (std::vector<std::string>{"a", "b"}));

  senders.values.clear();
  const MessageRecipe last = FromSender(9, false);
  for (int i = 0; i < 300; ++i)
    senders.values[photomessage::SenderValueName(i)] =
        i == 299 ? testenc::HexId(last.senderId) : "x" + std::to_string(i);
  // All 300 consecutive names load, so the list is not capped at 260. The message's id sits at
  // index 299 and is still recognized.
  reader.LoadRegisteredSenders();
  EXPECT_EQ(reader.m_aSenders.size(), 300u);
  EXPECT_EQ(reader.ReadPhotoMessage(dir.Write("l.jpg", last), false, ""), "hi");

  // RegisterSender works from m_strSenderId. An id already in m_aSenders returns false, while a
  // new one is stored under the next index, here 300.
  reader.m_strSenderId = "x5";
  EXPECT_FALSE(reader.RegisterSender()) << "already registered";
  reader.m_strSenderId = "new";
  EXPECT_TRUE(reader.RegisterSender());
  EXPECT_EQ(senders.values["Van300\\"], "new");
}

// The same gate on the real protected value store (in the run's temporary registry).
TEST_F(GateTest, SendersKeptInTheProtectedStore) {
  // The store must pass its self test first. These readers get no sender store argument, so
  // registration goes to the protected store.
  ASSERT_TRUE(protectedstore::SelfTestProtectedStore());
  DlgMessage first(ui.Make());
  first.LoadRegisteredSenders();
  // The store may already hold senders, so the test counts relative to before rather than from
  // zero.
  const std::size_t before = first.m_aSenders.size();
  const MessageRecipe recipe = FromSender(7, true, "stored");
  EXPECT_EQ(first.ReadPhotoMessage(dir.Write("s.jpg", recipe), false, ""), "stored");

  DlgMessage second(ui.Make());
  second.LoadRegisteredSenders();
  // The second reader sees exactly one more entry, and it is the id the first read added, at the
  // end of the list.
  ASSERT_EQ(second.m_aSenders.size(), before + 1);
  EXPECT_EQ(second.m_aSenders.back(), testenc::HexId(recipe.senderId));
  EXPECT_EQ(second.ReadPhotoMessage(dir.Write("s2.jpg", FromSender(7, false, "again")), false, ""),
            "again");
}

}  // namespace
