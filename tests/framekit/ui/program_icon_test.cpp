// The programs' own icons from the resources, as the About boxes show them: drawn at the
// size asked for, sharp at 2x, not blank; nothing for a name that is no program of ours.
#include <QImage>
#include <QtTest>

#include "framekit/ui/program_icon.h"
#include "tests/common/qt_test_main.h"

class ProgramIconTest : public QObject {
  Q_OBJECT

 private slots:
  void drawnAtTheSizeAsked_data();
  void drawnAtTheSizeAsked();
};

void ProgramIconTest::drawnAtTheSizeAsked_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<int>("size");
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<int>("pixels");  // 0: no picture
  QTest::newRow("tandrel") << "tandrel" << 64 << 1.0 << 64;
  QTest::newRow("morvik") << "morvik" << 64 << 1.0 << 64;
  QTest::newRow("morvik at 2x") << "morvik" << 48 << 2.0 << 96;
  QTest::newRow("another name") << "gimp" << 64 << 1.0 << 0;
  QTest::newRow("no size") << "tandrel" << 0 << 1.0 << 0;
}

void ProgramIconTest::drawnAtTheSizeAsked() {
  QFETCH(QString, program);
  QFETCH(int, size);
  QFETCH(qreal, ratio);
  QFETCH(int, pixels);
  const QByteArray name = program.toLatin1();
  const QPixmap picture = framekit::ProgramPicture(name.constData(), size, ratio);
  if (pixels == 0) {
    QVERIFY(picture.isNull());
    return;
  }
  QCOMPARE(picture.size(), QSize(pixels, pixels));
  QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(size, size));
  // Drawn: the middle of the picture is opaque.
  const QImage image = picture.toImage();
  QCOMPARE(qAlpha(image.pixel(pixels / 2, pixels / 2)), 255);
}

TANDREL_QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
