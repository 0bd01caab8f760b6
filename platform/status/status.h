// What went wrong, as a value. Qt-free code returns a Status (or a list of them) instead
// of showing a message; the window that called it turns the value into the box the user
// sees. A Status names the kind of failure, the file it concerns and the reason text
// (the system's own text for a system error, else a short fixed text of the routine).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tandrel {

enum class StatusCode {
  Ok,
  OutOfMemory,   // reason: which buffer could not be had ("Malloc img Fail")
  NotFound,      // the file is missing or does not decode
  Refused,       // declined without a message (no extension, unknown type, ...)
  CannotWrite,   // the file could not be written
  OnlyFolders,   // a file routine was handed a source that matches only folders
  System,        // a system call failed: systemError() holds its errno
  Unsupported,   // a content the program does not handle; reason names it
  Stopped,       // the work stopped at a limit; reason says which
  Unavailable,   // a store or service could not be reached
  Failed,        // any other failure; reason says what
};

class Status {
 public:
  Status() = default;
  Status(StatusCode code, std::string file, std::string reason, int systemError = 0)
      : code_(code), systemError_(systemError), file_(std::move(file)), reason_(std::move(reason)) {}

  // A failed system call on file: the errno and its text.
  static Status FromErrno(int error, std::string file = {});

  bool ok() const { return code_ == StatusCode::Ok; }
  explicit operator bool() const { return ok(); }

  StatusCode code() const { return code_; }
  // The errno of a System failure (and of other failures that came from one); else 0.
  int systemError() const { return systemError_; }
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  StatusCode code_ = StatusCode::Ok;
  int systemError_ = 0;
  std::string file_;
  std::string reason_;
};

// The failures of an operation that goes on past a failed step, in the order they came.
using StatusList = std::vector<Status>;

}  // namespace tandrel
