// CMainFrame: the commands that open the browser's option and batch dialogs.
#include "browser/ui/browser_commands.h"
#include "browser/ui/main_frame.h"
#include "settings/program_settings.h"

#if TANDREL_HAVE_BROWSER_DIALOGS
#include "browser/ui/dlg_auto_options.h"
#include "browser/ui/dlg_batch_images_fix.h"
#endif
#if TANDREL_HAVE_BROWSER_VIEW
#include "browser/ui/dabrin_view.h"
#endif

namespace browser {

// Without the dialogs built in, this adds no handlers.
void CMainFrame::RegisterDialogHandlers() {
#if TANDREL_HAVE_BROWSER_DIALOGS
  m_handlers[cmd::kOptions] = [this] {
    DlgAutoOptions dialog(m_doc, settings::Settings(), this);
    dialog.exec();
  };
  m_handlers[cmd::kBatch] = [this] {
    BatchDialogHooks hooks;
    // Asks the view to stop its sheet builder and passes on its result; with no view it reports
    // true.
    hooks.stopSheetBuilder = [this] {
#if TANDREL_HAVE_BROWSER_VIEW
      if (View() != nullptr) return View()->StopSheetBuilder();
#endif
      return true;
    };
    hooks.reopenFolder = [this] { ReopenCurrentFolder(); };
    DlgBatchImagesFix dialog(m_doc, std::move(hooks), this);
    // The current folder is reopened only when the dialog ends with Accepted.
    if (dialog.exec() == QDialog::Accepted) ReopenCurrentFolder();
  };
#endif
}

}  // namespace browser
