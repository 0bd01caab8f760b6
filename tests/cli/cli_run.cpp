/*
 * Runs tandrel-cli in a forked child, with stdin, stdout and stderr bound to files in a private
 * temporary folder. It waits for the child, then reads the two output files back into a Result.
 * The folder, with its files, is removed when RunCli returns.
 */
#include "cli_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace clitest {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the Xs in place to give a unique new folder.
  char pattern[] = "/tmp/tandrel-cli-test-XXXXXX";
  path_ = mkdtemp(pattern);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Result RunCli(const std::vector<std::string>& args, const std::string& input,
              const std::vector<std::string>& env) {
  TempDir io;
  const std::string in = io / "in", out = io / "out", err = io / "err";
  { std::ofstream(in, std::ios::binary) << input; }
  const pid_t pid = fork();
  if (pid == 0) {
    const int fi = open(in.c_str(), O_RDONLY);
    const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    // putenv keeps the pointer itself; the strings in env outlive execv in the child.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    const std::string exe = std::string(TANDREL_BIN_DIR) + "/tandrel-cli";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only if execv fails; the parent then sees exit code 127.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Result r;
  // A child ended by a signal reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

}  // namespace clitest
