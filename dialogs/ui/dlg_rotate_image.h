// "Rotate Image" (dialog 104): a quarter turn either way or a half turn, with a preview
// of each; the browser turns every selected photo, the editor its image in memory.
#pragma once

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QRadioButton;

namespace dialogs {

class CImageDialogHost;
class CRotatePreviewButton;

class DlgRotateImage : public QDialog {
  Q_OBJECT

 public:
  explicit DlgRotateImage(CImageDialogHost& host, QWidget* parent = nullptr);

  void accept() override;

  // 1 clockwise, 2 anticlockwise, 3 half turn.
  int Choice() const { return m_nChoice; }

 private:
  void Choose(int choice);

  CImageDialogHost& m_host;
  QRadioButton* m_pRadios[3] = {};
  CRotatePreviewButton* m_pPreviews[3] = {};
  QCheckBox* m_pOverwrite = nullptr;
  QProgressBar* m_pProgress = nullptr;
  int m_nChoice = 1;
};

}  // namespace dialogs
