#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "runtime/async_rw_lock.hpp"

namespace bv {
namespace {

// Coroutine parameters live in the frame; lambda captures would dangle once the lambda dies.
Task<void> touch(AsyncRwLock<long>& lock, bool write) {
  if (write) {
    auto guard = co_await lock.write();
    *guard += 1;
  } else {
    auto guard = co_await lock.read();
    (void)*guard;
  }
}

Task<long> value_of(AsyncRwLock<long>& lock) { co_return *co_await lock.read(); }

TEST(AsyncRwLock, ContendingTasksLoseNoUpdate) {
  asio::thread_pool pool(2);
  AsyncRwLock<long> lock(0);
  constexpr int tasks = 10'000;
  std::vector<std::future<void>> done;
  done.reserve(tasks);
  for (int i = 0; i < tasks; ++i) {
    done.push_back(asio::co_spawn(pool, touch(lock, i % 3 != 0), asio::use_future));
  }
  for (auto& f : done) f.get();
  EXPECT_EQ(asio::co_spawn(pool, value_of(lock), asio::use_future).get(), tasks - (tasks + 2) / 3);
}

}  // namespace
}  // namespace bv
