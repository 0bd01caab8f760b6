/*
 * Runs the browser's start-up. With arguments, it hands the named file over to the editor and
 * ends. Without them, it builds the main frame, shows the first folder behind the splash and
 * listens for the editor's requests. The settings singleton carries the file name and the install
 * folder between these steps.
 */
#include "browser/ui/frame/dabrin_app.h"

#include <QFileInfo>
#include <QLocale>

#include "browser/document/doc_settings.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/frame/frame_profile.h"
#include "browser/ui/frame/main_frame.h"
#include "engine/tone_curves.h"
#include "platform/desktop/ui/desktop_services.h"
#include "platform/desktop/ui/tandrel_class_server.h"
#include "platform/messages/message_service.h"
#include "protectedstore/protected_store.h"
#include "settings/load_save_reg.h"
#include "settings/platform_defaults.h"
#include "settings/ui/settings_boxes.h"

namespace browser {

namespace {

// The "Language" value of the system's locale.
std::string LanguageOfLocale() {
  // Only Thai and Chinese map to a value of their own; every other system language falls back to
  // English.
  const QString name = QLocale::languageToString(QLocale::system().language());
  if (name == QLatin1String("Thai")) return "Thai";
  if (name == QLatin1String("Chinese")) return "Chinese Simplified";
  return "English";
}

}  // namespace

CDabrinApp::CDabrinApp(QStringList arguments) : m_arguments(std::move(arguments)) {}

CDabrinApp::~CDabrinApp() = default;

// Drops element 0 and joins the rest: {"prog", "my", "photo.jpg"} gives "my photo.jpg", and
// {"prog"} gives "".
std::string CDabrinApp::JoinArguments(const QStringList& arguments) {
  return arguments.mid(1).join(QLatin1Char(' ')).toStdString();
}

bool CDabrinApp::InitInstance(int* exitCode) {
  settings::ProgramSettings& s = settings::Settings();
  s.filename = JoinArguments(m_arguments);
  s.messageBox = 0;
  // A file named on the command line is handed over here, and start-up ends with HandOverFile's
  // code before any window exists.
  if (!s.filename.empty()) {
    *exitCode = HandOverFile(s.filename);
    return false;
  }

  m_frame = std::make_unique<CMainFrame>();
  m_frame->RecentFiles().Load();
  // The first folder opens while the splash waits: its sheet is built meanwhile.
  CMainFrame& frame = *m_frame;
  // The callback runs inside OnCreate while the splash shows. It moves m_early out, so the early
  // thumbnails reach the first sheet only once.
  if (m_frame->OnCreate([&frame, this] { ShowFirstFolder(frame.Document(), *frame.View(), std::move(m_early)); }) !=
      CMainFrame::CreateResult::Ok) {
    // A failed create drops the partly built frame and ends with code 1.
    m_frame.reset();
    *exitCode = 1;
    return false;
  }
  m_frame->ApplyPhotoMessageSetting();
  m_frame->ApplyFlags();
  // "Install" is only ever written, as the folder of the program running now.
  settings::Settings().install = settings::ProgramFolder();
  m_frame->ActivateFrame();
  m_frame->showMaximized();
  engine::ToneCurves();

  m_server = std::make_unique<desktop::CTandrelClassServer>();
  // If listening fails, the server is dropped, ClassServer returns null and the frame gets no
  // socket name.
  if (m_server->ListenAsBrowser()) {
    QObject::connect(m_server.get(), &desktop::CTandrelClassServer::showMaximizedRequested, m_frame.get(),
                     &CMainFrame::ShowMaximizedFromEditor);
    m_frame->SetBrowserSocket(m_server->ServerName());
  } else {
    m_server.reset();
  }
  *exitCode = 0;
  return true;
}

void CDabrinApp::ShowFirstFolder(CDabrinDoc& doc, CDabrinView& view, std::shared_ptr<EarlyThumbnails> early) {
  settings::ProgramSettings& s = settings::Settings();
  // The language follows the system locale on every start unless the user chose one (setLanguage
  // "1").
  if (s.setLanguage != "1") s.language = LanguageOfLocale();
  doc.SetThumbnailMode(s.thumbnail);
  CopySettingsToDocument(s, doc);
  view.OnInitialUpdate();
  view.SetEarlyThumbnails(std::move(early));
  view.OpenFirstFolder();
}

int CDabrinApp::HandOverFile(const std::string& path) {
  // The registry must work before anything is handed over through it.
  if (!protectedstore::SelfTestProtectedStore()) {
    tandrel::ShowMessage(protectedstore::kSelfTestFailedText, "Tandrel", tandrel::MessageIcon::Stop);
    return 1;
  }
  settings::ProgramSettings& s = settings::Settings();
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    tandrel::ShowMessage("File not found: " + path, "Tandrel", tandrel::MessageIcon::Stop);
    s.filename.clear();
    return 1;
  }
  CRecentFileList recent;
  recent.Load();
  recent.Add(path);
  // The path, the install folder and messageBox are set after this load, so loaded values cannot
  // replace them before the save.
  settings::CLoadSaveReg(settings::Program::Browser).Load();
  s.install = settings::ProgramFolder();
  s.filename = path;
  s.messageBox = 1;
  settings::ui::SaveSettings(settings::Program::Browser);
  // This browser ends now: the editor comes back to the display's browser, if any.
  desktop::StartEditor(QString());
  return 1;
}

}  // namespace browser
