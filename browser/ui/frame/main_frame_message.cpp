// CMainFrame: the Photo Message pane's part of the frame: reading the current photo's
// message, resetting the pane, and the Get Photo Message command.
#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/main_frame.h"
#include "settings/program_settings.h"

#include "photomessage/ui/dlg_get_message.h"
#include "photomessage/ui/dlg_message.h"

namespace browser {


namespace {
photomessage::ui::DlgMessage* Pane(QWidget* w) { return static_cast<photomessage::ui::DlgMessage*>(w); }
}  // namespace

void CMainFrame::ResetMessagePane() { Pane(m_messagePane)->ResetMessagePane(); }

void CMainFrame::ShowPhotoMessage(const std::string& path) { Pane(m_messagePane)->ShowMessageOf(path); }

void CMainFrame::RegisterMessageHandlers() {
  Pane(m_messagePane)->SetAlwaysCheck(settings::Settings().checkMessage == 1);
  m_handlers[cmd::kGetMessage] = [this] {
    photomessage::ui::DlgGetMessage dialog(Pane(m_messagePane)->Reader(), settings::Settings().filename,
                                           static_cast<int>(m_doc.Selection().size()),
                                           photomessage::ui::MessageProgram::Browser, nullptr, this);
    dialog.exec();
  };
}


}  // namespace browser
