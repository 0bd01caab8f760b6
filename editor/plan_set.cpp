/*
 * Fills the three plans and moves them between one another. Reset sets the neutral levels, Commit
 * shifts current into committed and committed into undo, and RestoreUndo copies undo into both
 * current and committed, so a second RestoreUndo changes nothing.
 */
#include "editor/plan_set.h"

namespace editor {

namespace {

// The record a plan has before any commit: what Undo restores after the first one.
void FillUnsetPlan(engine::AutoImagePlan& plan) {
  for (int c = 0; c < 3; ++c) {
    // A -1 in every level marks the plan as never set.
    plan.balance.highlight[c] = plan.balance.midtone[c] = plan.balance.shadow[c] = -1;
  }
  plan.saturation = plan.brightness = plan.contrast = plan.sharpen = plan.radius = -1;
  plan.runAutoContrast = plan.runAutoLevels = plan.runColorCorrection = plan.runSharpenSoften = false;
}

void FillNeutralLevels(engine::AutoImagePlan& plan) {
  plan.balance = engine::BalanceLevels{};
  plan.saturation = plan.brightness = plan.contrast = plan.sharpen = 10;
  plan.radius = 3;
}

}  // namespace

void CPlanSet::Reset() {
  FillNeutralLevels(m_current);
  m_current.runAutoContrast = m_current.runAutoLevels = false;
  // Current and committed share the neutral levels but differ in their stage switches.
  m_current.runColorCorrection = m_current.runSharpenSoften = true;
  FillNeutralLevels(m_committed);
  m_committed.runAutoContrast = m_committed.runAutoLevels = false;
  m_committed.runColorCorrection = m_committed.runSharpenSoften = false;
  FillUnsetPlan(m_undo);
}

void CPlanSet::Commit() {
  // The order matters: undo must take committed before committed is overwritten.
  m_undo = m_committed;
  m_committed = m_current;
}

void CPlanSet::RestoreUndo() {
  m_current = m_undo;
  m_committed = m_undo;
}

}  // namespace editor
