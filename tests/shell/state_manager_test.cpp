/*
 * Checks that StateManager keeps one value per type. get returns null until manage stores a value.
 * A second manage of the same type returns false and keeps the first. Storing another type leaves
 * a pointer handed out earlier unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/auth/auth_state.hpp"
#include "shell/state_manager.hpp"

namespace bv::shell {
namespace {

TEST(StateManager, HoldsOneValuePerTypeAndRefusesASecond) {
  StateManager states;
  EXPECT_EQ(states.get<AuthState>(), nullptr);
  AuthState first = make_auth_state();
  ASSERT_TRUE(states.manage(first));
  AuthState* held = states.get<AuthState>();
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(states.manage(make_auth_state()));
  EXPECT_EQ(states.get<AuthState>()->session, first.session);  // the first one stays

  EXPECT_TRUE(states.manage(std::string("other type")));
  EXPECT_EQ(states.get<AuthState>(), held);  // a handed-out value does not move
  EXPECT_EQ(*states.get<std::string>(), "other type");
}

}  // namespace
}  // namespace bv::shell
