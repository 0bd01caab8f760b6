// The sheet builder works from its job alone: the document that the job was made from
// may be gone while the thread draws the cells and extends the folder's cache.
#include <QFontMetrics>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_thumbnails.h"
#include "browser/ui/view/sheet_builder.h"
#include "browser/ui/view/view_cell_composer.h"
#include "tests/browser/temp_folder.h"
#include "tests/browser/ui/dialogs_test_support.h"
#include "tests/common/qt_test_main.h"

using browser::testing::TempFolder;

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of count photos of different sizes (so every thumbnail and record differs),
// one file that is no photo, and the real camera photos when they are at hand (their
// EXIF thumbnails, a progressive one).
std::vector<std::string> FillFolder(const TempFolder& folder, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02d.jpg", i);
    browser::testing::WritePhoto(folder / name, 40 + 7 * i, 30 + 5 * (i % 4));
  }
  browser::testing::WriteText(folder / "p_bad.jpg", "not a photo");
  for (const char* camera : {"plasma_Path.jpg", "plasma_ColorfulCups.jpg"}) {
    const std::string path = std::string(TANDREL_PHOTOS_DIR) + "/" + camera;
    if (fs::exists(path)) fs::copy_file(path, folder / (std::string("q_") + camera));
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The cache file tandrel-cli thumbnails writes for a copy of folder (modification
// times kept, so the records' stamps agree): the cache checked, then every image in
// name order through the document's GetThumbnail, as the command does.
std::string CommandLineCache(const TempFolder& folder, const std::vector<std::string>& names) {
  TempFolder copy;
  for (const std::string& name : names) {
    fs::copy_file(folder / name, copy / name);
    fs::last_write_time(copy / name, fs::last_write_time(folder / name));
  }
  browser::CDabrinDoc doc;
  doc.SetThumbnailMode(1);
  browser::CheckThumbnailCache(doc, copy.Path());
  for (const std::string& name : names) {
    imagekit::CImage thumb;
    browser::GetThumbnail(doc, copy.Path(), name, thumb);
  }
  return FileBytes(copy / browser::kThumbnailCacheName);
}

// The names of the records in the folder's cache, in file order.
std::vector<std::string> RecordOrder(const TempFolder& folder, const std::vector<std::string>& names) {
  browser::ThumbnailIndex index;
  browser::CheckThumbnailCache(folder.Path(), names, index);
  std::vector<std::pair<std::uint64_t, std::string>> records;
  for (const std::string& name : names)
    for (const auto& ref : index.Find(name, browser::ImageFileStamp(folder / name))) records.emplace_back(ref.start, name);
  std::sort(records.begin(), records.end());
  std::vector<std::string> order;
  for (const auto& record : records) order.push_back(record.second);
  return order;
}

// A job over the whole folder in large-icon mode, three columns, from a document's lists.
browser::SheetJob JobFor(const TempFolder& folder, browser::ViewSheetStore& store) {
  browser::SheetJob job;
  browser::CDabrinDoc doc;
  doc.SetThumbnailMode(1);
  doc.OpenFolder(folder.Path());
  job.folder = doc.CurrentFolder();
  job.names = doc.FileNames();
  job.thumbnails = browser::DocumentThumbnailSpec(doc);
  job.cacheIndex = doc.SharedCacheIndex();
  job.geometry = browser::SheetCellGeometry::ForMode(1);
  job.columns = 3;
  job.generation = 1;
  store.generation = 1;
  const int rows = (static_cast<int>(job.names.size()) + job.columns - 1) / job.columns;
  store.sheet.Create(job.columns * job.geometry.cellWidth + 2 * browser::kSheetMargin,
                     rows * job.geometry.cellHeight + 2 * browser::kSheetMargin);
  return job;
}

// The cells the builder reported, in the order of its signals, once it has finished.
std::vector<int> RunToTheEnd(browser::SheetBuilder& builder, const browser::SheetJob& job) {
  std::vector<int> cells;
  bool finished = false;
  const auto take = [&](int, const QList<int>& list) { cells.insert(cells.end(), list.begin(), list.end()); };
  const QMetaObject::Connection a = QObject::connect(&builder, &browser::SheetBuilder::cellsPasted, take);
  const QMetaObject::Connection b =
      QObject::connect(&builder, &browser::SheetBuilder::finished, [&](int g, const QList<int>& list) {
        take(g, list);
        finished = true;
      });
  builder.Start(job);
  if (!QTest::qWaitFor([&] { return finished; }, 120000)) cells.clear();  // the caller's comparison fails
  builder.WaitStopped(std::chrono::seconds(60));
  QObject::disconnect(a);
  QObject::disconnect(b);
  return cells;
}

}  // namespace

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

  // With any number of decoding threads the cells come in sheet order and the cache
  // file is byte for byte the one tandrel-cli thumbnails writes for the same folder.
  void cellsAndRecordsKeepTheirOrderOnEveryThreadCount() {
    TempFolder folder;
    const std::vector<std::string> names = FillFolder(folder, 14);
    const std::string expected = CommandLineCache(folder, names);
    QVERIFY(!expected.empty());
    std::vector<int> inOrder(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) inOrder[i] = static_cast<int>(i) + 1;
    for (int threads : {1, 2, 4, 7}) {
      fs::remove(folder / browser::kThumbnailCacheName);
      browser::ViewSheetStore store;
      const browser::SheetJob job = JobFor(folder, store);
      browser::SheetBuilder builder(store, nullptr, threads);
      QCOMPARE(builder.DecodingThreads(), threads);
      QCOMPARE(RunToTheEnd(builder, job), inOrder);
      QVERIFY2(FileBytes(folder / browser::kThumbnailCacheName) == expected, qPrintable(QString::number(threads)));
    }
  }

  // Once the user has scrolled, the cells in view come first (then a few rows below and
  // the row above), then the rest in order; the records follow the cells.
  void cellsInViewComeFirst() {
    TempFolder folder;
    std::vector<std::string> names = FillFolder(folder, 30);
    names.erase(std::remove(names.begin(), names.end(), "p_bad.jpg"), names.end());
    fs::remove(folder / "p_bad.jpg");
    for (const std::string& name : names)
      if (name.rfind("q_", 0) == 0) fs::remove(folder / name);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("q_", 0) == 0; }),
                names.end());
    QCOMPARE(names.size(), std::size_t(30));
    browser::ViewSheetStore store;
    const browser::SheetJob job = JobFor(folder, store);
    browser::SheetBuilder builder(store, nullptr, 3);
    builder.SetFocus(16, 6);  // cells 16 to 21 on screen, three columns
    std::vector<int> expected;
    for (int cell = 16; cell <= 16 + 6 + 2 * 3; ++cell) expected.push_back(cell);  // on screen, two rows below
    for (int cell = 13; cell < 16; ++cell) expected.push_back(cell);               // the row above
    for (int cell = 1; cell <= 30; ++cell)
      if (std::find(expected.begin(), expected.end(), cell) == expected.end()) expected.push_back(cell);
    QCOMPARE(RunToTheEnd(builder, job), expected);
    std::vector<std::string> records;
    for (int cell : expected) records.push_back(names[static_cast<std::size_t>(cell) - 1]);
    QCOMPARE(RecordOrder(folder, names), records);
  }

  // A builder stopped at any point and started again on the same folder (a new window
  // size) appends each record once, in order: the cells made for the stopped job are
  // taken over, not made again.
  void aStoppedBuildGoesOnWithoutDuplicates() {
    TempFolder folder;
    const std::vector<std::string> names = FillFolder(folder, 20);
    const std::string expected = CommandLineCache(folder, names);
    for (int stopAfter : {1, 2, 3}) {
      fs::remove(folder / browser::kThumbnailCacheName);
      browser::ViewSheetStore store;
      browser::SheetJob job = JobFor(folder, store);
      browser::SheetBuilder builder(store, nullptr, 4);
      int reports = 0;
      const QMetaObject::Connection stop =
          QObject::connect(&builder, &browser::SheetBuilder::cellsPasted, [&](int, const QList<int>&) {
            if (++reports == stopAfter) builder.RequestStop();
          });
      builder.Start(job);
      QVERIFY(QTest::qWaitFor([&] { return !builder.Running(); }, 120000));
      QVERIFY(builder.WaitStopped(std::chrono::seconds(60)));
      QObject::disconnect(stop);
      std::vector<int> cells = RunToTheEnd(builder, job);
      QVERIFY(!cells.empty());
      QVERIFY2(FileBytes(folder / browser::kThumbnailCacheName) == expected, qPrintable(QString::number(stopAfter)));
      QCOMPARE(RecordOrder(folder, names).size(), names.size() - 1);  // the bad file has none
    }
  }

  // Labels: names that fit are drawn whole and exactly (an underscore is ink, not a gap),
  // long ones elided in the middle keeping the end; the line fits below the thumbnail and
  // nothing of it lands on the thumbnail's rows.
  void labelsFitTheCellAndKeepTheirCharacters() {
    struct Case {
      int mode;
      const char* name;
      bool elided;
    };
    const Case cases[] = {
        {0, "a_b.jpg", false},
        {1, "a_b.jpg", false},
        {0, "IMG_20240101_123456789_tdv.jpg", true},
        {1, "IMG_20240101_123456789_tdv.jpg", true},
        {0, "a&b.png", false},
    };
    for (const Case& c : cases) {
      const browser::SheetCellGeometry g = browser::SheetCellGeometry::ForMode(c.mode);
      const browser::ViewCellComposer composer(g, 0);
      const QString why = QString::fromUtf8(c.name) + " mode " + QString::number(c.mode);
      QVERIFY2(browser::ViewCellComposer::LineHeight(composer.Font()) <= browser::ViewCellComposer::LabelRows(g),
               qPrintable(why));
      const int room = g.markBand.right - g.markBand.left - 1;
      const QString text = browser::ViewCellComposer::LabelText(QString::fromUtf8(c.name), composer.Font(), room);
      QVERIFY2(text.contains(QChar(0x2026)) == c.elided, qPrintable(why + ": " + text));
      QVERIFY2(text.endsWith(c.elided ? QStringLiteral("jpg") : QString::fromUtf8(c.name)), qPrintable(text));
      QVERIFY2(QFontMetrics(composer.Font()).horizontalAdvance(text) <= room, qPrintable(why));

      // The underscore draws: "a_b" and "a b" differ in their ink.
      const auto withUnderscore = browser::ViewCellComposer::RenderText(QStringLiteral("a_b"), composer.Font());
      const auto withSpace = browser::ViewCellComposer::RenderText(QStringLiteral("a b"), composer.Font());
      QVERIFY2(withUnderscore.ink != withSpace.ink, qPrintable(why));

      // Label ink (black) lies below the thumbnail, inside the outline.
      const imagekit::CImage cell = composer.Compose(c.name, nullptr);
      int inked = 0;
      for (int y = 0; y < cell.GetHeight(); ++y) {
        for (int x = 0; x < cell.GetWidth(); ++x) {
          const uint8_t* p = cell.Row(y) + 3 * x;
          if (p[0] != 0 || p[1] != 0 || p[2] != 0) continue;
          ++inked;
          QVERIFY2(y >= g.thumbY + g.thumbHeight && y <= g.markBand.bottom, qPrintable(why));
          QVERIFY2(x > g.markBand.left && x < g.markBand.right, qPrintable(why));
        }
      }
      QVERIFY2(inked > 0, qPrintable(why));
    }
  }
};

TANDREL_QTEST_MAIN(SheetBuilderTest)
#include "sheet_builder_test.moc"
