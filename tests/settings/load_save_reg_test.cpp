// CLoadSaveReg: defaults, the browser and editor subsets, the read rules, the hand-over.
#include "settings/load_save_reg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/messages/message_service.h"
#include "settings/platform_defaults.h"
#include "settings/registry.h"
#include "settings/setting_table.h"
#include "tests/registry/temp_registry_dir.h"

namespace {

using namespace settings;

// Stands in for the process message service while a test runs. Show records each message as
// "caption: text" and always answers Ok, so a test can check that nothing was shown without any
// window appearing.
class RecordingMessages final : public tandrel::MessageService {
 public:
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon,
                              tandrel::MessageButtons) override {
    shown.push_back(caption + ": " + text);
    return tandrel::MessageResult::Ok;
  }
  // Every message in the order it was shown. The tests only ever check that it stays empty.
  std::vector<std::string> shown;
};

// SetUp installs the recorder and keeps the service it replaced, and TearDown puts that one back,
// so code after the test sees the service it had before. Each test also gets its own
// TempRegistryDir, and the tests below start from a registry with no settings stored.
class LoadSaveRegTest : public ::testing::Test {
 protected:
  void SetUp() override { previous = tandrel::SetMessageService(&messages); }
  void TearDown() override { tandrel::SetMessageService(previous); }

  // Every value under Software\Tandrel, as stored.
  std::map<std::string, std::string> Stored() {
    // Comes back empty when the connect or the open fails. Only names listed in SettingTable are
    // looked up, so values stored under other names are never seen. A value that fails to read is
    // left out, so the map's size is the number of settings read back.
    std::map<std::string, std::string> out;
    CRegistry reg;
    if (!reg.Connect(HKEY_LOCAL_MACHINE) || !reg.Open(kSettingsKey, KEY_READ)) return out;
    for (const SettingInfo& info : SettingTable()) {
      std::string text;
      if (reg.GetStringValue(info.name, text)) out[info.name] = text;
    }
    return out;
  }

  void Put(const char* name, const std::string& text) {
    // The ASSERTs here return from this helper only, so a failed write does not stop the calling
    // test by itself.
    CRegistry reg;
    ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reg.Create(kSettingsKey, "", 0, KEY_WRITE));
    ASSERT_TRUE(reg.SetStringValue(name, text));
  }

  // A settings object whose every value differs from its default.
  static ProgramSettings Changed() {
    // Starts from Defaults, so fields not set below, such as passPhrase and paintProgram, keep
    // their default values. Because every field set here differs from its default, a test can tell
    // whether a Load overwrote a field or left it alone.
    ProgramSettings s = ProgramSettings::Defaults();
    s.directory = "/photos/2024";
    s.directoryPath = "&*2024*photos*File System*Computer*&";
    s.redRef = 0.3f;
    s.greenRef = 0.31f;
    s.blueRef = 0.32f;
    s.contrast = 0.5f;
    s.sat = 14;
    s.sharpSoft = 7;
    s.radius = 2;
    s.scene = 3;
    s.sizePercent = 50;
    s.thumbnail = 0;
    s.install = "/opt/tandrel";
    s.language = "Thai";
    s.setLanguage = "1";
    s.checkMessage = 0;
    s.messageStartUp = 0;
    s.photoMessage = 0;
    s.filename = "/photos/a.jpg";
    s.messageBox = 1;
    s.jpegQuality = 75;
    return s;
  }

  testing_registry::TempRegistryDir dir;
  RecordingMessages messages;
  tandrel::MessageService* previous = nullptr;
};

TEST_F(LoadSaveRegTest, TableMatchesTheProgramsCounts) {
  int browserReads = 0, browserWrites = 0, editorReads = 0, editorWrites = 0;
  // Only the first 21 table entries are counted. Each comparison yields a bool, and it adds 1 to
  // the total when the program's bit is set in the mask.
  for (const SettingInfo& info : SettingTable().first(21)) {
    browserReads += (info.readBy & kBrowser) != 0;
    browserWrites += (info.writtenBy & kBrowser) != 0;
    editorReads += (info.readBy & kEditor) != 0;
    editorWrites += (info.writtenBy & kEditor) != 0;
  }
  EXPECT_EQ(browserReads, 19);
  EXPECT_EQ(browserWrites, 21);
  EXPECT_EQ(editorReads, 18);
  EXPECT_EQ(editorWrites, 17);
}

