// What the browser frame's tests share: a fresh registry, home and settings per test, a
// message service that records, and desktop services that record instead of starting
// programs or opening pages.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/ui/frame/main_frame.h"
#include "platform/desktop/ui/desktop_services.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"
#include "settings/registry.h"

namespace frame_test {

struct RecordedMessage {
  std::string text, caption;
};

class RecordingMessages : public tandrel::MessageService {
 public:
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon,
                              tandrel::MessageButtons buttons) override {
    shown.push_back({text, caption});
    return buttons == tandrel::MessageButtons::YesNo ? tandrel::MessageResult::Yes : tandrel::MessageResult::Ok;
  }
  std::vector<RecordedMessage> shown;
};

struct Started {
  QString program;
  QStringList arguments;
  QProcessEnvironment environment;
};

class RecordingDesktop : public desktop::DesktopServices {
 public:
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }
  bool StartDetached(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment) override {
    started.push_back({program, arguments, environment});
    return true;
  }
  std::vector<QUrl> opened;
  std::vector<Started> started;
};

// One test's world: its own registry folder, home folder and a folder "install" that is
// someone else's (a help page and a "morvik" of its own), the process settings back at
// their defaults, recorders installed.
class Scratch {
 public:
  Scratch() {
    m_oldRegistry = qgetenv("TANDREL_REGISTRY_DIR");
    m_oldHome = qgetenv("HOME");
    QDir(m_root.path()).mkpath(QStringLiteral("registry"));
    QDir(m_root.path()).mkpath(QStringLiteral("home/Pictures"));
    QDir(m_root.path()).mkpath(QStringLiteral("install/help"));
    qputenv("TANDREL_REGISTRY_DIR", Path("registry").toUtf8());
    qputenv("HOME", Path("home").toUtf8());
    settings::Settings() = settings::ProgramSettings::Defaults();
    QFile help(Path("install/help/help.htm"));
    help.open(QIODevice::WriteOnly);
    help.write("<html><body><h1>Tandrel Help</h1><p>scratch help page</p></body></html>");
    help.close();
    QFile editor(HostileEditor());
    editor.open(QIODevice::WriteOnly);
    editor.write("#!/bin/sh\nexit 0\n");
    editor.close();
    editor.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
    m_previousMessages = tandrel::SetMessageService(&messages);
    m_previousDesktop = desktop::SetDesktopServices(&desktop);
    browser::CMainFrame::SetSplashWaitMs(0);
  }
  ~Scratch() {
    tandrel::SetMessageService(m_previousMessages);
    desktop::SetDesktopServices(m_previousDesktop);
    qputenv("TANDREL_REGISTRY_DIR", m_oldRegistry);
    qputenv("HOME", m_oldHome);
  }
  QString Path(const char* rel) const { return QDir(m_root.path()).filePath(QString::fromLatin1(rel)); }

  // Makes the registry unusable: its folder is a path below a plain file.
  void BreakRegistry() {
    QFile blocker(Path("blocker"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    qputenv("TANDREL_REGISTRY_DIR", Path("blocker/registry").toUtf8());
  }

  // Stores the folder "install" as the setting "Install", as a program that once ran
  // from there would have: the programs must neither start nor load anything from it.
  void StoreInstallFolder() { WriteSetting("Install", Path("install").toStdString()); }
  // The editor planted in the stored install folder.
  QString HostileEditor() const { return Path("install/morvik"); }
  // A path beside the test's own executable, where the programs look for their companions.
  static QString BesideTest(const char* rel) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(rel));
  }

  static void WriteSetting(const char* name, const std::string& value) {
    settings::CRegistry reg;
    reg.Connect(settings::HKEY_LOCAL_MACHINE);
    reg.Create("Software\\Tandrel");
    reg.SetStringValue(name, value);
  }
  static std::optional<std::string> ReadSetting(const char* name) {
    settings::CRegistry reg;
    std::string text;
    if (!reg.Connect(settings::HKEY_LOCAL_MACHINE) || !reg.Open("Software\\Tandrel") ||
        !reg.GetStringValue(name, text)) {
      return std::nullopt;
    }
    return text;
  }

  RecordingMessages messages;
  RecordingDesktop desktop;

 private:
  QTemporaryDir m_root;
  QByteArray m_oldRegistry, m_oldHome;
  tandrel::MessageService* m_previousMessages = nullptr;
  desktop::DesktopServices* m_previousDesktop = nullptr;
};

}  // namespace frame_test
