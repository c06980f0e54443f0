#pragma once

#include <asio/awaitable.hpp>
#include <asio/thread_pool.hpp>

namespace bv {

// Every command runs as one of these coroutines; awaiting never parks a worker thread.
template <class T = void> using Task = asio::awaitable<T>;

// The shared worker pool: one thread per logical processor, created on first use.
[[nodiscard]] asio::thread_pool& worker_pool();

// Starts a task detached on the worker pool; nothing waits for it.
void spawn_detached(Task<void> task);

}  // namespace bv
