// "Options" (dialog 198): the scene preset, output size and file format, JPEG quality and
// the interface language. The language choices take effect at once; the rest at OK.
#pragma once

#include <QDialog>

#include "browser/document/dabrin_doc.h"
#include "settings/program_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class QSlider;

namespace browser {

class DlgAutoOptions : public QDialog {
  Q_OBJECT

 public:
  // doc: the browser's document (scene, enhancement settings, output options);
  // settings: the process-wide settings (Language, SetLanguage, JPEGQuality).
  DlgAutoOptions(CDabrinDoc& doc, settings::ProgramSettings& settings, QWidget* parent = nullptr);

  void accept() override;

  // Size percentage the slider holds.
  int SizePercent() const { return m_nSizePercent; }

 private:
  void SizeSliderMoved(int position);
  void QualityChosen();
  void OpenAdvanced();

  CDabrinDoc& m_doc;
  settings::ProgramSettings& m_settings;
  QComboBox* m_pScene = nullptr;
  QComboBox* m_pSize = nullptr;
  QComboBox* m_pFormat = nullptr;
  QComboBox* m_pLanguage = nullptr;
  QComboBox* m_pQuality = nullptr;
  QLineEdit* m_pQualityWord = nullptr;
  QCheckBox* m_pDefaultLanguage = nullptr;
  QSlider* m_pSizeSlider = nullptr;
  QLabel* m_pSizeValue = nullptr;  // the slider's value as a number
  int m_nSizePercent = 100;
};

}  // namespace browser
