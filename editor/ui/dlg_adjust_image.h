// DlgAdjustImage (dialog 181, "Image Adjustment"): colour balance of one tonal range at a
// time, saturation, brightness, contrast and the sharpen switch of the current plan.
// Each Scroll writes the plan and recomposes the current display mode (a stream of
// previews on display-size copies); each release commits the plan, so Undo steps back
// to the plan before the last released slider.
#pragma once

#include <QDialog>

class QCheckBox;

namespace editor {

class CMorvikDoc;
class CSliderWnd;

class DlgAdjustImage : public QDialog {
  Q_OBJECT
 public:
  explicit DlgAdjustImage(CMorvikDoc& doc, QWidget* parent = nullptr);

  // 1 shadows, 2 midtones, 3 highlights.
  int Range() const { return m_nRange; }

 private:
  void ChooseRange(int range);
  void OnColourScroll(int channel, int position);
  void OnLevelScroll(int32_t* level, int position);
  void OnMouseUp();
  void OnSharpenToggled(bool checked);
  int32_t* RangeLevels();

  CMorvikDoc& m_doc;
  int m_nRange = 2;
  QCheckBox* m_pShadows;     // 1008
  QCheckBox* m_pMid;         // 1009
  QCheckBox* m_pHigh;        // 1010
  QCheckBox* m_pSharpen;     // 1011
  CSliderWnd* m_pColour[3];  // 1002 cyan-red, 1006 magenta-green, 1007 yellow-blue
  CSliderWnd* m_pSaturation; // 1003
  CSliderWnd* m_pBrightness; // 1004
  CSliderWnd* m_pContrast;   // 1005
};

}  // namespace editor
