// The browser's dialogs that act on files, on real photos in temporary folders: Batch
// Image Processing, File Properties with rename, Image Size and Rotate Image through the
// browser's host, and failed saves that must leave the original as it was.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>

#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_settings.h"
#include "browser/ui/dialogs/browser_image_host.h"
#include "browser/ui/dialogs/dlg_batch_images_fix.h"
#include "browser/ui/view/off_ui_thread.h"
#include "dialogs/ui/dlg_image_properties.h"
#include "dialogs/ui/dlg_image_size.h"
#include "dialogs/ui/dlg_rotate_image.h"
#include "settings/load_save_reg.h"
#include "settings/program_settings.h"
#include "tests/browser/temp_folder.h"
#include "tests/browser/ui/dialogs_test_support.h"
#include "tests/cli/cli_run.h"
#include "tests/common/qt_test_main.h"

using browser::testing::Bytes;
using browser::testing::Names;
using browser::testing::RecordedMessages;
using browser::testing::SizeOf;
using browser::testing::TempFolder;
using browser::testing::WritePhoto;

namespace {

// The button is found by object name under parent. If it is missing, QVERIFY2 records the failure
// and returns from this helper only.
void Click(QWidget* parent, const char* id) {
  auto* button = parent->findChild<QAbstractButton*>(id);
  QVERIFY2(button != nullptr, id);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Field returns the text of the QLineEdit with that object name.
QString Field(QWidget* dlg, const char* id) { return dlg->findChild<QLineEdit*>(id)->text(); }

// What the host's hooks were asked to do.
struct HookLog {
  // Each counter counts calls to one hook. refreshed keeps every cell number passed to the refresh
  // hook and reopened every folder passed to the reopen hook, both in call order.
  int stops = 0, starts = 0, repaints = 0, works = 0;
  std::vector<int> refreshed;
  std::vector<std::string> reopened;
  // The lambdas capture this, so the HookLog must outlive any host built with these hooks. The
  // stop hook always answers true. The work hook counts each call and runs the work through
  // RunOffUiThread, which lets tests count how many decodes and saves leave the window's thread.
  browser::BrowserImageHostHooks Hooks() {
    return {[this] { ++stops; return true; }, [this] { ++starts; },
            [this](int cell) { refreshed.push_back(cell); }, [this] { ++repaints; },
            [this](const std::string& folder) { reopened.push_back(folder); },
            [this](const std::function<void()>& work) {
              ++works;
              browser::RunOffUiThread(work);
            }};
  }
};

struct BatchLog {
  int stops = 0, reopens = 0;
  // chosen is consumed from the front, one entry per chooser call.
  QStringList chosen;  // answers of the folder chooser, in turn
  QStringList titles;
  browser::BatchDialogHooks Hooks() {
    // The chooser hook records every title it is asked with. It returns the next queued answer, or
    // an empty QString once the queue is empty.
    return {[this] { ++stops; return true; }, [this] { ++reopens; },
            [this](QWidget*, const QString& title, const QString&) {
              titles << title;
              return chosen.isEmpty() ? QString() : chosen.takeFirst();
            }};
  }
};

// Runs the batch dialog's "Process Images" and waits until the run is over.
void RunBatch(browser::DlgBatchImagesFix& dlg) {
  // The dialog is shown first because the end of the run is detected by the dialog hiding. QTRY
  // polls for up to 60 seconds while processing events, so the worker's queued reports reach the
  // dialog, and IsRunning then confirms that the worker has finished.
  dlg.show();
  Click(&dlg, "1");
  QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 60000);
  QVERIFY(!dlg.IsRunning());
}

}  // namespace

class BrowserFileDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // --- Batch Image Processing ---------------------------------------------------
  void batchWritesCopiesOfAFolder() {
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "a.jpg", 48, 32));
    QVERIFY(WritePhoto(folder / "b.png", 40, 30, imagekit::kFormatPng));
    QVERIFY(WritePhoto(folder / "c.JPG", 32, 48));
    const std::string before = Bytes(folder / "a.jpg");
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    BatchLog log;
    RecordedMessages messages;
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    QCOMPARE(dlg.windowTitle(), QString("Batch Image Processing"));
    // Source ("1005") and destination ("1006") both start as the document's open folder. "1047"
    // shows how many photos it holds, with the upper-case "c.JPG" counted.
    QCOMPARE(Field(&dlg, "1005"), QString::fromStdString(folder.Path()));
    QCOMPARE(Field(&dlg, "1006"), QString::fromStdString(folder.Path()));
    QCOMPARE(Field(&dlg, "1047"), QString("3"));
    RunBatch(dlg);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.findChild<QProgressBar*>("1049")->value(), 100);
    // Each copy is named from its stem, "_tdv" and the original extension with its case kept. It
    // has the source's dimensions and is written in the same format, while the source's bytes stay
    // unchanged.
    QCOMPARE(SizeOf(folder / "a_tdv.jpg"), std::make_pair(48, 32));
    QCOMPARE(SizeOf(folder / "b_tdv.png", imagekit::kFormatPng), std::make_pair(40, 30));
    QCOMPARE(SizeOf(folder / "c_tdv.JPG"), std::make_pair(32, 48));
    QCOMPARE(Bytes(folder / "a.jpg"), before);
    // A run calls the stop hook once before it starts and the reopen hook once after it ends. A
    // run without failures shows no message.
    QCOMPARE(log.stops, 1);
    QCOMPARE(log.reopens, 1);
    QVERIFY(messages.texts.empty());
  }

  void batchReportsFailuresOnceAtTheEnd() {
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "good.jpg", 30, 20));
    browser::testing::WriteText(folder / "bad.jpg", "not a photo");
    browser::testing::WriteText(folder / "worse.png", "not a photo either");
    browser::testing::WriteText(folder / "notes.txt", "text");
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    BatchLog log;
    RecordedMessages messages;
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    // The count goes by extension, not content. "bad.jpg" and "worse.png" count, "notes.txt" does
    // not: 3 in total.
    QCOMPARE(Field(&dlg, "1047"), QString("3"));
    RunBatch(dlg);
    // Failures are reported once, at the end, as a single summary. It opens with "2 of 3 photos
    // could not be processed" and names each failed file followed by ": ".
    QCOMPARE(messages.texts.size(), std::size_t(1));
    const QString summary = QString::fromStdString(messages.texts[0]);
    QVERIFY2(summary.startsWith("2 of 3 photos could not be processed"), qPrintable(summary));
    QVERIFY(summary.contains("bad.jpg: "));
    QVERIFY(summary.contains("worse.png: "));
    QVERIFY(std::filesystem::exists(folder / "good_tdv.jpg"));
    QVERIFY(!std::filesystem::exists(folder / "bad_tdv.jpg"));
    // The bar reaches 100 even though two of the three photos failed.
    QCOMPARE(dlg.findChild<QProgressBar*>("1049")->value(), 100);
  }

  void batchSelectedFilesOnly() {
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "a.jpg", 30, 20));
    QVERIFY(WritePhoto(folder / "b.jpg", 30, 20));
    browser::testing::WriteText(folder / "notes.txt", "text");
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    BatchLog log;
    RecordedMessages messages;
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    QCOMPARE(Field(&dlg, "1047"), QString("2"));
    auto* only = dlg.findChild<QCheckBox*>("1041");
    // With an empty selection, "Process selected files only" shows "No files selected" and stays
    // unticked.
    Click(&dlg, "1041");  // nothing selected
    QCOMPARE(messages.texts, std::vector<std::string>{"No files selected"});
    QVERIFY(!only->isChecked());
    // The selection may hold non-photos. After ticking the box, the count field still reads 2.
    doc.Selection() = {folder / "a.jpg", folder / "notes.txt"};
    Click(&dlg, "1041");
    QVERIFY(only->isChecked());
    QCOMPARE(Field(&dlg, "1047"), QString("2"));
    // While the box is ticked, the source chooser refuses to open, and no chooser title is
    // recorded.
    Click(&dlg, "1045");  // the source cannot change while the box is ticked
    QCOMPARE(messages.texts.back(), std::string("Please uncheck 'Process selected files only'"));
    QVERIFY(log.titles.isEmpty());
    RunBatch(dlg);
    QVERIFY(std::filesystem::exists(folder / "a_tdv.jpg"));
    QVERIFY(!std::filesystem::exists(folder / "b_tdv.jpg"));
    // The bar ends at 50, not 100. Only a.jpg of the two selected entries is written; "notes.txt"
    // yields nothing, and b.jpg is left out because it is not selected.
    QCOMPARE(dlg.findChild<QProgressBar*>("1049")->value(), 50);
  }

  void batchFolderChoosers() {
    TempFolder shown, source, destination;
    QVERIFY(WritePhoto(source / "x.jpg", 30, 20));
    QVERIFY(WritePhoto(source / ".hidden.jpg", 30, 20));
    browser::CDabrinDoc doc;
    doc.OpenFolder(shown.Path());
    BatchLog log;
    RecordedMessages messages;
    // The chooser answers come in turn: the source folder, the destination folder, then a file
    // where a folder is expected.
    log.chosen = {QString::fromStdString(source.Path()), QString::fromStdString(destination.Path()),
                  QString::fromStdString(source / "x.jpg")};
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    // The shown folder is empty, so the count starts at 0.
    QCOMPARE(Field(&dlg, "1047"), QString("0"));
    Click(&dlg, "1045");
    // Choosing a source sets the destination to the same folder. The count becomes 1 because
    // ".hidden.jpg" is not counted.
    QCOMPARE(Field(&dlg, "1005"), QString::fromStdString(source.Path()));
    QCOMPARE(Field(&dlg, "1006"), QString::fromStdString(source.Path()));
    QCOMPARE(Field(&dlg, "1047"), QString("1"));
    // The destination chooser changes only "1006". The source stays where it was.
    Click(&dlg, "1046");
    QCOMPARE(Field(&dlg, "1005"), QString::fromStdString(source.Path()));
    QCOMPARE(Field(&dlg, "1006"), QString::fromStdString(destination.Path()));
    Click(&dlg, "1046");  // a file is no folder
    // A file is refused with "Invalid selection!", and the earlier destination is kept. Every
    // attempt still opens a chooser, so the titles number three.
    QCOMPARE(messages.texts, std::vector<std::string>{"Invalid selection!"});
    QCOMPARE(log.titles, QStringList({"Select Source Folder", "Select Destination Folder", "Select Destination Folder"}));
    RunBatch(dlg);
    // Copies are written to the destination only, never beside the sources.
    QVERIFY(std::filesystem::exists(destination / "x_tdv.jpg"));
    QVERIFY(!std::filesystem::exists(source / "x_tdv.jpg"));
  }

  // The folder fields are wide enough for their paths, a long one whole in the tool tip.
  void batchFolderFieldsFitTheirPaths() {
    TempFolder shown;
    // The path has spaces and two levels, so it is wider than the default width of a line edit.
    const std::string deep = shown / "a rather long folder name for holiday photos/and another level below it";
    std::filesystem::create_directories(deep);
    browser::CDabrinDoc doc;
    doc.OpenFolder(deep);
    BatchLog log;
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const char* id : {"1005", "1006"}) {
      auto* field = dlg.findChild<QLineEdit*>(id);
      QCOMPARE(field->text(), QString::fromStdString(deep));
      QCOMPARE(field->toolTip(), field->text());
      const int text = field->fontMetrics().horizontalAdvance(field->text());
      // Each field must be at least as wide as its text, unless the text needs more than three
      // fifths of the screen's width less 40 pixels. Either way, the tool tip carries the whole
      // path.
      const int limit = dlg.screen()->availableGeometry().width() * 3 / 5;
      QVERIFY2(field->width() >= std::min(text, limit - 40),
               qPrintable(QStringLiteral("%1: %2 for %3").arg(id).arg(field->width()).arg(text)));
    }
  }

  // The dialog runs the same batch as "tandrel-cli autoimage": on copies of one folder,
  // with the settings of one registry, every file it writes equals the command's.
  void batchWritesTheSameBytesAsTheCommandLine() {
    // The test skips when the command-line binary has not been built.
    if (!std::filesystem::exists(std::string(TANDREL_BIN_DIR) + "/tandrel-cli")) QSKIP("tandrel-cli not built");
    TempFolder viaDialog, viaCommand;
    QVERIFY(WritePhoto(viaDialog / "a.jpg", 64, 48));
    QVERIFY(WritePhoto(viaDialog / "b.png", 40, 30, imagekit::kFormatPng));
    QVERIFY(WritePhoto(viaDialog / "c.JPG", 32, 48));
    QVERIFY(WritePhoto(viaDialog / "d.tif", 50, 20, imagekit::kFormatTiff));
    browser::testing::WriteText(viaDialog / "bad.jpg", "not a photo");
    const std::string camera = std::string(TANDREL_PHOTOS_DIR) + "/plasma_Grey.jpg";
    // The camera photo is copied in only when the shared photos are present, which changes the
    // expected count of copies below.
    if (std::filesystem::exists(camera)) std::filesystem::copy_file(camera, viaDialog / "e.jpg");
    // Both folders start byte for byte the same, bad.jpg included.
    for (const std::string& name : Names(viaDialog.Path()))
      std::filesystem::copy_file(viaDialog / name, viaCommand / name);
    // Both read the registry of the scratch home, with a quality of their own.
    settings::CLoadSaveReg registry(settings::Program::Browser);
    QVERIFY(registry.Load());
    // The registry quality is set to 65, so the dialog and the command read the same non-default
    // value. The old value is written back after both runs.
    const int quality = settings::Settings().jpegQuality;
    settings::Settings().jpegQuality = 65;
    QVERIFY(registry.Save());

    browser::CDabrinDoc doc;
    QVERIFY(registry.Load());
    // The dialog gets the registry settings through the document, the same values the command
    // loads on its own.
    browser::CopySettingsToDocument(settings::Settings(), doc);
    doc.OpenFolder(viaDialog.Path());
    BatchLog log;
    RecordedMessages messages;
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    RunBatch(dlg);
    QCOMPARE(messages.texts.size(), std::size_t(1));  // the summary names bad.jpg
    // The command also meets bad.jpg and ends with exit code 1.
    const clitest::Result command = clitest::RunCli({"autoimage", viaCommand.Path()});
    QCOMPARE(command.exitCode, 1);
    settings::Settings().jpegQuality = quality;
    QVERIFY(registry.Save());

    auto copies = [](const std::string& folder) {
      std::vector<std::string> names;
      for (const std::string& name : Names(folder))
        if (name.find("_tdv.") != std::string::npos) names.push_back(name);
      return names;
    };
    const std::vector<std::string> written = copies(viaDialog.Path());
    // Every readable photo yields one copy: four, or five with the camera photo. bad.jpg yields
    // none.
    QCOMPARE(written.size(), std::size_t(std::filesystem::exists(camera) ? 5 : 4));
    QCOMPARE(copies(viaCommand.Path()), written);
    // The check is bytewise, so the encoder settings and quality must match exactly, not only the
    // image sizes.
    for (const std::string& name : written) QVERIFY2(Bytes(viaDialog / name) == Bytes(viaCommand / name), name.c_str());
  }

  // Cancelled at once: the run stops between photos, and whatever is in the folder
  // afterwards is a source or a complete copy, never a half-written file.
  void batchCancelLeavesNoHalfWrittenFile() {
    TempFolder folder;
    std::vector<std::string> sources;
    // Six 300 × 200 photos give the run enough work for the Cancel click to land while it is still
    // in progress.
    for (int i = 0; i < 6; ++i) {
      sources.push_back("p" + std::to_string(i) + ".jpg");
      QVERIFY(WritePhoto(folder / sources.back(), 300, 200));
    }
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    BatchLog log;
    RecordedMessages messages;
    browser::DlgBatchImagesFix dlg(doc, log.Hooks());
    dlg.show();
    Click(&dlg, "1");
    QVERIFY(dlg.IsRunning());
    // Cancel during a run stops it, and the dialog closes as rejected.
    Click(&dlg, "2");
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 60000);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    for (const std::string& name : Names(folder.Path())) {
      // The "pv.tn" file and the sources are skipped. Every other file must be a complete copy:
      // ten characters of the form "pN_tdv.jpg", at the full 300 × 200.
      if (name == "pv.tn" || std::find(sources.begin(), sources.end(), name) != sources.end()) continue;
      QVERIFY2(name.size() == 10 && name.substr(2) == "_tdv.jpg", name.c_str());
      QCOMPARE(SizeOf(folder / name), std::make_pair(300, 200));
    }
    // Every photo counted as processed has its copy listed as written, so the count never includes
    // a photo whose save was cut off.
    QCOMPARE(static_cast<std::size_t>(dlg.Result().processed), dlg.Result().written.size());
  }

  // The frame closing during a run: the dialog waits for its worker and leaves the
  // cursor and the message service as they were.
  void batchDestroyedDuringARun() {
    TempFolder folder;
    for (int i = 0; i < 4; ++i) QVERIFY(WritePhoto(folder / ("q" + std::to_string(i) + ".jpg"), 300, 200));
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    BatchLog log;
    RecordedMessages messages;
    // The dialog is created on the heap so the test can destroy it while the worker still runs, as
    // an owner closing would.
    auto* dlg = new browser::DlgBatchImagesFix(doc, log.Hooks());
    dlg->show();
    Click(dlg, "1");
    QVERIFY(dlg->IsRunning());
    // A run shows an override cursor. The destructor waits for the worker and then removes the
    // cursor.
    QVERIFY(QApplication::overrideCursor() != nullptr);
    delete dlg;
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // After the destructor, the message service is still the test's RecordedMessages.
    QCOMPARE(&tandrel::Messages(), static_cast<tandrel::MessageService*>(&messages));
    // Reports the worker queued before the dialog was deleted are delivered here. They must find
    // no dialog to act on.
    QCoreApplication::processEvents();  // the run's queued reports find no dialog
  }

  // --- File Properties ----------------------------------------------------------
  void propertiesOfACameraJpeg() {
    std::string current = std::string(TANDREL_PHOTOS_DIR) + "/mate_Blinds.jpg";
    if (!std::filesystem::exists(current)) QSKIP("the shared photos are not here");
    browser::CDabrinDoc doc;
    // ReadExif fills the document's camera record, which File Properties then shows through the
    // host.
    doc.ReadExif(current);
    QVERIFY(!doc.ExifHolder().dateTime.empty());
    HookLog log;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    dialogs::DlgImageProperties dlg(host);
    QCOMPARE(dlg.windowTitle(), QString("File Properties"));
    const QList<QPair<const char*, QString>> expected = {
        {"1034", "mate_Blinds.jpg"}, {"1022", "1920"}, {"1025", "1200"}, {"1023", "24"},
        {"1024", "2008:01:22 03:28:22"}, {"1026", "Canon"}, {"1027", "Canon EOS 350D DIGITAL"},
        {"1028", "f/5.5"}, {"1029", "1/80  secs"}, {"1030", "107.0  mm"}, {"1031", "400"}, {"1032", "No"}};
    // The fields show width, height, bit depth, date, make, model, aperture, exposure, focal
    // length, ISO and flash. The exposure and focal-length texts contain two spaces before their
    // units.
    for (const auto& [id, text] : expected) QCOMPARE(Field(&dlg, id), text);
    QVERIFY(dlg.findChild<QLineEdit*>("1024")->isReadOnly());
    QVERIFY(!dlg.findChild<QLineEdit*>("1034")->isReadOnly());
    // Rejecting with the close box renames nothing. It blanks the record: text fields become
    // spaces of their own length (19 for the date, 5 for "Canon"), and numbers become 0.
    dlg.reject();  // the close box: no rename, the record blanked
    QCOMPARE(doc.ExifHolder().dateTime, std::string(19, ' '));
    QCOMPARE(doc.ExifHolder().cameraMake, std::string(5, ' '));
    QCOMPARE(doc.ExifHolder().isoEquivalent, 0);
    QCOMPARE(doc.ExifHolder().apertureFNumber, 0.0f);
    QVERIFY(log.reopened.empty());
  }

  void propertiesNotAvailable_data() {
    QTest::addColumn<QString>("name");
    // A PNG and a JPEG without a camera record show "Not Available" in the seven camera texts. A
    // file that is not an image shows them empty and a width of 0. The ISO field shows "0" in all
    // three cases.
    QTest::addColumn<QString>("texts");  // what the seven camera texts show
    QTest::addColumn<QString>("width");
    QTest::newRow("PNG") << "plain.png" << "Not Available" << "12";
    QTest::newRow("JPEG without camera record") << "plain.jpg" << "Not Available" << "12";
    QTest::newRow("not an image") << "notes.txt" << "" << "0";
  }
  void propertiesNotAvailable() {
    QFETCH(QString, name);
    QFETCH(QString, texts);
    QFETCH(QString, width);
    TempFolder folder;
    std::string current = folder / name.toStdString();
    if (name.endsWith(".txt")) {
      browser::testing::WriteText(current, "text");
    } else {
      QVERIFY(WritePhoto(current, 12, 8, name.endsWith(".png") ? imagekit::kFormatPng : imagekit::kFormatJpeg));
    }
    browser::CDabrinDoc doc;
    HookLog log;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    dialogs::DlgImageProperties dlg(host);
    for (const char* id : {"1024", "1026", "1027", "1028", "1029", "1030", "1032"}) QCOMPARE(Field(&dlg, id), texts);
    QCOMPARE(Field(&dlg, "1031"), QString("0"));
    QCOMPARE(Field(&dlg, "1022"), width);
    QCOMPARE(Field(&dlg, "1034"), name);
  }

  void propertiesRename_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("finalName");
    // "b" gets the current extension appended. An unchanged name does nothing. "taken" would
    // collide with taken.jpg and is refused. A name with a folder part is refused as an error.
    QTest::newRow("extension added") << "b" << "" << "b.jpg";
    QTest::newRow("same name") << "a.jpg" << "" << "a.jpg";
    QTest::newRow("existing file") << "taken" << "Unable to rename. File already exists" << "a.jpg";
    QTest::newRow("folder part") << "../escaped.jpg" << "Error in renaming file" << "a.jpg";
  }
  void propertiesRename() {
    QFETCH(QString, edited);
    QFETCH(QString, message);
    QFETCH(QString, finalName);
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "a.jpg", 12, 8));
    QVERIFY(WritePhoto(folder / "taken.jpg", 10, 8));
    const std::string takenBytes = Bytes(folder / "taken.jpg");
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    std::string current = folder / "a.jpg";
    HookLog log;
    RecordedMessages messages;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    dialogs::DlgImageProperties dlg(host);
    dlg.show();
    auto* name = dlg.findChild<QLineEdit*>("1034");
    name->selectAll();
    QTest::keyClicks(name, edited);
    // After a rename, the host writes the new path into the caller's current string, as the next
    // checks show.
    Click(&dlg, "1");
    QCOMPARE(messages.texts.empty() ? QString() : QString::fromStdString(messages.texts[0]), message);
    QCOMPARE(current, folder / finalName.toStdString());
    QVERIFY(std::filesystem::exists(folder / finalName.toStdString()));
    // taken.jpg keeps its bytes in every row, so a refused rename never overwrites it.
    QCOMPARE(Bytes(folder / "taken.jpg"), takenBytes);
    const bool renamed = finalName != "a.jpg";
    // The reopen hook is called once for a real rename and not at all otherwise.
    QCOMPARE(log.reopened.size(), std::size_t(renamed ? 1 : 0));
    QCOMPARE(std::filesystem::exists(folder / "a.jpg"), !renamed);
  }

  // A photo's name is a name, "*", "?" and "[...]" included: the rename moves that photo
  // alone, never a neighbour its pattern would match.
  void propertiesRenameTakesTheNameLiterally_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("neighbours");
    // Each current name contains glob characters that would also match the listed neighbours.
    QTest::newRow("star and brackets") << "*[x].jpg" << QStringList{"holidayx.jpg"};
    QTest::newRow("question mark") << "?.jpg" << QStringList{"a.jpg"};
    QTest::newRow("star") << "*.jpg" << QStringList{"a.jpg", "b.jpg"};
    QTest::newRow("brackets") << "[x].jpg" << QStringList{"x.jpg"};
  }
  void propertiesRenameTakesTheNameLiterally() {
    QFETCH(QString, current);
    QFETCH(QStringList, neighbours);
    TempFolder folder;
    QVERIFY(WritePhoto(folder / current.toStdString(), 12, 8));
    const std::string bytes = Bytes(folder / current.toStdString());
    std::vector<std::pair<std::string, std::string>> others;
    for (int i = 0; i < neighbours.size(); ++i) {
      const std::string path = folder / neighbours[i].toStdString();
      // Each neighbour gets a different width, so its bytes differ from the others' and from the
      // renamed photo's.
      QVERIFY(WritePhoto(path, 20 + 2 * i, 10));
      others.emplace_back(path, Bytes(path));
    }
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    std::string path = folder / current.toStdString();
    HookLog log;
    RecordedMessages messages;
    browser::CBrowserImageHost host(doc, path, log.Hooks());
    dialogs::DlgImageProperties dlg(host);
    dlg.show();
    auto* name = dlg.findChild<QLineEdit*>("1034");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("renamed"));
    Click(&dlg, "1");
    QVERIFY(messages.texts.empty());
    // "renamed" receives the ".jpg" extension, and the moved file keeps its exact bytes.
    QCOMPARE(path, folder / "renamed.jpg");
    QCOMPARE(Bytes(folder / "renamed.jpg"), bytes);
    QVERIFY(!std::filesystem::exists(folder / current.toStdString()));
    for (const auto& [other, otherBytes] : others) QCOMPARE(Bytes(other), otherBytes);
  }

  // --- Image Size -----------------------------------------------------------------
  void resizeCopyThenRefreshThenOverwrite() {
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "a.JPG", 800, 600));
    const std::string original = Bytes(folder / "a.JPG");
    browser::CDabrinDoc doc;
    doc.OpenFolder(folder.Path());
    std::string current = folder / "a.JPG";
    HookLog log;
    RecordedMessages messages;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    for (int round = 0; round < 2; ++round) {
      dialogs::DlgImageSize dlg(host);
      QCOMPARE(Field(&dlg, "1017"), QString("800"));
      QCOMPARE(Field(&dlg, "1018"), QString("600"));
      // Box "1022" starts ticked, and the dialog keeps the aspect ratio. Typing a height of 300
      // gives a width of 800 × 300 / 600 = 400.
      QVERIFY(dlg.findChild<QCheckBox*>("1022")->isChecked());
      auto* height = dlg.findChild<QLineEdit*>("1018");
      height->selectAll();
      QTest::keyClicks(height, "300");
      QCOMPARE(Field(&dlg, "1017"), QString("400"));
      Click(&dlg, "1022");  // a copy, not over the photo
      Click(&dlg, "1");
      QCOMPARE(SizeOf(folder / "a_tdv.JPG"), std::make_pair(400, 300));
      // The second round writes the same copy name again. The file list keeps it once and calls
      // the refresh hook for its existing cell, 2, instead.
      QCOMPARE(doc.FileNames(), (std::vector<std::string>{"a.JPG", "a_tdv.JPG"}));
    }
    QCOMPARE(log.refreshed, std::vector<int>{2});  // the second copy redraws its cell
    QCOMPARE(Bytes(folder / "a.JPG"), original);
    // Each stop hook call is matched by a start hook call.
    QCOMPARE(log.stops, log.starts);

    dialogs::DlgImageSize over(host);
    auto* width = over.findChild<QLineEdit*>("1017");
    width->selectAll();
    QTest::keyClicks(width, "333");
    // With the ratio kept, a width of 333 gives 333 × 600 / 800 = 249.75, shown as 250.
    QCOMPARE(Field(&over, "1018"), QString("250"));
    Click(&over, "1");
    QCOMPARE(SizeOf(folder / "a.JPG"), std::make_pair(333, 250));
    // Writing over the photo refreshes its own cell, 1.
    QCOMPARE(log.refreshed.back(), 1);
    QVERIFY(messages.texts.empty());
  }

  // --- Rotate Image ---------------------------------------------------------------
  void rotateThreeSelectedPhotos() {
    TempFolder folder;
    browser::CDabrinDoc doc;
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"}) QVERIFY(WritePhoto(folder / name, 40, 20));
    doc.OpenFolder(folder.Path());
    doc.Selection() = {folder / "p1.jpg", folder / "p2.jpg", folder / "p3.jpg"};
    std::string current = folder / "p1.jpg";
    HookLog log;
    RecordedMessages messages;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    dialogs::DlgRotateImage dlg(host);
    // Box "1017" starts ticked, so all three selected photos are rotated, not only the current
    // one.
    QVERIFY(dlg.findChild<QCheckBox*>("1017")->isChecked());
    QSignalSpy bar(dlg.findChild<QProgressBar*>("1049"), &QProgressBar::valueChanged);
    Click(&dlg, "1");
    QList<int> values;
    for (const auto& args : bar) values << args.at(0).toInt();
    // The bar steps by i × 100 / 3, truncated: 33, 66, then 100.
    QCOMPARE(values, QList<int>({33, 66, 100}));
    // Every 40 × 20 photo is now 20 × 40. Cells 1 to 3 are refreshed in order, and the file list
    // does not grow.
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"}) QCOMPARE(SizeOf(folder / name), std::make_pair(20, 40));
    QCOMPARE(log.refreshed, (std::vector<int>{1, 2, 3}));
    // The preview's decode, and each photo's decode and save, off the window's thread.
    QCOMPARE(log.works, 1 + 3 * 2);
    // The whole run repaints once and calls the start hook once.
    QCOMPARE(log.repaints, 1);
    QCOMPARE(log.starts, 1);
    QCOMPARE(doc.FileNames().size(), std::size_t(3));
    QVERIFY(messages.texts.empty());
  }

  void rotateCopiesAreListedOnce() {
    TempFolder folder;
    browser::CDabrinDoc doc;
    QVERIFY(WritePhoto(folder / "p.jpg", 40, 20));
    doc.OpenFolder(folder.Path());
    doc.Selection() = {folder / "p.jpg"};
    const std::string original = Bytes(folder / "p.jpg");
    std::string current = folder / "p.jpg";
    HookLog log;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    for (int round = 0; round < 2; ++round) {
      dialogs::DlgRotateImage dlg(host);
      // Unticking "1017" rotates only the current photo, and "1035" writes the result as a copy.
      Click(&dlg, "1017");
      Click(&dlg, "1035");
      Click(&dlg, "1");
    }
    QCOMPARE(doc.FileNames(), (std::vector<std::string>{"p.jpg", "p_tdv.jpg"}));
    QCOMPARE(SizeOf(folder / "p_tdv.jpg"), std::make_pair(40, 20));
    QCOMPARE(Bytes(folder / "p.jpg"), original);
    // Unlike Image Size, a repeated copy here triggers no refresh hook. The list holds the copy
    // once, and the original keeps its bytes.
    QVERIFY(log.refreshed.empty());
  }

  // A save refused by the folder shows "Cannot Save File" and leaves every byte of the
  // photo as it was.
  void failedSaveKeepsOriginal_data() {
    QTest::addColumn<bool>("rotate");
    QTest::newRow("rotation") << true;
    QTest::newRow("resize") << false;
  }
  void failedSaveKeepsOriginal() {
    QFETCH(bool, rotate);
    TempFolder folder;
    browser::CDabrinDoc doc;
    QVERIFY(WritePhoto(folder / "p.jpg", 40, 20));
    doc.OpenFolder(folder.Path());
    doc.Selection() = {folder / "p.jpg"};
    const std::string original = Bytes(folder / "p.jpg");
    const auto namesBefore = Names(folder.Path());
    std::string current = folder / "p.jpg";
    HookLog log;
    RecordedMessages messages;
    browser::CBrowserImageHost host(doc, current, log.Hooks());
    // chmod 0555 makes the folder read-only, so writing a new file there fails.
    QCOMPARE(::chmod(folder.Path().c_str(), 0555), 0);
    {
      // Root ignores file permissions, so rights are dropped for this scope. Effective() confirms
      // the drop took hold, and the dialogs are destroyed before rights return.
      browser::testing::WithoutRootRights unprivileged;
      QVERIFY(unprivileged.Effective());
      if (rotate) {
        dialogs::DlgRotateImage dlg(host);
        Click(&dlg, "1");
      } else {
        dialogs::DlgImageSize dlg(host);
        auto* width = dlg.findChild<QLineEdit*>("1017");
        width->selectAll();
        QTest::keyClicks(width, "20");
        Click(&dlg, "1");
      }
    }
    ::chmod(folder.Path().c_str(), 0755);
    // Exactly one "Cannot Save File" appears. The photo's bytes and the folder's names are
    // unchanged, so no partial or temporary file is left behind, and no cell is refreshed.
    QCOMPARE(messages.texts, std::vector<std::string>{"Cannot Save File"});
    QCOMPARE(Bytes(folder / "p.jpg"), original);
    QCOMPARE(Names(folder.Path()), namesBefore);
    QVERIFY(log.refreshed.empty());
  }
};

TANDREL_QTEST_MAIN(BrowserFileDialogsTest)
#include "dlg_browser_files_test.moc"