TEST_F(LoadSaveRegTest, FreshRegistryGivesDefaultsAndCreatesTheKey) {
  // s starts from Changed values, so every field that Load resets shows that the browser read it.
  // On an empty registry Load falls back to the defaults, still returns true, and creates the key
  // without storing any value in it (checked at the end).
  ProgramSettings s = Changed();
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, s).Load());
  EXPECT_EQ(s.directory, HomeFolder());
  EXPECT_EQ(s.directoryPath, HomeFolder());
  EXPECT_EQ(s.install, ProgramFolder());
  EXPECT_EQ(s.redRef, 0.325f);
  EXPECT_EQ(s.greenRef, 0.335f);
  EXPECT_EQ(s.blueRef, 0.335f);
  EXPECT_EQ(s.contrast, 0.75f);
  EXPECT_EQ(s.sat, 12.0f);
  EXPECT_EQ(s.sharpSoft, 13.0f);
  EXPECT_EQ(s.radius, 3.0f);
  EXPECT_EQ(s.scene, 0);
  EXPECT_EQ(s.sizePercent, 100);
  EXPECT_EQ(s.thumbnail, 1);
  EXPECT_EQ(s.language, "English");
  EXPECT_EQ(s.setLanguage, "0");
  EXPECT_EQ(s.checkMessage, 1);
  EXPECT_EQ(s.messageStartUp, 1);
  EXPECT_EQ(s.photoMessage, 1);
  EXPECT_EQ(s.jpegQuality, 90);
  EXPECT_EQ(s.passPhrase, "Qh3#t7Lw");
  // The browser does not read the hand-over values.
  EXPECT_EQ(s.filename, "/photos/a.jpg");
  EXPECT_EQ(s.messageBox, 1);

  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(reg.Open(kSettingsKey, KEY_READ));
  EXPECT_EQ(reg.KeyInfo().values, 0u);
}

TEST_F(LoadSaveRegTest, EachProgramWritesItsValuesInTheirFormats) {
  // Floats are written in "%f" form with six decimals ("0.300000", and "14.000000" for Sat), and
  // integers in plain "%d" form.
  ProgramSettings s = Changed();
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, s).Save());
  const auto browser = Stored();
  EXPECT_EQ(browser.size(), 21u);
  EXPECT_EQ(browser.at("RedRef"), "0.300000");
  EXPECT_EQ(browser.at("Sat"), "14.000000");
  EXPECT_EQ(browser.at("Scene"), "3");
  EXPECT_EQ(browser.at("Size"), "50");
  EXPECT_EQ(browser.at("Directory Path"), "&*2024*photos*File System*Computer*&");
  EXPECT_EQ(browser.at("Filename"), "/photos/a.jpg");
  EXPECT_EQ(browser.at("MessageBox"), "1");
  EXPECT_EQ(browser.at("JPEGQuality"), "75");
  EXPECT_EQ(browser.count("PaintProgram"), 0u);  // set by hand only
  EXPECT_EQ(browser.count("PassPhrase"), 0u);

  // On a fresh registry the editor writes 17 values, clearing the hand-over.
  testing_registry::TempRegistryDir other;
  // The registry was switched to an empty one just above, so these 17 values are all that the
  // editor writes by itself.
  ASSERT_TRUE(CLoadSaveReg(Program::Editor, s).Save());
  const auto editor = Stored();
  EXPECT_EQ(editor.size(), 17u);
  for (const char* absent : {"Directory Path", "Thumbnail", "MessageStartUp", "JPEGQuality"})
    EXPECT_EQ(editor.count(absent), 0u) << absent;
  // The stored Filename and MessageBox are written as empty and "0" whatever s holds. This is how
  // the editor takes the hand-over.
  EXPECT_EQ(editor.at("Filename"), "");
  EXPECT_EQ(editor.at("MessageBox"), "0");
  EXPECT_EQ(editor.at("Directory"), "/photos/2024");
  EXPECT_EQ(s.filename, "/photos/a.jpg");  // only the stored copy is cleared
}

