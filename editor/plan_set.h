// The editor's three adjustment plans: the current one (edited by the commands and the
// dialogs, applied by the display and the save), the one last committed, and the one a
// single Undo goes back to. Qt-free.
#pragma once

#include "engine/autoimage.h"

namespace editor {

class CPlanSet {
 public:
  CPlanSet() { Reset(); }

  engine::AutoImagePlan& Current() { return m_current; }
  const engine::AutoImagePlan& Current() const { return m_current; }
  const engine::AutoImagePlan& Committed() const { return m_committed; }
  const engine::AutoImagePlan& Undo() const { return m_undo; }

  // Neutral plans: the current one corrects colour and sharpens at the neutral levels, the
  // committed one runs nothing, and the undo plan is the unset record.
  void Reset();
  // Undo <- Committed <- Current.
  void Commit();
  // Current and Committed <- Undo.
  void RestoreUndo();

 private:
  engine::AutoImagePlan m_current;
  engine::AutoImagePlan m_committed;
  engine::AutoImagePlan m_undo;
};

}  // namespace editor
