// The status bar's panes on a real status bar: the lock keys' panes show a key's text only
// while the key is on, are empty while it is off or its state cannot be read (here, under
// the offscreen platform: no X server), and keep their width either way.
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

#include "framekit/ui/lock_keys.h"
#include "framekit/ui/status_panes.h"
#include "tests/common/qt_test_main.h"

class StatusPanesTest : public QObject {
  Q_OBJECT

 private slots:
  void lockKeyPanesFollowTheState_data();
  void lockKeyPanesFollowTheState();
  void withoutAnXServerTheLockPanesAreEmpty();
  void pointerReadoutOrTheRestingText_data();
  void pointerReadoutOrTheRestingText();
};

namespace {

constexpr framekit::StatusPane kPanes[] = {{"59142", "XY,  RGB", "Pointer position and colour"},
                                           {"59137", "CAP", "Caps Lock"},
                                           {"59138", "NUM", "Num Lock"},
                                           {"59139", "SCRL", "Scroll Lock"}};

}  // namespace

void StatusPanesTest::lockKeyPanesFollowTheState_data() {
  QTest::addColumn<bool>("known");
  QTest::addColumn<bool>("caps");
  QTest::addColumn<bool>("num");
  QTest::addColumn<bool>("scroll");
  QTest::addColumn<QStringList>("texts");  // CAP, NUM, SCRL panes
  QTest::newRow("unknown") << false << false << false << false << QStringList{"", "", ""};
  QTest::newRow("all off") << true << false << false << false << QStringList{"", "", ""};
  QTest::newRow("caps") << true << true << false << false << QStringList{"CAP", "", ""};
  QTest::newRow("num and scroll") << true << false << true << true << QStringList{"", "NUM", "SCRL"};
  QTest::newRow("all on") << true << true << true << true << QStringList{"CAP", "NUM", "SCRL"};
}

void StatusPanesTest::lockKeyPanesFollowTheState() {
  QFETCH(bool, known);
  QFETCH(bool, caps);
  QFETCH(bool, num);
  QFETCH(bool, scroll);
  QFETCH(QStringList, texts);
  QStatusBar bar;
  const QList<QLabel*> panes = framekit::CreateStatusPanes(bar, kPanes);
  bar.show();
  const std::optional<framekit::LockKeyState> state =
      known ? std::optional(framekit::LockKeyState{caps, num, scroll}) : std::nullopt;
  // Each state after all keys on, so every pane changes from its text.
  framekit::ShowLockKeys(panes, framekit::LockKeyState{true, true, true});
  framekit::ShowLockKeys(panes, state);
  QCOMPARE(panes[0]->text(), QStringLiteral("XY,  RGB"));  // not a lock key's pane
  QCOMPARE((QStringList{panes[1]->text(), panes[2]->text(), panes[3]->text()}), texts);
  QCoreApplication::processEvents();
  // An empty pane keeps the room of its text: the panes beside it do not move.
  for (int i = 1; i < 4; ++i)
    QVERIFY(panes[i]->minimumWidth() >= panes[i]->fontMetrics().horizontalAdvance(QString::fromLatin1(kPanes[i].text)));
  QCOMPARE(panes[1]->accessibleName(), QStringLiteral("Caps Lock"));
}

void StatusPanesTest::withoutAnXServerTheLockPanesAreEmpty() {
  QVERIFY(!framekit::ReadLockKeys().has_value());
  QStatusBar bar;
  const QList<QLabel*> panes = framekit::CreateStatusPanes(bar, kPanes);
  QCOMPARE(panes.size(), 4);
  for (int i = 1; i < 4; ++i) QVERIFY2(panes[i]->text().isEmpty(), kPanes[i].text);
  // A lock key pressed reads the state again: still nothing to claim.
  QTest::keyClick(&bar, Qt::Key_CapsLock);
  QVERIFY(panes[1]->text().isEmpty());
}

void StatusPanesTest::pointerReadoutOrTheRestingText_data() {
  QTest::addColumn<QStringList>("readouts");  // shown in turn
  QTest::addColumn<QString>("text");          // the pane's text after the last
  const QString readout = QStringLiteral(" x: 5 y: 6  RGB: (200, 200, 200)");
  QTest::newRow("a readout") << QStringList{readout} << readout;
  QTest::newRow("none after a readout") << QStringList{readout, QString()} << QStringLiteral("XY,  RGB");
  QTest::newRow("none at all") << QStringList{QString()} << QStringLiteral("XY,  RGB");
}

void StatusPanesTest::pointerReadoutOrTheRestingText() {
  QFETCH(QStringList, readouts);
  QFETCH(QString, text);
  QStatusBar bar;
  const QList<QLabel*> panes = framekit::CreateStatusPanes(bar, kPanes);
  for (const QString& r : readouts) framekit::ShowPointerReadout(panes[0], r);
  QCOMPARE(panes[0]->text(), text);
}

TANDREL_QTEST_MAIN(StatusPanesTest)
#include "status_panes_test.moc"
