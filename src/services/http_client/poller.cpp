#include "services/http_client/poller.hpp"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace bv {

SocketPoller::SocketPoller()
    : poll_fd_(epoll_create1(EPOLL_CLOEXEC)), wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (!usable()) return;
  epoll_event event{.events = EPOLLIN, .data = {.fd = wake_fd_}};
  epoll_ctl(poll_fd_, EPOLL_CTL_ADD, wake_fd_, &event);
}

SocketPoller::~SocketPoller() {
  if (wake_fd_ >= 0) close(wake_fd_);
  if (poll_fd_ >= 0) close(poll_fd_);
}

void SocketPoller::watch(int fd, bool read, bool write) {
  epoll_event event{.events = (read ? EPOLLIN : 0U) | (write ? EPOLLOUT : 0U), .data = {.fd = fd}};
  if (epoll_ctl(poll_fd_, EPOLL_CTL_MOD, fd, &event) != 0 && errno == ENOENT) {
    epoll_ctl(poll_fd_, EPOLL_CTL_ADD, fd, &event);
  }
}

void SocketPoller::forget(int fd) {
  epoll_ctl(poll_fd_, EPOLL_CTL_DEL, fd, nullptr);
}

std::vector<SocketPoller::Ready> SocketPoller::wait(std::chrono::milliseconds timeout) {
  std::array<epoll_event, 256> events{};
  const int count = epoll_wait(poll_fd_, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(timeout.count()));
  std::vector<Ready> ready;
  for (int i = 0; i < count; ++i) {
    const epoll_event& event = events[static_cast<std::size_t>(i)];
    if (event.data.fd == wake_fd_) {
      // Nothing to do when a racing wake already drained it.
      eventfd_t drained = 0;
      (void)eventfd_read(wake_fd_, &drained);
      continue;
    }
    // Errors and hang-ups are handed on as readiness; libcurl finds out what happened.
    const bool broken = (event.events & (EPOLLERR | EPOLLHUP)) != 0;
    ready.push_back({event.data.fd, broken || (event.events & EPOLLIN) != 0,
                     broken || (event.events & EPOLLOUT) != 0});
  }
  return ready;
}

void SocketPoller::wake() {
  // Fails only when the counter is full, and then a wake is pending anyway.
  (void)eventfd_write(wake_fd_, 1);
}

}  // namespace bv
