// The attachment action's own windows on real files: which files the desktop's opener
// gets (judged by content and name), the harm question, and where "Save Hidden
// Attachment" proposes to save.
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

#include "photomessage/ui/dlg_message.h"
#include "photomessage/ui/opener_policy.h"
#include "photomessage/ui/qt_message_windows.h"
#include "platform/messages/ui/qt_message_service.h"
#include "tests/common/qt_test_main.h"
#include "tests/photomessage/test_support.h"
#include "tests/photomessage/ui/modal_answers.h"
#include "tests/photomessage/ui/recording_windows.h"
#include "tests/unzip/zip_builder.h"

namespace {

namespace fs = std::filesystem;

// The fixed question for names ending ".exe". Every other asking row expects the longer question
// that quotes the file's name.
const char* const kExeQuestion =
    "This file type can potentially harm your computer. Do not run this application if you do "
    "not trust the source.";

// A zip archive built in memory with a manifest and one class entry, so the opener sees archive
// content and not only the ".jar" name.
QByteArray Jar() {
  const std::vector<uint8_t> zip = testzip::BuildZip(
      {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nMain-Class: Tool\n",
        testzip::ZipEntry::Kind::File, ""},
       {"Tool.class", std::string("\xCA\xFE\xBA\xBE\0\0\0\x34", 8), testzip::ZipEntry::Kind::File, ""}});
  // The bytes are copied into the array. The cast matches QByteArray's length type.
  return QByteArray(reinterpret_cast<const char*>(zip.data()), static_cast<qsizetype>(zip.size()));
}

// The whole QByteArray is copied, zero bytes included, because begin and end bound it and not a
// terminator.
std::vector<uint8_t> Bytes(const QByteArray& b) { return {b.begin(), b.end()}; }

// Installs the real Qt message service for the scope and puts the previous one back on
// destruction, even when a check returns early from the slot.
struct QtBoxes {
  QtBoxes() : previous(tandrel::InstallQtMessageService()) {}
  ~QtBoxes() { tandrel::SetMessageService(previous); }
  tandrel::MessageService* previous;
};

}  // namespace

class TestAttachmentWindows : public QObject {
  Q_OBJECT

