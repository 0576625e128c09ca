/*
 * Tests a module's message queue and its timing without a running core. The first group drives the
 * ring directly through growth, wrap and clearing. The second uses the recording TestModule to
 * follow posted records from the shared list through CollectMessages and DispatchMessages to
 * OnMessage, and to see when Tick lets Update run. Times are passed to Tick as plain numbers, so
 * no clock is involved.
 */
#include "engine/core/engine_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/message_ring.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;

// ---- MessageRing ------------------------------------------------------------

TEST(MessageRing, GrowsWhenTheSixteenthRecordArrives) {
  MessageRing ring;
  PostedList posted;
  for (ModuleParam i = 0; i < 15; ++i) posted.push_back({1005, MODMSG_INPUT_RELEASE_EVENT, i, 0});
  posted.push_back({1002, MODMSG_OBJECT_CHANGED, 99, 0});  // another module's
  // Takes only the records addressed to 1005 and removes them from the list; the one for 1002
  // stays for its own module.
  EXPECT_EQ(ring.PullFromList(1005, posted), 15u);
  EXPECT_EQ(ring.Capacity(), 16u);  // 15 fit without growing
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted.front().p1, 99u);

  ring.Push(1005, MODMSG_INPUT_RELEASE_EVENT, 15, 0);
  // A ring of 16 places holds 15 records at most; the sixteenth doubles it, and the records keep
  // their order through the move.
  EXPECT_EQ(ring.Capacity(), 32u);
  EXPECT_EQ(ring.Count(), 16u);
  for (ModuleParam i = 0; i < 16; ++i) EXPECT_EQ(ring.Pop().p1, i);
  EXPECT_EQ(ring.Count(), 0u);
}

TEST(MessageRing, KeepsOrderAcrossTheWrapAndGrowth) {
  MessageRing ring;
  ModuleParam next = 0, expected = 0;
  // Push and pop so that the indexes wrap around the 16 places, then grow
  // while the oldest record sits near the end of the array.
  for (int round = 0; round < 3; ++round) {
    // Each round leaves two more records behind, so the count peaks at 10, 12 and 14. That stays
    // within the 15 that fit, and the indexes wrap without growth.
    for (int i = 0; i < 10; ++i) ring.Push(1, 2, next++, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ring.Pop().p1, expected++);
  }
  EXPECT_EQ(ring.Capacity(), 16u);
  // Six records are left from the rounds; twenty more make 26, which takes one doubling to 32.
  for (int i = 0; i < 20; ++i) ring.PushRecord({1, 2, next++, 7});
  EXPECT_EQ(ring.Capacity(), 32u);
  while (ring.Count() > 0) {
    ModuleMessageRecord r = ring.Pop();
    EXPECT_EQ(r.p1, expected++);
  }
  EXPECT_EQ(expected, next);
  EXPECT_EQ(ring.Pop().message, 0u);  // an empty ring answers a zero record
  // Popping an empty ring must not take the count below zero.
  EXPECT_EQ(ring.Count(), 0u);
}

TEST(MessageRing, ClearKeepsTheGrownCapacity) {
  MessageRing ring;
  // Two doublings: the 16th record grows the ring to 32 places, the 32nd to 64.
  for (ModuleParam i = 0; i < 40; ++i) ring.Push(1, 2, i, 0);
  EXPECT_EQ(ring.Capacity(), 64u);
  ring.Clear();
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_EQ(ring.Capacity(), 64u);
  ring.Push(1, 2, 5, 0);
  EXPECT_EQ(ring.Pop().p1, 5u);
}

// ---- EngineModule -----------------------------------------------------------

TEST(EngineModule, StartsWithTheBaseDefaults) {
  TestModule m(1001, "A");
  EXPECT_EQ(m.GetFlags(), MODULE_FLAG_INITIAL);
  EXPECT_EQ(m.GetUpdateInterval(), 10u);
  EXPECT_EQ(m.GetLastTick(), 0u);
  EXPECT_EQ(m.GetRefCount(), 0);
  EXPECT_EQ(m.Queue().Capacity(), 16u);
  EXPECT_EQ(m.GetCore(), nullptr);
  // Without a core the pass-throughs do nothing.
  EXPECT_EQ(m.GetModule(1001), nullptr);
  EXPECT_FALSE(m.SendModuleMessage(MODULE_ID_CORE, MODMSG_CORE_ENABLE_MODULE, 0, 0));
  m.PostModuleMessage(1001, 1, 0, 0);
}

