// "Advanced Options" (dialog 196): each AutoImage setting on a slider, and which contrast
// stage runs. The mode boxes and "Default " act on the settings at once; the sliders'
// values are copied in by OK only.
#pragma once

#include <QDialog>

#include "engine/autoimage.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace browser {

class DlgAutoColorOptions : public QDialog {
  Q_OBJECT

 public:
  // settings: the document's enhancement settings.
  explicit DlgAutoColorOptions(engine::AutoImageSettings& settings, QWidget* parent = nullptr);

  void accept() override;

 private:
  void SetMode(int mode);
  void ShowValues();
  void Default();

  engine::AutoImageSettings& m_settings;
  // The dialog's copies: the settings' exact values until a slider is moved.
  float m_fRedRef, m_fGreenRef, m_fBlueRef, m_fContrast, m_fSat, m_fSharpSoft, m_fRadius;
  QSlider* m_pSliders[7] = {};
  QLabel* m_pValues[7] = {};  // each slider's value as a number
  QCheckBox* m_pModes[3] = {};
};

}  // namespace browser
