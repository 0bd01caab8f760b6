// DlgJPEGOptions (dialog 135, "JPEG File Options"): the JPEG quality asked before a JPEG
// is written. The list holds the 19 qualities 10..100 in steps of 5; the field beside it
// names the level ("Low", "Medium", "High", "Maximum").
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace editor {

class DlgJPEGOptions : public QDialog {
  Q_OBJECT
 public:
  // Opens at `quality` when it is one of the list's values, else at 90 ("High").
  explicit DlgJPEGOptions(int quality, QWidget* parent = nullptr);
  // 10 + 5 x the chosen index.
  int Quality() const;
  static const char* QualityWord(int index);

 private:
  QComboBox* m_pList;   // 1044
  QLineEdit* m_pWord;   // 1072
};

}  // namespace editor
