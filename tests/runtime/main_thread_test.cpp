/*
 * Checks that post_to_main hands work to the installed poster, even from another thread, and runs
 * it inline once the poster is cleared.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/main_thread.hpp"

namespace bv {
namespace {

TEST(PostToMain, GoesThroughTheInstalledPosterAndRunsInlineWithoutOne) {
  std::vector<std::move_only_function<void()>> queued;  // stands in for the UI loop
  install_main_thread_poster([&](std::move_only_function<void()> work) { queued.push_back(std::move(work)); });
  int ran = 0;
  // Posting from a worker must only queue the work; nothing runs until the queued function is
  // called.
  std::thread worker([&] { post_to_main([&] { ++ran; }); });
  worker.join();
  EXPECT_EQ(ran, 0);
  ASSERT_EQ(queued.size(), 1U);
  queued.front()();
  EXPECT_EQ(ran, 1);

  // With no poster, the work runs at once on the calling thread, so ran reaches 2 without any
  // queue.
  install_main_thread_poster(nullptr);
  post_to_main([&] { ++ran; });
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace bv
