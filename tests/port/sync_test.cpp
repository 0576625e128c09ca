/*
 * Covers the locks, events, semaphore and atomic helpers, mostly by waits of zero time, which tell
 * the state without blocking. Where a second thread sets an event, the wait has five seconds, so a
 * lost wake-up fails the test rather than hanging it.
 */
#include "port/sync.h"

#include <gtest/gtest.h>

#include <thread>

namespace port {
namespace {

TEST(Sync, CriticalSectionIsRecursive) {
  CriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());
  cs.Leave();
  cs.Leave();
}

TEST(Sync, AutoResetEventIsTakenByOneWait) {
  // The first flag chooses manual reset, the second the initial state: this one starts set and is
  // cleared by the first wait that succeeds.
  Event e(false, true);
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0));
  EXPECT_FALSE(e.Wait(10));
}

TEST(Sync, ManualResetEventStaysSetUntilReset) {
  Event e(true, false);
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(0));
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(Sync, EventWakesAWaiterOnAnotherThread) {
  Event e(false, false);
  std::thread t([&] { e.Set(); });
  EXPECT_TRUE(e.Wait(5000));
  t.join();
}

TEST(Sync, WaitForAnyAnswersTheSetEvent) {
  Event quit(true, false), response(false, false);
  EXPECT_EQ(WaitForAny({&quit, &response}, 0), kWaitTimeout);
  std::thread t([&] { response.Set(); });
  // The answer is the position in the list, so response gives 1 and quit, below, gives 0.
  EXPECT_EQ(WaitForAny({&quit, &response}, 5000), 1);
  t.join();
  EXPECT_FALSE(response.IsSet());  // auto-reset: taken by the wait
  quit.Set();
  EXPECT_EQ(WaitForAny({&quit, &response}, 0), 0);
  EXPECT_TRUE(quit.IsSet());
}

TEST(Sync, SemaphoreCountsAndRefusesPastMaximum) {
  Semaphore s(1, 1);
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.Wait(0));
  long previous = -1;
  EXPECT_TRUE(s.Release(1, &previous));
  EXPECT_EQ(previous, 0);
  // The count is back at its maximum of 1, so a further release is refused.
  EXPECT_FALSE(s.Release(1));
}

TEST(Sync, InterlockedAnswerTheNewValue) {
  std::atomic<std::int32_t> v{0};
  EXPECT_EQ(InterlockedIncrement(v), 1);
  EXPECT_EQ(InterlockedDecrement(v), 0);
  // Unlike the two above, the exchange answers the value before it, here 0.
  EXPECT_EQ(InterlockedExchange(v, 5), 0);
}

}  // namespace
}  // namespace port