TEST(EngineModule, TickRunsUpdateOnlyWhenStrictlyMoreThanTheIntervalPassed) {
  TestModule m(1001, "A");
  m.Enable();
  // The steps build on each other, as each difference is taken from the last update: 21 - 11 = 10
  // is not enough, 22 - 11 = 11 is. For 5 - 22 the unsigned result is 4294967279.
  struct Step {
    std::uint32_t now;
    int updates;
    std::uint32_t lastTick;
  } steps[] = {
      {10, 0, 0},   // equal to the interval: not yet
      {11, 1, 11},  // one more millisecond: runs
      {21, 1, 11},
      {22, 2, 22},
      {5, 3, 5},    // a time before the last update is a huge unsigned difference
  };
  for (const Step& s : steps) {
    // The answer is 1 even when Update is not due; it tells that the module is enabled, not that
    // it ran.
    EXPECT_EQ(m.Tick(s.now), 1);
    EXPECT_EQ(m.updates, s.updates) << s.now;
    EXPECT_EQ(m.GetLastTick(), s.lastTick) << s.now;
  }
  // Across the wrap of the 32-bit clock.
  TestModule w(1002, "W");
  w.Enable();
  w.Tick(0xFFFFFFF8u);  // far from 0: runs
  EXPECT_EQ(w.updates, 1);
  w.Tick(2);  // 10 ms later, past the wrap
  EXPECT_EQ(w.updates, 1);
  w.Tick(3);
  EXPECT_EQ(w.updates, 2);
}

TEST(EngineModule, ADisabledModuleDoesNotTickNorMoveItsLastUpdate) {
  TestModule m(1001, "A");
  EXPECT_EQ(m.Tick(500), 0);
  EXPECT_EQ(m.updates, 0);
  EXPECT_EQ(m.GetLastTick(), 0u);
  m.Enable();
  m.Disable();
  EXPECT_EQ(m.Tick(600), 0);
  // Refused ticks leave the last update at 0, so time spent disabled is not taken for an update.
  EXPECT_EQ(m.GetLastTick(), 0u);
}

TEST(EngineModule, DispatchHandsEveryRecordInOrderAndEmptiesTheQueue) {
  TestModule m(1005, "InputModule");
  PostedList posted;
  // Twenty records are more than the ring first holds, so collecting has to grow it without losing
  // the order.
  for (ModuleParam i = 0; i < 20; ++i) posted.push_back({1005, MODMSG_INPUT_RELEASE_EVENT, i, i + 100});
  m.CollectMessages(posted);
  EXPECT_TRUE(posted.empty());
  m.DispatchMessages();
  ASSERT_EQ(m.seen.size(), 20u);
  for (ModuleParam i = 0; i < 20; ++i) EXPECT_EQ(m.seen[i], (Seen{MODMSG_INPUT_RELEASE_EVENT, i, i + 100}));
  EXPECT_EQ(m.Queue().Count(), 0u);
}

TEST(EngineModule, FlagsAndReferences) {
  TestModule m(1001, "A");
  m.SetGuarded(true);
  EXPECT_TRUE(m.IsGuarded());
  m.SetGuarded(false);
  EXPECT_FALSE(m.IsGuarded());
  m.SetSkipInit(true);
  EXPECT_EQ(m.GetFlags(), MODULE_FLAG_INITIAL | MODULE_FLAG_SKIP_INIT);
  GameCore core;
  m.AddRef(&core);
  m.AddRef(&core);
  EXPECT_EQ(m.GetCore(), &core);
  // Release answers the references that remain. Reaching 0 does not delete the module, which lives
  // on the stack here.
  EXPECT_EQ(m.Release(), 1);
  EXPECT_EQ(m.Release(), 0);
}

}  // namespace
}  // namespace engine_test
