// How a tool bar button gets its picture: the theme's icon for a freedesktop name where the
// theme has it, our own SVG otherwise and for our own names, the badge only for a command
// without an SVG; and the shipped SVGs themselves: valid, in the one style, all different.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include "framekit/ui/command_badge.h"
#include "framekit/ui/command_icon.h"
#include "tests/framekit/ui/icon_test_support.h"
#include "tests/common/qt_test_main.h"

using icon_test::OpaquePixels;
using icon_test::Picture;

namespace {

// An empty or null name reaches CommandIcon as an empty string. The 7 and "Some Command" are the
// same values the badge comparisons draw CommandBadge from, so a badge fallback compares pixel for
// pixel.
QIcon Icon(const QByteArray& name) {
  return framekit::CommandIcon(name.isEmpty() ? "" : name.constData(), 7, QStringLiteral("Some Command"));
}

// A theme folder holding `names` as plain green 24 px pictures.
void MakeTheme(const QString& root, const QStringList& names) {
  // Builds a minimal freedesktop theme: an index.theme that declares one fixed 24 px actions
  // directory, with the PNGs inside it.
  QDir(root).mkpath(QStringLiteral("tandrel-test-theme/24x24/actions"));
  QFile index(root + QStringLiteral("/tandrel-test-theme/index.theme"));
  // A QVERIFY failing here returns only from this helper, which is why the caller checks
  // QTest::currentTestFailed afterwards.
  QVERIFY(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=Test\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
  index.close();
  // The fill is opaque, so pixel checks at the centre and the corner find exactly (0, 200, 0).
  QImage green(24, 24, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0));
  for (const QString& name : names) {
    QVERIFY(green.save(root + QStringLiteral("/tandrel-test-theme/24x24/actions/") + name + QStringLiteral(".png")));
  }
}

QStringList ShippedSvgs() {
  // This call is made for its side effect alone; the listing below relies on it having run first.
  framekit::CommandSvgPath("");  // makes the resources available
  // The list is sorted by name, so it compares equal to the folder listing, which is sorted the
  // same way.
  return QDir(QStringLiteral(":/tandrel-icons")).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class CommandIconTest : public QObject {
  Q_OBJECT

 private slots:
  void svgPathAddsThePrefixOnce_data();
  void svgPathAddsThePrefixOnce();
  void ownSvgWithoutATheme_data();
  void ownSvgWithoutATheme();
  void themeIconWinsForFreedesktopNamesOnly();
  void badgeOnlyWithoutAnSvg_data();
  void badgeOnlyWithoutAnSvg();
  void shippedSvgsFollowTheStyle();
  void shippedSvgsAreAllDifferent();
  void everySvgOfTheFolderIsShipped();
};

void CommandIconTest::svgPathAddsThePrefixOnce_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("path");
  QTest::newRow("freedesktop") << QByteArray("edit-copy") << QStringLiteral(":/tandrel-icons/tandrel-edit-copy.svg");
  QTest::newRow("own") << QByteArray("tandrel-crop") << QStringLiteral(":/tandrel-icons/tandrel-crop.svg");
}

// The "tandrel-" prefix is added only when it is missing: "edit-copy" maps to
// tandrel-edit-copy.svg, while "tandrel-crop" keeps its name.
void CommandIconTest::svgPathAddsThePrefixOnce() {
  QFETCH(QByteArray, name);
  QFETCH(QString, path);
  QCOMPARE(framekit::CommandSvgPath(name.constData()), path);
}

void CommandIconTest::ownSvgWithoutATheme_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("freedesktop name") << QByteArray("edit-copy");
  QTest::newRow("freedesktop name, editor") << QByteArray("zoom-in");
  QTest::newRow("own name") << QByteArray("tandrel-crop");
  QTest::newRow("own name, browser") << QByteArray("tandrel-message-encode");
}

// With no theme, the button's 24 px picture must equal the SVG drawn directly and must differ from
// the badge. This holds for freedesktop names and own names alike.
void CommandIconTest::ownSvgWithoutATheme() {
  QFETCH(QByteArray, name);
  icon_test::NoIconTheme noTheme;
  const QString svg = framekit::CommandSvgPath(name.constData());
  QVERIFY(QFile::exists(svg));
  const QImage picture = Picture(Icon(name));
  QVERIFY(OpaquePixels(picture) > 0);
  QVERIFY(picture == Picture(QIcon(svg)));
  QVERIFY(picture != Picture(framekit::CommandBadge(7, QStringLiteral("Some Command"))));
}

