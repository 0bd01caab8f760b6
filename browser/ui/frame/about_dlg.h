// The About box (dialog 100): the program's icon, name, version and what it is.
#pragma once

#include <QDialog>

namespace browser {

inline constexpr const char* kVersionText = "Version 3.0.85";

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace browser
