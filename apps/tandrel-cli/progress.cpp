/*
 * Keeps the command registry, a function-local static that code elsewhere fills, and draws a
 * progress bar on stderr that redraws in place and that EndProgress erases.
 */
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
  // With done 15 of total 60, 15 * 30 / 60 fills 7 of the 30 cells.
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
