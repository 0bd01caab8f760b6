// The password prompt of a locked photo message ("Please Enter Password"). The typed
// characters are hidden; the reader compares the text exactly, so the note says so.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace photomessage::ui {

class DlgPassWord : public QDialog {
  Q_OBJECT
 public:
  explicit DlgPassWord(QWidget* parent = nullptr);
  // The typed text (valid after "OK").
  std::string PassWord() const;

 private:
  QLineEdit* m_pEdit;
};

}  // namespace photomessage::ui
