// The editor's About box: the program's name and version. It is resizable and keeps its
// place in the profile section "CMorvikApp-resizable-dialog-positions".
#pragma once

#include <QDialog>

namespace editor {

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  void done(int result) override;
};

}  // namespace editor
