/*
 * Builds the About dialog: an icon beside the name, description and web-address lines, with an OK
 * button below them. The constructor restores any geometry saved in the profile, and done writes
 * the geometry back on every close, so the size and place the user chose carry over to the next
 * opening.
 */
#include "editor/ui/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/editor_profile.h"
#include "framekit/ui/program_icon.h"

namespace editor {

namespace {
constexpr const char* kPositionSection = "CMorvikApp-resizable-dialog-positions";
constexpr const char* kPositionEntry = "CAboutDlg-Saved-Position";
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("About Morvik"));
  setAccessibleName(windowTitle());
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("about-icon"));
  icon->setAccessibleName(QStringLiteral("Morvik icon"));
  // The device pixel ratio is passed along with the size of 64.
  icon->setPixmap(framekit::ProgramPicture("morvik", 64, devicePixelRatioF()));
  auto* name = new QLabel(QStringLiteral("Morvik Version 3.0.85"), this);
  name->setAccessibleName(name->text());
  auto* what = new QLabel(QString::fromLatin1(kAboutLine), this);
  what->setObjectName(QStringLiteral("about-what"));
  what->setAccessibleName(what->text());
  what->setWordWrap(true);
  auto* site = new QLabel(QStringLiteral("https://www.tandrel.example"), this);
  site->setAccessibleName(site->text());
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setAccessibleName(ok->text());
  // OK is the default button, so Enter closes the dialog.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(what);
  texts->addWidget(site);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  // The text column takes stretch 1, so extra width goes to the text and the icon keeps its size.
  top->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignRight);
  setSizeGripEnabled(true);
  // Without a saved entry, the dialog keeps the size its layout gives it.
  if (const auto saved = CEditorProfile::GetBinary(kPositionSection, kPositionEntry)) {
    // The profile's bytes are handed to restoreGeometry as a QByteArray of the same length.
    restoreGeometry(QByteArray(reinterpret_cast<const char*>(saved->data()), static_cast<qsizetype>(saved->size())));
  }
}

void CAboutDlg::done(int result) {
  // done runs for OK, Escape and the close button alike, so every way of closing stores the
  // geometry.
  const QByteArray geometry = saveGeometry();
  CEditorProfile::WriteBinary(kPositionSection, kPositionEntry, {geometry.begin(), geometry.end()});
  // The geometry is captured before QDialog::done hides the dialog.
  QDialog::done(result);
}

}  // namespace editor
