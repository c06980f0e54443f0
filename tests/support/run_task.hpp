#pragma once

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <future>
#include <utility>

#include "runtime/task.hpp"

namespace bv::test {

// Starts a task on the worker pool without waiting for it.
template <class T>
std::future<T> start_task(Task<T> task) {
  return asio::co_spawn(worker_pool(), std::move(task), asio::use_future);
}

// Runs a task on the worker pool and blocks the test's thread until it ends.
template <class T>
T run_task(Task<T> task) {
  return start_task(std::move(task)).get();
}

}  // namespace bv::test
