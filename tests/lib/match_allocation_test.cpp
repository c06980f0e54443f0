/*
 * Replaces the global operator new and delete for the whole test binary with versions that count
 * every allocation. It then checks that matching names, both exact names and near misses,
 * allocates nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <new>

#include "lib/command_table.hpp"
#include "lib/dispatch.hpp"

// Counts every allocation of the process; the test reads the count around name matching.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request gets one byte so new never returns null. A malloc failure throws
  // bad_alloc, as new must.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// Sized delete is routed to free as well, matching the malloc above.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bv {
namespace {

TEST(MatchCommand, AllocatesNothing) {
  const std::string_view near_misses[] = {"auth_mE", "auth_me ", "sixsix", "twenty_three_bytes_long",
                                          "guides_report_progresS"};
  long before = allocations.load();
  std::size_t matched = 0;
  for (const auto& command : command_table) matched += match_command(command.name) != nullptr ? 1 : 0;
  for (auto name : near_misses) matched += match_command(name) != nullptr ? 1 : 0;
  long after = allocations.load();
  // Every table name must match, which shows the matching loop actually ran.
  EXPECT_EQ(matched, std::size(command_table));
  EXPECT_EQ(after - before, 0);
  // The counter does see allocations.
  auto probe = std::make_unique<std::string>(64, 'x');
  EXPECT_GT(allocations.load(), after);
}

}  // namespace
}  // namespace bv
