// The window placement both frames keep in their profiles, against what a profile may
// hold: nothing, another program's marker, an empty geometry, bar state bytes that do not
// restore, a window too small to use or off every screen. Anything but a sound, usable
// stored geometry gives the first-run placement; the frame tests cover the round trip of
// each program.
#include <QMainWindow>
#include <QToolBar>
#include <QtTest>

#include "settings/user_profile.h"
#include "framekit/ui/window_placement.h"
#include "tests/common/qt_test_main.h"

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void storedPlacement_data();
  void storedPlacement();
};

namespace {

const QRect kFirstRunRect(QPoint(66, 87), QPoint(833, 613));
const QRect kPlaced(100, 120, 640, 480);

std::vector<uint8_t> Bytes(const QByteArray& a) { return {a.begin(), a.end()}; }

// A window with one tool bar, so that the bar state has something to restore.
struct Window : QMainWindow {
  Window() {
    auto* bar = new QToolBar(QStringLiteral("Bar"), this);
    bar->setObjectName(QStringLiteral("bar"));
    addToolBar(Qt::TopToolBarArea, bar);
  }
};

// The geometry bytes of a window shown normal at `rect`.
QByteArray PlacedGeometry(const QRect& rect = kPlaced) {
  Window window;
  window.show();
  window.setGeometry(rect);
  return window.saveGeometry();
}

}  // namespace

void WindowPlacementTest::storedPlacement_data() {
  QTest::addColumn<QString>("marker");  // "" for none
  QTest::addColumn<QByteArray>("geometry");
  QTest::addColumn<QByteArray>("barState");
  QTest::addColumn<bool>("firstRun");
  const QString kMarker = QStringLiteral("Imaging");
  const QByteArray junk("\x01\xd9\xd0\xcb\x00\x03\xff\xff junk", 16);
  QTest::newRow("nothing stored") << QString() << QByteArray() << QByteArray() << true;
  QTest::newRow("another marker value") << QStringLiteral("Other") << PlacedGeometry() << QByteArray() << true;
  QTest::newRow("empty geometry") << kMarker << QByteArray("") << QByteArray() << true;
  QTest::newRow("stored geometry, damaged bar state") << kMarker << PlacedGeometry() << junk << false;
  // Qt's own header followed by too few bytes, and a sound value cut short.
  QTest::newRow("damaged geometry") << kMarker << junk << QByteArray() << true;
  QTest::newRow("geometry cut short") << kMarker << PlacedGeometry().left(40) << QByteArray() << true;
  // Sound values of a window no one can work in, or one no screen shows.
  QTest::newRow("too small") << kMarker << PlacedGeometry(QRect(100, 120, 300, 180)) << QByteArray() << true;
  QTest::newRow("too narrow") << kMarker << PlacedGeometry(QRect(100, 120, 479, 480)) << QByteArray() << true;
  QTest::newRow("just usable") << kMarker << PlacedGeometry(QRect(100, 120, 480, 320)) << QByteArray() << false;
  QTest::newRow("off every screen") << kMarker << PlacedGeometry(QRect(5000, 4000, 640, 480)) << QByteArray() << true;
  QTest::newRow("left of every screen") << kMarker << PlacedGeometry(QRect(-700, 100, 640, 480)) << QByteArray()
                                        << true;
}

void WindowPlacementTest::storedPlacement() {
  QFETCH(QString, marker);
  QFETCH(QByteArray, geometry);
  QFETCH(QByteArray, barState);
  QFETCH(bool, firstRun);
  // A profile key of its own per row, so no row sees another's values.
  const settings::CUserProfile profile("Software\\PlacementTest\\" + std::string(QTest::currentDataTag()));
  if (!marker.isEmpty()) QVERIFY(profile.WriteString("Quenlow", "Tandrel", marker.toStdString()));
  if (!geometry.isNull()) QVERIFY(profile.WriteBinary("Frame", "Geometry", Bytes(geometry)));
  if (!barState.isNull()) QVERIFY(profile.WriteBinary("Frame", "BarState", Bytes(barState)));

  Window window;
  framekit::CWindowPlacement placement(window, profile, "Tandrel", "Imaging");
  placement.Restore();
  // The marker is in place after any start, and the bar state is stored at once.
  QCOMPARE(profile.GetString("Quenlow", "Tandrel").value_or("?"), std::string("Imaging"));
  QCOMPARE(profile.GetBinary("Frame", "BarState").value_or(std::vector<uint8_t>()), Bytes(window.saveState()));
  placement.Activate();
  QVERIFY(window.isVisible());
  QVERIFY(!window.findChild<QToolBar*>()->isHidden());
  if (firstRun) {
    QVERIFY(window.isMaximized());
    QCOMPARE(window.normalGeometry(), kFirstRunRect);
  } else {
    QCOMPARE(framekit::StoredNormalRect(PlacedGeometry()), std::optional<QRect>(kPlaced));
    QCOMPARE(window.normalGeometry(), *framekit::StoredNormalRect(geometry));
  }
  // Only the first activation places the window.
  window.showNormal();
  window.setGeometry(kPlaced.translated(10, 10));
  placement.Activate();
  QCOMPARE(window.geometry(), kPlaced.translated(10, 10));

  // Save stores what the window shows now, for the next start.
  placement.Save();
  QCOMPARE(profile.GetBinary("Frame", "Geometry").value_or(std::vector<uint8_t>()), Bytes(window.saveGeometry()));
}

TANDREL_QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
