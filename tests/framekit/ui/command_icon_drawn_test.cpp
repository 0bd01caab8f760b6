// Our SVGs on a system without Qt's SVG plugins: the tool bar buttons still show the
// picture (drawn at the tool bar sizes), not the badge. Its own program, as the plugins
// are looked up once per process.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "framekit/ui/command_badge.h"
#include "framekit/ui/command_icon.h"
#include "tests/framekit/ui/icon_test_support.h"
#include "tests/common/qt_test_main.h"

using icon_test::OpaquePixels;
using icon_test::Picture;

class CommandIconDrawnTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void ownSvgIsDrawnWithoutThePlugin_data();
  void ownSvgIsDrawnWithoutThePlugin();

 private:
  QTemporaryDir m_noPlugins;
};

void CommandIconDrawnTest::initTestCase() {
  // The platform plugin is already loaded; the image format and icon engine plugins are not.
  QCoreApplication::setLibraryPaths({m_noPlugins.path()});
  const QString svg = framekit::CommandSvgPath("edit-copy");
  QVERIFY(QFile::exists(svg));
  QVERIFY(QIcon(svg).pixmap(24, 24).isNull());
}

void CommandIconDrawnTest::ownSvgIsDrawnWithoutThePlugin_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("freedesktop name") << QByteArray("edit-copy");
  QTest::newRow("own name") << QByteArray("tandrel-red-eye");
}

void CommandIconDrawnTest::ownSvgIsDrawnWithoutThePlugin() {
  QFETCH(QByteArray, name);
  icon_test::NoIconTheme noTheme;
  const QIcon icon = framekit::CommandIcon(name.constData(), 7, QStringLiteral("Some Command"));
  const QImage badge = Picture(framekit::CommandBadge(7, QStringLiteral("Some Command")));
  for (int size : {16, 24, 40}) {
    const QImage picture = Picture(icon, size);
    QCOMPARE(picture.size(), QSize(size, size));
    QVERIFY(OpaquePixels(picture) > 0);
  }
  QVERIFY(icon_test::ShapeDifference(Picture(icon), badge) >= icon_test::kDistinctPixels);
}

TANDREL_QTEST_MAIN(CommandIconDrawnTest)
#include "command_icon_drawn_test.moc"
