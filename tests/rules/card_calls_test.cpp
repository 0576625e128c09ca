// The chairs' requests of the card layer before the throwing: bids, trump
// calls and passes, the bottom and exchange steps, the checks every request
// goes through, turn time-outs and the inner message ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_table_fixture.h"

namespace rules_test {
namespace {

// Plays the requests made before the first throw against a real card table and checks the answers,
// the table's fields and the log. A typical test builds a table with a set of rule options, puts
// it in a phase with a chair to act, sends requests through the handlers and then reads the state
// they left. Bidding leads to trump calling, calling to the bury phase, and that to throwing; the
// finish steps make these moves and hand the turn over. The clock and the log file belong to the
// fixture, so they outlive a rebuilt table.
class CardCalls : public Logged<CardTableTest> {
 protected:
  // Replaces the table, which destroys the previous one, so a loop that calls this per case starts
  // without calls or bids left over. References taken through t() before a rebuild are dangling
  // after it.
  void Build(std::uint32_t options) {
    table_ = MakeCardTable(options);
    SeatAll(*table_);
  }
  // Valid only after Build, since table_ is empty until then.
  CCardTable& t() { return *table_; }

  // The request head of the player at a chair (users 101.. at chairs 0..).
  static RequestHead Head(std::int32_t chair) { return RequestHead{101 + chair, -1, -1, chair}; }

  // A call of `count` cards of a suit (4: jokers) of a rank; count 0 passes.
  static CallRequest Call(std::int32_t chair, std::int32_t suit, std::int32_t rank, std::int32_t count,
                          CardId second = -1) {
    // The suit and rank go in twice, once as a card id and once as plain fields. A pass is told by
    // its count of 0; the tests give it suit 0 and rank 0 as fillers.
    return CallRequest{Head(chair), Card(suit, rank), suit, rank, count, second, {}};
  }

  // Takes a reference so that a test can pass a temporary from Call; the handler itself wants a
  // pointer.
  std::int32_t CallTrump(const CallRequest& request) { return t().OnCallTrump(&request); }
  std::int32_t SetBottom(const CallRequest& request) { return t().OnSetBottom(&request); }

  // Puts the table in a phase with a chair to act.
  void Phase(std::uint32_t bits, std::int32_t chair) {
    // The playing bit goes in beside the phase bits because later checks compare the whole status
    // word, for example TS_PLAYING_GAME | TS_WAITING_THROW.
    t().SetTableStatus(TS_PLAYING_GAME | bits);
    t().SetCurrentChair(chair, 30);
  }

