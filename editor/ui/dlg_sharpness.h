// DlgSharpness (dialog 191, "Image Sharpen and Soften"): the plan's sharpen amount
// (0-20, 10 neither) and radius (1-5) with the before/after detail squares. Each opening
// starts at 10 and 3; only a new position redraws; releasing commits the plan.
#pragma once

#include <QDialog>

namespace editor {

class CMorvikDoc;
class CSliderWnd;

class DlgSharpness : public QDialog {
  Q_OBJECT
 public:
  explicit DlgSharpness(CMorvikDoc& doc, QWidget* parent = nullptr);

 private:
  void OnAmountScroll(int position);
  void OnRadiusScroll(int position);

  CMorvikDoc& m_doc;
  CSliderWnd* m_pAmount;  // 1023
  CSliderWnd* m_pRadius;  // 1006
  int m_nLastAmount = 10;
  int m_nLastRadius = 3;
};

}  // namespace editor
