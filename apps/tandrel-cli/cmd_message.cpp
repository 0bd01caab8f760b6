// tandrel-cli message: shows the photo message hidden in an image file and, on request,
// extracts its attachment.
#include <fcntl.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "apps/tandrel-cli/command.h"
#include "photomessage/dlg_message.h"
#include "protectedstore/protected_store.h"

namespace {

const char kUsage[] =
    "Usage: tandrel-cli message [--extract DIR] [--password-stdin] FILE\n"
    "\n"
    "Shows the photo message hidden in FILE:\n"
    "  Type: <content type>\n"
    "  Sender: <32 hex digits>      (when the message asks for a sender check)\n"
    "  Attachment: <name>           (with --extract, when an attachment was extracted)\n"
    "  Start file: <name>           (with --extract, when the message names one)\n"
    "  Message:\n"
    "  <the message text, to the end of the output>\n"
    "or \"No message\". A locked message asks for its password on the terminal.\n"
    "\n"
    "  --extract DIR      also write the attachment into DIR under its own file name\n"
    "                     (never replacing a file there)\n"
    "  --password-stdin   read the password as one line from standard input\n"
    "\n"
    "Unknown senders are registered when the message asks for it, as in the programs.\n"
    "Exit code 0 when a message was shown, 1 otherwise (also when the attachment could not\n"
    "be written), 2 for a usage error.\n";

void StripLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::optional<std::string> PasswordFromStdin() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  StripLineEnd(line);
  return line;
}

// Asks on the controlling terminal with echo off; nothing when there is no terminal.
std::optional<std::string> PasswordFromTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  termios saved{};
  const bool haveTermios = tcgetattr(fd, &saved) == 0;
  if (haveTermios) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  static const char kPrompt[] = "Password: ";
  (void)!write(fd, kPrompt, sizeof kPrompt - 1);
  // A line, or what was typed before end of input; nothing at all counts as "Cancel".
  std::string line;
  bool answered = false;
  char c = 0;
  while (read(fd, &c, 1) == 1) {
    answered = true;
    if (c == '\n') break;
    line += c;
  }
  if (haveTermios) tcsetattr(fd, TCSAFLUSH, &saved);
  close(fd);
  if (!answered) return std::nullopt;
  StripLineEnd(line);
  return line;
}

// Copies the file at from to a new file to (never replacing one, never through a link).
int CopyToNewFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return errno;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 15];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) error = put < 0 ? errno : EIO;
      else done += put;
    }
    if (error != 0) break;
  }
  if (close(out) != 0 && error == 0) error = errno;
  close(in);
  if (error != 0) unlink(to.c_str());
  return error;
}

// Moves the extracted file to its place in DIR without ever replacing what is there (the
// attachment's name is chosen by whoever wrote the message: ".bashrc" in the home
// folder). 0, or the error number (EEXIST when the name is taken).
int MoveToNewName(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // File systems without the no-replace rename: a hard link refuses a taken name too.
  if (link(from.c_str(), to.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  return CopyToNewFile(from, to);
}

void PrintLine(const std::string& label, const std::string& value) {
  std::fwrite(label.data(), 1, label.size(), stdout);
  std::fwrite(value.data(), 1, value.size(), stdout);
  std::fputc('\n', stdout);
}

int RunMessage(const std::vector<std::string>& args) {
  std::optional<std::string> extractDir;
  bool passwordStdin = false;
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--extract" && i + 1 < args.size()) {
      extractDir = args[++i];
    } else if (a == "--password-stdin") {
      passwordStdin = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::fprintf(stderr, "tandrel-cli message: unknown option '%s'\n\n%s", a.c_str(), kUsage);
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      std::fprintf(stderr, "tandrel-cli message: one FILE only\n\n%s", kUsage);
      return 2;
    }
  }
  if (file.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  if (extractDir && !fs::is_directory(*extractDir, ec)) {
    std::fprintf(stderr, "tandrel-cli message: not a folder: %s\n", extractDir->c_str());
    return 2;
  }

  photomessage::MessageUi ui;
  ui.askPassword = passwordStdin ? PasswordFromStdin : PasswordFromTerminal;
  photomessage::DlgMessage reader(ui);
  reader.m_bPaneButton = false;
  protectedstore::EnsureKeyContainer();
  reader.LoadRegisteredSenders();

  std::string text;
  std::string attachName;
  fs::path tempFolder;
  if (extractDir) {
    // A private folder in DIR receives the attachment first, so no link planted under a
    // guessable name can redirect the write, and the final move stays on one file system.
    std::string templ = (fs::path(*extractDir) / ".tandrel-extract-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
      std::fprintf(stderr, "tandrel-cli message: cannot write in %s: %s\n", extractDir->c_str(),
                   std::strerror(errno));
      return 1;
    }
    tempFolder = templ;
    text = reader.ExtractAttachment(file, photomessage::kExtractionGuard,
                                    (tempFolder / "attachment").string(), attachName);
  } else {
    text = reader.ReadPhotoMessage(file, false, "");
  }

  bool extracted = false;
  bool extractFailed = false;
  if (extractDir) {
    const fs::path tempFile = tempFolder / "attachment";
    // attachName is a plain file name (no folder parts), so the file stays in the folder.
    if (reader.m_bMessageFound && !attachName.empty() && fs::exists(fs::symlink_status(tempFile, ec))) {
      const fs::path target = fs::path(*extractDir) / attachName;
      const int error = MoveToNewName(tempFile.string(), target.string());
      extracted = error == 0;
      extractFailed = !extracted;
      if (error == EEXIST) {
        std::fprintf(stderr, "tandrel-cli message: %s already exists; not replaced\n", target.c_str());
      } else if (error != 0) {
        std::fprintf(stderr, "tandrel-cli message: cannot write %s: %s\n", target.c_str(),
                     std::strerror(error));
      }
    }
    fs::remove_all(tempFolder, ec);
  }

  if (!reader.m_bMessageFound) {
    std::puts("No message");
    return 1;
  }
  PrintLine("Type: ", reader.m_strType);
  if (reader.m_bSenderCheck) PrintLine("Sender: ", reader.m_strSenderId);
  if (extracted) PrintLine("Attachment: ", attachName);
  if (extractDir && !reader.m_strStartFile.empty())
    PrintLine("Start file: ", reader.m_strStartFile);
  std::puts("Message:");
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
  return extractFailed ? 1 : 0;
}

const cli::CommandRegistration kRegistration{
    {"message", "show the photo message of an image, extract its attachment", RunMessage}};

}  // namespace
