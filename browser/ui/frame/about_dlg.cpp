/*
 * Builds the About box: the program picture on the left, three word-wrapped labels beside it for
 * name, version and description, and a single OK button that accepts.
 */
#include "browser/ui/frame/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framekit/ui/program_icon.h"

namespace browser {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("About Tandrel"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("about-icon"));
  icon->setAccessibleName(QStringLiteral("Tandrel icon"));
  // The 64-pixel picture is requested together with the screen's device pixel ratio.
  icon->setPixmap(framekit::ProgramPicture("tandrel", 64, devicePixelRatioF()));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  top->addLayout(texts, 1);
  layout->addLayout(top);
  // Each label gets the given id as its object name and its own text as its accessible name.
  const auto addLabel = [&](const QString& text, const char* id) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(id));
    label->setAccessibleName(text);
    label->setWordWrap(true);
    texts->addWidget(label);
  };
  addLabel(QStringLiteral("Tandrel photo browser"), "1000");
  addLabel(QString::fromLatin1(kVersionText), "1001");
  addLabel(QStringLiteral("Browse, enhance and organise your photos; edit them with Morvik."), "1002");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // The OK button takes the id 1, as OK does in the Directory Name dialog.
  ok->setObjectName(QStringLiteral("1"));
  ok->setAccessibleName(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace browser
