// Writing the attachment under the path the user chose. Whatever is at that path (a file,
// a link, a pipe) is never written through nor replaced unless the user said so.
#pragma once

#include <string>

namespace photomessage {

enum class CopyResult { Written, Exists, Failed };

// Copies the regular file `from` to a new file `to` (O_CREAT|O_EXCL|O_NOFOLLOW): Exists
// when anything is already at `to`, which is then left alone. A half-written copy is
// removed.
CopyResult CopyToNewFile(const std::string& from, const std::string& to);

// Replaces `to` by a copy of `from`: written to a new file beside it, then renamed over
// it, so a link at `to` is replaced itself, never followed. False when that fails (for
// instance when `to` is a folder); `to` is then unchanged.
bool ReplaceWithCopy(const std::string& from, const std::string& to);

}  // namespace photomessage
