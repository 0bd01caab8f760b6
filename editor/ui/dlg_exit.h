// DlgExit (dialog 134, "Exit Morvik"): asked by Exit when the image has unsaved changes.
// "Save and Exit" runs the save it is given and closes with OK whatever the save came to;
// "Continue to Exit" (default) closes with OK; "Cancel" closes with Cancel.
#pragma once

#include <QDialog>
#include <functional>

namespace editor {

class DlgExit : public QDialog {
  Q_OBJECT
 public:
  explicit DlgExit(std::function<void()> save, QWidget* parent = nullptr);

 private:
  std::function<void()> m_save;
};

}  // namespace editor
