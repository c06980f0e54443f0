/*
 * Runs HTTP transfers on one background thread that owns a libcurl multi handle, and hands each
 * result back to the awaiting coroutine. perform attaches the callbacks, wraps the caller's
 * completion as Transfer::done and submits the transfer. submit queues it under the mutex and
 * wakes the poller. The thread's loop then adds queued handles, drives libcurl on ready sockets
 * and on its timer, and completes finished transfers through outcome. libcurl reports what to
 * watch through on_socket and on_timer, which feed the poller and deadline_.
 */
#include "services/http_client/network.hpp"

#include "services/http_client/poller.hpp"

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace bv {

namespace {

size_t on_body(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->response_body.append(data, size * count);
  // Returning the full byte count tells libcurl the chunk was taken; any other value would abort
  // the transfer.
  return size * count;
}

// The blank line closing a final (non-1xx) head marks the point where sending is over.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(transfer->easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // 1xx heads such as 100 Continue also end in a blank line, so only a final status marks the
    // head as arrived.
    if (status >= 200) transfer->head_arrived = true;
  }
  return size * count;
}

// Every Content-Encoding line of the final head, as one list.
std::string content_encoding(CURL* easy) {
  std::string codings;
  curl_header* header = nullptr;
  for (std::size_t index = 0;
       curl_easy_header(easy, "Content-Encoding", index, CURLH_HEADER, -1, &header) == CURLHE_OK; ++index) {
    if (!codings.empty()) codings += ", ";
    codings += header->value;
  }
  return codings;
}

Result<HttpReply> outcome(Transfer& transfer, CURLcode code) {
  const std::string description =
      transfer.error_text[0] != '\0' ? transfer.error_text.data() : curl_easy_strerror(code);
  // Before a final head there is no status, so the whole request is a network error. After it, the
  // status is kept and only the body carries the error.
  if (code != CURLE_OK && !transfer.head_arrived) return fail(AppError::Network{description});
  HttpReply reply;
  curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  if (code == CURLE_OK) {
    reply.content_encoding = content_encoding(transfer.easy.get());
    reply.body = std::move(transfer.response_body);
  } else {
    reply.body = fail(AppError::Client{description});
  }
  return reply;
}

// One thread drives every transfer through a multi handle, acting only on the sockets that are
// ready, so a thousand waiting requests cost nothing while they wait. Name lookups run on
// libcurl's resolver threads and never hold this loop up.
class Network {
 public:
  using Clock = std::chrono::steady_clock;

