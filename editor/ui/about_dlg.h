// The editor's About box: the program's name and version.
#pragma once

#include <QDialog>

namespace editor {

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace editor
