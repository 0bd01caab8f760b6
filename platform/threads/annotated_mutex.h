// A mutex and scoped lock that clang's thread-safety analysis can follow: members say
// which mutex guards them (GUARDED_BY), functions say which they need (REQUIRES), and a
// build with -Wthread-safety rejects an access without it. Other compilers see plain
// std::mutex and std::lock_guard.
#pragma once

#include <mutex>

#if defined(__clang__)
#define TANDREL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TANDREL_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) TANDREL_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY TANDREL_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) TANDREL_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) TANDREL_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) TANDREL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) TANDREL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) TANDREL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TANDREL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) TANDREL_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define RETURN_CAPABILITY(x) TANDREL_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS TANDREL_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace threads {

class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { m_mutex.lock(); }
  void unlock() RELEASE() { m_mutex.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return m_mutex.try_lock(); }

 private:
  std::mutex m_mutex;
};

// Holds a Mutex for its scope (std::lock_guard with the analysis's attributes).
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~MutexLock() RELEASE() { m_mutex.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_mutex;
};

}  // namespace threads
