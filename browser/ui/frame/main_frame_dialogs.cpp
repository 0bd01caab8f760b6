// CMainFrame: the commands that open the browser's option and batch dialogs and the
// shared image dialogs (File Properties, Resize, Rotate) over the files on display.
#include <QMetaObject>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/main_frame.h"
#include "settings/program_settings.h"

#include "browser/ui/dialogs/browser_image_host.h"
#include "browser/ui/dialogs/dlg_auto_options.h"
#include "browser/ui/dialogs/dlg_batch_images_fix.h"
#include "dialogs/ui/dlg_image_properties.h"
#include "dialogs/ui/dlg_image_size.h"
#include "dialogs/ui/dlg_rotate_image.h"
#include "browser/ui/view/dabrin_view.h"

namespace browser {


namespace {

// The image dialogs' host over the frame's document, its current file and its view.
// The builder shares the document's working photo with the dialogs, so a stop waits
// until it has really stopped: a thumbnail decoded into the photo between loading and
// saving would otherwise be written over the user's file.
CBrowserImageHost MakeImageHost(CDabrinDoc& doc, [[maybe_unused]] CDabrinView* view,
                                std::function<void(const std::string&)> reopenFolder) {
  BrowserImageHostHooks hooks;
  if (view != nullptr) {
    hooks.stopSheetBuilder = [view] {
      view->StopSheetBuilderAndWait();
      return true;
    };
    hooks.startSheetBuilder = [view] { view->StartSheetBuilder(); };
    hooks.refreshCell = [view](int cell) { view->RefreshCell(cell); };
    hooks.repaintView = [view] { view->OnUpdate(kHintRepaint); };
    hooks.runFileWork = [view](const std::function<void()>& work) { view->RunFileWork(work); };
  }
  hooks.reopenFolder = std::move(reopenFolder);
  return CBrowserImageHost(doc, settings::Settings().filename, std::move(hooks));
}

}  // namespace

void CMainFrame::RegisterImageDialogHandlers() {
  // A rename shows the folder again so that the sheet lists the new name.
  const auto reopen = [this](const std::string& folder) {
    if (folder == m_doc.CurrentFolder()) {
      ReopenCurrentFolder();
    } else {
      m_doc.OpenFolder(folder);
    }
  };
  m_handlers[cmd::kProperties] = [this, reopen] {
    CBrowserImageHost host = MakeImageHost(m_doc, View(), reopen);
    {
      dialogs::DlgImageProperties dialog(host, this);
      dialog.setObjectName(QStringLiteral("103"));
      dialog.exec();
    }
    // The closed dialog leaves nothing to paste.
    m_flags.OnPropertiesClosed();
    ApplyFlags();
  };
  m_handlers[cmd::kResize] = [this, reopen] {
    bool builderWasRunning = false;
    if (View() != nullptr) {
      builderWasRunning = View()->SheetBuilderRunning();
      View()->StopSheetBuilderAndWait();
    }
    CBrowserImageHost host = MakeImageHost(m_doc, View(), reopen);
    dialogs::DlgImageSize dialog(host, this);
    dialog.setObjectName(QStringLiteral("105"));
    if (dialog.exec() == QDialog::Accepted) {
      ResetMessagePane();
      return;
    }
    // OK restarts the builder itself; Cancel leaves the thumbnails still to come unmade
    // unless it is started again here.
    if (builderWasRunning && View() != nullptr) View()->StartSheetBuilder();
  };
  m_handlers[cmd::kRotate] = [this, reopen] {
    // The Ctrl of the key that may have opened the dialog is never released in the view.
    if (View() != nullptr) View()->ClearCtrlHeld();
    CBrowserImageHost host = MakeImageHost(m_doc, View(), reopen);
    dialogs::DlgRotateImage dialog(host, this);
    dialog.setObjectName(QStringLiteral("104"));
    if (dialog.exec() == QDialog::Accepted) ResetMessagePane();
  };
}


void CMainFrame::RegisterDialogHandlers() {
  m_handlers[cmd::kOptions] = [this] {
    DlgAutoOptions dialog(m_doc, settings::Settings(), this);
    dialog.exec();
  };
  m_handlers[cmd::kBatch] = [this] {
    BatchDialogHooks hooks;
    hooks.stopSheetBuilder = [this] {
      if (View() != nullptr) return View()->StopSheetBuilder();
      return true;
    };
    hooks.reopenFolder = [this] { ReopenCurrentFolder(); };
    DlgBatchImagesFix dialog(m_doc, std::move(hooks), this);
    if (dialog.exec() == QDialog::Accepted) ReopenCurrentFolder();
  };
  RegisterImageDialogHandlers();
}

}  // namespace browser
