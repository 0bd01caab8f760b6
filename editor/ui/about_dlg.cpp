#include "editor/ui/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/editor_profile.h"

namespace editor {

namespace {
constexpr const char* kPositionSection = "CMorvikApp-resizable-dialog-positions";
constexpr const char* kPositionEntry = "CAboutDlg-Saved-Position";
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("About Morvik"));
  setAccessibleName(windowTitle());
  auto* name = new QLabel(QStringLiteral("Morvik Version 3.0.85"), this);
  name->setAccessibleName(name->text());
  auto* site = new QLabel(QStringLiteral("https://www.tandrel.example"), this);
  site->setAccessibleName(site->text());
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setAccessibleName(ok->text());
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addWidget(site);
  layout->addWidget(ok);
  setSizeGripEnabled(true);
  if (const auto saved = CEditorProfile::GetBinary(kPositionSection, kPositionEntry)) {
    restoreGeometry(QByteArray(reinterpret_cast<const char*>(saved->data()), static_cast<qsizetype>(saved->size())));
  }
}

void CAboutDlg::done(int result) {
  const QByteArray geometry = saveGeometry();
  CEditorProfile::WriteBinary(kPositionSection, kPositionEntry, {geometry.begin(), geometry.end()});
  QDialog::done(result);
}

}  // namespace editor