  std::unique_ptr<CCardTable> table_;
};

// ---- calling ----

struct CallCase {
  const char* what;
  std::uint32_t options;
  // Made by chair 0 and required to succeed, so that the second call has something to beat.
  CallRequest first;
  CallRequest second;
  std::int32_t accepted;  // the answer to the second call
};

// Chair 0 calls, then chair 1 tries to beat it. More cards win over fewer; with equal counts, a
// pair needs the suit rule and a higher suit, so 3 beats 2 but 1 does not. Jokers follow their own
// rule: they must come as a pair and, as a second call, need RULE_JOKER_CALL. Their suit number 4
// does not let them in through the suit rule, and a pair of jokers over a single card is refused
// without the joker rule.
TEST_F(CardCalls, OvercallsFollowTheCountsTheSuitsAndTheRules) {
  const CallCase cases[] = {
      {"one card over one card, even with the suit rule", RULE_SUIT_OVERCALL, Call(0, 2, kTwo, 1),
       Call(1, 3, kTwo, 1), 0},
      {"a pair over a single", 0, Call(0, 2, kTwo, 1), Call(1, 0, kTwo, 2), 1},
      {"a pair of a lower suit", RULE_SUIT_OVERCALL, Call(0, 2, kTwo, 2), Call(1, 1, kTwo, 2), 0},
      {"a pair of a higher suit with the rule", RULE_SUIT_OVERCALL, Call(0, 2, kTwo, 2), Call(1, 3, kTwo, 2), 1},
      {"a pair of a higher suit without it", 0, Call(0, 2, kTwo, 2), Call(1, 3, kTwo, 2), 0},
      {"small jokers over a pair with the joker rule", RULE_JOKER_CALL, Call(0, 3, kTwo, 2), Call(1, 4, kSmall, 2),
       1},
      {"small jokers over a pair without it", RULE_SUIT_OVERCALL, Call(0, 3, kTwo, 2), Call(1, 4, kSmall, 2), 0},
      {"big jokers over small jokers", RULE_JOKER_CALL, Call(0, 4, kSmall, 2), Call(1, 4, kBig, 2), 1},
      {"small jokers over big jokers", RULE_JOKER_CALL, Call(0, 4, kBig, 2), Call(1, 4, kSmall, 2), 0},
      {"a joker pair over a single", RULE_JOKER_CALL, Call(0, 1, kTwo, 1), Call(1, 4, kBig, 2), 1},
      {"a joker pair over a single without the rule", 0, Call(0, 1, kTwo, 1), Call(1, 4, kBig, 2), 0},
      {"a single joker over a single", RULE_JOKER_CALL, Call(0, 1, kTwo, 1), Call(1, 4, kBig, 1), 0},
      {"a first joker call needs no rule", 0, Call(0, 4, kBig, 1), Call(1, 2, kTwo, 2), 1},
      {"a single call only", RULE_SINGLE_CALL | RULE_SUIT_OVERCALL, Call(0, 1, kTwo, 1), Call(1, 2, kTwo, 2), 0},
  };
  for (const CallCase& c : cases) {
    Build(c.options);
    Phase(TS_WAITING_TRUMP, 0);
    ASSERT_EQ(t().OnCallTrump(&c.first), 1) << c.what;
    EXPECT_EQ(t().OnCallTrump(&c.second), c.accepted) << c.what;
    // The callers are chairs 0 and 1, so the index of the standing call is also its chair: 1 when
    // the second call won, 0 when the first one stands.
    const std::int32_t best = c.accepted ? 1 : 0;
    EXPECT_EQ(t().m_nBestCaller, best) << c.what;
    EXPECT_EQ(t().m_Calls[best].nSuit, (c.accepted ? c.second : c.first).nSuit) << c.what;
    if (!c.accepted) {
      EXPECT_EQ(t().m_Calls[1].nCount, 0) << c.what << ": a refused call stores nothing";
    }
    EXPECT_EQ(t().m_nCallCount, 0) << c.what << ": calls are not passes";
  }
}

// The refusal under RULE_SINGLE_CALL leaves two lines, one naming the rule and a general one for
// the failed call, and both carry the chair number.
TEST_F(CardCalls, ARefusedCallIsLoggedOnceAndASingleCallTwice) {
  Build(RULE_SINGLE_CALL);
  Phase(TS_WAITING_TRUMP, 0);
  ASSERT_EQ(CallTrump(Call(2, 1, kTwo, 1)), 1);
  EXPECT_EQ(CallTrump(Call(3, 1, kTwo, 2)), 0);
  EXPECT_NE(Log().find(" 不允许补叫或反主，叫主失败。 chair 3 call main failed."), std::string::npos);
  EXPECT_NE(Log().find(" 反叫或者补叫失败。 chair 3 call main failed."), std::string::npos);
}

// The recall rules decide whether a line is written, not whether the call succeeds. With options
// 0, a pair after the chair's own single card is accepted although the log says recalling is not
// allowed. In the last case the rule is on, but one card cannot beat one card, so the general
// failure line appears.
TEST_F(CardCalls, TheBestCallerCallingAgainIsLoggedAndJudgedLikeAnyCall) {
  struct Case {
    std::uint32_t options;
    CallRequest again;
    std::int32_t accepted;
    const char* line;  // null: no line
  } cases[] = {
      {0, Call(0, 1, kTwo, 2), 1, " 不允许补叫，补叫失败。 chair 0 call main failed."},
      {RULE_RECALL_SAME_SUIT, Call(0, 1, kTwo, 2), 1, nullptr},
      {0, Call(0, 3, kTwo, 2), 1, " 不允许反自己，反叫失败。 chair 0 call main failed."},
      {RULE_RECALL_OTHER_SUIT, Call(0, 3, kTwo, 2), 1, nullptr},
      {RULE_RECALL_OTHER_SUIT, Call(0, 3, kTwo, 1), 0, " 反叫或者补叫失败。 chair 0 call main failed."},
  };
  for (const Case& c : cases) {
    // The log outlives the table, so it is removed per case; otherwise the cases expecting an
    // empty log would see lines from earlier ones.
    fs_.RemoveFile("/prog/Game20150120.log");
    Build(c.options);
    Phase(TS_WAITING_TRUMP, 0);
    ASSERT_EQ(CallTrump(Call(0, 1, kTwo, 1)), 1);
    EXPECT_EQ(t().OnCallTrump(&c.again), c.accepted) << c.options;
    if (c.line)
      EXPECT_NE(Log().find(c.line), std::string::npos) << c.line;
    else
      EXPECT_EQ(Log(), "") << c.options;
  }
}

TEST_F(CardCalls, TheCallingEndsWhenEveryChairHasPassedOnce) {
  Build(0);
  Phase(TS_WAITING_TRUMP, 0);
  t().m_nBoutCount = 1;
  t().m_nFirstChair = 3;
  // Chair 1 passes twice on purpose. The pass count goes 1, 2, 2, 3, so four accepted passes still
  // leave the calling open until chair 3 has passed.
  for (std::int32_t chair : {0, 1, 1, 2}) {
    EXPECT_EQ(t().FinishCalling(), 0);
    ASSERT_EQ(CallTrump(Call(chair, 0, 0, 0)), 1);
  }
  EXPECT_EQ(t().m_nCallCount, 3) << "chair 1 passed twice, counted once";
  EXPECT_EQ(t().m_dwChairStatus[1], CHAIR_PASSED_CALL);
  EXPECT_EQ(t().FinishCalling(), 0);
  EXPECT_EQ(t().m_dwStatus & TS_WAITING_TRUMP, TS_WAITING_TRUMP) << "nothing changed";
  ASSERT_EQ(CallTrump(Call(3, 0, 0, 0)), 1);

  EXPECT_EQ(t().FinishCalling(), 1);
  // The drawn suit is not fixed, so just its range is checked; jokers, suit 4, are excluded.
  EXPECT_GE(t().m_nTrumpSuit, 0);
  EXPECT_LE(t().m_nTrumpSuit, 3) << "nobody called: a suit is drawn";
  EXPECT_EQ(t().m_nCallExtra, 0);
  EXPECT_EQ(t().m_nFirstChair, 3) << "the first chair stays";
  EXPECT_EQ(t().m_dwStatus, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM);
  EXPECT_EQ(t().GetCurrentChair(), 3);
  EXPECT_EQ(t().m_dwTurnLimit, 31000u) << "the call finish time";
}

// The best caller, chair 2, replaces first chair 0 in bout 1, or later when bit 0x2 is set in the
// last result flags. Bit 0x1 does not do it, so bout 5 keeps chair 0. The called suit becomes
// trump in all four cases.
TEST_F(CardCalls, TheBestCallerBecomesBankerInTheFirstHandOrAfterARedraw) {
  struct Case {
    std::int32_t bout;
    std::uint32_t lastFlags;
    std::int32_t banker;
  } cases[] = {{1, 0, 2}, {2, 0, 0}, {2, 0x2, 2}, {5, 0x1, 0}};
  for (const Case& c : cases) {
    Build(0);
    Phase(TS_WAITING_TRUMP, 0);
    t().m_nBoutCount = c.bout;
    t().m_dwLastResultFlags = c.lastFlags;
    t().m_nFirstChair = 0;
    ASSERT_EQ(CallTrump(Call(2, 1, kTwo, 2)), 1);
    // The caller passes too, because the calling waits for a pass from all four chairs. Its pass
    // must not wipe its earlier call: suit 1 and the count of 2 are still expected below.
    for (std::int32_t chair = 0; chair < 4; ++chair) CallTrump(Call(chair, 0, 0, 0));
    ASSERT_EQ(t().FinishCalling(), 1);
    EXPECT_EQ(t().m_nFirstChair, c.banker) << "bout " << c.bout;
    EXPECT_EQ(t().m_nTrumpSuit, 1);
    EXPECT_EQ(t().m_nCallExtra, 2);
    EXPECT_EQ(t().GetCurrentChair(), c.banker);
  }
}

// ---- bidding ----

struct BidCase {
  const char* what;
  std::uint32_t options;
  std::vector<std::int32_t> bids;  // -1 passes
  std::int32_t finished;           // after the last bid
  std::int32_t currentBid;
  // An index into bids, not a chair number; the test turns it into a chair through the recorded
  // order of turns.
  std::int32_t winner;             // the bid whose chair wins, -1: the first chair stays
};

// Bidding ends at once when a threshold is reached: 400 in high mode, where 390 is not enough, or
// 0 in low mode. With RULE_BID_ONCE it also ends after four turns, and the best bid wins, the
// later one on a tie. Bids on the wrong side of the starting 100 win nothing, and until the
// bidding ends the current bid stays at 100 whatever was offered.
TEST_F(CardCalls, BidsDecideByTheThresholdsOrOnceEveryChairHasBid) {
  const BidCase cases[] = {
      {"a bid at the high threshold", 0, {400}, 1, 400, 0},
      {"a bid below it", 0, {390}, 0, 100, -1},
      {"no bid once rule: passes go on", 0, {120, -1, 150, 150, 200}, 0, 100, -1},
      {"once each: the later of the best", RULE_BID_ONCE, {120, -1, 150, 150}, 1, 150, 3},
      {"once each: every chair passes", RULE_BID_ONCE, {-1, -1, -1, -1}, 1, 100, -1},
      {"once each: bids below the start", RULE_BID_ONCE, {90, -1, 60, 80}, 1, 100, -1},
      {"low mode: a bid at the low threshold", RULE_LOW_BID_WINS, {50, 0}, 1, 0, 1},
      {"low mode once each: the later lowest", RULE_LOW_BID_WINS | RULE_BID_ONCE, {90, 80, -1, 80}, 1, 80, 3},
      {"low mode once each: bids above the start", RULE_LOW_BID_WINS | RULE_BID_ONCE, {120, 150, -1, 110}, 1, 100,
       -1},
  };
  for (const BidCase& c : cases) {
    Build(c.options);
    t().m_nFirstChair = 2;
    Phase(TS_WAITING_CALL, 2);
    std::vector<std::int32_t> chairs;
    std::int32_t finished = 0;
    for (std::int32_t value : c.bids) {
      const std::int32_t chair = t().GetCurrentChair();
      chairs.push_back(chair);
      finished = 0;
      // A pass carries the value 0, which is also the winning low bid, so the pass flag has to
      // tell them apart. In low mode 90, 80, pass, 80 must end at 80, not at the pass.
      BidRequest bid{Head(chair), value < 0 ? 1 : 0, value < 0 ? 0 : value, {}};
      ASSERT_EQ(t().OnBid(&bid, finished), 1) << c.what;
      if (!finished) {
        EXPECT_EQ(t().GetCurrentChair(), (chair + 3) % 4) << c.what << ": the turn goes to the previous chair";
      }
    }
    EXPECT_EQ(finished, c.finished) << c.what;
    EXPECT_EQ(t().m_nCurrentBid, c.currentBid) << c.what;
    // Turns run downwards from chair 2, giving 2, 1, 0, 3. Winner index 3 is therefore chair 3,
    // while index 1 in the low threshold case is chair 1.
    EXPECT_EQ(t().m_nFirstChair, c.winner < 0 ? 2 : chairs[static_cast<std::size_t>(c.winner)]) << c.what;
    EXPECT_EQ(t().m_nBidCount, static_cast<std::int32_t>(c.bids.size())) << c.what;
    EXPECT_EQ(t().m_Bids[0].nChairNO, 2) << c.what;
  }
}

// Bids of 110 stay below the high threshold, so the list fills without ending the bidding. The
// next bid is 400, which would normally finish it; the full list must refuse it before it changes
// the count, the turn or the finished flag.
TEST_F(CardCalls, TheBidListHoldsThirtyTwoBids) {
  Build(0);
  Phase(TS_WAITING_CALL, 0);
  for (std::int32_t i = 0; i < MAX_BIDS; ++i) {
    std::int32_t finished = 0;
    BidRequest bid{Head(t().GetCurrentChair()), 0, 110, {}};
    ASSERT_EQ(t().OnBid(&bid, finished), 1);
  }
  const std::int32_t chair = t().GetCurrentChair();
  std::int32_t finished = 0;
  BidRequest bid{Head(chair), 0, 400, {}};
  EXPECT_EQ(t().OnBid(&bid, finished), 0);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(t().m_nBidCount, MAX_BIDS);
  EXPECT_EQ(t().GetCurrentChair(), chair);
  EXPECT_NE(Log().find("OnBid false chair [" + std::to_string(chair) + "]: the bid list is full"), std::string::npos);
}

// The winner is read from m_nFirstChair, which must be set before the call. Teams are laid out
// around it: chairs 1 and 3 become team 0, chairs 0 and 2 team 1.
TEST_F(CardCalls, FinishingTheBiddingStartsTheCallingWithTheWinner) {
  Build(0);
  Phase(TS_WAITING_CALL, 0);
  t().m_nFirstChair = 1;
  EXPECT_EQ(t().FinishBidding(), 1);
  EXPECT_EQ(t().m_dwStatus, TS_PLAYING_GAME | TS_WAITING_TRUMP);
  EXPECT_EQ(t().GetCurrentChair(), 1);
  EXPECT_EQ(t().m_dwTurnLimit, 11000u) << "the bid finish time";
  EXPECT_EQ(std::vector<std::int32_t>(t().m_nTeamOfChair, t().m_nTeamOfChair + 4),
            (std::vector<std::int32_t>{1, 0, 1, 0}));
}

// ---- the bottom and exchange steps ----

TEST_F(CardCalls, TheBottomStepEndsWithTheBankerToThrow) {
  Build(0);
  t().m_nFirstChair = 2;
  Phase(TS_WAITING_BURY_BOTTOM, 2);
  const RequestHead head = Head(2);
  EXPECT_EQ(t().OnBottomDone(&head), 1);
  EXPECT_EQ(t().m_dwStatus, TS_PLAYING_GAME | TS_WAITING_THROW);
  EXPECT_EQ(t().GetCurrentChair(), 2);
  EXPECT_EQ(t().m_dwTurnLimit, 26000u) << "the throw time";
}

// The second card steers the step: 0 keeps the exchange phase and passes the turn from chair 1 to
// chair 0, while 5 or -1 opens the bury phase with chair 1 still to act. The request also goes
// through the trump call rules, which is why chair 1 ends up as best caller.
TEST_F(CardCalls, TheExchangeMovesOnByItsSecondCard) {
  struct Case {
    const char* what;
    CardId second;
    std::uint32_t status;  // after the step
    std::int32_t chair;    // to act after it
    std::uint32_t limit;
  } cases[] = {
      {"0: the turn passes on", 0, TS_FLAG_80, 0, 31000},
      {"a card: the bury phase with the chair", 5, TS_WAITING_BURY_BOTTOM, 1, 31000},
      {"-1: also the bury phase", -1, TS_WAITING_BURY_BOTTOM, 1, 31000},
  };
  for (const Case& c : cases) {
    Build(0);
    Phase(TS_FLAG_80, 1);
    t().SetCurrentChair(1, 30);
    const CallRequest request = Call(1, 2, kTwo, 1, c.second);
    EXPECT_EQ(t().OnSetBottom(&request), 1) << c.what;
    EXPECT_EQ(t().m_dwStatus, TS_PLAYING_GAME | c.status) << c.what;
    EXPECT_EQ(t().GetCurrentChair(), c.chair) << c.what;
    EXPECT_EQ(t().m_dwTurnLimit, c.limit) << c.what;
    EXPECT_EQ(t().m_nBestCaller, 1) << c.what << ": judged as a call";
  }
}

// The second request holds a pair, which would beat the single card, and a nonzero second card,
// which would open the bury phase. RULE_SINGLE_CALL refuses the call, and that must stop the phase
// change as well.
TEST_F(CardCalls, ARefusedBottomCallChangesNothing) {
  Build(RULE_SINGLE_CALL);
  Phase(TS_FLAG_80, 1);
  ASSERT_EQ(SetBottom(Call(1, 2, kTwo, 1, 0)), 1);
  ASSERT_EQ(t().GetCurrentChair(), 0);
  EXPECT_EQ(SetBottom(Call(0, 3, kTwo, 2, 7)), 0);
  EXPECT_EQ(t().m_dwStatus, TS_PLAYING_GAME | TS_FLAG_80);
  EXPECT_EQ(t().GetCurrentChair(), 0);
  EXPECT_EQ(t().m_nBestCaller, 1);
}

// ---- the checks of every request ----

TEST_F(CardCalls, ARequestThatMayNotActNowIsRefusedWithALogLine) {
  struct Case {
    const char* what;
    RequestHead head;
    // 0 stands for all the phases these requests need, so the phase check cannot be what refuses
    // the case.
    std::uint32_t phase;  // the table's phase
    const char* reason;
  };
  const Case cases[] = {
      {"a chair below the table", {100, -1, -1, -1}, 0, "no such chair"},
      {"a chair past the table", {105, -1, -1, 4}, 0, "no such chair"},
      {"a chair past every array", {109, -1, -1, 8}, 0, "no such chair"},
      {"another room", {102, 5, -1, 1}, 0, "not this table"},
      {"another table", {102, -1, 9, 1}, 0, "not this table"},
      {"another user", {103, -1, -1, 1}, 0, "not the chair's player"},
      {"out of its phase", {102, -1, -1, 1}, TS_WAITING_THROW, "not in its phase"},
  };
  const std::uint32_t all = TS_WAITING_CALL | TS_WAITING_TRUMP | TS_WAITING_BURY_BOTTOM | TS_FLAG_80;
  for (const Case& c : cases) {
    Build(0);
    // Chair 1 is both first chair and chair to act, so the heads that name it fail on the one
    // field changed in them, or on the phase.
    t().m_nFirstChair = 1;
    Phase(c.phase ? c.phase : all, 1);
    const std::uint32_t status = t().m_dwStatus;
    std::int32_t finished = 0;
    const BidRequest bid{c.head, 0, 400, {}};
    CallRequest call = Call(1, 2, kTwo, 1, 0);
    call.head = c.head;
    EXPECT_EQ(t().OnBid(&bid, finished), 0) << c.what;
    EXPECT_EQ(t().OnCallTrump(&call), 0) << c.what;
    EXPECT_EQ(t().OnSetBottom(&call), 0) << c.what;
    EXPECT_EQ(t().OnExchange(&call), 0u) << c.what;
    EXPECT_EQ(t().OnExchangeDone(&call), 0) << c.what;
    EXPECT_EQ(t().OnBottomDone(&c.head), 0) << c.what;
    EXPECT_EQ(t().m_dwStatus, status) << c.what;
    EXPECT_EQ(t().GetCurrentChair(), 1) << c.what;
    EXPECT_EQ(t().m_nBidCount, 0) << c.what;
    EXPECT_EQ(t().m_nBestCaller, -1) << c.what;
    EXPECT_NE(Log().find(std::string("OnBottomDone false chair [") + std::to_string(c.head.nChairNO) + "]"),
              std::string::npos)
        << c.what;
    EXPECT_NE(Log().find(c.reason), std::string::npos) << c.what;
  }
}

// All the needed phases are open at once and chair 3 is a valid player, so its turn is the one
// thing missing. The same call that the bottom and exchange steps refuse is then accepted as a
// trump call.
TEST_F(CardCalls, OnlyTheCallingHasNoTurns) {
  Build(0);
  Phase(TS_WAITING_CALL | TS_WAITING_TRUMP | TS_FLAG_80 | TS_WAITING_BURY_BOTTOM, 1);
  std::int32_t finished = 0;
  const BidRequest bid{Head(3), 0, 200, {}};
  const CallRequest call = Call(3, 2, kTwo, 1, 0);
  const RequestHead head = Head(3);
  EXPECT_EQ(t().OnBid(&bid, finished), 0);
  EXPECT_EQ(t().OnSetBottom(&call), 0);
  EXPECT_EQ(t().OnExchange(&call), 0u);
  EXPECT_EQ(t().OnExchangeDone(&call), 0);
  EXPECT_EQ(t().OnBottomDone(&head), 0);
  EXPECT_NE(Log().find("not its turn"), std::string::npos);
  EXPECT_EQ(t().OnCallTrump(&call), 1) << "every chair calls when it likes";
  EXPECT_EQ(t().OnBid(nullptr, finished), 0);
  EXPECT_EQ(t().OnCallTrump(nullptr), 0);
}

// ---- time-outs and message ids ----

TEST_F(CardCalls, AChairTimesOutTwoSecondsAfterItsThrowTimeOrOneWhenSettled) {
  Build(0);
  t().SetCurrentChair(1, 25);
  clock_.Advance(27000);
  EXPECT_EQ(t().IsChairTimedOut(1), 0);
  clock_.Advance(1);
  EXPECT_EQ(t().IsChairTimedOut(1), 1);
  EXPECT_EQ(t().IsChairTimedOut(8), 0);
  EXPECT_EQ(t().IsChairTimedOut(-1), 0);

  // A new turn restarts the measuring, so the 27001 ms already on the clock do not count against
  // chair 2. Once settled, it has 1000 ms from here.
  t().SetCurrentChair(2, 25);
  t().m_bChairSettled[2] = 1;
  clock_.Advance(1000);
  EXPECT_EQ(t().IsChairTimedOut(2), 0);
  clock_.Advance(1);
  EXPECT_EQ(t().IsChairTimedOut(2), 1);
}

// Both ends of each range are tested with their outside neighbours: 19840324 to 19840332 and
// 19840335 to 19840341. The two ids between the ranges are unknown to this layer.
TEST_F(CardCalls, TheCardLayerKnowsTwoRangesOfMessageIds) {
  Build(0);
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {19840323, 0}, {19840324, 1}, {19840332, 1}, {19840333, 0}, {19840334, 0},
      {19840335, 1}, {19840341, 1}, {19840342, 0}, {19840344, 0},
  };
  for (const auto& [id, known] : cases) EXPECT_EQ(t().IsGameMessageId(id), known) << id;
}

}  // namespace
}  // namespace rules_test
