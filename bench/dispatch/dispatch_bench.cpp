// Round trips per second of the in-process path page call -> dispatch -> command task ->
// answer, for a command that fails fast (no session is held), with 1 and with 64 calls in flight.

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <semaphore>
#include <string>

#include "lib/dispatch.hpp"
#include "services/auth/auth_state.hpp"
#include "shell/state_manager.hpp"

namespace {

constexpr std::ptrdiff_t max_in_flight = 64;
using Slots = std::counting_semaphore<max_in_flight>;

// Frees one slot when its call is answered.
class SlotChannel : public bv::shell::AnswerChannel {
 public:
  explicit SlotChannel(Slots& slots) : slots_(slots) {}
  void resolve(std::string /*json*/) override { slots_.release(); }
  void reject(std::string /*json*/) override { slots_.release(); }

 private:
  Slots& slots_;
};

// Keeps the one answer of a call, to show what is being timed.
class FirstAnswer : public bv::shell::AnswerChannel {
 public:
  void resolve(std::string json) override { answer_.set_value("resolved " + json); }
  void reject(std::string json) override { answer_.set_value("rejected " + json); }
  std::future<std::string> get() { return answer_.get_future(); }

 private:
  std::promise<std::string> answer_;
};

std::string one_answer(bv::shell::StateManager& states) {
  auto channel = std::make_shared<FirstAnswer>();
  auto answer = channel->get();
  bv::shell::deliver_invoke(bv::dispatch_command, {"history_list", bv::Json::object(), channel, &states});
  return answer.get();
}

// Calls `history_list` `calls` times with at most `in_flight` unanswered; round trips per second.
double round_trips_per_second(bv::shell::StateManager& states, std::ptrdiff_t in_flight, long calls) {
  Slots slots(in_flight);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < calls; ++i) {
    slots.acquire();
    bv::shell::deliver_invoke(bv::dispatch_command,
                              {"history_list", bv::Json::object(), std::make_shared<SlotChannel>(slots), &states});
  }
  for (std::ptrdiff_t i = 0; i < in_flight; ++i) slots.acquire();  // the last answers
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<double>(calls) / elapsed.count();
}

}  // namespace

int main() {
  bv::shell::StateManager states;
  states.manage(bv::make_auth_state());
  std::printf("history_list without a session: %s\n", one_answer(states).c_str());
  round_trips_per_second(states, max_in_flight, 10'000);  // warm up: worker threads, allocator
  for (std::ptrdiff_t in_flight : {std::ptrdiff_t{1}, max_in_flight}) {
    const double rate = round_trips_per_second(states, in_flight, 200'000);
    std::printf("dispatch round trips, %2td in flight: %10.0f per second\n", in_flight, rate);
  }
  return 0;
}
