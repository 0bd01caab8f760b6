// Sub-commands of tandrel-cli register themselves here: each cmd_*.cpp holds one
// command and a static CommandRegistration.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Command {
  std::string name;
  std::string synopsis;  // one line for the overall --help
  // Called with the arguments after the command name; returns the exit code.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
  explicit CommandRegistration(Command command) { Commands().push_back(std::move(command)); }
};

// True when stderr is a terminal (progress bars are drawn only then).
bool StderrIsTerminal();

// Draws "[#####.....] done/total label" on stderr when it is a terminal; finish ends the line.
void DrawProgress(long done, long total, const std::string& label);
void EndProgress();

}  // namespace cli