  Network() {
    init_curl_once();
    multi_ = curl_multi_init();
    // Without a multi handle or a usable poller no thread starts, and submit then fails each
    // transfer at once.
    if (multi_ == nullptr || !poller_.usable()) return;
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, on_timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    thread_ = std::thread([this] {
      pthread_setname_np(pthread_self(), "bv-network");
      run();
    });
  }
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;
  ~Network() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        // Set under the mutex so take_incoming sees it together with the last queued transfers;
        // the wake makes the loop notice it even when no socket is active.
        stopping_ = true;
      }
      poller_.wake();
      thread_.join();
    }
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
  }

  void submit(std::unique_ptr<Transfer> transfer) {
    if (!thread_.joinable()) {
      transfer->done(fail(AppError::Client{"cannot start the network engine"}));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    poller_.wake();
  }

 private:
  static int on_socket(CURL* /*easy*/, curl_socket_t socket, int what, void* self, void* /*socketp*/) {
    auto& poller = static_cast<Network*>(self)->poller_;
    if (what == CURL_POLL_REMOVE) {
      poller.forget(socket);
    } else {
      poller.watch(socket, (what & CURL_POLL_IN) != 0, (what & CURL_POLL_OUT) != 0);
    }
    return 0;
  }

  static int on_timer(CURLM* /*multi*/, long timeout_ms, void* self) {
    auto& deadline = static_cast<Network*>(self)->deadline_;
    // A negative timeout means libcurl wants no timer. Zero sets the deadline to now, so the next
    // wait returns at once.
    if (timeout_ms < 0) {
      deadline.reset();
    } else {
      deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    }
    return 0;
  }

  void run() {
    // Each round takes new transfers, then waits for sockets or the deadline; wake() cuts the wait
    // short so a fresh submission is added without delay.
    while (take_incoming()) {
      for (const auto& ready : poller_.wait(time_to_deadline())) {
        const int mask = (ready.readable ? CURL_CSELECT_IN : 0) | (ready.writable ? CURL_CSELECT_OUT : 0);
        act(ready.fd, mask);
      }
      if (deadline_ && Clock::now() >= *deadline_) {
        deadline_.reset();
        // Cleared before acting, because libcurl may set a new timer from inside the action
        // through on_timer.
        act(CURL_SOCKET_TIMEOUT, 0);
      }
    }
    // Transfers still running when the engine stops are removed and completed with the stopped
    // error, so no awaiting caller is left hanging.
    for (auto& [easy, transfer] : active_) {
      curl_multi_remove_handle(multi_, easy);
      transfer->done(fail(AppError::Network{stopped_message}));
    }
    active_.clear();
  }

  std::chrono::milliseconds time_to_deadline() const {
    if (!deadline_) return std::chrono::milliseconds(-1);
    // Rounded up so the loop never wakes just before the deadline and spins. For example, 0.3 ms
    // left waits 1 ms, and a passed deadline waits 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
  }

  void act(curl_socket_t socket, int mask) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, mask, &running);
    finish_completed();
  }

  // Adds what was submitted since the last round; false once the engine is stopping.
  bool take_incoming() {
    std::vector<std::unique_ptr<Transfer>> arrived;
    {
      std::lock_guard lock(mutex_);
      arrived.swap(incoming_);
      if (stopping_) {
        for (auto& transfer : arrived) transfer->done(fail(AppError::Network{stopped_message}));
        return false;
      }
    }
    for (auto& transfer : arrived) {
      CURL* easy = transfer->easy.get();
      const CURLMcode code = curl_multi_add_handle(multi_, easy);
      if (code != CURLM_OK) {
        transfer->done(fail(AppError::Client{curl_multi_strerror(code)}));
        continue;
      }
      active_.emplace(easy, std::move(transfer));
    }
    return true;
  }

  void finish_completed() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      // Only finished transfers are handled; messages for handles not in active_ are skipped.
      if (message->msg != CURLMSG_DONE) continue;
      auto found = active_.find(message->easy_handle);
      if (found == active_.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      active_.erase(found);
      const CURLcode code = message->data.result;
      // The handle leaves the multi handle before done runs and before the owning Transfer is
      // destroyed at the end of this iteration.
      curl_multi_remove_handle(multi_, transfer->easy.get());
      transfer->done(outcome(*transfer, code));
    }
  }

  static constexpr const char* stopped_message = "the network engine stopped";

  CURLM* multi_ = nullptr;
  SocketPoller poller_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  bool stopping_ = false;
  // Touched by the network thread only.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
  std::optional<Clock::time_point> deadline_;
  std::thread thread_;
};

Network& network() {
  // Built on first use and destroyed at exit, when its destructor stops and joins the thread.
  static Network instance;
  return instance;
}

void attach_callbacks(Transfer& transfer) {
  CURL* easy = transfer.easy.get();
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  // The Transfer keeps one heap address while its unique_ptr moves between containers, so these
  // pointers stay valid until it is destroyed.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error_text.data());
}

}  // namespace

Task<Result<HttpReply>> perform(std::unique_ptr<Transfer> transfer) {
  attach_callbacks(*transfer);
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(Result<HttpReply>)>(
      [](auto handler, std::unique_ptr<Transfer> transfer) {
        // done runs on the network thread; posting to the handler's associated executor resumes
        // the caller on its own executor instead.
        transfer->done = [handler = std::move(handler)](Result<HttpReply> result) mutable {
          auto executor = asio::get_associated_executor(handler);
          asio::post(executor, [handler = std::move(handler), result = std::move(result)]() mutable {
            std::move(handler)(std::move(result));
          });
        };
        network().submit(std::move(transfer));
      },
      asio::use_awaitable, std::move(transfer));
}

}  // namespace bv
