// DlgDirectoryName: "Directory Name", the one-edit dialog that asks for a folder name for
// the browser's new-folder and rename commands. The edit starts from a process-wide text
// the caller sets (Name()); OK writes the edit's text back there.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace browser {

class DlgDirectoryName : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 220;

  explicit DlgDirectoryName(QWidget* parent = nullptr);

  // The folder-name text shared by every opening of the dialog (GUI thread only).
  static QString& Name();

  QLineEdit* Edit() const { return m_edit; }

  void accept() override;

 private:
  QLineEdit* m_edit;
};

}  // namespace browser
