// The photo message windows on real files: the pane, the Photo Message dialog, the
// password prompt and the attachment action's windows. Messages come from the test
// encoder; the file dialogs and the desktop's opener are answered and recorded.
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <set>

#include "photomessage/message_session.h"
#include "photomessage/temp_folder.h"
#include "photomessage/ui/dlg_get_message.h"
#include "photomessage/ui/dlg_message.h"
#include "photomessage/ui/dlg_pass_word.h"
#include "photomessage/ui/message_texts.h"
#include "photomessage/ui/preview_button.h"
#include "platform/imagekit/image.h"
#include "platform/messages/ui/qt_message_service.h"
#include "protectedstore/protected_store.h"
#include "settings/program_settings.h"
#include "tests/common/qt_test_main.h"
#include "tests/photomessage/test_support.h"
#include "tests/photomessage/ui/modal_answers.h"
#include "tests/photomessage/ui/recording_windows.h"
#include "tests/unzip/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using photomessage::ui::DlgGetMessage;
using photomessage::ui::DlgMessage;
using photomessage::ui::MessageProgram;
using testenc::MessageRecipe;
using testzip::ZipEntry;

// The harm question's fixed text for ".exe" attachments, compared with what the real box shows.
const char* const kHarmText =
    "This file type can potentially harm your computer. Do not run this application if you do "
    "not trust the source.";

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A small JPEG of one colour: the image data in front of a message.
std::vector<uint8_t> Jpeg(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  // Returns an empty vector when the image cannot be created. Pixel bytes are written blue, green,
  // red, three per pixel.
  imagekit::CImage image;
  if (!image.Create(width, height)) return {};
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = blue;
      row[3 * x + 1] = green;
      row[3 * x + 2] = red;
    }
  }
  std::vector<uint8_t> out;
  image.Encode(3, out);
  return out;
}

MessageRecipe Message(int type, const std::string& text) {
  MessageRecipe recipe;
  // Every message sits behind a 16 by 16 image of one colour, so the file starts as an ordinary
  // JPEG.
  recipe.prefix = Jpeg(16, 16, 40, 90, 140);
  recipe.type = type;
  recipe.text = text;
  return recipe;
}

MessageRecipe WithAttachment(int type, const std::string& name, const std::vector<uint8_t>& data,
                           const std::string& startFile) {
  MessageRecipe recipe = Message(type, "see attached");
  // Keeps the "see attached" text; callers overwrite it where a test needs its own.
  recipe.attachment = testenc::Attachment{name, data, startFile, {1, 2, 3}, {}};
  return recipe;
}

MessageRecipe Locked(const std::string& password, const std::string& text) {
  MessageRecipe recipe = Message(0, text);
  recipe.locked = true;
  recipe.password = password;
  return recipe;
}

std::vector<std::string> TempFolderNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overload makes a missing temp folder give an empty list instead of throwing,
  // and the tests read that as "nothing extracted". Names are relative and sorted, so a tree
  // holding index.htm and pages/a.htm lists "index.htm", "pages", "pages/a.htm".
  for (fs::recursive_directory_iterator it(photomessage::AttachmentTempFolder(), ec), end;
       !ec && it != end; it.increment(ec))
    names.push_back(fs::relative(it->path(), photomessage::AttachmentTempFolder()).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every path below `root` (links not followed), leaving out the temporary folder.
void ListTree(const fs::path& root, std::set<std::string>& out) {
  const std::string temp = photomessage::AttachmentTempFolder();
  std::error_code ec;
  // Links are not followed, so a link pointing out of the tree adds only its own path.
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string p = it->path().string();
    // Matching against temp + "/" skips only entries below the temp folder. A sibling named like
    // the temp folder with an extra "x" is still listed.
    if (p == temp || p.rfind(temp + "/", 0) == 0) continue;
    out.insert(p);
  }
}

template <typename T>
T* Child(QWidget& parent, const char* id) {
  T* child = parent.findChild<T*>(id);
  // qFatal ends the run at once and names the missing id, rather than letting a test dereference
  // null.
  if (!child) qFatal("no control %s", id);
  return child;
}

// Installs the real message box service for one test.
struct QtBoxes {
  // Restores the previous service even when a check fails part way, because QCOMPARE returns from
  // the slot.
  QtBoxes() : previous(tandrel::InstallQtMessageService()) {}
  ~QtBoxes() { tandrel::SetMessageService(previous); }
  tandrel::MessageService* previous;
};

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // setUrlHandler invokes this by the name "open", so it must stay a slot taking a QUrl.
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

