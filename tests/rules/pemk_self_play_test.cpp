// Four robot chairs play many seeded hands through the table's server
// operations; every invariant of the hand must hold throughout.
#include <gtest/gtest.h>

#include "port/files.h"
#include "table_fixture.h"
#include "testing/fake_clock.h"
#include "tests/rules/pemk_self_play.h"

namespace rules_test {
namespace {

constexpr std::int32_t kRounds = 1000;

class SelfPlay : public TableTest {
 protected:
  static std::string Faults(const SelfPlayReport& report) {
    std::string text;
    for (const std::string& fault : report.faults) text += fault + "\n";
    return text;
  }
};

TEST_F(SelfPlay, SeededHandsKeepEveryInvariant) {
  const SelfPlayReport report = RunSelfPlay(20150120, kRounds, 25, &clock_);
  EXPECT_EQ(report.faultCount, 0) << Faults(report);
  EXPECT_EQ(report.rounds, kRounds);
  EXPECT_EQ(report.throws % 4, 0);
  // The play reached the paths it is meant to: bidding, calls accepted and
  // refused, hands without a call, both sides winning, the bottom bonus,
  // and leads of the long shapes.
  EXPECT_GT(report.biddingRounds, 0);
  EXPECT_GT(report.acceptedCalls, 0);
  EXPECT_GT(report.refusedCalls, 0);
  EXPECT_GT(report.roundsWithoutCall, 0);
  EXPECT_GT(report.defenderWins, 0);
  EXPECT_LT(report.defenderWins, report.rounds);
  EXPECT_GT(report.bottomBonuses, 0);
  for (std::int32_t shape : {SHAPE_SINGLE, SHAPE_PAIR, SHAPE_PAIR_RUN, SHAPE_STRAIGHT})
    EXPECT_GT(report.leadShapes.count(shape), 0u) << "no lead of shape " << shape;
}

TEST_F(SelfPlay, TheSameSeedPlaysTheSameHands) {
  ksl_testing::FakeClock other;
  other.SetTickCount(50000);
  const SelfPlayReport a = RunSelfPlay(7, 20, 10, &clock_);
  const SelfPlayReport b = [&] {
    port::ScopedClock scope(other);
    return RunSelfPlay(7, 20, 10, &other);
  }();
  EXPECT_EQ(a.throws, b.throws);
  EXPECT_EQ(a.leadShapes, b.leadShapes);
  EXPECT_EQ(a.defenderWins, b.defenderWins);
}

TEST_F(SelfPlay, TheServerSettingsRuleTheMatch) {
  // Room 7: matches of at least 4 hands, a base score of 6, other times
  // (the operate time lasts only the hand: every reset puts back 25).
  fs_.WriteWholeFile("/prog/PeMkSvr.ini",
                     "[TimeSet]\r\nThrowWait=20\r\nThrowWaitEx=22\r\nOperateTime=18\r\nCallMain=12\r\n"
                     "WaitBottom=33\r\nWaitCheckBottom=21\r\n[leastbout]\r\n7=4\r\n[basescore]\r\n7=6\r\n");
  SelfPlayRules rules;
  rules.bidding = true;
  SelfPlayTable play(99, rules, &clock_);
  SelfPlayReport report;
  for (std::int32_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(play.PlayRound(report)) << Faults(report);
    CPeMkTable& t = play.table();
    EXPECT_EQ(t.m_nFirstThrowTime, 20);
    EXPECT_EQ(t.m_nOtherThrowTime, 22);
    EXPECT_EQ(t.m_nCallTime, 12);
    EXPECT_EQ(t.m_nBottomTime, 33);
    EXPECT_EQ(t.m_nBottomCheckTime, 21);
    EXPECT_EQ(t.m_nLeastBout, 4);
    EXPECT_EQ(t.IsMatchOver(), i + 1 >= 4 ? 1 : 0) << "bout " << i + 1;
    EXPECT_EQ(play.LastResult().card.nNextBaseScore, 6);
  }
  EXPECT_EQ(report.faultCount, 0) << Faults(report);
  EXPECT_EQ(report.matchesOver, 3);
}

}  // namespace
}  // namespace rules_test