// The browser's hand-over stores what the editor reads, byte for byte as a full save
// stores it, and leaves the browser's own values as they were.
TEST_F(LoadSaveRegTest, SaveReadByTheEditorWritesOnlyItsValues) {
  // The full save first gives the reference text of every value. The test then switches to an
  // empty registry and puts two values the editor does not read, so it can show that SaveReadBy
  // leaves them in place. The count is 18 editor values plus the 2 put: 18 + 2 = 20.
  const ProgramSettings s = Changed();
  ProgramSettings full = s;
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, full).Save());
  const auto fully = Stored();

  testing_registry::TempRegistryDir other;
  Put("Directory Path", "kept");
  Put("Thumbnail", "7");
  ProgramSettings part = s;
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, part).SaveReadBy(Program::Editor));
  const auto handed = Stored();
  EXPECT_EQ(handed.size(), 20u);  // the 18 the editor reads, the 2 put before
  for (const SettingInfo& info : SettingTable()) {
    // A value counts only when the editor reads it and the browser also writes it.
    const bool editorReads = (info.readBy & kEditor) && (info.writtenBy & kBrowser);
    if (editorReads) {
      ASSERT_EQ(handed.count(info.name), 1u) << info.name;
      EXPECT_EQ(handed.at(info.name), fully.at(info.name)) << info.name;
    } else if (handed.count(info.name) != 0) {
      // Any other name found in the registry must be one of the two put before the hand-over.
      EXPECT_TRUE(std::string(info.name) == "Directory Path" || std::string(info.name) == "Thumbnail") << info.name;
    }
  }
  EXPECT_EQ(handed.at("Directory Path"), "kept");
  EXPECT_EQ(handed.at("Thumbnail"), "7");
  EXPECT_EQ(handed.count("MessageStartUp"), 0u);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LoadSaveRegTest, SavedValuesLoadBackExceptSize) {
  // The values are compared through their formatted text, so floats match to six decimals. Values
  // with the Ignored rule are skipped. Size is stored as 50 but loaded stays at its default of
  // 100.
  const ProgramSettings saved = Changed();
  ProgramSettings copy = saved;
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, copy).Save());
  ProgramSettings loaded = ProgramSettings::Defaults();
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, loaded).Load());
  for (const SettingInfo& info : SettingTable()) {
    if (!(info.readBy & kBrowser) || !(info.writtenBy & kBrowser) || info.rule == ReadRule::Ignored) continue;
    EXPECT_EQ(FormatSetting(info, loaded), FormatSetting(info, saved)) << info.name;
  }
  EXPECT_EQ(loaded.sizePercent, 100);
}

TEST_F(LoadSaveRegTest, BadStoredValuesReadByTheRules) {
  struct Case { const char* name; std::string stored; std::string loaded; };
  // Each case gives the stored text and the formatted result after Load. Because s starts from
  // Changed, a value that failed to load would show its Changed value. The 9000-character Language
  // is longer than the 8191 characters a read can return, so the read fails and Load falls back to
  // "English", not "Thai". "2.9" is cut to its integer part, 2, and "7" loads as 1.
  const Case cases[] = {
      {"RedRef", "abc", "0.000000"},          // not a number
      {"GreenRef", "0.4xyz", "0.400000"},     // leading number taken
      {"Contrast", "", "0.000000"},
      {"Scene", "2.9", "2"},                  // integer part
      {"Size", "50", "100"},                  // ignored
      {"PhotoMessage", "7", "1"},             // any non-zero reads as 1
      {"CheckMessage", "-3", "-3"},
      {"JPEGQuality", "x", "0"},
      {"Language", std::string(9000, 'L'), "English"},  // too long: missing, so default
  };
  for (const Case& c : cases) Put(c.name, c.stored);
  ProgramSettings s = Changed();
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, s).Load());
  // FindSetting is dereferenced without a check, so each case name must be a name in the table.
  for (const Case& c : cases) EXPECT_EQ(FormatSetting(*FindSetting(c.name), s), c.loaded) << c.name;
}

// Path-valued settings hold any path Linux accepts; a path is never cut.
TEST_F(LoadSaveRegTest, LongestPathsLoadWhole) {
  // Each pass adds 254 'd' bytes plus a slash, 255 bytes in all. After 15 passes the size is 1 +
  // 15·255 = 3826, which is still under 3840. The 16th pass brings it to 4081, and 14 'f' bytes
  // then pad it to 4095. No path component is longer than 254 bytes.
  std::string longest = "/";
  while (longest.size() < 4095 - 255) longest += std::string(254, 'd') + "/";
  longest += std::string(4095 - longest.size(), 'f');  // PATH_MAX bytes with the zero
  // Each path-valued setting is paired with a program that reads it.
  const struct {
    const char* name;
    Program reader;
  } paths[] = {{"Directory", Program::Browser}, {"Directory Path", Program::Browser},
               {"Install", Program::Editor}, {"Filename", Program::Editor}};
  for (const auto& p : paths) {
    Put(p.name, longest);
    // Each load starts from Defaults, so only the value just put can produce the long path.
    ProgramSettings s = ProgramSettings::Defaults();
    ASSERT_TRUE(CLoadSaveReg(p.reader, s).Load());
    EXPECT_EQ(FormatSetting(*FindSetting(p.name), s), longest) << p.name;
  }
}

