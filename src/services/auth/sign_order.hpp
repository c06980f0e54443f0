#pragma once

#include <variant>

#include "runtime/async_rw_lock.hpp"
#include "runtime/task.hpp"

namespace bv {

// Orders whole sign-ins and sign-ups against whole sign-outs, so that of a sign-in and a
// sign-out that overlap, the one asked for later wins, in memory and on disk alike. Sign-ins
// share their turns and run side by side; a sign-out has its turn alone, so it waits for every
// sign-in already running and holds back every one asked for after it.
//
// Lock order: a sign-in or sign-out turn, then a save turn, then the session lock.
class SignOrder {
  using Turns = AsyncRwLock<std::monostate>;

 public:
  using SignInTurn = Turns::ReadGuard;
  using SignOutTurn = Turns::WriteGuard;
  using SaveTurn = Turns::WriteGuard;

  [[nodiscard]] Task<SignInTurn> sign_in() { return turns_.read(); }
  [[nodiscard]] Task<SignOutTurn> sign_out() { return turns_.write(); }
  // One sign-in at a time saves its session and then holds it, so of sign-ins running side
  // by side, the one saved last is also the one held.
  [[nodiscard]] Task<SaveTurn> save() { return saves_.write(); }

 private:
  Turns turns_;
  Turns saves_;
};

}  // namespace bv
