// The notice budget: spent at its limits, room again (and the worker
// woken) only once half of it is free, a notice larger than the byte limit
// alone still passes, and a freed notice gives its charge back to the
// budget of its own start only.
#include "platform/ksl_notice_budget.h"

#include <gtest/gtest.h>

#include "platform/ksl_wire.h"
#include "port/socket.h"

namespace {

struct BudgetCase {
  const char* name;
  KslNoticeLimits limits;
  std::size_t cost;        // of every notice charged
  std::size_t fills;       // notices until the budget is spent
  std::size_t freeToRoom;  // notices to free until there is room again
};

class NoticeBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(NoticeBudget, IsSpentAtItsLimitsAndHasRoomOnceHalfIsFree) {
  const BudgetCase& c = GetParam();
  CKslNoticeBudget budget(c.limits);
  port::WakeSignal waker;
  budget.SetWaker(&waker);
  std::size_t charged = 0;
  while (budget.HasRoom() && charged < 1000) {
    budget.Charge(c.cost);
    ++charged;
  }
  EXPECT_EQ(charged, c.fills);
  for (std::size_t freed = 1; freed <= c.freeToRoom; ++freed) {
    EXPECT_FALSE(waker.IsSet()) << "woken after " << freed - 1;
    EXPECT_FALSE(budget.HasRoom()) << "room after " << freed - 1;
    budget.Release(c.cost);
  }
  EXPECT_TRUE(budget.HasRoom());
  EXPECT_TRUE(waker.IsSet());
  EXPECT_EQ(budget.PeakCount(), c.fills);
  EXPECT_EQ(budget.Count(), c.fills - c.freeToRoom);
  budget.SetWaker(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, NoticeBudget,
    ::testing::Values(BudgetCase{"ByCount", {4, 0}, 100, 4, 2},
                      BudgetCase{"ByBytes", {100, 1000}, 300, 4, 3},  // 1200 bytes spend it, 300 are half free
                      BudgetCase{"OneLargerThanTheByteLimit", {100, 1000}, 5000, 1, 1}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

// A freed notice finds the budget of its connection's start by the tag it
// carries; once that start is over (unregistered) it gives nothing back.
TEST(NoticeBudgetRegistry, AFreedNoticeGivesItsChargeBackToItsOwnStartOnly) {
  constexpr std::uint32_t kTag = 0x7FFF1234;
  auto budget = std::make_shared<CKslNoticeBudget>(KslNoticeLimits{8, 0});
  KslRegisterNoticeBudget(kTag, budget);
  auto notice = [&](std::uint32_t tag) {
    auto* info = new KslPacketInfo{3, 7, 0, tag, {0, 0}};
    KslMessage* message = KslNewMessage().release();
    message->data = KslMessage_AllocData(10);
    message->dataLength = 10;
    KslChargeNotice(*budget, *info, *message);
    EXPECT_EQ(info->reserved[0], KslNoticeCost(*message));
    return std::make_pair(info, message);
  };
  auto [info1, message1] = notice(kTag);
  auto [info2, message2] = notice(kTag + 1);  // another start's
  EXPECT_EQ(budget->Count(), 2u);
  EXPECT_EQ(budget->Bytes(), 2 * KslNoticeCost(*message1));
  KslFreeNotify(info1, message1);
  EXPECT_EQ(budget->Count(), 1u);
  KslFreeNotify(info2, message2);
  EXPECT_EQ(budget->Count(), 1u);
  KslUnregisterNoticeBudget(kTag);
  auto [info3, message3] = notice(kTag);
  KslFreeNotify(info3, message3);
  EXPECT_EQ(budget->Count(), 2u);
}

}  // namespace
