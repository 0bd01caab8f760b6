/*
 * Passes the document's sheet requests on to the view; StopSheetBuilder waits through
 * StopSheetBuilderAndWait and reports true however long that took.
 */
#include "browser/ui/view/view_doc_hooks.h"

#include "browser/ui/view/dabrin_view.h"

namespace browser {

bool CDabrinViewDocHooks::SheetBuilderRunning() { return view_.SheetBuilderRunning(); }

bool CDabrinViewDocHooks::StopSheetBuilder() {
  view_.StopSheetBuilderAndWait();
  return true;
}

void CDabrinViewDocHooks::StartSheetBuilder() { view_.StartSheetBuilder(); }

bool CDabrinViewDocHooks::SheetJustPrepared() {
  // Asked right after the document took the new current folder.
  return view_.TakeSheetJustPrepared();
}

void CDabrinViewDocHooks::PrepareSheet(const std::string& folder) { view_.PrepareSheet(folder); }

void CDabrinViewDocHooks::ShowThumbnails() { view_.ShowThumbnails(); }

}  // namespace browser