class TestPhotoMessageUi : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs init before every slot. Each slot therefore starts without a session password and
  // with both settings at 1, whatever the previous slot changed.
  void init() {
    photomessage::SessionMessagePassword().clear();
    settings::Settings().messageStartUp = 1;
    settings::Settings().checkMessage = 1;
  }

  void emptyTextNamesTheEncodingService() {
    // The empty text is first checked against its parts, so the pane checks below can compare with
    // the whole text.
    QCOMPARE(QString(photomessage::ui::kNoMessageText),
             QString("No Message Available. Encrypt Your Messages at ") +
                 photomessage::ui::kEncodingServiceAddress);
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    auto* text = Child<QPlainTextEdit>(pane, "1042");
    QCOMPARE(text->toPlainText(), QString(photomessage::ui::kNoMessageText));
    QVERIFY(text->isReadOnly());
    // Without a message the action button and the check box are hidden. Each of the three controls
    // still has a non-empty accessible name.
    QVERIFY(!Child<QPushButton>(pane, "1052")->isVisible());
    QVERIFY(!Child<QCheckBox>(pane, "1050")->isVisible());
    for (const char* id : {"1042", "1052", "1050"})
      QVERIFY2(!Child<QWidget>(pane, id)->accessibleName().isEmpty(), id);
  }

  void paneShowsTheMessageAndLabelsTheButton_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("button");
    // Types 0 and 7 show no button; an empty label in the data means "expect it hidden".
    QTest::newRow("text only") << 0 << "";
    QTest::newRow("file") << 1 << "Save Attachment ...";
    QTest::newRow("application") << 2 << "Run Application";
    QTest::newRow("web content") << 3 << "View Web Content";
    QTest::newRow("gallery") << 4 << "PhotoGallery";
    QTest::newRow("survey") << 5 << "Survey";
    QTest::newRow("quiz") << 6 << "Quiz";
    QTest::newRow("type 7") << 7 << "";
  }
  void paneShowsTheMessageAndLabelsTheButton() {
    QFETCH(int, type);
    QFETCH(QString, button);
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    auto* text = Child<QPlainTextEdit>(pane, "1042");
    auto* action = Child<QPushButton>(pane, "1052");

    const std::string message = "Message of type " + std::to_string(type) + "\nsecond line";
    QVERIFY(pane.ShowMessageOf(dir.Write("typed.jpg", Message(type, message))));
    QCOMPARE(text->toPlainText(), QString::fromStdString(message));
    // The button is visible exactly when the row names a label, and its accessible name follows
    // its text.
    QCOMPARE(action->isVisible(), !button.isEmpty());
    if (!button.isEmpty()) {
      QCOMPARE(action->text(), button);
      QCOMPARE(action->accessibleName(), button);
    }

    // The next photo without a message takes the button away again.
    const std::string plain = dir.File("plain.jpg");
    QVERIFY(testenc::WriteFile(plain, Jpeg(16, 16, 1, 2, 3)));
    // A JPEG without a message yields false and resets the pane, so the previous message's button
    // must not linger.
    QVERIFY(!pane.ShowMessageOf(plain));
    QCOMPARE(text->toPlainText(), QString(photomessage::ui::kNoMessageText));
    QVERIFY(!action->isVisible());

    // The return value is not needed here. This only puts a message back so that ResetMessagePane
    // has something to clear.
    pane.ShowMessageOf(dir.File("typed.jpg"));
    pane.ResetMessagePane();
    QCOMPARE(text->toPlainText(), QString(photomessage::ui::kNoMessageText));
    QVERIFY(!action->isVisible());
    QVERIFY(!Child<QCheckBox>(pane, "1050")->isVisible());
  }

  // The browser reads the current image's message only with "CheckMessage" at 1.
  void currentImageIsReadOnlyWhenCheckingIsOn() {
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    DlgMessage pane(nullptr, &windows, &senders);
    auto* text = Child<QPlainTextEdit>(pane, "1042");
    const std::string photo = dir.Write("checked.jpg", Message(0, "checked message"));

    // With checking off the photo is not even parsed: no key bits exist afterwards.
    settings::Settings().checkMessage = 0;
    QVERIFY(!pane.CheckCurrentImage(photo));
    QCOMPARE(text->toPlainText(), QString(photomessage::ui::kNoMessageText));
    QVERIFY(pane.Reader().m_strKeyBits.empty());

    settings::Settings().checkMessage = 1;
    QVERIFY(pane.CheckCurrentImage(photo));
    QCOMPARE(text->toPlainText(), QString("checked message"));
    // An empty path clears the pane and returns false.
    QVERIFY(!pane.CheckCurrentImage(""));
    QCOMPARE(text->toPlainText(), QString(photomessage::ui::kNoMessageText));
  }

  void lockedMessageAsksOncePerSession() {
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    testui::ModalAnswers answers;
    DlgMessage pane(nullptr, &windows, &senders);
    auto* text = Child<QPlainTextEdit>(pane, "1042");
    const std::string first = dir.Write("locked1.jpg", Locked("Secret", "first locked"));
    const std::string second = dir.Write("locked2.jpg", Locked("Secret", "second locked"));
    const std::string other = dir.Write("locked3.jpg", Locked("Other", "other locked"));
    const QString empty = photomessage::ui::kNoMessageText;

    // The wrong case fails after one prompt and stores no session password.
    answers.AddPassword("secret");  // wrong case
    QVERIFY(!pane.ShowMessageOf(first));
    QCOMPARE(text->toPlainText(), empty);
    QCOMPARE(answers.titles.size(), 1);
    QVERIFY(photomessage::SessionMessagePassword().empty());

    // Cancel also counts as a dialog seen, making two titles so far.
    answers.AddPasswordCancel();
    QVERIFY(!pane.ShowMessageOf(first));
    QCOMPARE(answers.titles.size(), 2);

    answers.AddPassword("Secret");
    QVERIFY(pane.ShowMessageOf(first));
    QCOMPARE(text->toPlainText(), QString("first locked"));
    QCOMPARE(answers.titles.size(), 3);

    // A correct answer holds for the session: no prompt for the same password.
    QVERIFY(pane.ShowMessageOf(second));
    QCOMPARE(text->toPlainText(), QString("second locked"));
    QVERIFY(pane.ShowMessageOf(first));
    // The count stays at three: neither photo with the same password prompts again.
    QCOMPARE(answers.titles.size(), 3);

    // Cancel empties the session password, so the next locked photo asks again.
    answers.AddPasswordCancel();
    // A different password prompts again, and cancelling empties the session password. The next
    // "Secret" photo then prompts too, giving five prompts: wrong case, cancel, right, cancel,
    // right.
    QVERIFY(!pane.ShowMessageOf(other));
    QCOMPARE(text->toPlainText(), empty);
    answers.AddPassword("Secret");
    QVERIFY(pane.ShowMessageOf(second));
    QCOMPARE(answers.titles.size(), 5);

    QCOMPARE(answers.unexpected, 0);
    // Every dialog was the password prompt, and each one hid its input and showed the case note.
    for (const QString& title : answers.titles) QCOMPARE(title, QString("Please Enter Password"));
    QVERIFY(answers.passwordHidden);
    QVERIFY(answers.passwordNoteSeen);
  }

  // With the real protected store: the pane loads the registered senders when it starts.
  void unknownSenderWithoutAutoRegisterShowsTheEmptyText() {
    // The two ids share their last twelve bytes and differ only in the first four, so only the
    // whole id tells them apart.
    const std::array<uint8_t, 16> known{0xa1, 0xb2, 0xc3, 0xd4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::array<uint8_t, 16> stranger{0xee, 0xee, 0xee, 0xee, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The known id is stored as sender 0 in the real protected store before the pane is made,
    // because the pane loads senders when it starts.
    QVERIFY(protectedstore::StoreProtectedValue(photomessage::SenderValueName(0),
                                                testenc::HexId(known)));
    testui::RecordingWindows windows;
    // No sender store argument, so this pane reads the real protected store.
    DlgMessage pane(nullptr, &windows);
    pane.show();
    auto* text = Child<QPlainTextEdit>(pane, "1042");
    auto* action = Child<QPushButton>(pane, "1052");

    MessageRecipe recipe = WithAttachment(1, "notes.txt", Bytes("x"), "s");
    recipe.text = "from a known sender";
    recipe.senderCheck = true;
    recipe.senderId = known;
    QVERIFY(pane.ShowMessageOf(dir.Write("known.jpg", recipe)));
    QCOMPARE(text->toPlainText(), QString("from a known sender"));
    QVERIFY(action->isVisible());

    recipe.text = "from a stranger";
    recipe.senderId = stranger;
    // The unknown sender's message stays hidden behind the empty text, and MessageFound reports
    // false.
    QVERIFY(!pane.ShowMessageOf(dir.Write("stranger.jpg", recipe)));
    QCOMPARE(text->toPlainText(), QString(photomessage::ui::kNoMessageText));
    QVERIFY(!action->isVisible());
    QVERIFY(!pane.MessageFound());
    std::array<char, 256> buffer{};
    // Slot 1 is still empty, so the stranger was not registered.
    QVERIFY(!protectedstore::LoadProtectedValue(photomessage::SenderValueName(1), buffer));
  }

  void dialogStartsFromTheSelection_data() {
    QTest::addColumn<bool>("editor");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("withMessage");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("message");
    // Two selected photos in the browser read nothing. The editor reads its current file even with
    // two selected, and shows the shorter empty text.
    QTest::newRow("one photo") << false << 1 << true << true << "one selected";
    QTest::newRow("two photos") << false << 2 << true << false << "";
    QTest::newRow("one photo without message") << false << 1 << false << true
                                               << photomessage::ui::kNoMessageText;
    QTest::newRow("editor") << true << 2 << false << true << "No Message Available.";
  }
  void dialogStartsFromTheSelection() {
    QFETCH(bool, editor);
    QFETCH(int, selected);
    QFETCH(bool, withMessage);
    QFETCH(bool, reads);
    QFETCH(QString, message);
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    testui::ModalAnswers answers;
    std::string current;
    if (withMessage) {
      testenc::MessageRecipe recipe = WithAttachment(1, "a.txt", Bytes("a"), "s");
      recipe.text = "one selected";
      current = dir.Write("selected.jpg", recipe);
    } else {
      current = dir.File("nomessage.jpg");
      QVERIFY(testenc::WriteFile(current, Jpeg(8, 8, 9, 9, 9)));
    }
    const std::string before = current;
    // The reader gets its prompts through MakeMessageUi over the recording windows.
    photomessage::DlgMessage reader(photomessage::ui::MakeMessageUi(windows, nullptr), &senders);
    DlgGetMessage dialog(reader, current, selected,
                         editor ? MessageProgram::Editor : MessageProgram::Browser, &windows);
    dialog.show();

    // The path field shows the current file only when it was read.
    QCOMPARE(Child<QLineEdit>(dialog, "1042")->text(), reads ? QString::fromStdString(current) : "");
    QCOMPARE(Child<QPlainTextEdit>(dialog, "1043")->toPlainText(), message);
    QCOMPARE(Child<QPushButton>(dialog, "1054")->isVisible(), reads && withMessage);
    QCOMPARE(Child<QCheckBox>(dialog, "1041")->isVisible(), !editor);
    // The start-up box exists only in the browser, where it is checked exactly when a file was
    // read.
    if (!editor) QCOMPARE(Child<QCheckBox>(dialog, "1041")->isChecked(), reads);
    QCOMPARE(Child<photomessage::ui::CPreviewButton>(dialog, "1199")->IsLoaded(), reads);
    // Nothing read: not even the key of a header was made.
    QCOMPARE(reader.m_strKeyBits.empty(), !reads);
    for (const char* id : {"1058", "1056"}) QVERIFY(!Child<QPushButton>(dialog, id)->isVisible());
    QVERIFY(Child<QPushButton>(dialog, "2")->isVisible());
    QCOMPARE(Child<QPushButton>(dialog, "2")->text(), QString("Exit"));
    QCOMPARE(dialog.windowTitle(), QString("Photo Message"));
    QCOMPARE(answers.titles.size(), 0);

    // Exit closes the dialog and leaves the caller's current file as it was.
    QTest::mouseClick(Child<QPushButton>(dialog, "2"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(current, before);
  }

  void browsingToTdvShowsPictureAndMessageAndExitRestores() {
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    std::string current = dir.File("current.jpg");
    QVERIFY(testenc::WriteFile(current, Jpeg(12, 12, 0, 0, 200)));
    const std::string before = current;
    MessageRecipe recipe = WithAttachment(1, "notes.txt", Bytes("tdv data"), "s");
    recipe.prefix = Jpeg(40, 20, 255, 0, 0);
    recipe.text = "hidden in a tdv";
    // openPath is what the recording windows return from the open dialog, so browsing loads this
    // .tdv.
    windows.openPath = dir.Write("photo.tdv", recipe);

    DlgMessage pane(nullptr, &windows, &senders);
    DlgGetMessage dialog(pane.Reader(), current, 1, MessageProgram::Browser, &windows);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(Child<QPlainTextEdit>(dialog, "1043")->toPlainText(),
             QString(photomessage::ui::kNoMessageText));

    // Browsing asks once, titled "Select Image File", and moves the caller's current file to the
    // chosen one.
    QTest::mouseClick(Child<QPushButton>(dialog, "1055"), Qt::LeftButton);
    QCOMPARE(windows.openTitles, std::vector<std::string>{"Select Image File"});
    QCOMPARE(Child<QLineEdit>(dialog, "1042")->text(), QString::fromStdString(*windows.openPath));
    QCOMPARE(Child<QPlainTextEdit>(dialog, "1043")->toPlainText(), QString("hidden in a tdv"));
    auto* action = Child<QPushButton>(dialog, "1054");
    QVERIFY(action->isVisible());
    QCOMPARE(action->text(), QString("Save Attachment ..."));
    QCOMPARE(current, *windows.openPath);

    // The picture, loaded as JPEG, fits the preview and sits in its middle.
    auto* preview = Child<photomessage::ui::CPreviewButton>(dialog, "1199");
    QVERIFY(preview->IsLoaded());
    // The preview holds the 40 by 20 red picture from the recipe's prefix.
    QCOMPARE(preview->Picture().GetWidth(), 40);
    QCOMPARE(preview->Picture().GetHeight(), 20);
    const QImage shot = preview->grab().toImage();
    const QSize drawn =
        photomessage::ui::CPreviewButton::FittedSize(40, 20, preview->size());
    // One side of the fitted size fills the control. For example, 100 by 50 in a 100 by 100
    // control would put the picture's top at (100 - 50) / 2 = 25.
    QVERIFY(drawn.width() == preview->width() || drawn.height() == preview->height());
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    QVERIFY2(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60,
             qPrintable(middle.name()));
    const int top = (preview->height() - drawn.height()) / 2;
    // Above and below the picture the control shows no picture (no red there).
    if (top > 1) {
      QVERIFY(shot.pixelColor(shot.width() / 2, top - 1).green() > 100);
      QVERIFY(shot.pixelColor(shot.width() / 2, top + drawn.height() + 1).green() > 100);
    }
    // The row just inside the top edge already belongs to the red picture.
    QVERIFY(shot.pixelColor(shot.width() / 2, top + 1).green() < 60);

    // "Display Message on StartUp" is the MessageStartUp setting.
    auto* startUp = Child<QCheckBox>(dialog, "1041");
    QVERIFY(startUp->isChecked());
    // Each click writes the setting at once, from 1 to 0 and back to 1.
    QTest::mouseClick(startUp, Qt::LeftButton);
    QCOMPARE(settings::Settings().messageStartUp, 0);
    QTest::mouseClick(startUp, Qt::LeftButton);
    QCOMPARE(settings::Settings().messageStartUp, 1);

    QTest::mouseClick(Child<QPushButton>(dialog, "2"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Exit closes the dialog as rejected.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(current, before);
  }

  // A real photo with a message behind its image data: both readers see their part.
  void realPhotoCarryingAMessage() {
    const std::string photo = std::string(TANDREL_PHOTOS_DIR) + "/plasma_Grey.jpg";
    // The shared photo folder comes from the build. Without it the slot is skipped, not failed.
    if (!fs::exists(photo)) QSKIP("the shared photos are not there");
    imagekit::CImage original;
    QVERIFY(original.Load(photo, 3));
    MessageRecipe recipe = Message(3, "a real photo's message");
    // The real photo's bytes become the prefix, so the message follows a complete JPEG and the
    // preview must decode to the original's size.
    recipe.prefix = testenc::ReadFile(photo);
    std::string current = dir.Write("grey.tdv", recipe);

    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    DlgMessage pane(nullptr, &windows, &senders);
    QVERIFY(pane.ShowMessageOf(current));
    QCOMPARE(Child<QPlainTextEdit>(pane, "1042")->toPlainText(), QString("a real photo's message"));
    // The untouched photo yields false.
    QVERIFY(!pane.ShowMessageOf(photo));  // the photo itself carries none

    DlgGetMessage dialog(pane.Reader(), current, 1, MessageProgram::Browser, &windows);
    dialog.show();
    auto* preview = Child<photomessage::ui::CPreviewButton>(dialog, "1199");
    QVERIFY(preview->IsLoaded());
    QCOMPARE(preview->Picture().GetWidth(), original.GetWidth());
    QCOMPARE(preview->Picture().GetHeight(), original.GetHeight());
    QCOMPARE(Child<QPlainTextEdit>(dialog, "1043")->toPlainText(), QString("a real photo's message"));
    // Type 3 labels the button "View Web Content".
    QCOMPARE(Child<QPushButton>(dialog, "1054")->text(), QString("View Web Content"));
    QVERIFY(!preview->grab().isNull());
  }

  void typeOneSavesTheAttachmentUnderItsOwnName() {
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    windows.saveFolder = dir.File("saved");
    fs::create_directories(windows.saveFolder);
    std::string current =
        dir.Write("type1.jpg", WithAttachment(1, "notes.txt", Bytes("hello attachment"), "s"));
    DlgMessage pane(nullptr, &windows, &senders);
    DlgGetMessage dialog(pane.Reader(), current, 1, MessageProgram::Browser, &windows);
    dialog.show();
    QTest::mouseClick(Child<QPushButton>(dialog, "1054"), Qt::LeftButton);

    QCOMPARE(windows.saves.size(), size_t(1));
    QCOMPARE(windows.saves[0].title, std::string("Save Hidden Attachment"));
    // The filter is passed in its pipe-separated form; the Qt windows convert it, as the last slot
    // shows.
    QCOMPARE(windows.saves[0].filter, std::string("All Files (*.*)|*.*||"));
    QCOMPARE(windows.saves[0].proposedName, std::string("notes.txt"));
    QCOMPARE(testenc::ReadFile(windows.saveFolder + "/notes.txt"), Bytes("hello attachment"));
    // Saving writes only the chosen file: the temp folder stays empty and nothing is opened.
    QCOMPARE(TempFolderNames(), std::vector<std::string>{});
    QVERIFY(windows.opened.empty());
  }

  void zipIsUnzippedAndItsStartFileOpened() {
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    const std::vector<uint8_t> zip = testzip::BuildZip({{"index.htm", "<p>start</p>", ZipEntry::Kind::File, ""},
                                                        {"pages/a.htm", "A", ZipEntry::Kind::File, ""}});
    QVERIFY(!zip.empty());
    // The upper-case ".ZIP" name still counts as a zip. It lands as "file.zip" beside its unpacked
    // entries.
    const std::string photo = dir.Write("web.jpg", WithAttachment(3, "Site.ZIP", zip, "index.htm"));
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    QVERIFY(pane.ShowMessageOf(photo));
    auto* action = Child<QPushButton>(pane, "1052");
    QCOMPARE(action->text(), QString("View Web Content"));
    QTest::mouseClick(action, Qt::LeftButton);

    const std::string folder = photomessage::AttachmentTempFolder();
    // Only the start file is opened, from the top of the temp folder.
    QCOMPARE(windows.opened, std::vector<std::string>{folder + "/index.htm"});
    QCOMPARE(TempFolderNames(),
             (std::vector<std::string>{"file.zip", "index.htm", "pages", "pages/a.htm"}));
  }

  void exeAsksTheHarmQuestionAndNoStartsNothing() {
    QtBoxes boxes;
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    testui::ModalAnswers answers;
    const std::string photo =
        dir.Write("app.jpg", WithAttachment(2, "setup.exe", Bytes("MZ"), "setup.exe"));
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    // The current-file source gives the action the photo's path. photo is declared before the
    // pane, so the captured reference outlives it.
    pane.SetCurrentFileSource([&] { return photo; });
    pane.ShowMessageOf(photo);
    auto* action = Child<QPushButton>(pane, "1052");
    QCOMPARE(action->text(), QString("Run Application"));

    // Return takes the default answer, No: nothing starts and nothing stays.
    answers.AddBoxReturn();
    // The answer is queued before the click, so the question is answered inside its own event
    // loop.
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(answers.texts, QStringList{kHarmText});
    QCOMPARE(answers.defaultButtons, QStringList{"No"});
    QVERIFY(windows.opened.empty());
    // After No the attachment is not even left in the temp folder.
    QCOMPARE(TempFolderNames(), std::vector<std::string>{});

    answers.AddBoxButton("Yes");
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(answers.texts.size(), 2);
    const std::string folder = photomessage::AttachmentTempFolder();
    QCOMPARE(windows.opened, std::vector<std::string>{folder + "/setup.exe"});
    // After Yes only setup.exe is extracted, and that file is what gets opened.
    QCOMPARE(TempFolderNames(), std::vector<std::string>{"setup.exe"});
    QCOMPARE(answers.unexpected, 0);
    // The action waits with the wait cursor, but the question gets the normal pointer.
    QCOMPARE(answers.cursors, (QList<int>{Qt::ArrowCursor, Qt::ArrowCursor}));
    // No override cursor remains once the action returns, so every wait cursor it set was taken
    // off again.
    QVERIFY(!QApplication::overrideCursor());
  }

  void otherApplicationsAreOnlyExtracted() {
    QtBoxes boxes;
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    testui::ModalAnswers answers;
    // A type 2 attachment not named ".exe": the action leaves no file, asks nothing and opens
    // nothing.
    const std::string photo = dir.Write("bat.jpg", WithAttachment(2, "run.bat", Bytes("del *"), "run.bat"));
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    pane.ShowMessageOf(photo);
    QTest::mouseClick(Child<QPushButton>(pane, "1052"), Qt::LeftButton);
    QCOMPARE(TempFolderNames(), std::vector<std::string>{});
    QVERIFY(windows.opened.empty());
    QVERIFY(answers.titles.isEmpty());
  }

  void unsupportedTypesSaySoInABox_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("what");
    QTest::newRow("gallery") << 4 << "PhotoGallery";
    QTest::newRow("survey") << 5 << "Survey";
    QTest::newRow("quiz") << 6 << "Quiz";
  }
  void unsupportedTypesSaySoInABox() {
    QFETCH(int, type);
    QFETCH(QString, what);
    QtBoxes boxes;
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    testui::ModalAnswers answers;
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    pane.ShowMessageOf(dir.Write("unsupported.jpg", WithAttachment(type, "x.htm", Bytes("x"), "x.htm")));
    answers.AddBoxButton("OK");
    QTest::mouseClick(Child<QPushButton>(pane, "1052"), Qt::LeftButton);
    // The box names the unsupported kind and the maker's address; nothing is extracted.
    QCOMPARE(answers.texts, QStringList{what +
                                        " is not supported in this version. Please upgrade Tandrel at " +
                                        photomessage::kMakerAddress});
    QVERIFY(windows.opened.empty());
    QCOMPARE(TempFolderNames(), std::vector<std::string>{});
  }

  void hostileNamesStayInTheTemporaryFolder_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("zipped");
    // The rows cover parent steps, backslash steps, a newline, an absolute path, and a zip whose
    // entries try to escape.
    QTest::newRow("dot-dot names") << 3 << "../../escape.htm" << "../../../etc/passwd" << false;
    QTest::newRow("backslash names") << 3 << "..\\..\\win.htm" << "..\\index.htm" << false;
    QTest::newRow("newline in name") << 3 << "bad\nname.html" << "bad\nname.html" << false;
    QTest::newRow("absolute application") << 2 << "/tmp/run.exe" << "/usr/bin/run.exe" << false;
    QTest::newRow("escaping zip entries") << 3 << "../site.zip" << "index.htm" << true;
  }
  void hostileNamesStayInTheTemporaryFolder() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(bool, zipped);
    testenc::RecordingMessages boxes;
    // The "absolute application" row ends in .exe, so it meets the harm question, which is
    // answered No.
    boxes.answer = tandrel::MessageResult::No;  // to the harm question
    testenc::MemorySenderStore senders;
    testui::RecordingWindows windows;
    // An absolute entry aims at the system temp folder, outside both trees compared below.
    const fs::path outside = fs::temp_directory_path() / "tandrel-ui-absolute.htm";
    std::vector<uint8_t> data = Bytes("<p>x</p>");
    if (zipped) {
      // The entries try to escape upward, by absolute path, and through a link two levels up
      // followed by a file written through that link.
      data = testzip::BuildZip({{"index.htm", "<p/>", ZipEntry::Kind::File, ""},
                                {"../escaped.htm", "x", ZipEntry::Kind::File, ""},
                                {outside.string(), "x", ZipEntry::Kind::File, ""},
                                {"link", "", ZipEntry::Kind::Symlink, "../.."},
                                {"link/through.htm", "x", ZipEntry::Kind::File, ""}});
      QVERIFY(!data.empty());
    }
    const std::string photo =
        dir.Write("hostile.jpg", WithAttachment(type, name.toStdString(), data, start.toStdString()));
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    pane.ShowMessageOf(photo);

    // The HOME and run folder trees, without the temp folder, are listed before and after the
    // click. Equal sets mean nothing was written outside the temp folder.
    std::set<std::string> before, after;
    const fs::path home = qgetenv("HOME").toStdString();
    ListTree(home, before);
    ListTree(testenc::RunFolder(), before);
    QTest::mouseClick(Child<QPushButton>(pane, "1052"), Qt::LeftButton);
    ListTree(home, after);
    ListTree(testenc::RunFolder(), after);

    QCOMPARE(after, before);
    QVERIFY(!fs::exists(outside));
    // The attachment name is set, so the action ran rather than refusing outright.
    QVERIFY(!pane.Reader().m_strAttachName.empty());  // something was extracted
    const std::string folder = photomessage::AttachmentTempFolder();
    for (const std::string& opened : windows.opened) {
      QVERIFY2(opened.rfind(folder + "/", 0) == 0, opened.c_str());
      // Each opened path lies directly in the temp folder: folder/index.htm passes, while
      // folder/pages/a.htm would not.
      QVERIFY2(opened.find('/', folder.size() + 1) == std::string::npos, opened.c_str());
    }
  }

  // The password prompt is wide enough that a title bar shows its whole title.
  void passwordPromptHasRoomForItsTitle() {
    photomessage::ui::DlgPassWord dialog(nullptr);
    dialog.show();
    QFont bold = dialog.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Please Enter Password"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Please Enter Password"));
    // The accepted width is at least the title measured in bold plus 100 pixels.
    QVERIFY2(dialog.width() >= title + 100, qPrintable(QStringLiteral("%1 for %2").arg(dialog.width()).arg(title)));
  }

  // View Web Content through the real opener with nothing on the PATH: the user hears
  // which page could not be shown and what is missing.
  void viewWebContentWithoutAnOpenerSaysWhatIsMissing() {
    QtBoxes boxes;
    testenc::MemorySenderStore senders;
    testui::ModalAnswers answers;
    photomessage::ui::QtMessageWindows windows;
    const std::string photo = dir.Write("page.jpg", WithAttachment(3, "page.htm", Bytes("<p>hi</p>"), "page.htm"));
    DlgMessage pane(nullptr, &windows, &senders);
    pane.show();
    QVERIFY(pane.ShowMessageOf(photo));
    auto* action = Child<QPushButton>(pane, "1052");
    QCOMPARE(action->text(), QString("View Web Content"));
    const QByteArray path = qgetenv("PATH");
    // An empty PATH leaves no program to open the page. PATH is restored right after the click,
    // before any check can return from the slot.
    qputenv("PATH", "");
    answers.AddBoxReturn();
    QTest::mouseClick(action, Qt::LeftButton);
    qputenv("PATH", path);
    QCOMPARE(answers.texts.size(), 1);
    // The single box must name the page, the missing opener program and a web browser.
    for (const char* part : {"\"page.htm\"", "xdg-open", "web browser"})
      QVERIFY2(answers.texts[0].contains(QLatin1String(part)), qPrintable(answers.texts[0]));
    QCOMPARE(TempFolderNames(), std::vector<std::string>{});  // nothing went to an opener
  }

  // The real opener, with the desktop's file handler replaced by a recorder.
  void openerTakesOnlyPlainFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::newRow("web page") << "page" << true;
    QTest::newRow("executable") << "exec" << false;
    QTest::newRow("desktop launcher") << "launcher" << false;
    QTest::newRow("link") << "link" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing" << false;
  }
  void openerTakesOnlyPlainFiles() {
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    // Each row gets its own folder, so files from earlier rows do not interfere.
    const fs::path base = fs::path(dir.path()) / ("opener-" + kind.toStdString());
    fs::create_directories(base);
    fs::path target = base / "index.htm";
    if (kind == "page" || kind == "exec") {
      QVERIFY(testenc::WriteFile(target.string(), Bytes("<p/>")));
      // Only the 0644 page should reach the handler; the same file at 0755 is refused.
      fs::permissions(target, kind == "exec" ? fs::perms(0755) : fs::perms(0644));
    } else if (kind == "launcher") {
      target = base / "start.desktop";
      QVERIFY(testenc::WriteFile(target.string(), Bytes("[Desktop Entry]\nExec=true\n")));
    } else if (kind == "link") {
      QVERIFY(testenc::WriteFile((base / "elsewhere.htm").string(), Bytes("<p/>")));
      fs::create_symlink(base / "elsewhere.htm", target);
    } else if (kind == "folder") {
      // For "missing" nothing is created, so target names a path that does not exist.
      fs::create_directories(target);
    }
    UrlRecorder recorder;
    // The recorder takes file URLs in the desktop's place for this one call. The handler is unset
    // right after, so later slots are unaffected.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    photomessage::ui::QtMessageWindows windows;
    windows.OpenWithDesktop(target.string());
    QDesktopServices::unsetUrlHandler("file");
    // Compared with QUrl::fromLocalFile, so the expected URL is built exactly as a local file URL.
    QCOMPARE(recorder.urls, opens ? QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(target.string()))}
                                  : QList<QUrl>{});
  }

  // The real file dialogs of the action and of "Browse ...".
  void realFileDialogsProposeAndReturnTheChosenFile() {
    testenc::MemorySenderStore senders;
    testui::ModalAnswers answers;
    photomessage::ui::QtMessageWindows windows;
    // HOME is the scratch home, so saving report.txt there stays inside the run folder.
    const std::string home = qgetenv("HOME").toStdString();
    QStringList proposals, filters;
    auto acceptAs = [&](const std::string& path) {
      // path is copied into each answer, while the lists are shared with the slot by reference.
      return [&, path](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (!files) return dialog->reject();
        proposals << files->selectedFiles().value(0);
        filters << files->nameFilters().join(";;");
        files->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, as the Save button
      };
    };
    std::string current =
        dir.Write("dialogs.jpg", WithAttachment(1, "report.txt", Bytes("report"), "s"));
    const std::string other = dir.Write("other.tdv", Message(0, "the other one"));
    DlgMessage pane(nullptr, &windows, &senders);
    DlgGetMessage dialog(pane.Reader(), current, 1, MessageProgram::Browser, &windows);
    dialog.show();

    answers.Add(acceptAs(home + "/report.txt"));
    QTest::mouseClick(Child<QPushButton>(dialog, "1054"), Qt::LeftButton);
    // The attachment's save dialog accepted the home path, and the content was written there.
    QCOMPARE(testenc::ReadFile(home + "/report.txt"), Bytes("report"));

    answers.Add(acceptAs(other));
    QTest::mouseClick(Child<QPushButton>(dialog, "1055"), Qt::LeftButton);
    // The browse dialog loaded the other .tdv, and its message now shows in the dialog.
    QCOMPARE(Child<QPlainTextEdit>(dialog, "1043")->toPlainText(), QString("the other one"));

    QCOMPARE(answers.titles, (QStringList{"Save Hidden Attachment", "Select Image File"}));
    QCOMPARE(proposals.value(0), QString::fromStdString(home + "/report.txt"));
    // Both dialogs get "All Files (*)", the converted form of the action's filter.
    QCOMPARE(filters, (QStringList{"All Files (*)", "All Files (*)"}));
    QCOMPARE(answers.unexpected, 0);
  }

  void saveFilterBecomesAQtFilter() {
    // Pairs of description and patterns separated by "|" become Qt filters. "*.*" becomes "*", ";"
    // between patterns becomes a space, and filters are joined with ";;". So "Pages
    // (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||" gives "Pages (*.htm *.html);;All Files
    // (*)".
    QCOMPARE(photomessage::ui::QtFileFilter("All Files (*.*)|*.*||"), QString("All Files (*)"));
    QCOMPARE(photomessage::ui::QtFileFilter("Pages (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||"),
             QString("Pages (*.htm *.html);;All Files (*)"));
  }

 private:
  // One scratch folder for all slots of this object, so files written by earlier slots stay there.
  testenc::ScratchDir dir;
};

TANDREL_QTEST_MAIN(TestPhotoMessageUi)
#include "photomessage_ui_test.moc"
