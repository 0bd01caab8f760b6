// The photo view driven as a user drives it, on real folders of real image files.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/view/off_ui_thread.h"
#include "browser/ui/view/selection_colours.h"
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
  // Every pixel is grey except a dark line wherever x * height / width, in integer division, is
  // within 2 rows of y. For a 160 by 120 picture, x 80 darkens rows 58 to 62. All three channels
  // get the same value.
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
  // Installs itself as the message service on construction and restores the previous one on
  // destruction, so it records boxes only within its own scope.
  RecordingMessages() : previous_(tandrel::SetMessageService(this)) {}
  ~RecordingMessages() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons) override {
    // Each box is recorded as text|caption, with |stop added for the Stop icon. Every box is
    // answered with Ok.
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
  // Counts the document's folder-opened notifications; the clipboard test uses this count to see a
  // reopen.
  void SetFolderOpenedFlags() override { ++opened; }
  int opened = 0;
};

}  // namespace

class DabrinViewTest : public QObject {
  Q_OBJECT

 private:
  // The view is built with the raw document pointer, so it must be destroyed first. cleanup does
  // this, and so does the reverse member order on destruction.
  std::unique_ptr<CDabrinDoc> doc_;
  std::unique_ptr<CDabrinView> view_;
  CountingFrameHooks frame_;

  // A 700 x 500 view showing folder, its builder finished when wait is set.
  void Open(const std::string& folder, bool wait = true) {
    // Settings are global, so each Open starts from the defaults and one test's changes never
    // reach the next.
    settings::Settings() = settings::ProgramSettings::Defaults();
    settings::Settings().directory = folder;
    settings::Settings().checkMessage = 0;
    doc_ = std::make_unique<CDabrinDoc>();
    view_ = std::make_unique<CDabrinView>(doc_.get());
    view_->SetFrameDocHooks(&frame_);
    frame_.opened = 0;
    // A width of 700 gives 4 large columns, which is the layout that most tests' cell numbers
    // assume.
    view_->resize(700, 500);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    // Loads the folder named in the settings and starts the sheet builder.
    browser::CDabrinApp::ShowFirstFolder(*doc_, *view_);
    if (wait) WaitForSheet();
  }
  // Polls for up to 60 seconds until the builder stops. It then drains queued events so the last
  // built cells and repaints land before any pixel is read.
  void WaitForSheet() { QTRY_VERIFY_WITH_TIMEOUT(!view_->SheetBuilderRunning(), 60000); QCoreApplication::processEvents(); }
  QWidget* Port() { return view_->viewport(); }
  // Returns a point 40 pixels into the cell, in viewport coordinates, for clicks, hovers and
  // tooltips to aim at.
  QPoint CellPoint(int cell) { return view_->CellOrigin(cell) + QPoint(40, 40); }
  // CellOrigin is in viewport coordinates. Adding the scroll offsets turns it into sheet
  // coordinates for SheetPixel, so readings stay right after scrolling.
  SheetRgb CellPixel(int cell, int x, int y) {
    const QPoint corner = view_->CellOrigin(cell) +
                          QPoint(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
    return view_->SheetPixel(corner.x() + x, corner.y() + y);
  }
  // The marker is read from the cell's pixel at (2, 2). A cell that was never built reads as sheet
  // background there.
  SheetRgb Marker(int cell) { return CellPixel(cell, 2, 2); }
  // The cells (from 1) of the document's selection, in cell order.
  QList<int> SelectedCells() {
    QList<int> cells;
    for (int cell = 1; cell <= view_->CellCount(); ++cell) {
      if (view_->CellSelected(cell)) cells << cell;
    }
    return cells;
  }
  // Lists the cells whose pixels show the selected marker. Tests compare this with SelectedCells,
  // so the model and the pixels must agree.
  QList<int> MarkedCells() {
    QList<int> cells;
    for (int cell = 1; cell <= view_->CellCount(); ++cell) {
      if (Marker(cell) == browser::kMarkerSelected) cells << cell;
    }
    return cells;
  }
  // The label band of cell as the screen shows it.
  QImage ShownBand(int cell) {
    // markBand is relative to the cell. A QRect built from two points includes both corner pixels.
    const auto& band = view_->Geometry().markBand;
    // Grabs what the viewport actually paints, so colours drawn from the palette over the sheet
    // are seen, not only the sheet's stored pixels.
    const QImage shown = Port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.copy(QRect(view_->CellOrigin(cell) + QPoint(band.left, band.top),
                            QPoint(view_->CellOrigin(cell) + QPoint(band.right, band.bottom))));
  }
  // Each colour of an image with how many pixels have it.
  static QMap<QRgb, int> Colours(const QImage& image) {
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
      // Alpha is forced to opaque so that each colour is counted under one key whatever its alpha.
      for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    }
    return counts;
  }

 private slots:
  // Runs after each test slot and destroys the view before the document.
  void cleanup() {
    view_.reset();
    doc_.reset();
  }

