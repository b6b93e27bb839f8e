/*
 * Runs the same jobs on one thread and on several, and expects the same items to be taken in the
 * same order. One job goes through the plain loop, more go through the shared schedule with its
 * helper threads. The make callbacks may run on any thread and so share atomics or separate
 * elements, while the take callbacks fill an ordinary vector on the calling thread.
 */
#include "common/ordered_work.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace common {
namespace {

// Items whose making takes uneven time, so that on several threads they finish out of order.
void Spin(std::size_t k) {
  // Items 0, 3, 6 and so on sleep, so 1 and 2 can be finished before 0.
  if (k % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(RunInOrder, TakesEveryItemInOrderOnTheCallingThreadAtAnyJobCount) {
  for (int jobs : {1, 2, 3, 8}) {
    SCOPED_TRACE(jobs);
    const std::size_t n = 40;
    // Needs no atomics: one thread makes each item, and its element is read only after the
    // schedule has reported it made.
    std::vector<int> made(n, 0);
    std::vector<std::size_t> taken;
    std::atomic<std::size_t> ahead_most{0};
    std::atomic<std::size_t> taken_count{0};
    const auto caller = std::this_thread::get_id();
    const bool all = RunInOrder(
        {.items = n, .jobs = jobs, .window = 4},
        [&](std::size_t k) {
          Spin(k);
          ++made[k];
          // Cannot go below zero, since item k is counted as taken only after this make has
          // returned.
          const std::size_t ahead = k + 1 - taken_count.load();
          if (ahead > ahead_most) ahead_most = ahead;
          return true;
        },
        [&](std::size_t k) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_EQ(made[k], 1);
          taken.push_back(k);
          ++taken_count;
          return true;
        });
    EXPECT_TRUE(all);
    ASSERT_EQ(taken.size(), n);
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(taken[k], k);
    EXPECT_LE(ahead_most.load(), 4u + 1u);  // the window, and the item being taken
  }
}

TEST(RunInOrder, StopsAfterAnItemThatSaysNoMoreOrATakeThatRefuses) {
  for (int jobs : {1, 2, 8}) {
    SCOPED_TRACE(jobs);
    std::vector<std::size_t> taken;
    std::atomic<std::size_t> latest_made{0};
    EXPECT_FALSE(RunInOrder(
        {.items = 100, .jobs = jobs, .window = 3},
        [&](std::size_t k) {
          if (k > latest_made) latest_made = k;
          return k != 10;
        },
        [&](std::size_t k) {
          taken.push_back(k);
          return true;
        }));
    EXPECT_EQ(taken.size(), 11u);  // item 10 itself is taken, nothing after it
    // Until item 10 is taken, only items below 10 + 3 can start, so 12 is the latest possible.
    EXPECT_LT(latest_made.load(), 10u + 3u + 1u);

    taken.clear();
    EXPECT_FALSE(RunInOrder(
        {.items = 100, .jobs = jobs, .window = 3}, [](std::size_t) { return true; },
        [&](std::size_t k) {
          taken.push_back(k);
          return k != 5;
        }));
    // Items 0 to 5: the refused item is recorded before take returns false.
    EXPECT_EQ(taken.size(), 6u);
  }
}

TEST(RunInOrder, AnExceptionFromMakeIsThrownAtItsTurn) {
  for (int jobs : {1, 2, 8}) {
    SCOPED_TRACE(jobs);
    std::vector<std::size_t> taken;
    EXPECT_THROW(RunInOrder(
                     {.items = 50, .jobs = jobs, .window = 4},
                     [](std::size_t k) {
                       // Other threads may make items past 7 meanwhile, but the exception waits
                       // until 0 to 6 are taken, hence the 7 below.
                       if (k == 7) throw std::runtime_error("item 7");
                       return true;
                     },
                     [&](std::size_t k) {
                       taken.push_back(k);
                       return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(taken.size(), 7u);
  }
}

}  // namespace
}  // namespace common
