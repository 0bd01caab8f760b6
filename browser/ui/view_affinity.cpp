#include "browser/ui/view_affinity.h"

#include <dirent.h>
#include <sched.h>

#include <cstdlib>

namespace browser {

bool PinProcessToFirstProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  int first = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      first = cpu;
      break;
    }
  }
  if (first < 0) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  // Linux keeps an affinity per thread: set it on each thread already running; later
  // threads inherit it from their creator.
  bool ok = ::sched_setaffinity(0, sizeof one, &one) == 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(tasks)) {
      if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
      const pid_t tid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
      if (::sched_setaffinity(tid, sizeof one, &one) != 0) ok = false;
    }
    ::closedir(tasks);
  }
  return ok;
}

}  // namespace browser