 private slots:
  void openerJudgesByContentAndName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asks");
    // The explicit length 16 keeps the embedded zero bytes; built from the bare literal, the array
    // would stop at the first zero. The same holds for every other row given a length.
    QByteArray exe("MZ\x90\0\3\0\0\0\4\0\0\0\xFF\xFF\0\0", 16);
    exe += QByteArray(48, '\0') + "This program cannot be run in DOS mode.";
    QTest::newRow("Windows program") << "setup.exe" << exe << true;
    QTest::newRow("Java archive") << "tool.jar" << Jar() << true;
    QTest::newRow("KDE launcher") << "start.kdelnk"
                                  << QByteArray("[KDE Desktop Entry]\nType=Application\nExec=xterm\n")
                                  << true;
    QTest::newRow("shell script (a text/plain subtype)")
        << "run.sh" << QByteArray("#!/bin/sh\necho hi\n") << true;
    // With no name extension, the launcher can be recognised only by its content.
    QTest::newRow("launcher without a name") << "start"
                                             << QByteArray("[Desktop Entry]\nType=Application\nExec=xterm\n")
                                             << true;
    // Content that matches no known document type still counts as asking.
    QTest::newRow("unknown binary") << "data.bin" << QByteArray("\x01\x02\x03\xF0\xE1", 5) << true;
    QTest::newRow("web page") << "index.html" << QByteArray("<html><body>hi</body></html>") << false;
    QTest::newRow("XHTML page") << "page.xhtml"
                                << QByteArray("<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"/>")
                                << false;
    QTest::newRow("PNG image") << "pic.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false;
    QTest::newRow("SVG image") << "drawing.svg"
                               << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << false;
    // Text with a ".txt" name, and below the same without any extension, both open silently.
    QTest::newRow("plain text") << "notes.txt" << QByteArray("hello\n") << false;
    QTest::newRow("plain text without a name extension") << "notes" << QByteArray("just some words\n") << false;
    QTest::newRow("PDF") << "doc.pdf" << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n") << false;
  }
  // A recording desktop and message service: the opener gets a file without a question,
  // or after the question only on Yes.
  void openerJudgesByContentAndName() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, asks);
    const std::string path = dir.File(name.toStdString());
    QVERIFY(testenc::WriteFile(path, Bytes(content)));
    testui::RecordingDesktop desktop;
    testenc::RecordingMessages boxes;
    photomessage::ui::QtMessageWindows windows;

    // Answering No first means an asking row must return false, open nothing and record exactly
    // one question. A silent row must open at once and record none.
    boxes.answer = tandrel::MessageResult::No;
    QCOMPARE(windows.OpenWithDesktop(path), !asks);
    QCOMPARE(desktop.opened, asks ? std::vector<std::string>{} : std::vector<std::string>{path});
    if (!asks) {
      QVERIFY(boxes.texts.empty());
      return;
    }
    const std::string question =
        name.endsWith(".exe") ? std::string(kExeQuestion)
                              : "The file \"" + name.toStdString() +
                                    "\" may run a program and can potentially harm your computer. "
                                    "Open it only if you trust the source. Do you want to open it?";
    QCOMPARE(boxes.texts, std::vector<std::string>{question});

    // After Yes the same file reaches the opener, so the question is the only gate for these
    // types.
    boxes.answer = tandrel::MessageResult::Yes;
    QVERIFY(windows.OpenWithDesktop(path));
    QCOMPARE(desktop.opened, std::vector<std::string>{path});
  }

  // Executable files and ".desktop" launchers are never opened, whatever the answer.
  void openerRefusesExecutablesAndLaunchers() {
    // A web-page name with the executable bit set (0755) is still refused. The answer is Yes and
    // no text is recorded, so the refusal comes before any question.
    const std::string script = dir.File("page.htm");
    QVERIFY(testenc::WriteFile(script, Bytes("<p/>")));
    fs::permissions(script, fs::perms(0755));
    const std::string launcher = dir.File("start.desktop");
    QVERIFY(testenc::WriteFile(launcher, Bytes("[Desktop Entry]\nExec=true\n")));
    testui::RecordingDesktop desktop;
    testenc::RecordingMessages boxes;
    boxes.answer = tandrel::MessageResult::Yes;
    photomessage::ui::QtMessageWindows windows;
    QVERIFY(!windows.OpenWithDesktop(script));
    QVERIFY(!windows.OpenWithDesktop(launcher));
    QVERIFY(desktop.opened.empty());
    QVERIFY(boxes.texts.empty());
  }

  // The real question box: No is its default, so Return opens nothing.
  void harmQuestionDefaultsToNo() {
    const std::string jar = dir.File("tool.jar");
    QVERIFY(testenc::WriteFile(jar, Bytes(Jar())));
    // The real Qt box, answered by pressing Return. The recorded default button shows that No is
    // what Return chose.
    QtBoxes real;
    testui::ModalAnswers answers;
    testui::RecordingDesktop desktop;
    photomessage::ui::QtMessageWindows windows;
    answers.AddBoxReturn();
    QVERIFY(!windows.OpenWithDesktop(jar));
    QCOMPARE(answers.defaultButtons, QStringList{"No"});
    QCOMPARE(answers.texts.size(), 1);
    QVERIFY(answers.texts[0].contains("\"tool.jar\""));
    QVERIFY(desktop.opened.empty());
    QCOMPARE(answers.unexpected, 0);
  }

  void saveFolderProposal() {
    const QString home = QDir::homePath();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(!downloads.isEmpty());
    // With no download folder, the home folder is the fallback both for an empty last folder and
    // for one that has vanished.
    fs::remove_all(downloads.toStdString());
    const QString last = QString::fromStdString(dir.File("last"));
    QCOMPARE(photomessage::ui::SaveFolderProposal(""), home);
    QCOMPARE(photomessage::ui::SaveFolderProposal(last), home);  // gone: not proposed
    QVERIFY(QDir().mkpath(downloads));
    // Once the download folder exists it is proposed for an empty last folder, but an existing
    // last folder wins over it.
    QCOMPARE(photomessage::ui::SaveFolderProposal(""), downloads);
    QVERIFY(QDir().mkpath(last));
    QCOMPARE(photomessage::ui::SaveFolderProposal(last), last);
    // Removed again, so the download folder is absent for the slots that follow.
    fs::remove_all(downloads.toStdString());
  }

  // One Return in the real save dialog of a ".xsessionrc" attachment: saved visibly in the
  // download folder, never into the home folder; the next save opens where the last went,
  // and an existing file is replaced only after Yes.
  void hiddenAttachmentSavedVisiblyAndNeverReplacedUnasked() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(QDir().mkpath(downloads));
    const std::string home = QDir::homePath().toStdString();
    testenc::MessageRecipe recipe;
    recipe.prefix = testenc::FakeImageBytes(100);
    recipe.type = 1;
    recipe.text = "a file";
    recipe.attachment = testenc::Attachment{".xsessionrc", Bytes("xterm &\n"), "s", {1, 2, 3}, {}};
    const std::string photo = dir.Write("dot.jpg", recipe);

    QtBoxes real;
    testui::ModalAnswers answers;
    QStringList proposals;
    QList<bool> confirmsItself;
    // Builds one answer per dialog. chosen is copied into the inner lambda because each call's
    // parameter is gone by the time the dialog opens, while the lists are shared by reference. A
    // dialog that is not a file dialog is rejected, so the test does not hang.
    auto pressSave = [&](const QString& chosen) {
      return [&, chosen](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (!files) return dialog->reject();
        proposals << files->selectedFiles().value(0);
        // Records whether the file dialog would ask about overwriting by itself. Every entry is
        // expected false, so the application's own question is the only one.
        confirmsItself << !files->testOption(QFileDialog::DontConfirmOverwrite);
        if (!chosen.isEmpty()) files->selectFile(chosen);
        // QFileDialog declares accept protected. The cast reaches the public QDialog::accept, and
        // because accept is virtual the file dialog's own accept still runs.
        static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, as Return does
      };
    };
    testenc::MemorySenderStore senders;
    photomessage::ui::QtMessageWindows windows;
    photomessage::ui::DlgMessage pane(nullptr, &windows, &senders);

    answers.Add(pressSave(""));
    // An empty choice accepts the proposal as it stands. The name gains a visible stem:
    // ".xsessionrc" becomes "attachment.xsessionrc" in the download folder.
    pane.SaveAttachment(photo);
    const QString saved = downloads + "/attachment.xsessionrc";
    QCOMPARE(proposals.value(0), saved);
    QCOMPARE(testenc::ReadFile(saved.toStdString()), Bytes("xterm &\n"));
    // symlink_status also detects a link left at the dotfile's place in the home folder.
    QVERIFY(!fs::exists(fs::symlink_status(home + "/.xsessionrc")));

    // Chosen elsewhere: the next dialog opens there. An existing file is asked about.
    const QString other = QString::fromStdString(dir.File("chosen"));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(testenc::WriteFile((other + "/keep.txt").toStdString(), Bytes("mine")));
    answers.Add(pressSave(other + "/keep.txt"));
    // Return takes the default, No. keep.txt keeps "mine", and exactly one question with that text
    // is recorded.
    answers.AddBoxReturn();  // the overwrite question: No by default
    pane.SaveAttachment(photo);
    QCOMPARE(testenc::ReadFile((other + "/keep.txt").toStdString()), Bytes("mine"));
    QCOMPARE(answers.texts, QStringList{other + "/keep.txt already exists.\nDo you want to replace it?"});
    QCOMPARE(answers.defaultButtons, QStringList{"No"});

    answers.Add(pressSave(""));
    pane.SaveAttachment(photo);
    // The third dialog proposes the folder chosen last, not the download folder.
    QCOMPARE(proposals.value(2), other + "/attachment.xsessionrc");
    QCOMPARE(testenc::ReadFile((other + "/attachment.xsessionrc").toStdString()), Bytes("xterm &\n"));
    // The count is still one: saving under a new name asks nothing.
    QCOMPARE(answers.texts.size(), 1);  // a new file: not asked

    answers.Add(pressSave(other + "/keep.txt"));
    answers.AddBoxButton("Yes");
    // This time Yes replaces the file, raising the question count to two.
    pane.SaveAttachment(photo);
    QCOMPARE(testenc::ReadFile((other + "/keep.txt").toStdString()), Bytes("xterm &\n"));
    QCOMPARE(answers.texts.size(), 2);
    // Six modal windows in all, four file dialogs and two questions, each carrying this title.
    QCOMPARE(answers.titles, QStringList(6, "Save Hidden Attachment"));
    QCOMPARE(confirmsItself, (QList<bool>{false, false, false, false}));
    QCOMPARE(answers.unexpected, 0);
    fs::remove_all(downloads.toStdString());
  }

 private:
  // One scratch folder serves all slots of this object, so files written by earlier slots stay
  // there.
  testenc::ScratchDir dir;
};

TANDREL_QTEST_MAIN(TestAttachmentWindows)
#include "attachment_windows_test.moc"
