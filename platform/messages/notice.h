// A message box as a value: what Qt-free code hands back for a window to show (through
// ShowNotice, message_service.h), or for the command line to print.
#pragma once

#include <string>

namespace tandrel {

enum class MessageIcon { None, Information, Warning, Stop, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };  // YesNo: No is the default button
enum class MessageResult { Ok, Cancel, Yes, No };

// A box with an OK button: its text, its caption (empty: the program's name) and icon.
struct Notice {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;
  bool operator==(const Notice&) const = default;
};

}  // namespace tandrel
