#include "platform/status/status.h"

#include <cstring>

namespace tandrel {

Status Status::FromErrno(int error, std::string file) {
  // strerror_r's GNU form returns the text (maybe not in buf).
  char buf[256] = {};
  const char* text = strerror_r(error, buf, sizeof buf);
  return Status(StatusCode::System, std::move(file), text != nullptr ? text : "", error);
}

}  // namespace tandrel