  // Cell 5 starts row 2, at x 10 and y 10 + 120 = 130.
  void sevenImagesInA700PixelView() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    QCOMPARE(view_->Columns(), 4);
    QCOMPARE(view_->CellOrigin(5), QPoint(10, 130));
    // Every cell got built: its marker is plain and its label is drawn.
    for (int cell = 1; cell <= 7; ++cell) QCOMPARE(Marker(cell), browser::kMarkerPlain);
    // There is no cell 8, so the pixel where its marker would be is background.
    QCOMPARE(CellPixel(8, 2, 2), browser::kSheetBackground);
    // Left of 10 and above 10 still belong to column and row 1.
    QCOMPARE(view_->CellAt(QPoint(3, 3)), 1);
    QCOMPARE(view_->CellAt(QPoint(5, 135)), 5);
    // x 320 is (320 - 10) / 150 = 2 whole columns in, which is column 3.
    QCOMPARE(view_->CellAt(QPoint(320, 4)), 3);
    // Unlike CellAtPoint, the view answers 0 for a position where no cell exists.
    QCOMPARE(view_->CellAt(QPoint(470, 135)), 0);  // where cell 8 would be
    QCOMPARE(view_->accessibleName(), QStringLiteral("Photos"));
  }

  // A cell's tooltip is its whole file name (the label may be elided); none between cells.
  void tooltipShowsTheWholeName() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    for (int cell = 1; cell <= 3; ++cell) {
      // FileNames is indexed from 0, while cells are numbered from 1.
      const QString name = QString::fromStdString(doc_->FileNames()[static_cast<std::size_t>(cell) - 1]);
      QVERIFY(!name.isEmpty());
      QCOMPARE(view_->CellName(cell), name);
      // The help event goes straight to the viewport and carries the local point and its global
      // twin, as a real tooltip request does.
      QHelpEvent help(QEvent::ToolTip, CellPoint(cell), Port()->mapToGlobal(CellPoint(cell)));
      QApplication::sendEvent(Port(), &help);
      QCOMPARE(QToolTip::text(), name);
    }
    QCOMPARE(view_->CellName(4), QString());
    // (650, 450) is in column 5 of a sheet with only 3 cells.
    QCOMPARE(view_->CellAt(QPoint(650, 450)), 0);
    QHelpEvent outside(QEvent::ToolTip, QPoint(650, 450), Port()->mapToGlobal(QPoint(650, 450)));
    QVERIFY(QApplication::sendEvent(Port(), &outside));  // taken by the view: no stray tooltip
  }

  // The selected cell's label band shows the palette's highlight behind text that reads
  // at 4.5:1 or better; a highlight too weak for its own text colour gets black or white.
  void selectionMarkUsesReadableHighlightColours_data() {
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("highlightedText");
    QTest::addColumn<QColor>("expectedText");
    QTest::newRow("deep blue, white text") << QColor(0, 0, 160) << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("light blue, white text (3.7:1)") << QColor(48, 140, 198) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("pale highlight, white text") << QColor(200, 220, 255) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("mid grey, grey text") << QColor(100, 100, 100) << QColor(60, 60, 60) << QColor(Qt::white);
    QTest::newRow("yellow, black text") << QColor(250, 230, 60) << QColor(Qt::black) << QColor(Qt::black);
  }
  void selectionMarkUsesReadableHighlightColours() {
    QFETCH(QColor, highlight);
    QFETCH(QColor, highlightedText);
    QFETCH(QColor, expectedText);
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    QPalette palette = view_->palette();
    // Both the Active and Inactive groups are set, so the result does not depend on whether the
    // window is active.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::Highlight, highlight);
      palette.setColor(group, QPalette::HighlightedText, highlightedText);
    }
    view_->setPalette(palette);
    // Before the click the band holds no highlight colour, so any highlight found later comes from
    // the selection.
    const QMap<QRgb, int> before = Colours(ShownBand(2));
    QVERIFY(!before.contains(highlight.rgb()));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    QCOMPARE(view_->MarkColours().text, expectedText);
    // The band shows exactly two colours: the highlight (most of it) and the label's ink.
    const QMap<QRgb, int> shown = Colours(ShownBand(2));
    QCOMPARE(shown.size(), 2);
    // Highlight pixels must outnumber ink pixels, and more than 20 ink pixels show the label
    // really is drawn in the chosen text colour.
    QVERIFY(shown.value(highlight.rgb()) > shown.value(expectedText.rgb()));
    QVERIFY(shown.value(expectedText.rgb()) > 20);
    // With exactly two entries in the map, firstKey and lastKey are the two colours in some order.
    // ContrastRatio is checked as symmetric below, so the order does not matter.
    QVERIFY(browser::ContrastRatio(QColor(shown.firstKey()), QColor(shown.lastKey())) >= 4.5);
    // Unselected cells keep the sheet's own colours.
    QVERIFY(!Colours(ShownBand(1)).contains(highlight.rgb()));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    // Clicking cell 1 alone unselects cell 2, whose band must return to its exact colours from
    // before.
    QCOMPARE(Colours(ShownBand(2)), before);
  }

  void contrastRatios_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(120, 30, 200) << QColor(120, 30, 200) << 1.0;
    QTest::newRow("the old mark: black on grey 100") << QColor(Qt::black) << QColor(100, 100, 100) << 3.55;
    QTest::newRow("white on grey 118") << QColor(Qt::white) << QColor(118, 118, 118) << 4.54;
  }
  void contrastRatios() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The 0.01 tolerance allows for the rounded expected values, and both argument orders must
    // agree.
    QVERIFY(std::abs(browser::ContrastRatio(a, b) - ratio) < 0.01);
    QVERIFY(std::abs(browser::ContrastRatio(b, a) - ratio) < 0.01);
  }

  // The keyboard on a sheet of 7 cells in 4 columns: a start cell clicked, keys pressed,
  // then where the focus is and which cells are selected (and marked).
  void keyboardMovesFocusAndSelection_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QList<int>>("selected");
    // The rows of this sheet are 1 to 4 and 5 to 7. A move that would leave the grid stops at the
    // edge.
    QTest::newRow("right") << 2 << "Right" << 3 << QList<int>{3};
    QTest::newRow("left at the first cell") << 1 << "Left" << 1 << QList<int>{1};
    QTest::newRow("right at the last cell") << 7 << "Right" << 7 << QList<int>{7};
    QTest::newRow("down") << 2 << "Down" << 6 << QList<int>{6};
    // Down from 4 has no cell 8 below it, so it lands on 7, the last cell.
    QTest::newRow("down into a shorter row") << 4 << "Down" << 7 << QList<int>{7};
    QTest::newRow("down in the last row") << 6 << "Down" << 6 << QList<int>{6};
    QTest::newRow("up") << 6 << "Up" << 2 << QList<int>{2};
    QTest::newRow("up in the first row") << 3 << "Up" << 3 << QList<int>{3};
    QTest::newRow("home") << 6 << "Home" << 1 << QList<int>{1};
    QTest::newRow("end") << 2 << "End" << 7 << QList<int>{7};
    // From 3, PgDown reaches 7; from 6, PgUp reaches 2.
    QTest::newRow("page down") << 3 << "PgDown" << 7 << QList<int>{7};
    QTest::newRow("page up") << 6 << "PgUp" << 2 << QList<int>{2};
    // A Shift range runs from the anchor, which is the clicked start, to the focus, in cell order.
    // Shift+Down from 2 reaches 6 and selects 2 to 6.
    QTest::newRow("shift right") << 2 << "Shift+Right" << 3 << QList<int>{2, 3};
    QTest::newRow("shift down") << 2 << "Shift+Down" << 6 << QList<int>{2, 3, 4, 5, 6};
    QTest::newRow("shift end") << 5 << "Shift+End" << 7 << QList<int>{5, 6, 7};
    QTest::newRow("shift home") << 3 << "Shift+Home" << 1 << QList<int>{1, 2, 3};
    // From 3, Shift+Right gives {3, 4}, Shift+Left goes back to {3}, and Shift+Left again gives
    // {2, 3}, because the anchor stays at 3.
    QTest::newRow("shift back over the anchor") << 3 << "Shift+Right, Shift+Left, Shift+Left" << 2
                                                 << QList<int>{2, 3};
    // From 2, Ctrl+Right reaches 3 and Ctrl+Down reaches 7, while the selection stays {2}.
    QTest::newRow("ctrl moves the focus alone") << 2 << "Ctrl+Right, Ctrl+Down" << 7 << QList<int>{2};
    QTest::newRow("ctrl+space adds the focus cell") << 2 << "Ctrl+Right, Ctrl+Space" << 3 << QList<int>{2, 3};
    QTest::newRow("space adds the focus cell") << 2 << "Ctrl+Down, Space" << 6 << QList<int>{2, 6};
    QTest::newRow("ctrl+space takes it away") << 2 << "Ctrl+Space" << 2 << QList<int>{};
    // The two Ctrl moves bring the focus to 4, and Shift+Down from 4 clamps to 7. The range still
    // starts at the clicked anchor, 2.
    QTest::newRow("shift extends from the anchor after ctrl moves") << 2 << "Ctrl+Right, Ctrl+Right, Shift+Down" << 7
                                                                     << QList<int>{2, 3, 4, 5, 6, 7};
    // Shift+Right gives {2, 3} with the focus on 3. A plain Right then moves to 4 and selects it
    // alone.
    QTest::newRow("a plain arrow after a range") << 2 << "Shift+Right, Right" << 4 << QList<int>{4};
  }
  void keyboardMovesFocusAndSelection() {
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(int, focus);
    QFETCH(QList<int>, selected);
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    QCOMPARE(view_->Columns(), 4);
    // The plain click sets the focus, the anchor and a one-cell selection.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(start));
    QCOMPARE(view_->FocusCell(), start);
    QSignalSpy events(view_.get(), &CDabrinView::cellEvent);
    // QKeySequence parses the comma-separated text into separate key combinations, and each one is
    // sent with its own modifiers.
    const QKeySequence sequence(keys);
    for (int i = 0; i < sequence.count(); ++i) {
      QTest::keyClick(view_.get(), sequence[i].key(), sequence[i].keyboardModifiers());
    }
    QCOMPARE(view_->FocusCell(), focus);
    QCOMPARE(SelectedCells(), selected);
    // Both the selection model and the pixel markers must match the expected list.
    QCOMPARE(MarkedCells(), selected);
    // The frame hears of each selection the keys made, as of a click.
    if (!events.isEmpty()) {
      // Only the last signal is checked, and it is classified by how many cells ended up selected.
      const auto last = events.last().at(0).value<browser::ViewEvent>();
      QCOMPARE(last, selected.size() == 1   ? browser::ViewEvent::kClickOneSelected
                     : selected.isEmpty() ? browser::ViewEvent::kClickNoneSelected
                                          : browser::ViewEvent::kClickSeveralSelected);
    }
  }

  void shiftClickSelectsARangeFromTheAnchor() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    // The Shift-click extends from the anchor set by the plain click on 2.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(6));
    QCOMPARE(SelectedCells(), (QList<int>{2, 3, 4, 5, 6}));
    QCOMPARE(MarkedCells(), (QList<int>{2, 3, 4, 5, 6}));
    // Printing is not allowed while several cells are selected.
    QVERIFY(!view_->PrintAllowed());
    // The new range again starts at the anchor, 2, not at 6, so it covers 1 to 2.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(1));
    QCOMPARE(SelectedCells(), (QList<int>{1, 2}));
    QCOMPARE(MarkedCells(), (QList<int>{1, 2}));
    QCOMPARE(view_->AnchorCell(), 2);
    QCOMPARE(view_->FocusCell(), 1);
  }

  // Enter is the double click's Open; the menu key and Shift+F10 open the menu at the focus cell.
  void enterOpensAndTheMenuKeyOpensAtTheFocusCell() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    QSignalSpy menu(view_.get(), &CDabrinView::contextMenuAt);
    QSignalSpy open(view_.get(), &CDabrinView::openRequested);
    QSignalSpy events(view_.get(), &CDabrinView::cellEvent);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    // The flag is set so the test can see that Enter, like a double click, clears it.
    doc_->Plan().runSharpenSoften = true;
    QTest::keyClick(view_.get(), Qt::Key_Return);
    QCOMPARE(open.size(), 1);
    // Enter reports itself to the frame as a double click.
    QCOMPARE(events.last().at(0).value<browser::ViewEvent>(), browser::ViewEvent::kDoubleClick);
    QVERIFY(!doc_->Plan().runSharpenSoften);
    // The keypad Enter opens the photo as well.
    QTest::keyClick(view_.get(), Qt::Key_Enter);
    QCOMPARE(open.size(), 2);
    // Down moves the focus and the selection from 2 to 6.
    QTest::keyClick(view_.get(), Qt::Key_Down);
    // A menu opened from the keyboard appears at the centre of the focus cell's rectangle, in
    // global coordinates.
    const QPoint centre = Port()->mapToGlobal(view_->FocusRect(6).center());
    QTest::keyClick(view_.get(), Qt::Key_Menu);
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.last().at(0).toPoint(), centre);
    QTest::keyClick(view_.get(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu.last().at(0).toPoint(), centre);
    // Two selected: Enter opens nothing, as a double click would not.
    QTest::keyClick(view_.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view_.get(), Qt::Key_Return);
    QCOMPARE(open.size(), 2);
  }

  // The focus cell is drawn with a focus rectangle while the view has the focus.
  void focusCellShowsAFocusRectangle() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    // The rectangle needs real focus, so the test waits for an active window and the view's focus.
    view_->activateWindow();
    view_->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    QTRY_VERIFY(view_->hasFocus());
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    QTest::keyClick(view_.get(), Qt::Key_Right);
    QCOMPARE(view_->FocusCell(), 2);
    const QRect ring = view_->FocusRect(2);
    // Collects the pixels on the rectangle's border. right and bottom are left + width and top +
    // height, one pixel past QRect's own inclusive right and bottom.
    const auto edge = [&](const QImage& image) {
      QList<QRgb> pixels;
      // The cell's outermost rows and columns, in the gap around its outline.
      const int right = ring.left() + ring.width(), bottom = ring.top() + ring.height();
      for (int x = ring.left(); x <= right; ++x) pixels << image.pixel(x, ring.top()) << image.pixel(x, bottom);
      for (int y = ring.top(); y <= bottom; ++y) pixels << image.pixel(ring.left(), y) << image.pixel(right, y);
      return pixels;
    };
    const QList<QRgb> focused = edge(Port()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    view_->clearFocus();
    QTRY_VERIFY(!view_->hasFocus());
    const QList<QRgb> unfocused = edge(Port()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // Losing the focus must change the border pixels.
    QVERIFY(focused != unfocused);
    // Without the focus the cell's frame is the sheet's own: background around the outline.
    const QRgb background = qRgb(browser::kSheetBackground.r, browser::kSheetBackground.g, browser::kSheetBackground.b);
    // Alpha is forced to opaque before the comparison, as in Colours.
    QVERIFY(std::all_of(unfocused.begin(), unfocused.end(), [&](QRgb p) { return (p | 0xff000000u) == background; }));
  }

  // A screen reader walks the sheet's cells: list items named by their files, with their
  // states and rectangles; focus and selection changes come as events.
  void screenReadersWalkTheCells() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    // What the view hands to the accessibility layer (which, with no screen reader on the
    // offscreen platform, passes nothing on).
    QStringList heard;
    // The child numbers heard here are accessible indices counted from 0, so cell 2 is child 1.
    connect(view_.get(), &CDabrinView::accessibleEventSent, this, [&heard](int type, int child) {
      const char* what = type == QAccessible::Focus             ? "focus"
                         : type == QAccessible::SelectionAdd    ? "add"
                         : type == QAccessible::SelectionRemove ? "remove"
                                                                : "other";
      heard << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(child);
    });
    view_->activateWindow();
    view_->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    QTRY_VERIFY(view_->hasFocus());

    // The view exposes itself as a list named Photos, with one child per cell.
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(view_.get());
    QVERIFY(sheet != nullptr);
    QCOMPARE(sheet->role(), QAccessible::List);
    QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Photos"));
    QCOMPARE(sheet->childCount(), 7);
    // The indices run from 0 to 6, so 7 is out of range.
    QVERIFY(sheet->child(7) == nullptr);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    // The Ctrl-click adds cell 5 and moves the focus to it.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(5));
    for (int i = 0; i < sheet->childCount(); ++i) {
      QAccessibleInterface* cell = sheet->child(i);
      QVERIFY(cell != nullptr && cell->isValid());
      QCOMPARE(cell->role(), QAccessible::ListItem);
      QCOMPARE(cell->text(QAccessible::Name), QString::fromStdString(doc_->FileNames()[static_cast<std::size_t>(i)]));
      QCOMPARE(cell->parent(), sheet);
      QCOMPARE(sheet->indexOfChild(cell), i);
      // A second query returns the same interface pointer, so interfaces are kept per cell.
      QVERIFY(sheet->child(i) == cell);  // one interface per cell
      QCOMPARE(cell->state().selectable, true);
      QCOMPARE(cell->state().selected, i == 1 || i == 4);
      QCOMPARE(cell->state().focused, i == 4);
      const QRect local(view_->CellOrigin(i + 1), QSize(view_->Geometry().cellWidth, view_->Geometry().cellHeight));
      // The cell's rectangle is reported in global coordinates, one pixel smaller than the cell's
      // width and height.
      QCOMPARE(cell->rect(), QRect(Port()->mapToGlobal(local.topLeft()), local.size() - QSize(1, 1)));
      // Hit testing at the rectangle's centre finds the same cell.
      QCOMPARE(sheet->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    QCOMPARE(sheet->focusChild(), sheet->child(4));
    // Cells 2 then 5 were added, with the focus following the clicks.
    QVERIFY(heard.contains(QStringLiteral("add 1")));
    QVERIFY(heard.contains(QStringLiteral("add 4")));
    QVERIFY(heard.contains(QStringLiteral("focus 4")));
    heard.clear();
    QTest::keyClick(view_.get(), Qt::Key_Right);  // cell 6 alone
    // Right moves the focus to cell 6 first, then removes 2 and 5, then adds 6, in that order.
    QCOMPARE(heard, (QStringList{"focus 5", "remove 1", "remove 4", "add 5"}));
    QVERIFY(sheet->child(5)->state().selected && sheet->child(5)->state().focused);
    QVERIFY(!sheet->child(4)->state().selected);
  }

  void ctrlClickTwiceUnselects() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    // A Ctrl-click on an unselected cell adds it to the selection.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(2));
    QCOMPARE(doc_->Selection().size(), std::size_t{1});
    QCOMPARE(Marker(2), browser::kMarkerSelected);
    // (10, 105) lies inside the label band, so it shows the selection grey.
    QCOMPARE(CellPixel(2, 10, 105), browser::kSelectionBand);
    // The view's accessible description names the selected file.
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
    // The two Ctrl-clicks give two selected cells.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(3));
    QCOMPARE(doc_->Selection().size(), std::size_t{2});
    QVERIFY(!view_->PrintAllowed());
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    // The selection holds full paths, made by joining the folder and the file name.
    QCOMPARE(doc_->Selection(), std::vector<std::string>{folder / "photo_002.jpg"});
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(Marker(3), browser::kMarkerPlain);
    QCOMPARE(Marker(2), browser::kMarkerSelected);
    QVERIFY(view_->PrintAllowed());
    // SelectedIndex counts from 1, so here it is cell 2.
    QCOMPARE(doc_->SelectedIndex(), 2);
    QCOMPARE(events.last().at(0).value<browser::ViewEvent>(), browser::ViewEvent::kClickOneSelected);
  }

  void clickBelowTheLastCellEmptiesTheSelection() {
    TempFolder folder;
    WriteJpegs(folder, 7, 160, 120);
    Open(folder.Path());
    bool clipboardFull = true;
    int cleared = 0;
    // The image clipboard is given as two callbacks: one says whether it holds images, and the
    // other empties it.
    view_->SetImageClipboard({[&] { return clipboardFull; }, [&] {
                                ++cleared;
                                clipboardFull = false;
                              }});
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(6));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, CellPoint(2));
    // Cell 3 is not selected; its dots are drawn because its path is given.
    view_->MarkClipboardDots({folder / "photo_003.jpg"});
    // Dots show over the thumbnail (and the selection band); elsewhere they are background.
    QCOMPARE(CellPixel(3, 12, 8), browser::kClipboardDot);
    QCOMPARE(CellPixel(3, 14, 10), browser::kClipboardDot);
    // Dots fall on every other row at shifted columns, so (12, 10) is not a dot.
    QVERIFY(CellPixel(3, 12, 10) != browser::kClipboardDot);
    const int openedBefore = frame_.opened;
    QSignalSpy events(view_.get(), &CDabrinView::cellEvent);
    // (600, 200) is in column 4, row 2, which would be cell 8 of 7.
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
    // The reopen rebuilds the sheet, and the build must finish before the dots are checked again.
    WaitForSheet();
    QVERIFY(CellPixel(3, 12, 8) != browser::kClipboardDot);
    // Without images on the clipboard nothing is reopened.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 200));
    // The clear callback ran only once, because the clipboard now reports empty.
    QCOMPARE(cleared, 1);
    QCOMPARE(frame_.opened, openedBefore + 1);
  }

  void builderReadoutAndStopOnFolderChange() {
    TempFolder big, small;
    // 300 photos of 800 by 600 keep the builder busy long enough for the test to catch it running.
    WriteJpegs(big, 300, 800, 600);
    WriteJpegs(small, 2, 160, 120);
    Open(big.Path(), /*wait=*/false);
    QSignalSpy readout(view_.get(), &CDabrinView::pointerText);
    QVERIFY(view_->SheetBuilderRunning());
    QTest::mouseMove(Port(), QPoint(30, 30));
    QTRY_VERIFY(!readout.isEmpty());
    // While the builder runs, the readout carries only its captions and no values.
    QCOMPARE(readout.last().at(0).toString(), QStringLiteral("XY, RGB "));
    // The stop request is seen after the cell in work: well within the bound.
    QVERIFY(view_->StopSheetBuilder());
    // After a true return, the builder is no longer running.
    QVERIFY(!view_->SheetBuilderRunning());
    QVERIFY(doc_->OpenFolder(small.Path()));
    QCOMPARE(doc_->FileNames().size(), std::size_t{2});
    WaitForSheet();
    // Cell 2 of the new folder is built.
    QCOMPARE(Marker(2), browser::kMarkerPlain);
    QCOMPARE(Marker(3), browser::kSheetBackground);  // nothing of the big folder is left
    readout.clear();
    QTest::mouseMove(Port(), QPoint(1, 2));
    QTRY_VERIFY(!readout.isEmpty());
    // Once the sheet is built, the readout shows the point and the sheet's colour there; here that
    // is a margin pixel.
    QCOMPARE(readout.last().at(0).toString(), QStringLiteral(" x: 1 y: 2  RGB: (200, 200, 200)"));
  }

  void cellsInViewComeFirstOnceScrolled() {
    TempFolder folder;
    WriteJpegs(folder, 200, 1600, 1200);
    // Open is not used here: the view is 300 pixels tall and the test does not wait for the
    // builder.
    settings::Settings() = settings::ProgramSettings::Defaults();
    settings::Settings().directory = folder.Path();
    doc_ = std::make_unique<CDabrinDoc>();
    view_ = std::make_unique<CDabrinView>(doc_.get());
    view_->resize(700, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    browser::CDabrinApp::ShowFirstFolder(*doc_, *view_);
    // The test jumps to the bottom before the build ends, and cell 200 must be built within 60
    // seconds.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(Marker(200), browser::kMarkerPlain, 60000);
    // The middle of the folder, far from the window, is still to come.
    QCOMPARE(Marker(100), browser::kSheetBackground);
    WaitForSheet();
    // Once the builder finishes, the middle cells are built as well.
    QCOMPARE(Marker(100), browser::kMarkerPlain);
  }

  void openFolderWhileBuildingWaitsForTheBuilder() {
    TempFolder big, other;
    WriteJpegs(big, 200, 800, 600);
    WriteJpegs(other, 5, 160, 120);
    Open(big.Path(), /*wait=*/false);
    QVERIFY(view_->SheetBuilderRunning());
    // Another folder is opened while the big one is still building.
    QVERIFY(doc_->OpenFolder(other.Path()));
    WaitForSheet();
    for (int cell = 1; cell <= 5; ++cell) QCOMPARE(Marker(cell), browser::kMarkerPlain);
    // After the wait only the five new cells exist, and nothing from the big folder shows in cell
    // 6.
    QCOMPARE(Marker(6), browser::kSheetBackground);
  }

  void clearAllTurnsSelectionGreyThumbnailPixelsToBackground() {
    TempFolder folder;
    // A flat grey-100 picture produces thumbnail pixels equal to the selection grey. The test
    // expects it in cell 1 and the patterned picture in cell 2.
    QVERIFY(MakePicture(160, 120, 100, false).Save(folder / "a_grey.png", imagekit::kFormatPng));
    QVERIFY(MakePicture(160, 120, 180, true).Save(folder / "b_other.png", imagekit::kFormatPng));
    Open(folder.Path());
    const auto& g = view_->Geometry();
    QCOMPARE(CellPixel(1, g.thumbX + 20, g.thumbY + 20), browser::kSelectionBand);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    // Selecting the cell leaves the thumbnail's grey in place.
    QCOMPARE(CellPixel(1, g.thumbX + 20, g.thumbY + 20), browser::kSelectionBand);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    // Moving the selection clears cell 1, and the clear turns every selection-grey pixel of that
    // cell to background, the thumbnail's included.
    QCOMPARE(CellPixel(1, g.thumbX + 20, g.thumbY + 20), browser::kSheetBackground);
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(Marker(2), browser::kMarkerSelected);
  }

  void hoverMovesWithThePointer() {
    TempFolder folder;
    WriteJpegs(folder, 3, 160, 120);
    Open(folder.Path());
    QTest::mouseMove(Port(), CellPoint(1));
    // QTRY polls until the hover mark appears, since the mark follows the handling of the mouse
    // move.
    QTRY_COMPARE(Marker(1), browser::kMarkerHovered);
    QCOMPARE(CellPixel(1, 3, 116), browser::kHoverBand);
    QTest::mouseMove(Port(), CellPoint(2));
    QTRY_COMPARE(Marker(2), browser::kMarkerHovered);
    // Moving to cell 2 takes the hover away from cell 1.
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    QCOMPARE(CellPixel(1, 3, 116), browser::kSheetBackground);
  }

  void selectAllAndUnselectAll() {
    TempFolder folder;
    WriteJpegs(folder, 5, 160, 120);
    Open(folder.Path());
    view_->SelectAll();
    QCOMPARE(doc_->Selection().size(), std::size_t{5});
    // With all five cells selected, SelectedIndex is the last cell, 5.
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
    // Passing false picks the small cells and starts a rebuild.
    view_->SetIconSize(false);
    WaitForSheet();
    QCOMPARE(view_->Geometry().cellWidth, 75);
    // 700 pixels hold 9 small columns of 75, so cell 10 starts row 2 at y 10 + 68 = 78.
    QCOMPARE(view_->Columns(), 9);
    QCOMPARE(view_->CellOrigin(10), QPoint(10, 78));
    QCOMPARE(Marker(10), browser::kMarkerPlain);
    QCOMPARE(doc_->FileNames().size(), std::size_t{12});
  }

  void emptyFolderShowsItsText() {
    TempFolder folder;
    // An empty folder still draws a text on the sheet.
    Open(folder.Path());
    // Some ink of the text lies on the rows above y = 70 from x = 50 on.
    bool ink = false;
    for (int y = 55; y <= 70 && !ink; ++y) {
      for (int x = 50; x < 400 && !ink; ++x) ink = view_->SheetPixel(x, y) == browser::kLabelColour;
    }
    QVERIFY(ink);
    // x 40 lies left of the text.
    QCOMPARE(view_->SheetPixel(40, 60), browser::kSheetBackground);
  }

  void menusKeysAndDoubleClick() {
    TempFolder folder;
    WriteJpegs(folder, 2, 160, 120);
    Open(folder.Path());
    QSignalSpy menu(view_.get(), &CDabrinView::contextMenuAt);
    QSignalSpy open(view_.get(), &CDabrinView::openRequested);
    QSignalSpy deletion(view_.get(), &CDabrinView::deleteRequested);
    // A right click asks for the menu at the clicked point, in global coordinates.
    QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.last().at(0).toPoint(), Port()->mapToGlobal(QPoint(50, 60)));
    // A keyboard context-menu event with position (-1, -1), sent straight to the view, opens the
    // menu at viewport point (5, 5).
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(-1, -1), Port()->mapToGlobal(QPoint(-1, -1)));
    QCoreApplication::sendEvent(view_.get(), &key);
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu.last().at(0).toPoint(), Port()->mapToGlobal(QPoint(5, 5)));
    // A double click is a click and then the double-click event.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(1));
    // The double click produces exactly one open request.
    QCOMPARE(open.size(), 1);
    QVERIFY(!doc_->Plan().runSharpenSoften);
    view_->setFocus();
    // Delete, with the focus on the view, asks for deletion.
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
    // The 1 MiB budget is set before the sheet is built.
    view_->SetSheetBudget(std::size_t{1} << 20);
    view_->resize(700, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    browser::CDabrinApp::ShowFirstFolder(*doc_, *view_);
    WaitForSheet();
    // 25 rows of 4 cells in 13 bands: those within three window heights of the top
    // stay, the rest lost their pixels.
    const std::size_t band = 700 * 3 * browser::ThumbnailSheet::kBandRows;
    // At most four bands' worth of pixels stay allocated.
    QVERIFY(view_->SheetBytes() <= 4 * band);
    QCOMPARE(Marker(1), browser::kMarkerPlain);
    // Cell 100 is in a dropped band, so it reads as background.
    QCOMPARE(Marker(100), browser::kSheetBackground);
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
    WaitForSheet();
    // Scrolling to the bottom redraws the cells there.
    QCOMPARE(Marker(100), browser::kMarkerPlain);
    QCOMPARE(Marker(97), browser::kMarkerPlain);
    // A click there marks the cell as ever.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(99));
    QCOMPARE(Marker(99), browser::kMarkerSelected);
  }

  // A command's file step runs on a thread of its own while this one serves the window,
  // and what it throws comes out of the call as if it had run here.
  void fileWorkRunsOffTheWindowThread() {
    // No folder is opened here; only the threading helper is exercised.
    const std::thread::id window = std::this_thread::get_id();
    std::thread::id ranOn = window;
    bool served = false;
    // A zero-delay timer can only fire if the event loop runs while RunOffUiThread waits.
    QTimer::singleShot(0, view_.get(), [&served] { served = true; });
    browser::RunOffUiThread([&ranOn] { ranOn = std::this_thread::get_id(); });
    QVERIFY(ranOn != window);
    QVERIFY(served);
    bool caught = false;
    try {
      // The exception thrown on the worker thread is rethrown in the caller.
      browser::RunOffUiThread([] { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {
      caught = true;
    }
    QVERIFY(caught);
  }

  void refreshCellRedrawsFromTheFileOrSaysItCannot() {
    TempFolder folder;
    WriteJpegs(folder, 2, 160, 120);
    Open(folder.Path());
    const auto& g = view_->Geometry();
    // This pixel lies inside the thumbnail area and is not background.
    const SheetRgb before = CellPixel(2, g.thumbX + 40, g.thumbY + 40);
    QVERIFY(before != browser::kSheetBackground);
    // The photo turns white on disk (a later stamp, so the cache record no longer matches).
    QVERIFY(MakePicture(160, 120, 255, false).Save(folder / "photo_002.jpg", imagekit::kFormatJpeg));
    browser::testing::SetModificationTime(folder / "photo_002.jpg", 2000000000);
    // Records every message box shown from here to the end of the test.
    RecordingMessages messages;
    // The thumbnail is made while the window goes on being served.
    bool served = false;
    QTimer::singleShot(0, view_.get(), [&served] { served = true; });
    view_->RefreshCell(2);
    // The timer fired during RefreshCell.
    QVERIFY(served);
    QVERIFY(messages.shown.empty());
    // The new white picture has replaced the thumbnail.
    QCOMPARE(CellPixel(2, g.thumbX + 40, g.thumbY + 40), (SheetRgb{255, 255, 255}));
    // A file that no longer decodes: the message, and the cell without picture.
    browser::testing::WriteText(folder / "photo_002.jpg", "not a photo");
    browser::testing::SetModificationTime(folder / "photo_002.jpg", 2000000100);
    view_->RefreshCell(2);
    // Exactly one message box is shown, with the Stop icon.
    QCOMPARE(messages.shown, std::vector<std::string>{"Cannot Load File|Error|stop"});
    QCOMPARE(CellPixel(2, g.thumbX + 40, g.thumbY + 40), browser::kSheetBackground);
    // The cell keeps a plain marker but has no picture.
    QCOMPARE(Marker(2), browser::kMarkerPlain);
  }

  void printsTheSelectedPhotoEnhanced() {
    TempFolder folder;
    WriteJpegs(folder, 2, 320, 240);
    Open(folder.Path());
    const std::string pdf = folder / "out.pdf";
    // Printing goes to a PDF file so that the output can be inspected.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // Nothing selected: nothing printed.
    QVERIFY(!view_->Print(&printer));
    QVERIFY(!std::filesystem::exists(pdf));

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, CellPoint(2));
    bool served = false;  // the photo is decoded while the window is served
    QTimer::singleShot(0, view_.get(), [&served] { served = true; });
    QVERIFY(view_->Print(&printer));
    QVERIFY(served);
    const std::string text = browser::testing::ReadText(pdf);
    int pages = 0;
    // Counts the /Type /Page entries, skipping /Type /Pages, whose 12 characters begin the same
    // way.
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
      if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    QCOMPARE(pages, 1);
    // The page carries an image.
    QVERIFY(text.find("/Subtype /Image") != std::string::npos);

    // The printed picture is the photo with the document's plan applied.
    photofile::DecodedPhoto photo = photofile::DecodePhotoFile(folder / "photo_002.jpg");
    QVERIFY(photo.decoded);
    engine::CEngine engine;
    // The expected picture is the file decoded and then given the document's auto settings and
    // plan.
    engine::ApplyAutoImage(engine, photo.image, doc_->AutoSettings(), doc_->Plan());
    const imagekit::CImage& printed = view_->PrintImage();
    QCOMPARE(printed.GetWidth(), 320);
    QCOMPARE(printed.GetHeight(), 240);
    // Compares Stride × 240 bytes from the start of each image.
    QVERIFY(std::equal(printed.Bits(), printed.Bits() + printed.Stride() * 240, photo.image.Bits()));
  }
};

TANDREL_QTEST_MAIN(DabrinViewTest)
#include "dabrin_view_test.moc"
