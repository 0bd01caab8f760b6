// Holds every open of one file or folder until a callback has run, so a test can act at
// the exact moment code under test opens it (swap the folder for a link, try a lock),
// without any timing. Built on fanotify permission events, which need CAP_SYS_ADMIN
// (the tests run as root); Available() is false where the kernel refuses, and such a
// test skips itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace browser::testing {

class OpenGate {
 public:
  // onOpen runs on the gate's own thread while the opener waits; it must not open the
  // gated entry itself.
  OpenGate(const std::string& path, std::function<void()> onOpen) : onOpen_(std::move(onOpen)) {
    fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fd_ < 0) return;
    if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, path.c_str()) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~OpenGate() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);  // closing the group lets any open still held through
  }
  OpenGate(const OpenGate&) = delete;
  OpenGate& operator=(const OpenGate&) = delete;

  bool Available() const { return fd_ >= 0; }
  // Opens held so far (each ran onOpen once).
  int Opens() const { return opens_.load(); }

 private:
  void Serve() {
    while (!stop_.load()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      alignas(fanotify_event_metadata) char buffer[4096];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) continue;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->mask & FAN_OPEN_PERM) {
          if (onOpen_) onOpen_();
          opens_.fetch_add(1);
          fanotify_response answer{event->fd, FAN_ALLOW};
          if (::write(fd_, &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) { /* closing allows */ }
        }
        if (event->fd >= 0) ::close(event->fd);
      }
    }
  }

  int fd_ = -1;
  std::function<void()> onOpen_;
  std::atomic<bool> stop_{false};
  std::atomic<int> opens_{0};
  std::thread thread_;
};

}  // namespace browser::testing
