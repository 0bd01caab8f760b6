// Runs tandrel-cli as a child process for contract tests.
#pragma once

#include <string>
#include <vector>

namespace clitest {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs build/bin/tandrel-cli with the arguments (no shell), with stdin from the given text,
// and the extra environment entries ("NAME=value") added.
Result RunCli(const std::vector<std::string>& args, const std::string& input = {},
              const std::vector<std::string>& env = {});

// A fresh temporary folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace clitest
