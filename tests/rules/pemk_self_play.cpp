// Self-play of the game's table: the robots, the hand as a server runs it,
// and the invariants checked at every step.
//
// Section index:
//   faults and the hand's state
//   the table and its robot users
//   start and deal
//   bidding and calling
//   bury and tricks
//   settlement: points, steps, marks, levels, banker, match length
//   runs of many hands
#include "tests/rules/pemk_self_play.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <numeric>

namespace rules_test {

// ---- faults and the hand's state ----

struct SelfPlayTable::Round {
  // A reference, so the faults and counters of one hand add to the totals of the whole run.
  SelfPlayReport& report;
  std::int32_t bout = 0;
  // Marks and levels as they stood before the hand. The settlement advances the table's own arrays
  // in place, so Settle needs these copies to work out what it expects.
  std::int32_t marksBefore[PEMK_CHAIR_SLOTS] = {};
  std::int32_t levelsBefore[PEMK_CHAIR_SLOTS] = {};
  // Stays at -1 until a call is accepted. RunCalling uses that to tell a called trump from a drawn
  // one.
  std::int32_t bestCaller = -1;
  std::int32_t bestSuit = -1;
  std::int32_t bankerBeforeCalling = -1;
  std::int32_t trickPoints = 0;
  std::int32_t lastWinner = -1;
  // Cards per throw in the latest trick. After the last trick it is the multiplier of the bottom
  // points.
  std::int32_t lastCount = 0;
  std::int32_t tricks = 0;
  CardId buried[PEMK_BOTTOM_CARDS] = {};
};

namespace {

// Past this many messages faults are still counted but no longer stored, so a run that fails at
// every step keeps a short report.
constexpr std::size_t kKeptFaults = 40;

// Returns false in every case, so a stage can record a fault and give up in one statement. The
// hand is numbered rounds + 1 because PlayRound raises the counter after the stages have run. Text
// that does not fit the buffer is cut by vsnprintf.
__attribute__((format(printf, 2, 3))) bool Fault(SelfPlayReport& report, const char* format, ...) {
  ++report.faultCount;
  if (report.faults.size() >= kKeptFaults) return false;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  report.faults.push_back("round " + std::to_string(report.rounds + 1) + ": " + text);
  return false;
}

// Records a fault and carries on, unlike a returned Fault, which ends the hand. It needs a
// variable named round in scope. The do-while makes it one statement, so it can stand in an
// if/else without braces.
#define SELF_PLAY_CHECK(cond, ...) \
  do {                             \
    if (!(cond)) Fault(round.report, __VA_ARGS__); \
  } while (0)

std::int32_t PointsOf(CPeMkTable& t, const CardId* ids, std::int32_t n) {
  std::int32_t sum = 0;
  // Negative ids are empty places and count nothing, which lets callers pass a whole card array
  // without knowing how many places are filled.
  for (std::int32_t i = 0; i < n; ++i)
    if (ids[i] >= 0) sum += t.GetCardPoints(ids[i]);
  return sum;
}

// The points in the two decks: eight fives, eight tens, eight kings.
constexpr std::int32_t kDeckPoints = 200;

// The level steps and result steps of the defenders' points, as the rules
// state them.
struct Outcome {
  bool defendersWon;
  std::int32_t steps;
  // The score step of a chair on the banker's side; a defender gets its negative, so the four
  // chairs add up to zero.
  std::int32_t bankerStep;
};

// The last band has no upper limit, since the bottom bonus can lift the defenders above the 200
// points of the decks. From 76 to 115 the defenders win with 0 steps: scores change but no mark or
// level moves.
Outcome OutcomeOf(std::int32_t d) {
  if (d <= 35) return {false, 2, 4};
  if (d <= 75) return {false, 1, 2};
  if (d <= 115) return {true, 0, -2};
  if (d <= 155) return {true, 1, -4};
  return {true, 2, -6};
}

// A level mark walked one rank at a time: the ten and the king stop a side,
// the banker's side passing them only from the stop itself.
std::int32_t ExpectedMark(std::int32_t mark, std::int32_t steps, bool defenders) {
  for (std::int32_t step = 1; step <= steps; ++step) {
    // The test comes before the move, so a stop ends the walk on the stop itself. From 8 with two
    // steps the mark becomes 9 and the second step breaks. Starting on 9, the banker's side passes
    // in its first step and reaches 11.
    if ((mark == 9 || mark == 12) && (defenders || step > 1)) break;
    mark = mark % 13 + 1;
  }
  return mark;
}

// A match level walked the same way: the jack and the ace stop an advance
// that starts within the first round; past it a round of 13 levels wraps.
std::int32_t ExpectedLevel(std::int32_t level, std::int32_t steps, bool defenders) {
  const std::int32_t start = level;
  for (std::int32_t step = 1; step <= steps; ++step) {
    // From 9 with two steps the walk ends at 10. From 10 the banker's side goes on to 12, while
    // defenders stay at 10.
    if (start <= 13 && (level == 10 || level == 13) && (defenders || step > 1)) break;
    // Below 13 this is a plain increment. From 13 on the remainder is what moves: 13 gives 14, 24
    // gives 25, and 25 gives 13 again.
    level = level < 13 ? level + 1 : 13 * (level / 13) + (level % 13 + 1) % 13;
  }
  return level;
}

}  // namespace

// ---- the table and its robot users ----

SelfPlayTable::SelfPlayTable(std::uint32_t seed, const SelfPlayRules& rules, ksl_testing::FakeClock* clock)
    : rules_(rules), robot_(seed), clock_(clock) {
  table_ = std::make_unique<CPeMkTable>(PeMkTableSetup(kRoom, kTable, rules.options));
  for (std::int32_t c = 0; c < 4; ++c) {
    auto* user = new TableUser();
    user->nUserID = UserOf(c);
    user->nChairNO = c;
    // These seeds come from the same generator as the robots' choices, so the constructor's seed
    // settles both. An extra draw here would shift the later ones and change the hands that a
    // given seed produces.
    user->nSeedA = Draw(1000);
    user->nSeedB = Draw(1000);
    table_->AddPlayer(user);
  }
}

SelfPlayTable::~SelfPlayTable() = default;

RequestHead SelfPlayTable::Head(std::int32_t chair) const { return RequestHead{UserOf(chair), kRoom, kTable, chair}; }

std::vector<CardId> SelfPlayTable::HandOf(std::int32_t chair) { return PeMkRobot::HandOf(*table_, chair); }

std::int32_t SelfPlayTable::Draw(std::int32_t n) { return robot_.Draw(n); }

void SelfPlayTable::Tick(std::uint32_t maxMs) {
  // Without a clock nothing is drawn either, so the same seed plays differently with and without
  // one. The added 1 moves the time on even for a draw of zero.
  if (clock_) clock_->Advance(1 + static_cast<std::uint32_t>(Draw(static_cast<std::int32_t>(maxMs))));
}

// Plays one hand from StartGame to PrepareNextGame. False means that a stage could not go on; a
// failed SELF_PLAY_CHECK alone leaves the result true, so callers must look at the report for
// faults too.
bool SelfPlayTable::PlayRound(SelfPlayReport& report) {
  Round round{report};
  CPeMkTable& t = *table_;
  std::copy(std::begin(t.m_nLevelMark), std::end(t.m_nLevelMark), round.marksBefore);
  std::copy(std::begin(t.m_nMatchLevel), std::end(t.m_nMatchLevel), round.levelsBefore);
  Tick(5000);
  std::int32_t chair = -1;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int32_t started =
      t.StartGame(&chair, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBaseScore, kMin, kMax, kMax, kMax, 0, 0, 0);
  if (started != 1) return Fault(report, "StartGame answered %d (chair %d)", started, chair);
  round.bout = t.m_nBoutCount;
  // After a bidding, FinishBidding leaves this same status, so RunCalling starts from
  // TS_WAITING_TRUMP either way.
  if (!rules_.bidding) t.AddTableStatus(TS_WAITING_TRUMP);  // the owner opens the calling at once
  // The stages must run in this order, since each works on the table as the one before left it.
  // The first that returns false skips the rest, and the hand still counts as a round.
  const bool played = CheckDeal(round) && (!rules_.bidding || RunBidding(round)) && RunCalling(round) &&
                      RunBury(round) && RunTricks(round) && Settle(round);
  ++report.rounds;
  return played;
}

// ---- start and deal ----

bool SelfPlayTable::CheckDeal(Round& round) {
  CPeMkTable& t = *table_;
  const BoutState* bout = t.GetBoutState();
  // InitHands is called inside the condition, so removing this check would also remove the call.
  SELF_PLAY_CHECK(t.InitHands() == 1, "InitHands refused the deal");
  std::array<bool, PEMK_CARDS> seen{};
  for (const CardRecord& record : bout->cards) {
    // The id is tested for validity before it is used as an index into seen. A bad or repeated
    // card ends the hand at once.
    if (!IsValidCardId(record.nCardID) || seen[static_cast<std::size_t>(record.nCardID)])
      return Fault(round.report, "card %d dealt twice or not a card", record.nCardID);
    seen[static_cast<std::size_t>(record.nCardID)] = true;
  }
  for (std::int32_t c = 0; c < 4; ++c) {
    // Four hands of 26 and a bottom of 4 make 108 cards, two decks of 54. The two counts come from
    // different calls and must agree.
    SELF_PLAY_CHECK(t.CountHandCards(c) == 26 && t.CountChairCards(c) == 26, "chair %d was dealt %d cards (%d counted)",
                    c, t.CountHandCards(c), t.CountChairCards(c));
    const std::vector<CardId> hand = HandOf(c);
    // The dealt cards lie in one array with PEMK_HAND_PLACES places per chair, so chair c starts
    // at c times that number. The comparison also fixes the order of the cards.
    SELF_PLAY_CHECK(std::equal(hand.begin(), hand.end(), t.m_pDealtCards.get() + c * PEMK_HAND_PLACES),
                    "the dealt hands of chair %d differ from its hand", c);
  }
  std::vector<CardId> bottom;
  for (const CardRecord& record : bout->cards)
    if (record.nState == CARD_BOTTOM) bottom.push_back(record.nCardID);
  // The size is tested first, so the comparison does not run when the bottom holds some other
  // number of cards.
  SELF_PLAY_CHECK(bottom.size() == 4 && std::equal(bottom.begin(), bottom.end(), t.m_nBottomCards),
                  "the bottom holds %zu cards", bottom.size());
  SELF_PLAY_CHECK((t.m_dwStatus & TS_PLAYING_GAME) && t.GetCurrentChair() == t.m_nFirstChair,
                  "status 0x%x, chair %d to act, banker %d", t.m_dwStatus, t.GetCurrentChair(), t.m_nFirstChair);
  return true;
}

// ---- bidding and calling ----

bool SelfPlayTable::RunBidding(Round& round) {
  CPeMkTable& t = *table_;
  ++round.report.biddingRounds;
  t.AddTableStatus(TS_WAITING_CALL);
  const bool low = (t.m_dwOptions & RULE_LOW_BID_WINS) != 0;
  std::int32_t finished = 0;
  std::int32_t deciding = -1;
  for (std::int32_t guard = 0; !finished; ++guard) {
    // A bound on the loop, so a bidding that fails to finish becomes a fault instead of a hang.
    if (guard >= 40) return Fault(round.report, "the bidding did not end");
    const std::int32_t chair = t.GetCurrentChair();
    const BidRequest request = robot_.ChooseBid(t, Head(chair));
    // Worked out from the request before OnBid sees it, as an independent forecast. With
    // RULE_LOW_BID_WINS a value at or below the low limit decides, otherwise one at or above the
    // high limit; a pass decides nothing.
    const bool reaches =
        request.nPass == 0 && (low ? request.nValue <= t.m_nLowBidWinAt : request.nValue >= t.m_nBidWinAt);
    if (reaches) deciding = chair;
    if (t.OnBid(&request, finished) != 1) return Fault(round.report, "OnBid refused chair %d at its turn", chair);
    Tick(3000);
    if (reaches && !finished) return Fault(round.report, "a winning bid of %d did not end the bidding", request.nValue);
    if (!finished)
      SELF_PLAY_CHECK(t.GetCurrentChair() == (chair + 3) % 4, "the turn went from %d to %d", chair,
                      t.GetCurrentChair());
  }
  // When no bid reached the limit, deciding is still -1 and the choice of the banker is not
  // checked here.
  if (deciding >= 0)
    SELF_PLAY_CHECK(t.m_nFirstChair == deciding, "chair %d won the bidding, not %d", t.m_nFirstChair, deciding);
  t.FinishBidding();
  SELF_PLAY_CHECK((t.m_dwStatus & (TS_WAITING_CALL | TS_WAITING_TRUMP)) == TS_WAITING_TRUMP &&
                      t.GetCurrentChair() == t.m_nFirstChair,
                  "after the bidding: status 0x%x, chair %d to act", t.m_dwStatus, t.GetCurrentChair());
  return true;
}

bool SelfPlayTable::RunCalling(Round& round) {
  CPeMkTable& t = *table_;
  // Kept because a call in the first hand can move the bank, while the check after the calling
  // needs the banker from before it.
  round.bankerBeforeCalling = t.m_nFirstChair;
  std::array<std::int32_t, 4> order = {0, 1, 2, 3};
  const std::int32_t passes = Draw(3);
  // The <= gives at least one round of calls, even when zero is drawn.
  for (std::int32_t pass = 0; pass <= passes; ++pass) {
    // Calls are tried in random chair order and not by turn. std::shuffle is not the same in every
    // standard library, so one seed may give different hands on different platforms.
    std::shuffle(order.begin(), order.end(), robot_.random());
    for (std::int32_t chair : order) {
      const std::optional<CallRequest> call = robot_.ChooseCall(t, Head(chair));
      if (!call) continue;
      const CallRequest& request = *call;
      if (t.OnCallTrump(&request) == 1) {
        ++round.report.acceptedCalls;
        // A later accepted call replaces the earlier one, so after the loop these two hold the
        // call that must decide the trump.
        round.bestCaller = chair;
        round.bestSuit = request.nSuit;
        SELF_PLAY_CHECK(t.m_nBestCaller == chair, "an accepted call of chair %d is not the best", chair);
      } else {
        ++round.report.refusedCalls;
        SELF_PLAY_CHECK(t.m_nBestCaller == round.bestCaller, "a refused call changed the best caller");
      }
      Tick(2000);
    }
  }
  if (round.bestCaller < 0) ++round.report.roundsWithoutCall;

  // Every chair passes; a chair passing twice counts once.
  std::shuffle(order.begin(), order.end(), robot_.random());
  // Before the pass of place i exactly i different chairs have passed, so the calling must still
  // be open. The random second pass would end it early if repeated passes were counted.
  for (std::size_t i = 0; i < order.size(); ++i) {
    SELF_PLAY_CHECK(t.FinishCalling() == 0, "the calling ended with %zu passes", i);
    CallRequest pass{Head(order[i]), -1, 0, 0, 0, -1, {}};
    SELF_PLAY_CHECK(t.OnCallTrump(&pass) == 1, "a pass of chair %d was refused", order[i]);
    if (Draw(100) < 20) SELF_PLAY_CHECK(t.OnCallTrump(&pass) == 1, "a second pass was refused");
  }
  // This call closes the calling when it succeeds: the checks below expect the trump, the banker,
  // the status and the banker's 30 cards to be settled by it.
  if (t.FinishCalling() != 1) return Fault(round.report, "the calling did not end after four passes");

  // The best caller takes the bank in the first hand only. If the bank was on 0 and chair 2 called
  // best, the banker is 2 in bout 1 but stays 0 in bout 2.
  const std::int32_t banker =
      round.bestCaller >= 0 && round.bout == 1 ? round.bestCaller : round.bankerBeforeCalling;
  SELF_PLAY_CHECK(t.m_nFirstChair == banker, "banker %d, expected %d", t.m_nFirstChair, banker);
  if (round.bestCaller >= 0)
    SELF_PLAY_CHECK(t.m_nTrumpSuit == round.bestSuit, "trump suit %d, called %d", t.m_nTrumpSuit, round.bestSuit);
  else
    SELF_PLAY_CHECK(t.m_nTrumpSuit >= 0 && t.m_nTrumpSuit <= 3, "a drawn trump suit of %d", t.m_nTrumpSuit);
  // The banker has taken up the bottom, 26 + 4 = 30 cards, and is the chair to act. The waiting
  // status must have moved on from trump to bury.
  SELF_PLAY_CHECK((t.m_dwStatus & (TS_WAITING_TRUMP | TS_WAITING_BURY_BOTTOM)) == TS_WAITING_BURY_BOTTOM &&
                      t.GetCurrentChair() == banker && t.CountChairCards(banker) == 30 &&
                      t.CountHandCards(banker) == 30,
                  "after the calling: status 0x%x, chair %d to act, the banker holds %d", t.m_dwStatus,
                  t.GetCurrentChair(), t.CountHandCards(banker));
  return true;
}

// ---- bury and tricks ----

bool SelfPlayTable::RunBury(Round& round) {
  CPeMkTable& t = *table_;
  const std::int32_t banker = t.m_nFirstChair;
  const std::array<CardId, 4> cards = robot_.ChooseBury(t, HandOf(banker));
  SELF_PLAY_CHECK(PeMkIsValidBury(cards.data(), 4, t.m_nLevelRank) ||
                      std::count_if(cards.begin(), cards.end(),
                                    [&](CardId id) { return PeMkMayBury(id, t.m_nLevelRank); }) < 4,
                  "the robot buries cards the bury rule keeps while it has others");
  BuryRequest request{Head(banker), {cards[0], cards[1], cards[2], cards[3]}};
  // Copied before the table receives a pointer to the request, so the comparison with the new
  // bottom uses what the robot really chose. The order of the four cards must match too.
  std::copy(std::begin(request.nCards), std::end(request.nCards), round.buried);
  Tick(4000);
  if (t.BuryBottom(&request) != 1) return Fault(round.report, "the banker %d could not bury", banker);
  // 30 cards less the four buried leave 26, and the banker leads the first trick.
  SELF_PLAY_CHECK((t.m_dwStatus & (TS_WAITING_BURY_BOTTOM | TS_WAITING_THROW)) == TS_WAITING_THROW &&
                      t.GetCurrentChair() == banker && t.CountChairCards(banker) == 26 &&
                      t.CountHandCards(banker) == 26 && std::equal(round.buried, round.buried + 4, t.m_nBottomCards),
                  "after the bury: status 0x%x, chair %d to act, the banker holds %d", t.m_dwStatus,
                  t.GetCurrentChair(), t.CountHandCards(banker));
  return true;
}

bool SelfPlayTable::RunTricks(Round& round) {
  CPeMkTable& t = *table_;
  BoutState* bout = t.GetBoutState();
  for (std::int32_t guard = 0;; ++guard) {
    // A throw has at least one card, so four hands of 26 cannot need more than 104 throws.
    if (guard > 26 * 4) return Fault(round.report, "the hand did not end after %d throws", guard);
    const std::int32_t chair = t.GetCurrentChair();
    const std::vector<CardId> hand = HandOf(chair);
    if (hand.empty()) return Fault(round.report, "chair %d is to throw with no card", chair);
    const bool leading = bout->nThrowCount == 0;
    // Copied by value, because the array in the bout state changes as throws are entered. While
    // leading, this place holds no lead yet, and the leading flag tells the two cases apart.
    const ThrowBlock lead = bout->throws[0];
    const std::vector<CardId> cards = leading ? robot_.ChooseLead(t, hand) : robot_.ChooseFollow(t, hand, lead);
    if (!leading)
      SELF_PLAY_CHECK(cards.size() == static_cast<std::size_t>(lead.nCount), "a follow of %zu cards to a %d-card lead",
                      cards.size(), lead.nCount);

    // The record as the table view builds it.
    CardsThrow record = BuildThrowRecord(t, Head(chair), cards, leading, lead);
    const auto n = static_cast<std::int32_t>(cards.size());
    // Counted before ValidateThrow, so a refused lead is in the statistics as well.
    if (leading) ++round.report.leadShapes[record.block.nShape];

    CardId accepted[THROW_CARDS];
    if (!t.ValidateThrow(&record, accepted))
      return Fault(round.report, "chair %d's %s of %d cards was refused", chair, leading ? "lead" : "follow", n);
    // EnterThrowPhase gets the record by pointer and may write its own reading of the shape into
    // it. This copy keeps the thrower's reading for the comparison.
    const ThrowBlock sent = record.block;
    Tick(3000);
    t.EnterThrowPhase(&record);
    ++round.report.throws;
    SELF_PLAY_CHECK(record.block.nShape == sent.nShape && record.block.nShapeOrder == sent.nShapeOrder,
                    "the table read shape %d order %d where the thrower read %d order %d", record.block.nShape,
                    record.block.nShapeOrder, sent.nShape, sent.nShapeOrder);
    SELF_PLAY_CHECK(t.CountChairCards(chair) + n == static_cast<std::int32_t>(hand.size()),
                    "chair %d counts %d cards after throwing %d of %zu", chair, t.CountChairCards(chair), n,
                    hand.size());

    // Before the trick closes: the winner threw the lead's shape with the
    // highest order of that shape, the earliest on ties.
    const bool last = bout->nThrowCount == 4;
    std::int32_t expectedWinner = -1;
    std::int32_t cardPoints = 0;
    if (last) {
      std::int32_t best = 0;
      for (std::int32_t k = 0; k < 4; ++k) {
        cardPoints += PointsOf(t, bout->throws[k].nCards, THROW_CARDS);
        // Throws of another shape than the lead cannot win. The strict comparison leaves a tie
        // with the earlier throw, and the orders are compared as unsigned, so a negative value
        // would rank above the positive ones.
        if (bout->throws[k].nShape == bout->throws[0].nShape &&
            static_cast<std::uint32_t>(bout->throws[k].nShapeOrder) >
                static_cast<std::uint32_t>(bout->throws[best].nShapeOrder))
          best = k;
      }
      // best is a position in the trick and not a chair; nTrickOrder turns it into the chair that
      // threw.
      expectedWinner = bout->nTrickOrder[best];
    }

    const std::int32_t over = t.EndThrow(&record);
    if (!last) {
      SELF_PLAY_CHECK(over == 0 && record.nNextChair == (chair + 3) % 4 && t.GetCurrentChair() == record.nNextChair,
                      "after a throw of chair %d the turn is %d's", chair, t.GetCurrentChair());
      continue;
    }
    ++round.tricks;
    SELF_PLAY_CHECK(record.bTrickComplete == 1 && record.nWinner == expectedWinner &&
                        record.nNextChair == expectedWinner && t.GetCurrentChair() == expectedWinner,
                    "trick %d won by %d, expected %d", round.tricks, record.nWinner, expectedWinner);
    SELF_PLAY_CHECK(record.nTrickPoints == cardPoints, "a trick of %d points gave %d", cardPoints,
                    record.nTrickPoints);
    round.trickPoints += record.nTrickPoints;
    round.lastWinner = record.nWinner;
    // Overwritten by each trick, so after the loop lastWinner and lastCount describe the final
    // one, which decides the bottom bonus.
    round.lastCount = n;
    if (over) break;
  }
  for (std::int32_t c = 0; c < 4; ++c)
    SELF_PLAY_CHECK(t.CountHandCards(c) == 0 && t.CountChairCards(c) == 0, "chair %d ends with %d cards", c,
                    t.CountHandCards(c));
  SELF_PLAY_CHECK(t.m_dwTeamMode == 1, "the hand ended with team mode %u", t.m_dwTeamMode);
  std::int32_t lastTrickCards = 0;
  std::int32_t bottomCards = 0;
  for (const CardRecord& record : bout->cards) {
    if (record.nState == CARD_LAST_TRICK) ++lastTrickCards;
    if (record.nState == CARD_BOTTOM) ++bottomCards;
    SELF_PLAY_CHECK(record.nState == CARD_LAST_TRICK || record.nState == CARD_OUT || record.nState == CARD_BOTTOM,
                    "card %d ends in state %d", record.nCardID, record.nState);
  }
  // After a last trick of pairs, for example, 4 x 2 = 8 cards are in that state and 4 in the
  // bottom; the others must be out.
  SELF_PLAY_CHECK(lastTrickCards == 4 * round.lastCount && bottomCards == 4,
                  "%d cards in the last trick of %d-card throws, %d in the bottom", lastTrickCards, round.lastCount,
                  bottomCards);
  return true;
}

// ---- settlement ----

bool SelfPlayTable::Settle(Round& round) {
  CPeMkTable& t = *table_;
  // Read before the settlement, because PrepareNextGame moves the bank and the checks below
  // concern the hand just played.
  const std::int32_t banker = t.m_nFirstChair;
  const std::int32_t partner = (banker + 2) % 4;
  auto bankerSide = [&](std::int32_t c) { return c == banker || c == partner; };

  // Points: every point card is in a chair's block or in the bottom.
  std::int32_t captured = 0;
  std::int32_t defenders = 0;
  for (std::int32_t c = 0; c < 4; ++c) {
    const ChairState* state = t.GetChairState(c);
    captured += state->nPoints;
    if (!bankerSide(c)) defenders += state->nPoints;
    SELF_PLAY_CHECK(PointsOf(t, state->nPointCards, state->nPointCardCount) == state->nPoints,
                    "chair %d's point cards do not add up to its %d points", c, state->nPoints);
  }
  const std::int32_t bottomPoints = PointsOf(t, t.m_nBottomCards, 4);
  // Points lie in captured tricks or in the buried bottom, so both together must give 200. A lost
  // or doubled point card shows up here.
  SELF_PLAY_CHECK(captured + bottomPoints == kDeckPoints, "%d points captured and %d in the bottom", captured,
                  bottomPoints);
  SELF_PLAY_CHECK(captured == round.trickPoints, "the tricks gave %d points, the chairs hold %d", round.trickPoints,
                  captured);
  const BoutState* bout = t.GetBoutState();
  SELF_PLAY_CHECK(PointsOf(t, bout->nDefenderPointCards, bout->nDefenderPointCount) == defenders,
                  "the defenders' point cards do not add up to %d", defenders);

  GameResult& result = lastResult_;
  // The result is a member that lives on between hands; clearing it keeps values of the last hand
  // from passing for new ones.
  result = GameResult{};
  t.SettleGame(&result.card.base, sizeof result, 0, 0, nullptr);
  const CardGameResult& card = result.card;
  const bool bonus = !bankerSide(round.lastWinner);
  // The bottom counts for the defenders only when they win the last trick, multiplied by its cards
  // per throw. With 70 points, a bottom worth 10 and a last trick of pairs, d is 70 + 10 x 2 = 90.
  const std::int32_t d = defenders + (bonus ? bottomPoints * round.lastCount : 0);
  if (bonus) ++round.report.bottomBonuses;
  SELF_PLAY_CHECK(card.nPoints == d && card.bBottomToDefenders == (bonus ? 1 : 0) &&
                      card.nBottomMultiplier == (bonus ? round.lastCount : 0) &&
                      card.nBottomPoints == (bonus ? bottomPoints : 0),
                  "defenders' points %d (bonus %d x %d), expected %d", card.nPoints, card.nBottomPoints,
                  card.nBottomMultiplier, d);

  // Steps, marks, levels and the next banker.
  const Outcome outcome = OutcomeOf(d);
  if (outcome.defendersWon) ++round.report.defenderWins;
  std::int32_t sum = 0;
  for (std::int32_t c = 0; c < 4; ++c) {
    const std::int32_t step = bankerSide(c) ? outcome.bankerStep : -outcome.bankerStep;
    sum += card.base.nStep[c];
    SELF_PLAY_CHECK(card.base.nStep[c] == step && card.base.nScoreDelta[c] == step * kBaseScore,
                    "chair %d: step %d, score change %d, expected step %d", c, card.base.nStep[c],
                    card.base.nScoreDelta[c], step);
    // True for the winning side only: the banker's side when the defenders lost, the defenders
    // when they won. The losing side must keep its marks and levels.
    const bool advances = bankerSide(c) != outcome.defendersWon;
    const std::int32_t mark =
        advances ? ExpectedMark(round.marksBefore[c], outcome.steps, outcome.defendersWon) : round.marksBefore[c];
    const std::int32_t level =
        advances ? ExpectedLevel(round.levelsBefore[c], outcome.steps, outcome.defendersWon) : round.levelsBefore[c];
    SELF_PLAY_CHECK(t.m_nLevelMark[c] == mark && t.m_nMatchLevel[c] == level,
                    "chair %d: mark %d -> %d (expected %d), level %d -> %d (expected %d), %d steps", c,
                    round.marksBefore[c], t.m_nLevelMark[c], mark, round.levelsBefore[c], t.m_nMatchLevel[c], level,
                    outcome.steps);
  }
  SELF_PLAY_CHECK(sum == 0, "the steps add up to %d", sum);
  // The bank changes hands at 80, not at the winning limit of 76. With banker 1, 79 points give
  // chair 3 and 80 points give chair 0.
  const std::int32_t nextBanker = d < 80 ? partner : (banker + 3) % 4;
  // The next hand is played at the mark of its banker, taken after the advance, and the table's
  // own level rank must already follow it.
  SELF_PLAY_CHECK(card.nNextBanker == nextBanker && result.nNextLevelRank == t.m_nLevelMark[nextBanker] &&
                      t.m_nLevelRank == result.nNextLevelRank,
                  "next banker %d (expected %d), next level rank %d", card.nNextBanker, nextBanker,
                  result.nNextLevelRank);
  SELF_PLAY_CHECK(card.nNextBaseScore >= 0, "a next base score of %d", card.nNextBaseScore);

  // The match: a least number of hands, or a least level.
  bool rankReached = t.m_nLeastRank == 0;
  for (std::int32_t c = 0; c < 4; ++c) rankReached = rankReached || t.m_nMatchLevel[c] >= t.m_nLeastRank;
  const bool over = (t.m_nLeastBout == 0 || round.bout >= t.m_nLeastBout) && rankReached;
  SELF_PLAY_CHECK(result.bMatchOver == (over ? 1 : 0), "match over %d in bout %d", result.bMatchOver, round.bout);
  if (over) ++round.report.matchesOver;
  // The history is a ring: bout 1 is in column 0 and the column repeats after SCORE_HISTORY_GAMES
  // hands.
  SELF_PLAY_CHECK(t.m_nScoreHistory[banker][(round.bout - 1) % SCORE_HISTORY_GAMES] == card.base.nScoreDelta[banker],
                  "the score history misses the banker's change");

  // Comes last, since it sets up the banker for the next PlayRound on the same table.
  if (t.PrepareNextGame(&result, sizeof result) != 1) return Fault(round.report, "PrepareNextGame refused");
  SELF_PLAY_CHECK(t.m_nFirstChair == nextBanker, "the next hand's banker is %d, expected %d", t.m_nFirstChair,
                  nextBanker);
  return true;
}

// ---- runs of many hands ----

SelfPlayReport RunSelfPlay(std::uint32_t seed, std::int32_t rounds, std::int32_t roundsPerTable,
                           ksl_testing::FakeClock* clock) {
  SelfPlayReport report;
  // The rules and the table seeds come from this generator, apart from the robots' own. How many
  // draws a hand uses therefore does not disturb the rules of later tables, as long as each table
  // plays the same number of hands.
  std::mt19937 rules(seed);
  static const std::uint32_t kBidding[] = {0, RULE_BID_ONCE, RULE_LOW_BID_WINS, RULE_LOW_BID_WINS | RULE_BID_ONCE};
  static const std::uint32_t kCalling[] = {RULE_JOKER_CALL, RULE_SUIT_OVERCALL, RULE_RECALL_OTHER_SUIT,
                                           RULE_RECALL_SAME_SUIT};
  while (report.rounds < rounds) {
    SelfPlayRules table;
    table.bidding = rules() % 2 == 0;
    // Drawn even when the table has no bidding, so the number of draws per table does not depend
    // on that choice.
    table.options = kBidding[rules() % 4];
    for (std::uint32_t bit : kCalling)
      if (rules() % 2) table.options |= bit;
    if (rules() % 8 == 0) table.options |= RULE_SINGLE_CALL;
    SelfPlayTable play(static_cast<std::uint32_t>(rules()), table, clock);
    ++report.matches;
    // A table ends after its share of hands, when the run has enough, or at the first hand that
    // could not be finished. In the last case the next table starts afresh instead of playing on
    // from a broken state.
    for (std::int32_t i = 0; i < roundsPerTable && report.rounds < rounds; ++i)
      if (!play.PlayRound(report)) break;
  }
  return report;
}

}  // namespace rules_test
