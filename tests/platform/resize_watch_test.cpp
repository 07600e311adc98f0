/*
 * Checks that ResizeWatch blocks SIGWINCH while it lives, reports each resize once through a
 * PollWaiter wait, and restores the thread's signal mask when destroyed.
 */
#include "platform/resize_watch.hpp"

#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

namespace platform {
namespace {

bool ResizeBlocked() {
  sigset_t mask;
  // With a null new set, SIG_BLOCK changes nothing and only fetches the current mask.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGWINCH) == 1;
}

double SecondsWaited(PollWaiter& waiter, double limit) {
  const auto start = std::chrono::steady_clock::now();
  waiter.Wait({}, limit);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(ResizeWatchTest, AResizeWakesTheWaitAndIsReportedOnce) {
  ASSERT_FALSE(ResizeBlocked());
  int resizes = 0;
  {
    ResizeWatch watch([&resizes] { ++resizes; });
    EXPECT_TRUE(ResizeBlocked()) << "taken through the signalfd, never by a handler";
    PollWaiter waiter;
    waiter.AddSource(watch);

    // With nothing pending, the wait runs its whole timeout, allowing 10 ms of slack.
    EXPECT_GE(SecondsWaited(waiter, 0.05), 0.04);
    EXPECT_EQ(resizes, 0);

    // To this thread, so that no other thread of the test program takes it.
    ASSERT_EQ(pthread_kill(pthread_self(), SIGWINCH), 0);
    // A resize must end a 5 s wait in under 1 s.
    EXPECT_LT(SecondsWaited(waiter, 5), 1);
    EXPECT_EQ(resizes, 1);

    EXPECT_GE(SecondsWaited(waiter, 0.05), 0.04) << "the resize was taken, not left pending";
    EXPECT_EQ(resizes, 1);

    ASSERT_EQ(pthread_kill(pthread_self(), SIGWINCH), 0);
    waiter.Wait({}, 5);
    EXPECT_EQ(resizes, 2);
    waiter.RemoveSource(watch);
  }
  EXPECT_FALSE(ResizeBlocked()) << "the mask is as it was before the watch";
}

}  // namespace
}  // namespace platform
