// "File Properties" (dialog 103): the current image's size, depth and camera record,
// and its file name, which the user may edit to rename the file when OK closes the
// dialog. There is no Cancel: the close box leaves the name as it was.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace dialogs {

class CImageDialogHost;

class DlgImageProperties : public QDialog {
  Q_OBJECT

 public:
  explicit DlgImageProperties(CImageDialogHost& host, QWidget* parent = nullptr);
  // A dialog destroyed without being closed blanks the record too.
  ~DlgImageProperties() override;

  // Closing (OK or the close box) blanks the host's camera record; OK then renames.
  void done(int result) override;

  // The new path for an edited name, or empty when nothing is to be renamed. Folder
  // parts and the names "." and ".." are refused (returned as "/" so the rename fails).
  static std::string RenameTarget(const std::string& currentPath, const std::string& folder,
                                  const std::string& editedName);

 private:
  void Fill();
  void Rename(const std::string& editedName);

  CImageDialogHost& m_host;
  QLineEdit* m_pFileName = nullptr;
  bool m_bClosed = false;
};

}  // namespace dialogs
