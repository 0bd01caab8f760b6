/*
 * Builds the modal Directory Name dialog: one labelled edit above OK and Cancel, with the edit
 * prefilled from the shared Name() text. Only accepting writes the edit's text back, so Cancel
 * leaves the shared text as the caller set it.
 */
#include "browser/ui/fileops/dlg_directory_name.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/ui/dialog_controls.h"

namespace browser {

QString& DlgDirectoryName::Name() {
  // This is a function-local static, so every dialog shares one text, created on first use.
  static QString name;
  return name;
}

DlgDirectoryName::DlgDirectoryName(QWidget* parent) : QDialog(parent) {
  // The object name is the dialog id as text, for example 220.
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("Directory Name"));
  setAccessibleName(QStringLiteral("Directory Name"));

  m_edit = dialogs::Identify(new QLineEdit(Name(), this), "1042", QStringLiteral("Name"));
  // A file system name is at most 255 bytes; longer input could never be created.
  m_edit->setMaxLength(255);
  auto* label = new QLabel(QStringLiteral("Name"), this);
  label->setBuddy(m_edit);

  auto* form = new QFormLayout;
  form->addRow(label, m_edit);

  auto* buttons = new QDialogButtonBox(this);
  dialogs::AddDialogButton(buttons, QStringLiteral("OK"), "1", QDialogButtonBox::AcceptRole)->setDefault(true);
  dialogs::AddDialogButton(buttons, QStringLiteral("Cancel"), "2", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &DlgDirectoryName::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DlgDirectoryName::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  m_edit->setFocus();
}

void DlgDirectoryName::accept() {
  // The text is stored before the dialog closes, so the caller can read the new name once exec
  // returns.
  Name() = m_edit->text();
  QDialog::accept();
}

}  // namespace browser
