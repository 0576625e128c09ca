/*
 * Exercises the queue behind MessageReceiver. Messages posted to a receiver's handle come back in
 * posting order through Get, which waits up to its timeout, or Peek, which returns false on an
 * empty queue. The handle stops being a target once the receiver is destroyed. Close returns what
 * was still queued and makes later posts fail.
 */
#include "port/message_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "port/sync.h"

namespace port {
namespace {

TEST(MessageQueue, MessagesArriveInOrderWithPointerSizedParameters) {
  MessageReceiver r;
  const std::uintptr_t big = static_cast<std::uintptr_t>(0x123456789ABCDEF0ull);
  ASSERT_TRUE(PostMessage(r.handle(), 0x7E9, big, -5));
  ASSERT_TRUE(PostMessage(r.handle(), 2, 3, 4));
  EXPECT_EQ(r.Pending(), 2u);
  QueuedMessage m;
  ASSERT_TRUE(r.Get(m, 0));
  EXPECT_EQ(m.target, r.handle());
  EXPECT_EQ(m.message, 0x7E9u);
  EXPECT_EQ(m.wParam, big);
  EXPECT_EQ(m.lParam, -5);
  ASSERT_TRUE(r.Peek(m));
  EXPECT_EQ(m.message, 2u);
  EXPECT_FALSE(r.Peek(m));
}

TEST(MessageQueue, PostToAGoneReceiverFailsAndHandlesAreNotReused) {
  MessageTarget old;
  {
    MessageReceiver r;
    old = r.handle();
    EXPECT_TRUE(IsMessageTarget(old));
  }
  EXPECT_FALSE(IsMessageTarget(old));
  EXPECT_FALSE(PostMessage(old, 1, 0, 0));
  EXPECT_FALSE(PostMessage(0, 1, 0, 0));
  MessageReceiver newer;
  // A reused handle would let a late post meant for the old receiver land in the new one.
  EXPECT_NE(newer.handle(), old);
}

TEST(MessageQueue, CloseHandsBackWhatIsQueuedAndRefusesLaterPosts) {
  MessageReceiver r;
  PostMessage(r.handle(), 7, 70, 0);
  PostMessage(r.handle(), 8, 80, 0);
  auto left = r.Close();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].wParam, 70u);
  EXPECT_EQ(left[1].wParam, 80u);
  EXPECT_FALSE(PostMessage(r.handle(), 9, 0, 0));
  QueuedMessage m;
  EXPECT_FALSE(r.Get(m, 0));
}

TEST(MessageQueue, GetWaitsForAPostFromAnotherThreadOrTimesOut) {
  MessageReceiver r;
  QueuedMessage m;
  EXPECT_FALSE(r.Get(m, 20));
  // The thread copies the handle rather than referring to the receiver. Its values 0 to 99 must
  // come out in that order.
  std::thread t([h = r.handle()] {
    for (std::uintptr_t i = 0; i < 100; ++i) PostMessage(h, 1, i, 0);
  });
  for (std::uintptr_t i = 0; i < 100; ++i) {
    ASSERT_TRUE(r.Get(m, kInfinite));
    EXPECT_EQ(m.wParam, i);
  }
  t.join();
}

}  // namespace
}  // namespace port
