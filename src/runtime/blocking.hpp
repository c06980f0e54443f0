#pragma once

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/app_error.hpp"
#include "runtime/task.hpp"

namespace bv {

// The pool for the session file's reads, writes and removals, apart from the workers. The
// key file, the folders and the guide cache are small and handled on the worker itself.
[[nodiscard]] asio::thread_pool& blocking_pool();

inline constexpr const char* lost_job_message = "background task failed";

// Runs `job` (returning Result<T>) on the blocking pool and resumes the caller on its own
// executor with the job's result. A job that never runs or throws gives
// AppError::Io{"background task failed"}.
template <class Job, class R = std::invoke_result_t<Job&>>
[[nodiscard]] Task<R> run_blocking(Job job, asio::thread_pool& pool = blocking_pool()) {
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(R)>(
      [&pool](auto handler, Job job) {
        // Completes the handler exactly once; if the job is dropped unrun, on destruction.
        struct Completion {
          std::move_only_function<void(R)> deliver;
          Completion(Completion&&) = default;
          explicit Completion(decltype(handler) h)
              : deliver([h = std::move(h)](R result) mutable {
                  auto executor = asio::get_associated_executor(h);
                  asio::post(executor, [h = std::move(h), r = std::move(result)]() mutable {
                    std::move(h)(std::move(r));
                  });
                }) {}
          ~Completion() {
            if (deliver) finish(std::unexpected(AppError(AppError::Io{lost_job_message})));
          }
          void finish(R result) { std::exchange(deliver, nullptr)(std::move(result)); }
        };
        asio::post(pool, [done = Completion(std::move(handler)), job = std::move(job)]() mutable {
          try {
            done.finish(job());
          } catch (...) {
            done.finish(std::unexpected(AppError(AppError::Io{lost_job_message})));
          }
        });
      },
      asio::use_awaitable, std::move(job));
}

}  // namespace bv
