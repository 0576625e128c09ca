// The trick flow of the game's table on the server: throws entering the
// trick, the trick's winner, its points and the end of the hand.
#include <gtest/gtest.h>

#include <vector>

#include "pemk_fixture.h"

namespace rules_test {
namespace {

// Trump suit 3 and the aces as the level rank: twos, threes, fives, aces,
// jokers and suit 3 are trumps. Chair 0 is the banker, chair 2 its partner;
// play goes 0, 3, 2, 1.
class GameTricks : public GameTableTest {
 protected:
  // Every test starts with a table in mid-hand; a test that replaces the table must call Start
  // again, because this set-up belongs to the old one.
  GameTricks() { Start(); }

  // Puts the current table straight into play, skipping the deal and the trump show. It looks the
  // table up through table() on each call, so it also serves a table made later in a test. The
  // hands stay empty until Deal fills them.
  void Start() {
    CPeMkTable& t = table();
    SeatAll(t);
    ClearCards();
    t.m_nTrumpSuit = 3;
    t.m_nLevelRank = kAce;
    t.m_nFirstChair = 0;
    t.SetTableStatus(TS_PLAYING_GAME | TS_WAITING_THROW);
    t.SetCurrentChair(0, 25);
  }

  // Cards into a chair's hand, with its hand counts.
  void Deal(std::int32_t chair, const std::vector<CardId>& ids) {
    GiveHand(chair, ids);
    // The hand counts are kept by card index, apart from the card records that GiveHand sets, so
    // both are filled here to agree with each other.
    for (CardId id : ids) ++table().m_nHandCounts[chair][CardIndex(id, 0)];
  }

  // A throw as a sender may fill it: its own shape words, right or not.
  static CardsThrow Record(std::int32_t chair, const std::vector<CardId>& ids, std::int32_t shape = 0,
                           std::int32_t order = 0) {
    CardsThrow record{};
    // SeatAll numbers the users from 101 in chair order, so user and chair match: chair 3 is user
    // 104.
    record.nUserID = 101 + chair;
    record.nChairNO = chair;
    record.block = Block(shape, ids);
    // Block sets both shape words but leaves the order at zero, so a claimed order has to be
    // written separately.
    record.block.nShapeOrder = order;
    return record;
  }

  // Enters the throw and ends it; the answer of EndThrow.
  std::int32_t Throw(CardsThrow& record) {
    // Both calls work on the caller's own record, and in this order. The table writes its reading
    // and the trick's result into it, which is why the tests look at the record after the throw.
    table().EnterThrowPhase(&record);
    return table().EndThrow(&record);
  }

