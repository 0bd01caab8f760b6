// The editor's About box: the program's icon, name and version, and what it is. It is
// resizable and keeps its place in the profile section "CMorvikApp-resizable-dialog-positions".
#pragma once

#include <QDialog>

namespace editor {

inline constexpr const char* kAboutLine =
    "The photo editor of the Tandrel suite: one photo at a time, with automatic and manual "
    "adjustments, tone presets, red-eye removal, crop, zoom, print and save.";

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  void done(int result) override;
};

}  // namespace editor
