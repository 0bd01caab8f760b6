// Where the browser prints a photo: inside the printable area and its margin, with the
// photo's shape, centred; never off the page, whatever the page or the photo.
#include <QtTest>
#include <cmath>

#include "browser/ui/view/print_fit.h"
#include "tests/common/qt_test_main.h"

class PrintFitTest : public QObject {
  Q_OBJECT

 private slots:
  void photoFitsThePageWithItsShape_data();
  void photoFitsThePageWithItsShape();
};

void PrintFitTest::photoFitsThePageWithItsShape_data() {
  QTest::addColumn<QSize>("page");
  QTest::addColumn<QSizeF>("photo");  // physical size in device pixels
  QTest::addColumn<QRect>("expected");
  QTest::newRow("landscape, width decides") << QSize(1000, 800) << QSizeF(400, 300) << QRect(80, 85, 840, 630);
  QTest::newRow("portrait, height decides") << QSize(1000, 800) << QSizeF(300, 400) << QRect(260, 80, 480, 640);
  QTest::newRow("larger than the page") << QSize(1000, 800) << QSizeF(8400, 6400) << QRect(80, 80, 840, 640);
  QTest::newRow("a thin strip") << QSize(1000, 800) << QSizeF(10000, 100) << QRect(80, 396, 840, 8);
  QTest::newRow("page smaller than two margins") << QSize(100, 60) << QSizeF(200, 200) << QRect(35, 15, 30, 30);
  QTest::newRow("A4 at 1200 dpi, phone photo upright")
      << QSize(9921, 14031) << QSizeF(3000 * 1200 / 72.0, 4000 * 1200 / 72.0) << QRect(80, 508, 9761, 13014);
  QTest::newRow("no page") << QSize(0, 0) << QSizeF(400, 300) << QRect();
  QTest::newRow("no photo") << QSize(1000, 800) << QSizeF(0, 300) << QRect();
}

void PrintFitTest::photoFitsThePageWithItsShape() {
  QFETCH(QSize, page);
  QFETCH(QSizeF, photo);
  QFETCH(QRect, expected);
  const QRect placed = browser::FitPrintRect(page, photo.width(), photo.height());
  QCOMPARE(placed, expected);
  if (placed.isEmpty()) return;
  QVERIFY(QRect(QPoint(0, 0), page).contains(placed));
  // The shape kept to within the rounding of one side.
  const double shape = photo.width() / photo.height();
  QVERIFY(std::abs(placed.width() - placed.height() * shape) <= std::max(1.0, shape));
  // Centred.
  QVERIFY(std::abs(placed.left() - (page.width() - placed.right() - 1)) <= 1);
  QVERIFY(std::abs(placed.top() - (page.height() - placed.bottom() - 1)) <= 1);
}

TANDREL_QTEST_MAIN(PrintFitTest)
#include "print_fit_test.moc"