TEST_F(LoadSaveRegTest, BinaryWhereTextBelongsReadsUpToItsFirstZero) {
  // Binary values are written straight into the registry database, past CRegistry's text writes.
  // {'8','0',0,'9'} reads as "80" because the text stops at the first zero. The bytes stored for
  // Sat come before a zero and start with no number, so Sat parses to 0.
  std::unique_ptr<registry::Database> db;
  ASSERT_EQ(registry::Database::Open(registry::DefaultPath(), &db), 0u);
  registry::KeyId key = 0;
  ASSERT_EQ(db->CreateKey(registry::Root::LocalMachine, kSettingsKey, "", &key, nullptr), 0u);
  const uint8_t quality[] = {'8', '0', 0, '9'};
  const uint8_t garbage[] = {0xff, 0xfe, 0x00};
  ASSERT_EQ(db->SetValue(key, "JPEGQuality", registry::ValueType::Binary, quality), 0u);
  ASSERT_EQ(db->SetValue(key, "Sat", registry::ValueType::Binary, garbage), 0u);
  ProgramSettings s;
  ASSERT_TRUE(CLoadSaveReg(Program::Editor, s).Load());
  EXPECT_EQ(s.jpegQuality, 80);
  EXPECT_EQ(s.sat, 0.0f);
}

TEST_F(LoadSaveRegTest, EachProgramReadsOnlyItsValues) {
  // The editor object is given marker values in three fields the editor does not read. If Load
  // wrote any of them, the marker would be gone.
  ProgramSettings stored = Changed();
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, stored).Save());
  ProgramSettings editor;
  editor.directoryPath = "untouched";
  editor.thumbnail = 5;
  editor.messageStartUp = 5;
  ASSERT_TRUE(CLoadSaveReg(Program::Editor, editor).Load());
  EXPECT_EQ(editor.directoryPath, "untouched");
  EXPECT_EQ(editor.thumbnail, 5);
  EXPECT_EQ(editor.messageStartUp, 5);
  EXPECT_EQ(editor.jpegQuality, 75);  // the browser's choice reaches the editor
  EXPECT_EQ(editor.directory, "/photos/2024");
}

TEST_F(LoadSaveRegTest, HandOverIsTakenOnceByTheEditor) {
  // The browser saves a filename with messageBox 1, and the editor's next load receives them. The
  // editor's save then stores an empty filename and "0", so a later editor load finds no
  // hand-over.
  ProgramSettings browser = ProgramSettings::Defaults();
  browser.filename = "/photos/b.jpg";
  browser.messageBox = 1;
  ASSERT_TRUE(CLoadSaveReg(Program::Browser, browser).Save());

  ProgramSettings editor;
  ASSERT_TRUE(CLoadSaveReg(Program::Editor, editor).Load());
  EXPECT_EQ(editor.filename, "/photos/b.jpg");
  EXPECT_EQ(editor.messageBox, 1);
  ASSERT_TRUE(CLoadSaveReg(Program::Editor, editor).Save());

  const auto stored = Stored();
  EXPECT_EQ(stored.at("Filename"), "");
  EXPECT_EQ(stored.at("MessageBox"), "0");
  ProgramSettings next;
  ASSERT_TRUE(CLoadSaveReg(Program::Editor, next).Load());
  EXPECT_EQ(next.filename, "");
  EXPECT_EQ(next.messageBox, 0);
}

TEST_F(LoadSaveRegTest, UnreachableRegistryFailsQuietly) {
  // With the registry folder unwritable, Load returns false and leaves every field as it was. Save
  // returns a status with code Unavailable that names the settings key. SaveFailureIsShown treats
  // that status as one not to show, and no message appears.
  dir.MakeUnwritable();
  ProgramSettings s = Changed();
  EXPECT_FALSE(CLoadSaveReg(Program::Browser, s).Load());
  EXPECT_EQ(s.language, "Thai");  // untouched
  const tandrel::Status saved = CLoadSaveReg(Program::Editor, s).Save();
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.code(), tandrel::StatusCode::Unavailable);
  EXPECT_EQ(saved.file(), kSettingsKey);
  EXPECT_FALSE(SaveFailureIsShown(saved));  // no window shows this one
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LoadSaveRegTest, ProcessWideObjectStartsAtDefaults) {
  // Every call returns the same object, and it starts from the default values.
  EXPECT_EQ(&Settings(), &Settings());
  EXPECT_EQ(Settings().jpegQuality, 90);
  EXPECT_EQ(Settings().install, ProgramFolder());
  EXPECT_FALSE(Settings().paintProgram.empty());
}

}  // namespace
