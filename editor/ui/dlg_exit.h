// DlgExit (dialog 134, "Exit Morvik"): asked by Exit when the image has unsaved changes.
// "Save and Exit" (default) runs the save it is given, which answers whether to go on: it
// closes with OK then, with Cancel when the user cancelled the save (the edits stay);
// "Continue to Exit" closes with OK; "Cancel" closes with Cancel.
#pragma once

#include <QDialog>
#include <functional>

namespace editor {

class DlgExit : public QDialog {
  Q_OBJECT
 public:
  explicit DlgExit(std::function<bool()> save, QWidget* parent = nullptr);

 private:
  std::function<bool()> m_save;
};

}  // namespace editor
