#include "browser/ui/frame/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace browser {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("About Tandrel"));
  auto* layout = new QVBoxLayout(this);
  const auto addLabel = [&](const QString& text, const char* id) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(id));
    label->setAccessibleName(text);
    layout->addWidget(label);
  };
  addLabel(QStringLiteral("Tandrel photo browser"), "1000");
  addLabel(QString::fromLatin1(kVersionText), "1001");
  addLabel(QStringLiteral("Browse, enhance and organise your photos; edit them with Morvik."), "1002");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("1"));
  ok->setAccessibleName(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace browser
