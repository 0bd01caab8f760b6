/*
 * Builds the quality dialog: a combo box of nineteen JPEG qualities, a read-only field naming the
 * level of the chosen one, and OK and Cancel buttons that end exec with Accepted or Rejected; the
 * caller reads Quality() after an accept.
 */
#include "editor/ui/dlg_jpeg_options.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace editor {

namespace {
constexpr int kEntries = 19;
constexpr int kDefaultIndex = 16;  // 90, "High"
}  // namespace

// Level by list index: 18 (100) is Maximum, 14-17 (80-95) High, 8-13 (50-75) Medium, and 0-7
// (10-45) Low.
const char* DlgJPEGOptions::QualityWord(int index) {
  if (index >= 18) return "Maximum";
  if (index >= 14) return "High";
  if (index >= 8) return "Medium";
  return "Low";
}

DlgJPEGOptions::DlgJPEGOptions(int quality, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("135"));
  setWindowTitle(QStringLiteral("JPEG File Options"));
  setAccessibleName(windowTitle());
  auto* label = new QLabel(QStringLiteral("JPEG Quality :"), this);
  m_pList = new QComboBox(this);
  m_pList->setObjectName(QStringLiteral("1044"));
  m_pList->setAccessibleName(QStringLiteral("JPEG Quality"));
  label->setBuddy(m_pList);
  for (int i = 0; i < kEntries; ++i) {
    const int q = 10 + 5 * i;
    // Values below 100 get a leading space, so " 90" and "100" line up in the list.
    m_pList->addItem(q < 100 ? QStringLiteral(" %1").arg(q) : QStringLiteral("100"));
  }
  m_pWord = new QLineEdit(this);
  m_pWord->setObjectName(QStringLiteral("1072"));
  m_pWord->setAccessibleName(QStringLiteral("Quality level"));
  m_pWord->setReadOnly(true);
  int index = kDefaultIndex;
  // Only an in-range multiple of 5 maps to an entry, e.g. 85 gives index 15; 87 or 0 keeps index
  // 16.
  if (quality >= 10 && quality <= 100 && quality % 5 == 0) index = (quality - 10) / 5;
  m_pList->setCurrentIndex(index);
  m_pWord->setText(QString::fromLatin1(QualityWord(index)));
  // Keeps the level word in step with each later choice; the first word was set by hand just
  // above.
  connect(m_pList, &QComboBox::currentIndexChanged, this,
          [this](int i) { m_pWord->setText(QString::fromLatin1(QualityWord(i))); });

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setAccessibleName(ok->text());
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setAccessibleName(cancel->text());
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(m_pList, 0, 1);
  grid->addWidget(m_pWord, 0, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 1, 0, 1, 3);
}

// Inverse of the index mapping, e.g. index 16 gives 90.
int DlgJPEGOptions::Quality() const { return 10 + 5 * m_pList->currentIndex(); }

}  // namespace editor
