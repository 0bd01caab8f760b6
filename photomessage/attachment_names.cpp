/*
 * Cuts names taken from a message down to a plain last path component, proposes a save name that
 * is never hidden, and finds a lower-case extension.
 */
#include "photomessage/attachment_names.h"
#include "platform/text/ascii_case.h"

namespace photomessage {

std::string SafeAttachmentName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  // Either separator counts: "dir\sub/a.jpg" gives "a.jpg".
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return {};
  return last;
}

std::string VisibleSaveName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return "attachment";
  if (name.front() == '.') return "attachment" + name;
  return name;
}

std::string LowerExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  // A dot before the last separator belongs to a folder, so "a.d/file" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return textcase::LowerAscii(name.substr(dot + 1));
}

}  // namespace photomessage
