#include "photomessage/ui/dlg_pass_word.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace photomessage::ui {
namespace {
// The width a title bar's buttons and edges take beside the title.
constexpr int kTitleBarButtons = 160;
}  // namespace

DlgPassWord::DlgPassWord(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Please Enter Password");
  setAccessibleName(windowTitle());

  auto* label = new QLabel("Password:", this);
  m_pEdit = new QLineEdit(this);
  m_pEdit->setObjectName("password");
  m_pEdit->setAccessibleName("Password:");
  m_pEdit->setEchoMode(QLineEdit::Password);
  label->setBuddy(m_pEdit);
  auto* note = new QLabel("Note: Password is case sensitive", this);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok->setObjectName("1");  // the system's ids of OK and Cancel
  cancel->setObjectName("2");
  ok->setAccessibleName("OK");
  cancel->setAccessibleName("Cancel");
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(m_pEdit, 1);
  layout->addLayout(row);
  layout->addWidget(note);
  layout->addWidget(buttons);
  m_pEdit->setFocus();

  // A window manager cuts a title wider than the window ("Please ...assword"): room for
  // the title in a bold face and the title bar's buttons.
  QFont titleFont = font();
  titleFont.setBold(true);
  setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarButtons);
}

std::string DlgPassWord::PassWord() const { return m_pEdit->text().toStdString(); }

}  // namespace photomessage::ui
