// The photo view driven as a user drives it, on real folders of real image files.
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "engine/autoimage.h"
#include "engine/engine.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"
#include "tests/browser/temp_folder.h"
#include "tests/common/qt_test_main.h"

using browser::CDabrinDoc;
using browser::CDabrinView;
using browser::SheetRgb;
using browser::testing::TempFolder;

namespace {

// A photo-like picture of one colour with a darker diagonal, so thumbnails differ.
imagekit::CImage MakePicture(int width, int height, std::uint8_t grey, bool diagonal) {
  imagekit::CImage image;
  image.Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = diagonal && std::abs(x * height / width - y) < 3 ? 20 : grey;
      image.Row(y)[3 * x] = v;
      image.Row(y)[3 * x + 1] = v;
      image.Row(y)[3 * x + 2] = v;
    }
  }
  return image;
}

// count JPEG files "photo_NNN.jpg" of one picture.
void WriteJpegs(const TempFolder& folder, int count, int width, int height) {
  std::vector<std::uint8_t> bytes;
  QVERIFY(MakePicture(width, height, 180, true).Encode(imagekit::kFormatJpeg, bytes));
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo_%03d.jpg", i + 1);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

// Records the message boxes shown while installed.
class RecordingMessages final : public tandrel::MessageService {
 public:
  RecordingMessages() : previous_(tandrel::SetMessageService(this)) {}
  ~RecordingMessages() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons) override {
    shown.push_back(text + "|" + caption + (icon == tandrel::MessageIcon::Stop ? "|stop" : ""));
    return tandrel::MessageResult::Ok;
  }
  std::vector<std::string> shown;

 private:
  tandrel::MessageService* previous_;
};

// The frame's side of the document hooks, counting folder openings.
class CountingFrameHooks : public browser::CDabrinDocHooks {
 public:
  void SetFolderOpenedFlags() override { ++opened; }
  int opened = 0;
};

}  // namespace

class DabrinViewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CDabrinDoc> doc_;
  std::unique_ptr<CDabrinView> view_;
  CountingFrameHooks frame_;

  // A 700 x 500 view showing folder, its builder finished when wait is set.
  void Open(const std::string& folder, bool wait = true) {
    settings::Settings() = settings::ProgramSettings::Defaults();
    settings::Settings().directory = folder;
    settings::Settings().checkMessage = 0;
    doc_ = std::make_unique<CDabrinDoc>();
    view_ = std::make_unique<CDabrinView>(doc_.get());
    view_->SetFrameDocHooks(&frame_);
    frame_.opened = 0;
    view_->resize(700, 500);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    browser::CDabrinApp::ShowFirstFolder(*doc_, *view_);
    if (wait) WaitForSheet();
  }
  void WaitForSheet() { QTRY_VERIFY_WITH_TIMEOUT(!view_->SheetBuilderRunning(), 60000); QCoreApplication::processEvents(); }
  QWidget* Port() { return view_->viewport(); }
  QPoint CellPoint(int cell) { return view_->CellOrigin(cell) + QPoint(40, 40); }
  SheetRgb CellPixel(int cell, int x, int y) {
    const QPoint corner = view_->CellOrigin(cell) +
                          QPoint(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
    return view_->SheetPixel(corner.x() + x, corner.y() + y);
  }
  SheetRgb Marker(int cell) { return CellPixel(cell, 2, 2); }

 private slots:
  void cleanup() {
    view_.reset();
    doc_.reset();
  }

  void sevenImagesInA700PixelView() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    QCOMPARE(view_->Columns(), 4);
    QCOMPARE(view_->CellOrigin(5), QPoint(10, 130));
    // Every cell got built: its marker is plain and its label is drawn.
    for (int cell = 1; cell <= 7; ++cell) QCOMPARE(Marker(cell), browser::kMarkerPlain);
    QCOMPARE(CellPixel(8, 2, 2), browser::kSheetBackground);
    // Left of 10 and above 10 still belong to column and row 1.
    QCOMPARE(view_->CellAt(QPoint(3, 3)), 1);
    QCOMPARE(view_->CellAt(QPoint(5, 135)), 5);
    QCOMPARE(view_->CellAt(QPoint(320, 4)), 3);
    QCOMPARE(view_->CellAt(QPoint(470, 135)), 0);  // where cell 8 would be
    QCOMPARE(view_->accessibleName(), QStringLiteral("Photos"));
  }

  // A cell's tooltip is its whole file name (the label may be elided); none between cells.
  void tooltipShowsTheWholeName() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    for (int cell = 1; cell <= 3; ++cell) {
      const QString name = QString::fromStdString(doc_->FileNames()[static_cast<std::size_t>(cell) - 1]);
      QVERIFY(!name.isEmpty());
      QCOMPARE(view_->CellName(cell), name);
      QHelpEvent help(QEvent::ToolTip, CellPoint(cell), Port()->mapToGlobal(CellPoint(cell)));
      QApplication::sendEvent(Port(), &help);
      QCOMPARE(QToolTip::text(), name);
    }
    QCOMPARE(view_->CellName(4), QString());
    QCOMPARE(view_->CellAt(QPoint(650, 450)), 0);
    QHelpEvent outside(QEvent::ToolTip, QPoint(650, 450), Port()->mapToGlobal(QPoint(650, 450)));
    QVERIFY(QApplication::sendEvent(Port(), &outside));  // taken by the view: no stray tooltip
  }

  void ctrlClickTwiceUnselects() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(2));
    QCOMPARE(doc_->Selection().size(), std::size_t{1});
    QCOMPARE(Marker(2), browser::kMarkerSelected);
    QCOMPARE(CellPixel(2, 10, 105), browser::kSelectionBand);
    QCOMPARE(view_->accessibleDescription(), QStringLiteral("photo_002.jpg"));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(2));
    QVERIFY(doc_->Selection().empty());
    QVERIFY(Marker(2) != browser::kMarkerSelected);
    QVERIFY(CellPixel(2, 10, 105) != browser::kSelectionBand);
  }

  void clickWithoutCtrlSelectsOnlyThatCell() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    QSignalSpy events(view_.get(), &CDabrinView::cellEvent);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(3));
    QCOMPARE(doc_->Selection().size(), std::size_t{2});
    QVERIFY(!view_->PrintAllowed());
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    QCOMPARE(doc_->Selection(), std::vector<std::string>{folder / "photo_002.jpg"});
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(Marker(3), browser::kMarkerPlain);
    QCOMPARE(Marker(2), browser::kMarkerSelected);
    QVERIFY(view_->PrintAllowed());
    QCOMPARE(doc_->SelectedIndex(), 2);
    QCOMPARE(events.last().at(0).value<browser::ViewEvent>(), browser::ViewEvent::kClickOneSelected);
  }

  void clickBelowTheLastCellEmptiesTheSelection() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    bool clipboardFull = true;
    int cleared = 0;
    view_->SetImageClipboard({[&] { return clipboardFull; }, [&] {
                                ++cleared;
                                clipboardFull = false;
                              }});
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(6));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(2));
    view_->MarkClipboardDots({folder / "photo_003.jpg"});
    // Dots show over the thumbnail (and the selection band); elsewhere they are background.
    QCOMPARE(CellPixel(3, 12, 8), browser::kClipboardDot);
    QCOMPARE(CellPixel(3, 14, 10), browser::kClipboardDot);
    QVERIFY(CellPixel(3, 12, 10) != browser::kClipboardDot);
    const int openedBefore = frame_.opened;
    QSignalSpy events(view_.get(), &CDabrinView::cellEvent);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 200));  // below cell 4, past cell 7
    QVERIFY(doc_->Selection().empty());
    QCOMPARE(doc_->SelectedIndex(), 0);
    QCOMPARE(events.last().at(0).value<browser::ViewEvent>(), browser::ViewEvent::kClickNoCell);
    // Every mark went, also of the cell selected after the last clicked one.
    for (int cell : {1, 2, 6}) QVERIFY(Marker(cell) != browser::kMarkerSelected);
    QCOMPARE(CellPixel(6, 10, 105), browser::kSheetBackground);
    // The clipboard was emptied and the folder reopened, which redraws the dotted cell.
    QCOMPARE(cleared, 1);
    QCOMPARE(frame_.opened, openedBefore + 1);
    WaitForSheet();
    QVERIFY(CellPixel(3, 12, 8) != browser::kClipboardDot);
    // Without images on the clipboard nothing is reopened.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 200));
    QCOMPARE(cleared, 1);
    QCOMPARE(frame_.opened, openedBefore + 1);
  }

  void builderReadoutAndStopOnFolderChange() {
    TempFolder big, small;
    WriteJpegs(big, 300, 800, 600);
    WriteJpegs(small, 2, 160, 120);
    Open(big.Path(), /*wait=*/false);
    QSignalSpy readout(view_.get(), &CDabrinView::pointerText);
    QVERIFY(view_->SheetBuilderRunning());
    QTest::mouseMove(Port(), QPoint(30, 30));
    QTRY_VERIFY(!readout.isEmpty());
    QCOMPARE(readout.last().at(0).toString(), QStringLiteral("XY, RGB "));
    // The stop request is seen after the cell in work: well within the bound.
    QVERIFY(view_->StopSheetBuilder());
    QVERIFY(!view_->SheetBuilderRunning());
    QVERIFY(doc_->OpenFolder(small.Path()));
    QCOMPARE(doc_->FileNames().size(), std::size_t{2});
    WaitForSheet();
    QCOMPARE(Marker(2), browser::kMarkerPlain);
    QCOMPARE(Marker(3), browser::kSheetBackground);  // nothing of the big folder is left
    readout.clear();
    QTest::mouseMove(Port(), QPoint(1, 2));
    QTRY_VERIFY(!readout.isEmpty());
    QCOMPARE(readout.last().at(0).toString(), QStringLiteral(" x: 1 y: 2  RGB: (200, 200, 200)"));
  }

  void cellsInViewComeFirstOnceScrolled() {
    TempFolder folder;
    WriteJpegs(folder, 200, 1600, 1200);
    settings::Settings() = settings::ProgramSettings::Defaults();
    settings::Settings().directory = folder.Path();
    doc_ = std::make_unique<CDabrinDoc>();
    view_ = std::make_unique<CDabrinView>(doc_.get());
    view_->resize(700, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    browser::CDabrinApp::ShowFirstFolder(*doc_, *view_);
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(Marker(200), browser::kMarkerPlain, 60000);
    // The middle of the folder, far from the window, is still to come.
    QCOMPARE(Marker(100), browser::kSheetBackground);
    WaitForSheet();
    QCOMPARE(Marker(100), browser::kMarkerPlain);
  }

  void openFolderWhileBuildingWaitsForTheBuilder() {
    TempFolder big, other;
    WriteJpegs(big, 200, 800, 600);
    WriteJpegs(other, 5, 160, 120);
    Open(big.Path(), /*wait=*/false);
    QVERIFY(view_->SheetBuilderRunning());
    QVERIFY(doc_->OpenFolder(other.Path()));
    WaitForSheet();
    for (int cell = 1; cell <= 5; ++cell) QCOMPARE(Marker(cell), browser::kMarkerPlain);
    QCOMPARE(Marker(6), browser::kSheetBackground);
  }

  void clearAllTurnsSelectionGreyThumbnailPixelsToBackground() {
    TempFolder folder;
    QVERIFY(MakePicture(160, 120, 100, false).Save(folder / "a_grey.png", imagekit::kFormatPng));
    QVERIFY(MakePicture(160, 120, 180, true).Save(folder / "b_other.png", imagekit::kFormatPng));
    Open(folder.Path());
    const auto& g = view_->Geometry();
    QCOMPARE(CellPixel(1, g.thumbX + 20, g.thumbY + 20), browser::kSelectionBand);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    QCOMPARE(CellPixel(1, g.thumbX + 20, g.thumbY + 20), browser::kSelectionBand);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    QCOMPARE(CellPixel(1, g.thumbX + 20, g.thumbY + 20), browser::kSheetBackground);
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(Marker(2), browser::kMarkerSelected);
  }

  void hoverMovesWithThePointer() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    QTest::mouseMove(Port(), CellPoint(1));
    QTRY_COMPARE(Marker(1), browser::kMarkerHovered);
    QCOMPARE(CellPixel(1, 3, 116), browser::kHoverBand);
    QTest::mouseMove(Port(), CellPoint(2));
    QTRY_COMPARE(Marker(2), browser::kMarkerHovered);
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(CellPixel(1, 3, 116), browser::kSheetBackground);
  }

  void selectAllAndUnselectAll() {
    TempFolder folder;
    WriteJpegs(folder, 5, 160, 120);
    Open(folder.Path());
    view_->SelectAll();
    QCOMPARE(doc_->Selection().size(), std::size_t{5});
    QCOMPARE(doc_->SelectedIndex(), 5);
    for (int cell = 1; cell <= 5; ++cell) QCOMPARE(Marker(cell), browser::kMarkerSelected);
    view_->UnselectAll();
    QVERIFY(doc_->Selection().empty());
    for (int cell = 1; cell <= 5; ++cell) QCOMPARE(Marker(cell), browser::kMarkerPlain);
  }

  void smallIconsRebuildTheSheet() {
    TempFolder folder;
    WriteJpegs(folder, 12, 160, 120);
    Open(folder.Path());
    view_->SetIconSize(false);
    WaitForSheet();
    QCOMPARE(view_->Geometry().cellWidth, 75);
    QCOMPARE(view_->Columns(), 9);
    QCOMPARE(view_->CellOrigin(10), QPoint(10, 78));
    QCOMPARE(Marker(10), browser::kMarkerPlain);
    QCOMPARE(doc_->FileNames().size(), std::size_t{12});
  }

  void emptyFolderShowsItsText() {
    TempFolder folder;
    Open(folder.Path());
    // Some ink of the text lies on the rows above y = 70 from x = 50 on.
    bool ink = false;
    for (int y = 55; y <= 70 && !ink; ++y) {
      for (int x = 50; x < 400 && !ink; ++x) ink = view_->SheetPixel(x, y) == browser::kLabelColour;
    }
    QVERIFY(ink);
    QCOMPARE(view_->SheetPixel(40, 60), browser::kSheetBackground);
  }

  void menusKeysAndDoubleClick() {
    TempFolder folder;
    WriteJpegs(folder, 2, 160, 120);
    Open(folder.Path());
    QSignalSpy menu(view_.get(), &CDabrinView::contextMenuAt);
    QSignalSpy open(view_.get(), &CDabrinView::openRequested);
    QSignalSpy deletion(view_.get(), &CDabrinView::deleteRequested);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.last().at(0).toPoint(), Port()->mapToGlobal(QPoint(50, 60)));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(-1, -1), Port()->mapToGlobal(QPoint(-1, -1)));
    QCoreApplication::sendEvent(view_.get(), &key);
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu.last().at(0).toPoint(), Port()->mapToGlobal(QPoint(5, 5)));
    // A double click is a click and then the double-click event.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    QCOMPARE(open.size(), 1);
    QVERIFY(!doc_->Plan().runSharpenSoften);
    view_->setFocus();
    QTest::keyClick(view_.get(), Qt::Key_Delete);
    QCOMPARE(deletion.size(), 1);
  }

  void distantBandsAreDroppedAndDrawnAgainWhenScrolledTo() {
    TempFolder folder;
    WriteJpegs(folder, 100, 160, 120);
    settings::Settings() = settings::ProgramSettings::Defaults();
    settings::Settings().directory = folder.Path();
    doc_ = std::make_unique<CDabrinDoc>();
    view_ = std::make_unique<CDabrinView>(doc_.get());
    view_->SetSheetBudget(std::size_t{1} << 20);
    view_->resize(700, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    browser::CDabrinApp::ShowFirstFolder(*doc_, *view_);
    WaitForSheet();
    // 25 rows of 4 cells in 13 bands: those within three window heights of the top
    // stay, the rest lost their pixels.
    const std::size_t band = 700 * 3 * browser::ThumbnailSheet::kBandRows;
    QVERIFY(view_->SheetBytes() <= 4 * band);
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(Marker(100), browser::kSheetBackground);
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
    WaitForSheet();
    QCOMPARE(Marker(100), browser::kMarkerPlain);
    QCOMPARE(Marker(97), browser::kMarkerPlain);
    // A click there marks the cell as ever.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(99));
    QCOMPARE(Marker(99), browser::kMarkerSelected);
  }

  void refreshCellRedrawsFromTheFileOrSaysItCannot() {
    TempFolder folder;
    WriteJpegs(folder, 2, 160, 120);
    Open(folder.Path());
    const auto& g = view_->Geometry();
    const SheetRgb before = CellPixel(2, g.thumbX + 40, g.thumbY + 40);
    QVERIFY(before != browser::kSheetBackground);
    // The photo turns white on disk (a later stamp, so the cache record no longer matches).
    QVERIFY(MakePicture(160, 120, 255, false).Save(folder / "photo_002.jpg", imagekit::kFormatJpeg));
    browser::testing::SetModificationTime(folder / "photo_002.jpg", 2000000000);
    RecordingMessages messages;
    view_->RefreshCell(2);
    QVERIFY(messages.shown.empty());
    QCOMPARE(CellPixel(2, g.thumbX + 40, g.thumbY + 40), (SheetRgb{255, 255, 255}));
    // A file that no longer decodes: the message, and the cell without picture.
    browser::testing::WriteText(folder / "photo_002.jpg", "not a photo");
    browser::testing::SetModificationTime(folder / "photo_002.jpg", 2000000100);
    view_->RefreshCell(2);
    QCOMPARE(messages.shown, std::vector<std::string>{"Cannot Load File|Error|stop"});
    QCOMPARE(CellPixel(2, g.thumbX + 40, g.thumbY + 40), browser::kSheetBackground);
    QCOMPARE(Marker(2), browser::kMarkerPlain);
  }

  void printsTheSelectedPhotoEnhanced() {
    TempFolder folder;
    WriteJpegs(folder, 2, 320, 240);
    Open(folder.Path());
    const std::string pdf = folder / "out.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // Nothing selected: nothing printed.
    QVERIFY(!view_->Print(&printer));
    QVERIFY(!std::filesystem::exists(pdf));

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    QVERIFY(view_->Print(&printer));
    const std::string text = browser::testing::ReadText(pdf);
    int pages = 0;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
      if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    QCOMPARE(pages, 1);
    QVERIFY(text.find("/Subtype /Image") != std::string::npos);

    // The printed picture is the photo with the document's plan applied.
    photofile::DecodedPhoto photo = photofile::DecodePhotoFile(folder / "photo_002.jpg");
    QVERIFY(photo.decoded);
    engine::CEngine engine;
    engine::ApplyAutoImage(engine, photo.image, doc_->AutoSettings(), doc_->Plan());
    const imagekit::CImage& printed = view_->PrintImage();
    QCOMPARE(printed.GetWidth(), 320);
    QCOMPARE(printed.GetHeight(), 240);
    QVERIFY(std::equal(printed.Bits(), printed.Bits() + printed.Stride() * 240, photo.image.Bits()));
  }
};

TANDREL_QTEST_MAIN(DabrinViewTest)
#include "dabrin_view_test.moc"
