// tandrel-cli: the suite's command-line program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/tandrel-cli/command.h"
#include "protectedstore/protected_store.h"

namespace {

// Sorts a copy of the registry, since auto drops the reference, so the order of cli::Commands() is
// left as it is.
void PrintUsage(FILE* out) {
  std::fprintf(out, "Usage: tandrel-cli COMMAND [OPTIONS] [ARGS...]\n\nCommands:\n");
  auto commands = cli::Commands();
  std::sort(commands.begin(), commands.end(),
            [](const cli::Command& a, const cli::Command& b) { return a.name < b.name; });
  for (const auto& c : commands) std::fprintf(out, "  %-12s %s\n", c.name.c_str(), c.synopsis.c_str());
  std::fprintf(out, "\n'tandrel-cli COMMAND --help' explains one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    // The exit status is 2 for a usage error, 1 for a failed registry self-test, otherwise
    // whatever the command returns.
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  // The first command whose name matches argv[1] exactly runs; none matching falls through to the
  // unknown-command message.
  for (const auto& command : cli::Commands()) {
    if (command.name != name) continue;
    const std::vector<std::string> args(argv + 2, argv + argc);
    // A leading --help or -h skips the self-test, so a command's help still prints when the
    // registry fails.
    const bool helpOnly = !args.empty() && (args[0] == "--help" || args[0] == "-h");
    // Every program of the suite checks at start that the registry works.
    if (!helpOnly && !protectedstore::SelfTestProtectedStore()) {
      std::fprintf(stderr, "%s\n", protectedstore::kSelfTestFailedText);
      return 1;
    }
    return command.run(args);
  }
  std::fprintf(stderr, "tandrel-cli: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}
