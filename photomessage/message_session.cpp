/*
 * Function-local statics hold one program-wide instance of each value, created on first use.
 */
#include "photomessage/message_session.h"

namespace photomessage {

std::string& SessionMessagePassword() {
  static std::string password;
  return password;
}

int64_t& MessageBlockCursor() {
  static int64_t cursor = 0;
  return cursor;
}

}  // namespace photomessage
