// A fresh registry folder for one test: TANDREL_REGISTRY_DIR points into a new
// temporary folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_registry {

class TempRegistryDir {
 public:
  // `base`: the folder to make the temporary folder in (default: the system's).
  explicit TempRegistryDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / "tandrel-reg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_root = pattern;
    m_dir = m_root + "/registry";
    ::setenv("TANDREL_REGISTRY_DIR", m_dir.c_str(), 1);
  }
  ~TempRegistryDir() {
    ::unsetenv("TANDREL_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  const std::string& root() const { return m_root; }  // the temporary folder itself
  const std::string& dir() const { return m_dir; }    // the registry folder inside it
  std::string dbPath() const { return m_dir + "/registry.db"; }

  // Points the registry below a regular file, so it can be neither made nor written,
  // even by root.
  std::string MakeUnwritable() {
    const std::string blocker = m_root + "/not-a-folder";
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    if (f) std::fclose(f);
    m_dir = blocker + "/registry";
    ::setenv("TANDREL_REGISTRY_DIR", m_dir.c_str(), 1);
    return m_dir;
  }

 private:
  std::string m_root;
  std::string m_dir;
};

// Runs `body` in a child process; its result is the child's exit code.
inline pid_t StartChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

inline int WaitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// CPU-bound processes that keep every processor busy while they live, so that the
// processes under test are preempted at arbitrary points, as on a loaded machine.
class CpuLoad {
 public:
  explicit CpuLoad(int processes) {
    for (int i = 0; i < processes; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        // Never outlives the test: ends with it, or after two minutes at the latest.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::alarm(120);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      if (pid > 0) m_pids.push_back(pid);
    }
  }
  ~CpuLoad() {
    for (const pid_t pid : m_pids) ::kill(pid, SIGKILL);
    for (const pid_t pid : m_pids) ::waitpid(pid, nullptr, 0);
  }
  CpuLoad(const CpuLoad&) = delete;
  CpuLoad& operator=(const CpuLoad&) = delete;

 private:
  std::vector<pid_t> m_pids;
};

}  // namespace testing_registry
