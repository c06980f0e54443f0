/*
 * Owns the two process-wide thread pools and starts detached tasks on the worker pool. Each pool
 * is a function-local static, so it is created on the first call, and the language makes that
 * creation thread-safe.
 */
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <algorithm>
#include <thread>

#include "runtime/blocking.hpp"
#include "runtime/task.hpp"

namespace bv {

asio::thread_pool& worker_pool() {
  // hardware_concurrency may report 0; the max keeps at least one thread.
  static asio::thread_pool pool(std::max(1U, std::thread::hardware_concurrency()));
  return pool;
}

asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(4);
  return pool;
}

void spawn_detached(Task<void> task) { asio::co_spawn(worker_pool(), std::move(task), asio::detached); }

}  // namespace bv