void CommandIconTest::themeIconWinsForFreedesktopNamesOnly() {
  // Saves the theme settings and restores them when the test ends, since the test replaces the
  // search paths and the theme name.
  icon_test::NoIconTheme restore;
  QTemporaryDir root;
  MakeTheme(root.path(), {QStringLiteral("edit-copy"), QStringLiteral("tandrel-crop")});
  // Without this return, the test would go on against a theme folder that may be incomplete.
  if (QTest::currentTestFailed()) return;
  QIcon::setThemeSearchPaths({root.path()});
  QIcon::setThemeName(QStringLiteral("tandrel-test-theme"));
  // "edit-copy" is a freedesktop name the theme has, so the theme's green picture wins. Checking
  // both the centre and the corner shows the whole picture came from the theme.
  const QImage copy = Picture(Icon("edit-copy"));
  QCOMPARE(copy.size(), QSize(24, 24));
  QCOMPARE(copy.pixelColor(12, 12), QColor(0, 200, 0));
  QCOMPARE(copy.pixelColor(0, 0), QColor(0, 200, 0));
  // Our own names never come from the theme, even from one that has the name.
  QVERIFY(Picture(Icon("tandrel-crop")) == Picture(QIcon(framekit::CommandSvgPath("tandrel-crop"))));
  // A freedesktop name the theme lacks: our SVG.
  QVERIFY(Picture(Icon("edit-cut")) == Picture(QIcon(framekit::CommandSvgPath("edit-cut"))));
}

// There are three routes to the badge: no name at all, an own-prefixed name with no SVG, and a
// freedesktop name with neither a shipped SVG nor a theme.
void CommandIconTest::badgeOnlyWithoutAnSvg_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("no icon named") << QByteArray();
  QTest::newRow("own name without an SVG") << QByteArray("tandrel-no-such-picture");
  QTest::newRow("freedesktop name without an SVG") << QByteArray("mail-send");
}

void CommandIconTest::badgeOnlyWithoutAnSvg() {
  QFETCH(QByteArray, name);
  icon_test::NoIconTheme noTheme;
  const QImage picture = Picture(Icon(name));
  QVERIFY(OpaquePixels(picture) > 0);
  QVERIFY(picture == Picture(framekit::CommandBadge(7, QStringLiteral("Some Command"))));
}

void CommandIconTest::shippedSvgsFollowTheStyle() {
  const QStringList files = ShippedSvgs();
  QVERIFY(files.size() >= 25);
  const QSet<QString> palette = {QStringLiteral("#3b4252"), QStringLiteral("#eceff4"), QStringLiteral("#d1503f")};
  // Matches hex colours of 3 to 8 digits. Each match is lowercased before the palette lookup, so
  // "#3B4252" passes.
  const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{3,8}\\b"));
  const QRegularExpression width(QStringLiteral("stroke-width=\"([^\"]*)\""));
  for (const QString& file : files) {
    QVERIFY2(file.startsWith(QStringLiteral("tandrel-")) && file.endsWith(QStringLiteral(".svg")), qPrintable(file));
    const QString path = QStringLiteral(":/tandrel-icons/") + file;
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(file));
    // Every picture is drawn on the same 24 by 24 viewBox, so the line widths checked below mean
    // the same thing in every file.
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
    QFile svg(path);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    // Text elements are rejected, so a picture cannot be a lettered label.
    QVERIFY2(!text.contains(QStringLiteral("<text")), qPrintable(file));
    QVERIFY2(text.contains(QStringLiteral("stroke-linecap=\"round\"")), qPrintable(file));
    QVERIFY2(text.contains(QStringLiteral("stroke-linejoin=\"round\"")), qPrintable(file));
    for (const QRegularExpressionMatch& m : colour.globalMatch(text)) {
      QVERIFY2(palette.contains(m.captured().toLower()), qPrintable(file + QLatin1Char(' ') + m.captured()));
    }
    // 2 px lines over their 4 px halo.
    for (const QRegularExpressionMatch& m : width.globalMatch(text)) {
      QVERIFY2(m.captured(1) == QLatin1String("2") || m.captured(1) == QLatin1String("4"), qPrintable(file));
    }
  }
}

// Every pair is compared once at 24 px, i.e. n(n - 1)/2 pairs: 25 files give 300 comparisons. Each
// picture must also show something at 16 px.
void CommandIconTest::shippedSvgsAreAllDifferent() {
  const QStringList files = ShippedSvgs();
  QList<QImage> pictures;
  for (const QString& file : files) {
    pictures.append(Picture(QIcon(QStringLiteral(":/tandrel-icons/") + file)));
    QVERIFY2(OpaquePixels(pictures.back()) > 0, qPrintable(file));
    QVERIFY2(OpaquePixels(Picture(QIcon(QStringLiteral(":/tandrel-icons/") + file), 16)) > 0, qPrintable(file));
  }
  for (qsizetype i = 0; i < files.size(); ++i) {
    for (qsizetype j = i + 1; j < files.size(); ++j) {
      // A pair fails when fewer than kDistinctPixels (12) pixels lie inside one shape and outside
      // the other.
      QVERIFY2(icon_test::ShapeDifference(pictures[i], pictures[j]) >= icon_test::kDistinctPixels,
               qPrintable(files[i] + QStringLiteral(" looks like ") + files[j]));
    }
  }
}

void CommandIconTest::everySvgOfTheFolderIsShipped() {
  // The install rule takes the folder; the programs take the resource list.
  const QString folder = QFINDTESTDATA("../../../framekit/ui/icons");
  QVERIFY(!folder.isEmpty());
  const QStringList inFolder = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
  QVERIFY(!inFolder.isEmpty());
  // Both lists are name-sorted, so equality means the same files: none missing from the resources
  // and none extra.
  QCOMPARE(ShippedSvgs(), inFolder);
}

TANDREL_QTEST_MAIN(CommandIconTest)
#include "command_icon_test.moc"