  // Plays a whole trick from chair 0; the record of its last throw.
  CardsThrow Trick(const std::vector<CardId>& c0, const std::vector<CardId>& c3, const std::vector<CardId>& c2,
                   const std::vector<CardId>& c1) {
    // The parameters stand in the order of play, not of chair numbers; this array and the next
    // must stay in step.
    const std::vector<CardId>* cards[] = {&c0, &c3, &c2, &c1};
    const std::int32_t chairs[] = {0, 3, 2, 1};
    CardsThrow record{};
    for (std::int32_t i = 0; i < 4; ++i) {
      // The record is built anew for each throw, so only the fourth one's results reach the
      // caller. The answers of EndThrow are dropped here; a test of the hand's end calls Throw
      // itself.
      record = Record(chairs[i], *cards[i]);
      Throw(record);
    }
    return record;
  }
};

TEST_F(GameTricks, AThrowEntersTheTrickAndPassesTheTurn) {
  CPeMkTable& t = table();
  Deal(0, Both(0, kNine));
  Deal(3, {Card(0, kSix), Card(0, kSeven), Card(1, kFour)});
  // The claimed shape is left at 0, so the pair expected below can only come from the table's own
  // reading.
  CardsThrow lead = Record(0, Both(0, kNine));
  EXPECT_EQ(Throw(lead), 0);
  const BoutState* bout = t.GetBoutState();
  EXPECT_EQ(bout->nThrowCount, 1);
  EXPECT_EQ(bout->nTrickOrder[0], 0);
  EXPECT_EQ(bout->nLeadSuit, 0);
  EXPECT_EQ(bout->throws[0].nShape, SHAPE_PAIR) << "the table reads the shape itself";
  EXPECT_EQ(lead.block.nShape, SHAPE_PAIR);
  EXPECT_EQ(lead.block.nShapeCopy, SHAPE_PAIR);
  EXPECT_EQ(lead.block.nShapeOrder, t.GetShapeOrder(lead.block.nCards, 2, SHAPE_PAIR));
  EXPECT_EQ(lead.nThrowIndex, 0);
  EXPECT_EQ(lead.nNextChair, 3);
  EXPECT_EQ(lead.nNextTime, 28);
  EXPECT_EQ(lead.bTrickComplete, 0);
  // Each card of the throw is found by its id: it keeps its owner, its place within the throw (0,
  // then 1) and the size of the whole throw, 2.
  for (std::int32_t i = 0; i < 2; ++i) {
    const CardRecord* record = t.FindCardOwner(Both(0, kNine)[i]);
    EXPECT_EQ(record->nState, CARD_THROWN);
    EXPECT_EQ(record->nOwner, 0);
    EXPECT_EQ(record->nPlace, i);
    EXPECT_EQ(record->nCount, 2);
  }
  EXPECT_EQ(t.CountChairCards(0), 0);
  EXPECT_EQ(t.GetCurrentChair(), 3);
  EXPECT_EQ(t.m_dwTurnLimit, 29000u) << "the throw time and 3 seconds";
  EXPECT_EQ(t.m_dwStatus, TS_PLAYING_GAME | TS_WAITING_THROW | TS_FLAG_200);

  // A follow of chair 3, away, after thinking three and a half seconds.
  t.m_dwChairStatus[3] |= CHAIR_AWAY;
  // 3500 ms count as 3 used seconds; the half second is dropped.
  clock_.Advance(3500);
  // Six and four of different suits make no pair, so they cannot match the lead. The throw is
  // entered all the same, and the seven stays in hand: 3 - 2 = 1 card.
  CardsThrow follow = Record(3, {Card(0, kSix), Card(1, kFour)});
  EXPECT_EQ(Throw(follow), 0);
  EXPECT_EQ(follow.block.nShape, SHAPE_UNMATCHED);
  EXPECT_EQ(follow.nThrowIndex, 1);
  EXPECT_EQ(follow.nThrowExtra, 0);
  EXPECT_EQ(follow.nNextChair, 2);
  EXPECT_EQ(t.GetChairState(3)->nAwayThrows, 1);
  EXPECT_EQ(t.GetChairState(3)->nUsedSeconds, 3);
  EXPECT_EQ(t.GetChairState(3)->nOperateTime, 25);
  EXPECT_EQ(t.GetBoutState()->nTrickPoints, 0);
  EXPECT_EQ(t.CountChairCards(3), 1);
}

// One trick with its expected result. Points come from fives (5), tens and kings (10 each);
// toDefenders is true when chair 1 or 3 wins.
struct TrickCase {
  const char* what;
  std::vector<CardId> c0, c3, c2, c1;  // in the order of play
  std::int32_t winner;
  std::int32_t points;
  bool toDefenders;
};

TEST_F(GameTricks, TheTrickGoesToTheHighestThrowOfTheLeadsShapeTheEarliestOnTies) {
  // In the second case both fives are trumps of equal rank, so chair 3 wins by playing before
  // chair 2, and 5 + 5 + 10 makes 20. In the last, a pair of trump fours beats even the tens of
  // the lead's suit, and 10 + 10 + 10 makes 30.
  const TrickCase cases[] = {
      {"every follow unmatched: the lead",
       {Card(0, kEight)}, {Card(1, kKing)}, {Card(2, kTen)}, {Card(1, kFour)}, 0, 20, false},
      {"two trumps of one strength: the earlier",
       {Card(0, kSix)}, {Card(1, kFive)}, {Card(2, kFive)}, {Card(0, kTen)}, 3, 20, true},
      {"the partner's king", {Card(0, kSix)}, {Card(0, kSeven)}, {Card(0, kKing)}, {Card(0, kTen)}, 2, 20, false},
      {"a defender's higher pair", Both(0, kSix), Both(0, kEight), {Card(0, kNine), Card(1, kNine)}, Both(0, kTen),
       1, 20, true},
      {"a trump pair over the lead's pair", Both(0, kSix), Both(3, kFour), Both(0, kTen),
       {Card(1, kKing), Card(2, kSix)}, 3, 30, true},
  };
  for (const TrickCase& c : cases) {
    // A new table for each case keeps points and card states of the last one out of the sums.
    table_ = MakeGameTable();
    Start();
    // Taken only after the table is replaced, since an earlier reference would still mean the old
    // one.
    CPeMkTable& t = table();
    // Each chair keeps a card: the hand goes on.
    Deal(0, Join(c.c0, {Card(2, kJack)}));
    // The copy number 1 picks the second deck's jack, so the four kept cards have four different
    // ids. Jacks carry no points and leave the expected totals alone.
    Deal(3, Join(c.c3, {Card(2, kJack, 1)}));
    Deal(2, Join(c.c2, {Card(1, kJack)}));
    Deal(1, Join(c.c1, {Card(1, kJack, 1)}));

    const CardsThrow last = Trick(c.c0, c.c3, c.c2, c.c1);
    EXPECT_EQ(last.bTrickComplete, 1) << c.what;
    EXPECT_EQ(last.nWinner, c.winner) << c.what;
    EXPECT_EQ(last.nNextChair, c.winner) << c.what;
    EXPECT_EQ(t.GetCurrentChair(), c.winner) << c.what;
    EXPECT_EQ(last.nTrickPoints, c.points) << c.what;
    EXPECT_EQ(t.GetChairState(c.winner)->nPoints, c.points) << c.what;
    const ChairState* winner = t.GetChairState(c.winner);
    // The points are added up again from the collected cards, so a total that is right with the
    // wrong cards still fails.
    std::int32_t cardPoints = 0;
    for (std::int32_t i = 0; i < winner->nPointCardCount; ++i) cardPoints += t.GetCardPoints(winner->nPointCards[i]);
    EXPECT_EQ(cardPoints, c.points) << c.what << ": the point cards go with the points";
    const BoutState* bout = t.GetBoutState();
    // This counts cards, not points: the fives and the ten of the second case are 3 cards for 20
    // points.
    EXPECT_EQ(bout->nDefenderPointCount, c.toDefenders ? winner->nPointCardCount : 0) << c.what;
    // The trick is cleared for the next one.
    EXPECT_EQ(bout->nThrowCount, 0) << c.what;
    // The cleared winner is 0, which is also a chair number, so it says nothing between tricks;
    // the lead suit and the order use -1 instead.
    EXPECT_EQ(bout->nTrickWinner, 0) << c.what;
    EXPECT_EQ(bout->nLeadSuit, -1) << c.what;
    EXPECT_EQ(bout->nTrickOrder[0], -1) << c.what;
    EXPECT_EQ(bout->nTrickPoints, 0) << c.what;
    EXPECT_EQ(bout->nTrickPointCount, 0) << c.what;
    EXPECT_EQ(bout->nTrickPointCards[0], -1) << c.what;
    EXPECT_EQ(t.FindCardOwner(c.c0[0])->nState, CARD_LAST_TRICK) << c.what;
    EXPECT_EQ(t.m_dwTeamMode, 0u) << c.what << ": every chair holds a card";
  }
}

TEST_F(GameTricks, ASendersShapeWordsDoNotWinATrick) {
  Deal(0, {Card(0, kSix), Card(1, kSix)});
  Deal(3, {Card(1, kKing), Card(1, kSeven)});
  Deal(2, {Card(0, kSeven), Card(2, kSeven)});
  Deal(1, {Card(0, kFour), Card(2, kEight)});
  CardsThrow lead = Record(0, {Card(0, kSix)}, SHAPE_SINGLE, 6);
  Throw(lead);
  // The king is off the lead's suit, so its true shape is unmatched, and the huge claimed order
  // must not lift it over the six.
  CardsThrow cheat = Record(3, {Card(1, kKing)}, SHAPE_SINGLE, 100000);
  Throw(cheat);
  EXPECT_EQ(cheat.block.nShape, SHAPE_UNMATCHED) << "the record now holds the table's reading";
  EXPECT_NE(cheat.block.nShapeOrder, 100000);
  CardsThrow c2 = Record(2, {Card(0, kSeven)});
  Throw(c2);
  // Here the claimed shape is true and only the order is false: a four cannot beat chair 2's
  // seven.
  CardsThrow c1 = Record(1, {Card(0, kFour)}, SHAPE_SINGLE, 100000);
  Throw(c1);
  EXPECT_EQ(c1.nWinner, 2);
}

TEST_F(GameTricks, ATrickFromThePreviousOneGoesOutAndTheLastTrickEndsTheHand) {
  CPeMkTable& t = table();
  Deal(0, {Card(0, kSix), Card(0, kEight)});
  Deal(3, {Card(0, kSeven), Card(0, kNine)});
  Deal(2, {Card(1, kSix), Card(1, kEight)});
  Deal(1, {Card(1, kSeven), Card(1, kNine)});
  // Only the sevens and sixes of suit 0 can compete, so chair 3's seven wins; the suit 1 cards do
  // not follow the lead.
  CardsThrow first = Trick({Card(0, kSix)}, {Card(0, kSeven)}, {Card(1, kSix)}, {Card(1, kSeven)});
  EXPECT_EQ(first.nWinner, 3);
  EXPECT_EQ(t.m_dwTeamMode, 0u);
  EXPECT_EQ(t.m_dwStatus & TS_FLAG_200, 0u) << "the trick held a throw of every chair";

  // Chair 3 leads the last trick.
  const std::int32_t chairs[] = {3, 2, 1, 0};
  const CardId cards[] = {Card(0, kNine), Card(1, kEight), Card(1, kNine), Card(0, kEight)};
  std::int32_t over = 0;
  for (std::int32_t i = 0; i < 4; ++i) {
    // The answer must still be 0 before each throw, the last included: only the fourth one empties
    // the last hand and ends it.
    EXPECT_EQ(over, 0);
    CardsThrow record = Record(chairs[i], {cards[i]});
    over = Throw(record);
  }
  EXPECT_EQ(over, 1);
  EXPECT_EQ(t.m_dwTeamMode, 1u);
  // Cards leave in two steps: a finished trick is kept as the last trick, and goes out when the
  // next one takes its place.
  EXPECT_EQ(t.FindCardOwner(Card(0, kSix))->nState, CARD_OUT);
  EXPECT_EQ(t.FindCardOwner(Card(0, kNine))->nState, CARD_LAST_TRICK);
  EXPECT_EQ(t.GetCurrentChair(), 3);

  // The last trick won by chair 3: the bottom bonus goes to the defenders,
  // once per card of each throw.
  CardId winning[THROW_CARDS];
  // GetWinningCards has to run first, because it fills the buffer that IsOpponentTurn reads.
  EXPECT_EQ(t.GetWinningCards(0, winning), 1);
  EXPECT_EQ(t.IsOpponentTurn(winning), 1);
}

TEST_F(GameTricks, PointCardsCollectIntoTheTrickUntilItIsAwarded) {
  CPeMkTable& t = table();
  // The six carries no points and is not collected, so the five and the king give 15 points in 2
  // entries, with the king at index 1.
  t.CollectPointCard(Card(0, kSix));
  t.CollectPointCard(Card(1, kFive));
  t.CollectPointCard(Card(2, kKing, 1));
  const BoutState* bout = t.GetBoutState();
  EXPECT_EQ(bout->nTrickPoints, 15);
  EXPECT_EQ(bout->nTrickPointCount, 2);
  EXPECT_EQ(bout->nTrickPointCards[1], Card(2, kKing, 1));
  EXPECT_EQ(t.AwardTrickPoints(9), 15) << "no such chair: the points are cleared all the same";
  EXPECT_EQ(bout->nTrickPoints, 0);
  t.CollectPointCard(Card(3, kTen));
  // Only the new ten is awarded, so nothing of the earlier 15 carries over.
  EXPECT_EQ(t.AwardTrickPoints(1), 10);
  EXPECT_EQ(t.GetChairState(1)->nPoints, 10);
}

}  // namespace
}  // namespace rules_test
