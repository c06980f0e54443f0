#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <future>
#include <optional>
#include <vector>

#include "runtime/async_rw_lock.hpp"

namespace bv {
namespace {

// Coroutine parameters live in the frame; lambda captures would dangle once the lambda dies.
using Lock = AsyncRwLock<int>;
using Read = Lock::ReadGuard;
using Write = Lock::WriteGuard;

Task<void> hold_read(Lock& lock, std::optional<Read>& slot) { slot.emplace(co_await lock.read()); }
Task<void> hold_write(Lock& lock, std::optional<Write>& slot) { slot.emplace(co_await lock.write()); }
Task<void> mark(bool& ran) {
  ran = true;
  co_return;
}

// One thread stepped by hand, so every interleaving below is exact.
class AsyncRwLockOrder : public ::testing::Test {
 protected:
  void start(Task<void> task) { asio::co_spawn(context_, std::move(task), asio::detached); }
  void settle() {
    context_.restart();
    context_.poll();
  }

  Lock lock_{0};
  asio::io_context context_;
};

TEST_F(AsyncRwLockOrder, ReadersShare) {
  std::optional<Read> first;
  std::optional<Read> second;
  start(hold_read(lock_, first));
  start(hold_read(lock_, second));
  settle();
  EXPECT_TRUE(first && second);
}

TEST_F(AsyncRwLockOrder, WriterExcludesReadersAndWritersWithoutParkingTheThread) {
  std::optional<Write> writer;
  std::optional<Read> reader;
  std::optional<Write> second_writer;
  bool other_task_ran = false;
  start(hold_write(lock_, writer));
  start(hold_read(lock_, reader));
  start(hold_write(lock_, second_writer));
  start(mark(other_task_ran));
  settle();
  ASSERT_TRUE(writer);
  EXPECT_FALSE(reader);
  EXPECT_FALSE(second_writer);
  EXPECT_TRUE(other_task_ran);  // the one thread went on while two tasks wait

  writer.reset();
  settle();
  ASSERT_TRUE(reader);
  EXPECT_FALSE(second_writer);
  reader.reset();
  settle();
  EXPECT_TRUE(second_writer);
}

TEST_F(AsyncRwLockOrder, WaitingWriterHoldsBackLaterReaders) {
  std::optional<Read> early_reader;
  std::optional<Write> writer;
  std::optional<Read> late_reader;
  start(hold_read(lock_, early_reader));
  settle();
  start(hold_write(lock_, writer));
  settle();
  start(hold_read(lock_, late_reader));
  settle();
  EXPECT_FALSE(writer);
  EXPECT_FALSE(late_reader);  // readers still hold the lock, but a writer queues first

  early_reader.reset();
  settle();
  ASSERT_TRUE(writer);
  EXPECT_FALSE(late_reader);
  writer.reset();
  settle();
  EXPECT_TRUE(late_reader);
}

struct Counter {
  long value = 0;
  bool mid_update = false;
};

// A writer keeps its guard across a suspension; a reader that ever saw the update half
// done, or a lost increment, means the lock let two in.
Task<void> touch(AsyncRwLock<Counter>& lock, bool write, std::atomic<int>& torn_reads) {
  if (write) {
    auto guard = co_await lock.write();
    guard->mid_update = true;
    const long before = guard->value;
    co_await asio::post(asio::use_awaitable);
    guard->value = before + 1;
    guard->mid_update = false;
  } else {
    auto guard = co_await lock.read();
    if (guard->mid_update) ++torn_reads;
    co_await asio::post(asio::use_awaitable);
    if (guard->mid_update) ++torn_reads;
  }
}

Task<long> value_of(AsyncRwLock<Counter>& lock) { co_return (co_await lock.read())->value; }

TEST(AsyncRwLock, TenThousandContendingTasksOnTwoThreadsLoseNoUpdate) {
  asio::thread_pool pool(2);
  AsyncRwLock<Counter> lock;
  std::atomic<int> torn_reads{0};
  constexpr int tasks = 10'000;
  std::vector<std::future<void>> done;
  done.reserve(tasks);
  for (int i = 0; i < tasks; ++i) {
    done.push_back(asio::co_spawn(pool, touch(lock, i % 3 != 0, torn_reads), asio::use_future));
  }
  for (auto& f : done) f.get();
  EXPECT_EQ(torn_reads.load(), 0);
  EXPECT_EQ(asio::co_spawn(pool, value_of(lock), asio::use_future).get(), tasks - (tasks + 2) / 3);
}

}  // namespace
}  // namespace bv
