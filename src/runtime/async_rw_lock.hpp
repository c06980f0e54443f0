#pragma once

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/task.hpp"

namespace bv {

// Guards one value: any number of readers or one writer. FIFO-fair: once a task waits, every
// later arrival queues behind it, so a waiting writer holds back later readers. A waiter is a
// suspended coroutine resumed on its own executor; no thread is parked.
//
//   auto guard = co_await lock.read();   // const T&
//   auto guard = co_await lock.write();  // T&
template <class T>
class AsyncRwLock {
 public:
  class ReadGuard;
  class WriteGuard;

  AsyncRwLock() = default;
  explicit AsyncRwLock(T value) : value_(std::move(value)) {}
  AsyncRwLock(const AsyncRwLock&) = delete;
  AsyncRwLock& operator=(const AsyncRwLock&) = delete;

  [[nodiscard]] Task<ReadGuard> read() {
    co_await acquire(Mode::read);
    co_return ReadGuard(this);
  }
  [[nodiscard]] Task<WriteGuard> write() {
    co_await acquire(Mode::write);
    co_return WriteGuard(this);
  }

 private:
  enum class Mode { read, write };
  struct Waiter {
    Mode mode;
    std::move_only_function<void()> resume;
  };

  // Caller holds mutex_. Grants only when nobody queues ahead.
  bool try_enter(Mode mode) {
    if (!queue_.empty() || writer_) return false;
    if (mode == Mode::read) {
      ++readers_;
      return true;
    }
    if (readers_ != 0) return false;
    writer_ = true;
    return true;
  }

  Task<void> acquire(Mode mode) {
    {
      std::lock_guard lock(mutex_);
      if (try_enter(mode)) co_return;
    }
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
        [this, mode](auto handler) {
          auto resume = [h = std::move(handler)]() mutable {
            auto executor = asio::get_associated_executor(h);
            asio::post(executor, std::move(h));
          };
          std::unique_lock lock(mutex_);
          if (try_enter(mode)) {
            lock.unlock();
            resume();
            return;
          }
          queue_.push_back(Waiter{mode, std::move(resume)});
        },
        asio::use_awaitable);
  }

  void release(Mode mode) {
    std::vector<std::move_only_function<void()>> woken;
    {
      std::lock_guard lock(mutex_);
      if (mode == Mode::read) {
        --readers_;
      } else {
        writer_ = false;
      }
      grant_waiters(woken);
    }
    for (auto& resume : woken) resume();
  }

  // Caller holds mutex_: hands the lock to the front of the queue, a run of readers at once.
  void grant_waiters(std::vector<std::move_only_function<void()>>& woken) {
    while (!queue_.empty() && !writer_) {
      Waiter& front = queue_.front();
      if (front.mode == Mode::write) {
        if (readers_ != 0) return;
        writer_ = true;
      } else {
        ++readers_;
      }
      woken.push_back(std::move(front.resume));
      queue_.pop_front();
    }
  }

  std::mutex mutex_;
  std::size_t readers_ = 0;
  bool writer_ = false;
  std::deque<Waiter> queue_;
  T value_{};

 public:
  class ReadGuard {
   public:
    ReadGuard(ReadGuard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
    ReadGuard& operator=(ReadGuard&&) = delete;
    ~ReadGuard() {
      if (lock_ != nullptr) lock_->release(Mode::read);
    }
    const T& operator*() const { return lock_->value_; }
    const T* operator->() const { return &lock_->value_; }

   private:
    friend class AsyncRwLock;
    explicit ReadGuard(AsyncRwLock* lock) : lock_(lock) {}
    AsyncRwLock* lock_;
  };

  class WriteGuard {
   public:
    WriteGuard(WriteGuard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
    WriteGuard& operator=(WriteGuard&&) = delete;
    ~WriteGuard() {
      if (lock_ != nullptr) lock_->release(Mode::write);
    }
    T& operator*() const { return lock_->value_; }
    T* operator->() const { return &lock_->value_; }

   private:
    friend class AsyncRwLock;
    explicit WriteGuard(AsyncRwLock* lock) : lock_(lock) {}
    AsyncRwLock* lock_;
  };
};

}  // namespace bv
