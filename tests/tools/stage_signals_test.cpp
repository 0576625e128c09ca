// The stage lines the game-server stand-in writes for end-to-end runs:
// each stage once per round and in its order, whatever steps the watched
// state jumped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/game_server/stage_signals.h"

namespace {

// The throws run on over the rounds and are not reset by a deal, so a case whose second round is
// over passes 200. A show of -1 means that no chair has shown, and seated 0 is a table without a
// client, which gives no "entered".
RoundState State(RoundPhase phase, std::int32_t rounds, std::int64_t throws, std::int32_t show = -1,
                 std::int32_t seated = 1) {
  RoundState s;
  s.phase = phase;
  s.rounds = rounds;
  s.throws = throws;
  s.showChair = show;
  s.seated = seated;
  return s;
}

// One tracker takes all the states in order, because what it has already told must carry from one
// look to the next; a new one per call keeps the cases apart. One state may give several lines or
// none, and the joined list checks their order, not which state gave them.
std::vector<std::string> Lines(const std::vector<RoundState>& states) {
  StageTracker tracker;
  std::vector<std::string> all;
  for (const RoundState& s : states)
    for (std::string& line : tracker.Update(s)) all.push_back(std::move(line));
  return all;
}

using P = RoundPhase;

struct Case {
  const char* what;
  std::vector<RoundState> states;
  std::vector<std::string> lines;
};

TEST(StageTracker, TellsEachStageOnceInItsOrder) {
  // "dealt" carries the rounds finished plus one, "over" the rounds finished. With rounds going
  // from 0 to 1 between two looks, the one later state gives both "over 1" and "dealt 2". A trick
  // needs four throws of its own round: 203 after a deal at 200 tells nothing, 204 tells "trick
  // 3".
  const Case cases[] = {
      {"a round step by step",
       {State(P::kWaitingStart, 0, 0, -1, 0), State(P::kWaitingStart, 0, 0), State(P::kDealing, 0, 0),
        State(P::kDealing, 0, 0, 3), State(P::kCalling, 0, 0, 3), State(P::kThrowing, 0, 3, 3),
        State(P::kThrowing, 0, 4, 3), State(P::kThrowing, 0, 9, 3), State(P::kWaitingStart, 1, 100, 3),
        State(P::kWaitingStart, 1, 100, 3, 0)},
       {"entered", "dealt 1", "shown 3 1", "trick 1", "over 1", "left"}},
      {"a stronger show of another chair is told too",
       {State(P::kDealing, 0, 0, 1), State(P::kCalling, 0, 0, 3), State(P::kCalling, 0, 0, 3)},
       {"entered", "dealt 1", "shown 1 1", "shown 3 1"}},
      {"a round that ended and the next dealt between two looks",
       {State(P::kThrowing, 0, 0, 2), State(P::kDealing, 1, 100)},
       {"entered", "dealt 1", "shown 2 1", "over 1", "dealt 2"}},
      {"the throws of earlier rounds do not count for the next one's first trick",
       {State(P::kDealing, 2, 200), State(P::kThrowing, 2, 203), State(P::kThrowing, 2, 204)},
       {"entered", "over 1", "over 2", "dealt 3", "trick 3"}},
      {"leaving and coming back",
       {State(P::kWaitingStart, 0, 0), State(P::kWaitingStart, 0, 0, -1, 0), State(P::kWaitingStart, 0, 0),
        State(P::kWaitingStart, 0, 0, -1, 0)},
       {"entered", "left", "left"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.states), c.lines) << c.what;
}

// The ways into a running round and a match's waits: a client's bids, a
// client chair's follows (once per trick), a client lost and back, an onlooker come in, the
// match's waits and end.
TEST(StageTracker, TellsFollowsReturnsAndTheMatchsWaits) {
  std::vector<RoundState> states;
  // Each state starts as a copy of the one before, so a field keeps its value until a later step
  // changes it; only the first starts from a seated, waiting table.
  auto add = [&](const std::function<void(RoundState&)>& change) {
    RoundState s = states.empty() ? State(P::kWaitingStart, 0, 0) : states.back();
    change(s);
    states.push_back(s);
  };
  add([](RoundState&) {});
  add([](RoundState& s) { s.matchWaits = 1; });
  // The dealing phase is never seen here, so this one state must give "dealt 1" before "bid 2 1"
  // (chair 2, round 1).
  add([](RoundState& s) { s.phase = P::kBidding, s.clientBids = 1, s.bidChair = 2; });
  add([](RoundState&) {});  // the same bid, looked at again
  add([](RoundState& s) { s.phase = P::kThrowing, s.throws = 1, s.turnChair = 2, s.trickThrows = 1, s.clientTurn = true; });
  add([](RoundState&) {});  // the same follow, looked at again
  add([](RoundState& s) { s.aways = 1, s.awayChair = 2; });
  // Both counters rise in one look, and the return is told before the onlooker.
  add([](RoundState& s) { s.rejoins = 1, s.rejoinChair = 2, s.lookIns = 1, s.lookInChair = 3; });
  add([](RoundState& s) { s.throws = 2, s.turnChair = 1, s.trickThrows = 2, s.clientTurn = false; });  // a robot's
  // Five throws are one full trick and one throw of the next, so "trick 1" comes first, then a
  // second "follow 2 1": the same chair and round, but a new trick.
  add([](RoundState& s) { s.throws = 5, s.turnChair = 2, s.trickThrows = 1, s.clientTurn = true; });
  add([](RoundState& s) { s.throws = 8, s.turnChair = 2, s.trickThrows = 0; });  // a lead is no follow
  add([](RoundState&) {});  // the same lead, looked at again
  add([](RoundState& s) { s.throws = 9, s.turnChair = 3, s.trickThrows = 1, s.clientTurn = false; });
  add([](RoundState& s) { s.phase = P::kWaitingStart, s.rounds = 1, s.turnChair = -1, s.clientTurn = false; });
  add([](RoundState& s) { s.matchWaits = 2; });
  add([](RoundState& s) { s.phase = P::kDealing; });
  // The last round's end and the match's end arrive together; "over 2" has to come before "match
  // over".
  add([](RoundState& s) { s.phase = P::kWaitingStart, s.rounds = 2, s.matchOver = true; });
  EXPECT_EQ(Lines(states), (std::vector<std::string>{"entered", "waited 0", "dealt 1", "bid 2 1", "follow 2 1", "away 2 1",
                                                     "rejoined 2 1", "looked in 3 1", "trick 1", "follow 2 1",
                                                     "lead 2 1", "over 1", "waited 1", "dealt 2", "over 2", "match over"}));
  EXPECT_TRUE(StageTracker::IsStage("looked in 3 1", "looked in"));
  EXPECT_TRUE(StageTracker::IsStage("match over", "match over"));
}

// The banker once the trump is fixed, with the round's and every chair's
// level: once a round, whatever the later states.
TEST(StageTracker, TellsTheBankerAndTheLevelsOnceARound) {
  RoundState dealt = State(P::kDealing, 0, 0);
  dealt.level = 13;
  dealt.levels[0] = dealt.levels[1] = dealt.levels[2] = dealt.levels[3] = 13;
  RoundState fixed = dealt;
  fixed.phase = P::kBuryWait;
  fixed.banker = 2;
  RoundState throwing = fixed;
  throwing.phase = P::kThrowing;
  // Built afresh rather than copied from the last state, so that the first round's banker does not
  // carry over into this deal.
  RoundState next = State(P::kDealing, 1, 100);
  next.level = 1;
  next.levels[0] = next.levels[2] = 1;
  next.levels[1] = next.levels[3] = 13;
  RoundState nextFixed = next;
  nextFixed.phase = P::kBurying;
  nextFixed.banker = 0;
  // After the banker's chair and the round come the round's level and those of chairs 0 to 3:
  // "banker 0 2 1 1 13 1 13" is chair 0, round 2, level 1, then 1, 13, 1, 13. Chair 0 counts as a
  // banker like the others.
  EXPECT_EQ(Lines({dealt, fixed, throwing, next, nextFixed}),
            (std::vector<std::string>{"entered", "dealt 1", "banker 2 1 13 13 13 13 13", "over 1", "dealt 2",
                                      "banker 0 2 1 1 13 1 13"}));
}

TEST(StageTracker, NamesAStageByItsFirstWord) {
  EXPECT_TRUE(StageTracker::IsStage("shown 3 1", "shown"));
  EXPECT_TRUE(StageTracker::IsStage("left", "left"));
  // The word must match whole in both directions: neither a longer name asked for nor a longer
  // word in the line will do.
  EXPECT_FALSE(StageTracker::IsStage("over 1", "overs"));
  EXPECT_FALSE(StageTracker::IsStage("dealtx 1", "dealt"));
  EXPECT_FALSE(StageTracker::IsStage("dealt 1", "dealt 2"));
}

}  // namespace
