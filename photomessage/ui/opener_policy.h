// Which files from an attachment the desktop's opener may get, and after which question.
// The opener starts whatever handler the desktop has for a file's type: a web browser for
// a page, but an emulator for "setup.exe", Java for "tool.jar", a launcher for
// "start.kdelnk". So the type is judged here from the file's content and its name, as the
// desktop would, and only types that show rather than run are opened without a question.
#pragma once

#include <QString>
#include <string>

class QMimeType;

namespace photomessage::ui {

enum class OpenerVerdict {
  Refuse,  // not a plain file, executable, or a ".desktop" launcher: never opened
  Ask,     // may run a program: opened only when the user says Yes to HarmQuestion
  Open,    // web pages, images, plain text, PDF: opened without a question
};

// Reads the file itself (no link followed, a pipe never waited on) and judges it.
OpenerVerdict JudgeForOpener(const std::string& path);

// Whether the opener shows this type rather than runs it: text/html,
// application/xhtml+xml, image/* (SVG included: a browser shows it as it shows a page),
// text/plain itself (not its subtypes, which include shell scripts), application/pdf.
bool IsShownType(const QMimeType& type);

// The question for a file that may run a program: the ".exe" question as it always was,
// for other files a sentence that names the file.
QString HarmQuestion(const std::string& fileName);

}  // namespace photomessage::ui
