/*
 * Checks that run_blocking gives back a job's value, and that an exception thrown by the job
 * becomes AppError::Io "background task failed".
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <stdexcept>

#include "runtime/blocking.hpp"

namespace bv {
namespace {

Task<Result<int>> run_on(asio::thread_pool& jobs, int (*job)()) {
  // The function pointer is captured by value, so the job stays callable on the jobs pool after
  // this frame suspends.
  co_return co_await run_blocking([job]() -> Result<int> { return job(); }, jobs);
}

Result<int> blocking_result(asio::thread_pool& jobs, int (*job)()) {
  // The coroutine runs on its own one-thread pool while the job runs on jobs. get() blocks the
  // test thread until the result arrives, and workers is joined on return.
  asio::thread_pool workers(1);
  return asio::co_spawn(workers, run_on(jobs, job), asio::use_future).get();
}

TEST(RunBlocking, DeliversTheJobsResult) {
  asio::thread_pool jobs(1);
  EXPECT_EQ(blocking_result(jobs, [] { return 42; }), 42);
}

TEST(RunBlocking, ThrowingJobIsAnIoError) {
  asio::thread_pool jobs(1);
  auto result = blocking_result(jobs, []() -> int { throw std::runtime_error("boom"); });
  ASSERT_FALSE(result.has_value());
  ASSERT_TRUE(result.error().is<AppError::Io>());
  EXPECT_EQ(result.error().as<AppError::Io>()->text, "background task failed");
}

}  // namespace
}  // namespace bv
