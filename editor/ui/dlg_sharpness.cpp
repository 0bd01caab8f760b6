/*
 * Sharpen and soften dialog bound to the document's current plan: each slider move writes the new
 * amount or radius into the plan and redraws a preview, and a release signal from either slider
 * commits the plan to the document.
 */
#include "editor/ui/dlg_sharpness.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/morvik_doc.h"
#include "editor/ui/dialog_placement.h"
#include "editor/ui/slider_wnd.h"

namespace editor {

DlgSharpness::DlgSharpness(CMorvikDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
  setObjectName(QStringLiteral("191"));
  setWindowTitle(QStringLiteral("Image Sharpen and Soften"));
  setAccessibleName(windowTitle());
  m_pAmount = new CSliderWnd(1023, QStringLiteral("Softening - Sharpening"), this);
  m_pRadius = new CSliderWnd(1006, QStringLiteral("Radius"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1001"));
  ok->setAccessibleName(ok->text());
  ok->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelledRow(m_pAmount, "Softening", "Sharpening", this));
  layout->addWidget(new QLabel(QStringLiteral("Radius"), this));
  layout->addWidget(LabelledRow(m_pRadius, "Min", "Max", this));
  layout->addWidget(ok);
  // Wide enough that the title bar shows the whole caption.
  setMinimumWidth(std::max(minimumWidth(), CaptionWidth(*this)));

  // Every opening starts at 10 and 3; the plan's own values are not read.
  m_pAmount->SetRangeAndPosition(0, 20, 10);
  m_pRadius->SetRangeAndPosition(1, 5, 3);
  connect(m_pAmount, &CSliderWnd::scrolled, this, &DlgSharpness::OnAmountScroll);
  connect(m_pRadius, &CSliderWnd::scrolled, this, &DlgSharpness::OnRadiusScroll);
  // The amount slider commits on mouse release, the radius slider on key release.
  connect(m_pAmount, &CSliderWnd::mouseUp, this, [this] { m_doc.CommitPlan(); });
  connect(m_pRadius, &CSliderWnd::keyUp, this, [this] { m_doc.CommitPlan(); });
  // OK ends exec with Rejected; the values are already in the plan by then.
  connect(ok, &QPushButton::clicked, this, &QDialog::reject);
}

void DlgSharpness::OnAmountScroll(int position) {
  // With no valid canvas there is nothing to preview, so the move is ignored entirely.
  if (!m_doc.Images().Canvas().IsValid()) return;
  m_doc.OnPlanEdited();
  // OnPlanEdited runs for every move, but a repeat of the last position (10 at the start) skips
  // the costly redraw.
  if (position == m_nLastAmount) return;
  m_nLastAmount = position;
  m_doc.Plans().Current().sharpen = position;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // An amount change only needs the before/after detail squares redrawn, under a wait cursor.
  m_doc.ShowDetail();
  QApplication::restoreOverrideCursor();
}

void DlgSharpness::OnRadiusScroll(int position) {
  if (!m_doc.Images().Canvas().IsValid()) return;
  m_doc.OnPlanEdited();
  if (position == m_nLastRadius) return;
  m_nLastRadius = position;
  m_doc.Plans().Current().radius = position;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A radius change redraws the whole image in the layout's current display mode.
  m_doc.ShowImage(m_doc.Layout().Mode());
  QApplication::restoreOverrideCursor();
}

}  // namespace editor
