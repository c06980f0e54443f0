#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <algorithm>
#include <mutex>
#include <thread>

#include "runtime/blocking.hpp"
#include "runtime/main_thread.hpp"
#include "runtime/task.hpp"

namespace bv {

asio::thread_pool& worker_pool() {
  static asio::thread_pool pool(std::max(1U, std::thread::hardware_concurrency()));
  return pool;
}

asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(4);
  return pool;
}

void spawn_detached(Task<void> task) { spawn_detached(worker_pool(), std::move(task)); }

void spawn_detached(asio::thread_pool& pool, Task<void> task) {
  asio::co_spawn(pool, std::move(task), asio::detached);
}

namespace {
std::mutex poster_mutex;
MainThreadPoster& poster() {
  static MainThreadPoster installed;
  return installed;
}
}  // namespace

void install_main_thread_poster(MainThreadPoster new_poster) {
  std::lock_guard lock(poster_mutex);
  poster() = std::move(new_poster);
}

void post_to_main(std::move_only_function<void()> work) {
  MainThreadPoster current;
  {
    std::lock_guard lock(poster_mutex);
    current = poster();
  }
  if (current) {
    current(std::move(work));
  } else {
    work();
  }
}

}  // namespace bv
