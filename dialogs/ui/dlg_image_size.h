// "Image Size" (dialog 105): new width and height for the current image, optionally
// keeping its proportion; the browser saves over the file or beside it as a copy.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace dialogs {

class CImageDialogHost;

class DlgImageSize : public QDialog {
  Q_OBJECT

 public:
  explicit DlgImageSize(CImageDialogHost& host, QWidget* parent = nullptr);

  void accept() override;

  unsigned Width() const { return m_nWidth; }
  unsigned Height() const { return m_nHeight; }

 private:
  // Reads both fields; with "Constrain Proportion" the other side follows the one
  // just changed (round to nearest) and both are shown again.
  void SizeEdited(bool widthChanged);
  void ShowSize();

  CImageDialogHost& m_host;
  QLineEdit* m_pWidth = nullptr;
  QLineEdit* m_pHeight = nullptr;
  QCheckBox* m_pConstrain = nullptr;
  QCheckBox* m_pOverwrite = nullptr;
  unsigned m_nWidth = 0;
  unsigned m_nHeight = 0;
  float m_fAspect = 0;
  bool m_bLoaded = false;
};

}  // namespace dialogs
