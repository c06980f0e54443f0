#pragma once

#include <chrono>
#include <vector>

namespace bv {

// Readiness of many sockets at once, costing only for the ones that are ready, plus a wake-up
// that another thread can trigger. Used by the network thread alone (wake() from anywhere).
class SocketPoller {
 public:
  struct Ready {
    int fd;
    bool readable;
    bool writable;
  };

  SocketPoller();
  ~SocketPoller();
  SocketPoller(const SocketPoller&) = delete;
  SocketPoller& operator=(const SocketPoller&) = delete;

  [[nodiscard]] bool usable() const { return poll_fd_ >= 0 && wake_fd_ >= 0; }

  // Starts, changes or stops watching one socket.
  void watch(int fd, bool read, bool write);
  void forget(int fd);

  // Waits until a socket is ready, wake() is called or the timeout passes (negative: no limit).
  [[nodiscard]] std::vector<Ready> wait(std::chrono::milliseconds timeout);
  void wake();

 private:
  int poll_fd_ = -1;
  int wake_fd_ = -1;
};

}  // namespace bv
