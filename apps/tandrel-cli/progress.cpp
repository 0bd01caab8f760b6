#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "apps/tandrel-cli/command.h"

namespace cli {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void DrawProgress(long done, long total, const std::string& label) {
  if (!StderrIsTerminal() || total <= 0) return;
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(done * kWidth / total);
  std::fprintf(stderr, "\r[");
  for (int i = 0; i < kWidth; ++i) std::fputc(i < filled ? '#' : '.', stderr);
  std::fprintf(stderr, "] %ld/%ld %.40s\033[K", done, total, label.c_str());
  std::fflush(stderr);
}

void EndProgress() {
  if (StderrIsTerminal()) std::fprintf(stderr, "\r\033[K");
}

}  // namespace cli

namespace cli {

void KeepCodecMemoryBetweenPhotos() {
  // 32 MB is the largest threshold glibc takes; above it a request is still mapped.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // The decode and save workers would each get an arena of their own, where the codecs'
  // blocks are mapped afresh for every photo; in the one heap every thread reuses them.
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace cli
