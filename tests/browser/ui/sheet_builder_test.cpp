// The sheet builder works from its job alone: the document that the job was made from
// may be gone while the thread draws the cells and extends the folder's cache.
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_thumbnails.h"
#include "browser/ui/view/sheet_builder.h"
#include "browser/ui/view/view_cell_composer.h"
#include "tests/browser/temp_folder.h"
#include "tests/browser/ui/dialogs_test_support.h"
#include "tests/common/qt_test_main.h"

using browser::testing::TempFolder;

class SheetBuilderTest : public QObject {
  Q_OBJECT

 private slots:
  void buildsFromAJobWithNoDocumentAlive() {
    TempFolder folder;
    QVERIFY(browser::testing::WritePhoto(folder / "a.jpg", 64, 48));
    QVERIFY(browser::testing::WritePhoto(folder / "b.png", 40, 30, imagekit::kFormatPng));
    browser::testing::WriteText(folder / "c.jpg", "not a photo");
    QVERIFY(browser::testing::WritePhoto(folder / "d.jpg", 30, 60));

    browser::SheetJob job;
    {
      browser::CDabrinDoc doc;
      doc.SetThumbnailMode(0);
      doc.OpenFolder(folder.Path());
      job.folder = doc.CurrentFolder();
      job.names = doc.FileNames();
      job.thumbnails = browser::DocumentThumbnailSpec(doc);
      job.cacheIndex = doc.SharedCacheIndex();
    }
    QCOMPARE(job.names, (std::vector<std::string>{"a.jpg", "b.png", "c.jpg", "d.jpg"}));
    job.geometry = browser::SheetCellGeometry::ForMode(0);
    job.columns = 3;
    job.generation = 7;
    browser::ViewSheetStore store;
    store.generation = 7;
    store.sheet.Create(3 * job.geometry.cellWidth + 2 * browser::kSheetMargin,
                       2 * job.geometry.cellHeight + 2 * browser::kSheetMargin);

    browser::SheetBuilder builder(store);
    QSignalSpy pasted(&builder, &browser::SheetBuilder::cellsPasted);
    QSignalSpy finished(&builder, &browser::SheetBuilder::finished);
    builder.Start(job);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(builder.WaitStopped(std::chrono::seconds(60)));
    std::multiset<int> cells;
    for (const auto* spy : {&pasted, &finished})
      for (const QList<QVariant>& signal : *spy) {
        QCOMPARE(signal.at(0).toInt(), 7);
        for (int cell : signal.at(1).value<QList<int>>()) cells.insert(cell);
      }
    QCOMPARE(cells, (std::multiset<int>{1, 2, 3, 4}));

    // Each photo got one record in the cache the job shared, and its cell shows the
    // thumbnail decoded at the job's size (as a copy of the photo elsewhere gives it);
    // the bad file shows its name only.
    const browser::ViewCellComposer composer(job.geometry, job.charset);
    TempFolder elsewhere;
    for (int cell = 1; cell <= 4; ++cell) {
      const std::string& name = job.names[static_cast<std::size_t>(cell) - 1];
      const bool photo = name != "c.jpg";
      QCOMPARE(job.cacheIndex->Count(name, browser::ImageFileStamp(folder / name)), std::size_t(photo ? 1 : 0));
      imagekit::CImage thumb, cached;
      browser::ThumbnailOrigin origin = browser::ThumbnailOrigin::kFailed;
      QCOMPARE(browser::GetThumbnail(*job.cacheIndex, job.folder, name, job.thumbnails, cached, &origin), photo);
      QCOMPARE(origin, photo ? browser::ThumbnailOrigin::kCache : browser::ThumbnailOrigin::kFailed);
      std::filesystem::copy_file(folder / name, elsewhere / name);
      browser::ThumbnailIndex fresh;
      QCOMPARE(browser::GetThumbnail(fresh, elsewhere.Path(), name, job.thumbnails, thumb), photo);
      if (photo) QCOMPARE(thumb.GetWidth(), 64);
      const imagekit::CImage expected = composer.Compose(name, photo ? &thumb : nullptr);
      const browser::CellCorner corner = browser::CellCornerOf(cell, job.columns, job.geometry);
      for (int y = 0; y < expected.GetHeight(); ++y) {
        const std::uint8_t* row = store.sheet.Row(corner.y + y);
        QVERIFY(row != nullptr);
        QVERIFY2(std::memcmp(row + 3 * corner.x, expected.Row(y), 3 * static_cast<std::size_t>(expected.GetWidth())) == 0,
                 qPrintable(QString("%1, row %2").arg(QString::fromStdString(name)).arg(y)));
      }
    }
  }
};

TANDREL_QTEST_MAIN(SheetBuilderTest)
#include "sheet_builder_test.moc"
