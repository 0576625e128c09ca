/*
 * Checks the rules of following a lead and, above them, the acceptance of a received throw. The
 * first group calls ValidateFollow and its card-set helpers directly with a hand, a follow and a
 * lead block. The second seats players, deals hands and sends whole records through ValidateThrow,
 * which reads the table's status, current chair, hands and bout state and writes a log line for
 * each refusal tested. A bout with no throw yet makes the record a lead, and one with a throw
 * makes it a follow. The last test reads the record from bytes and needs no table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pemk_fixture.h"

namespace rules_test {
namespace {

// Level rank ace, trump suit 3: the aces, twos, threes, fives, jokers and
// every card of suit 3 are trumps.
class GameFollow : public GameTableTest {
 protected:
  // Runs before each test body, so a test that needs another level or no trump suit overrides
  // these values itself.
  GameFollow() {
    table().m_nLevelRank = kAce;
    table().m_nTrumpSuit = 3;
  }
};

// The general order of duties is the same for the lead forms: give the lead's shape if the hand
// has it, otherwise the parts of it that the hand has, then the strongest cards of the suit. Only
// when the lead suit runs out are other cards free. Legal is 1 when the follow meets this and 0
// when it does not.
TEST_F(GameFollow, FollowCases) {
  struct Case {
    const char* what;
    ThrowBlock lead;
    std::vector<CardId> hand, follow;
    std::int32_t legal;
  };
  const ThrowBlock single = Block(SHAPE_SINGLE, {Card(1, kSix)});
  const ThrowBlock pair = Block(SHAPE_PAIR, Both(1, kSix));
  // Suit 1 holds eight, ten, queen and king without a pair. Against a led pair the two strongest
  // are due, so king and queen pass and king and ten fail. Either deck's copy will do, since both
  // have the same strength.
  const std::vector<CardId> noPairOfSuit1 = Singles({{1, kEight}, {1, kTen}, {1, kQueen}, {1, kKing}, {2, kSeven}});
  // One card of suit 1 against a pair: that card must go, and the second place is free because the
  // suit is then used up.
  const std::vector<CardId> oneOfSuit1 = Singles({{1, kEight}, {2, kSeven}, {0, kFour}});
  const ThrowBlock pairRun = Block(SHAPE_PAIR_RUN, Join(Both(2, kSix), Join(Both(2, kSeven), Both(2, kEight))));
  // Six cards are due and suit 2 has eight, with pairs of four and ten that form no run. Both
  // pairs go first, low as the fours are, and the last two places take king and queen. Using the
  // seven and jack to save the fours is refused.
  const std::vector<CardId> twoPairsOfSuit2 = Join(
      Join(Both(2, kFour), Both(2, kTen)), Singles({{2, kSeven}, {2, kJack}, {2, kQueen}, {2, kKing}, {0, kSix}}));
  // Nine, ten and jack are three pairs in a row, so the hand can answer the lead in full. The run
  // is due even though it leaves the stronger king behind.
  const std::vector<CardId> pairRunHand =
      Join(Join(Join(Both(2, kNine), Both(2, kTen)), Both(2, kJack)), Singles({{2, kKing}}));
  const ThrowBlock straight = Block(SHAPE_STRAIGHT, Singles({{0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}}));
  // Six cards of suit 0 with no five in a row. The strongest five are king, queen, jack, nine and
  // seven, so putting the four in place of the king is refused.
  const std::vector<CardId> noStraight =
      Singles({{0, kFour}, {0, kSeven}, {0, kNine}, {0, kJack}, {0, kQueen}, {0, kKing}, {1, kSix}});
  // Six to ten makes a straight, and holding it takes precedence over strength: swapping the six
  // for the king breaks the shape and is refused.
  const std::vector<CardId> withStraight =
      Singles({{0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}, {0, kKing}, {1, kSix}});
  const ThrowBlock fourSuits = Block(SHAPE_FOUR_SUITS, FourSuits(kSix));
  // Without a four-suit set each group gives its best card, the groups being the plain suits 0, 1
  // and 2 and the trumps together. Here that means king, queen and seven, and for the trumps the
  // big joker in place of the six of suit 3.
  const std::vector<CardId> noSetHand =
      Join(Singles({{0, kKing}, {0, kFour}, {1, kQueen}, {3, kSix}, {2, kSeven}}), {53});
  const ThrowBlock trumpFourPairs = Block(SHAPE_TRUMP_FOUR_PAIRS, Join(FourSuits(kThree), FourSuits(kThree, 1)));
  // The lead has eight cards and this hand five trumps: two cards of suit 3, a two, a five and the
  // small joker. All five must go, and the other three places may take any plain cards. Keeping
  // back the five of suit 1 is refused.
  const std::vector<CardId> fiveTrumps =
      Join(Singles({{3, kSix}, {3, kNine}, {0, kTwo}, {1, kFive}, {0, kSix}, {1, kSix}, {1, kSeven}, {2, kEight},
                    {2, kNine}}),
           {52});
  const ThrowBlock trumpFourSuits = Block(SHAPE_TRUMP_FOUR_SUITS, FourSuits(kFive));
  // Six trumps against a set of four, and no set in the hand, so the strongest four are due: both
  // jokers, then the ace of the trump suit, then the ace of suit 0. The king of suit 3 ranks below
  // both aces.
  const std::vector<CardId> sixTrumps =
      Join({53, 52, Card(3, kAce), Card(0, kAce), Card(3, kKing), Card(3, kSix)}, Singles({{1, kSeven}}));
  const std::vector<Case> cases = {
      {"a single of the lead suit", single, noPairOfSuit1, {Card(1, kEight)}, 1},
      {"a single of another suit while holding the lead suit", single, noPairOfSuit1, {Card(2, kSeven)}, 0},
      {"any single without the lead suit", single, Singles({{2, kSeven}, {0, kFour}}), {Card(0, kFour)}, 1},
      {"a trump single while holding the lead suit", single, Join(noPairOfSuit1, {53}), {53}, 0},
      {"two cards on a single", single, noPairOfSuit1, Singles({{1, kEight}, {1, kTen}}), 0},
      {"the two strongest on a pair", pair, noPairOfSuit1, Singles({{1, kKing}, {1, kQueen}}), 1},
      {"the other copy of the strongest", pair, noPairOfSuit1, {Card(1, kKing), Card(1, kQueen, 1)}, 1},
      {"two of the suit, not the strongest", pair, noPairOfSuit1, Singles({{1, kKing}, {1, kTen}}), 0},
      {"one of the suit and another", pair, noPairOfSuit1, Singles({{1, kKing}, {2, kSeven}}), 0},
      {"the one card of the suit and any", pair, oneOfSuit1, Singles({{1, kEight}, {2, kSeven}}), 1},
      {"the one card of the suit held back", pair, oneOfSuit1, Singles({{2, kSeven}, {0, kFour}}), 0},
      {"a pair of the suit held: the pair", pair, Join(Both(1, kNine), Singles({{1, kKing}})), Both(1, kNine), 1},
      {"a pair of the suit held: two singles", pair, Join(Both(1, kNine), Singles({{1, kKing}})),
       {Card(1, kNine), Card(1, kKing)}, 0},
      {"a trump pair when the suit is gone", pair, Join(Both(3, kNine), Singles({{2, kSeven}})), Both(3, kNine), 1},
      {"both pairs and the two best others", pairRun, twoPairsOfSuit2,
       Join(Join(Both(2, kFour), Both(2, kTen)), Singles({{2, kKing}, {2, kQueen}})), 1},
      {"both pairs and weaker others", pairRun, twoPairsOfSuit2,
       Join(Join(Both(2, kFour), Both(2, kTen)), Singles({{2, kKing}, {2, kJack}})), 0},
      {"one pair and the four best others", pairRun, twoPairsOfSuit2,
       Join(Both(2, kTen), Singles({{2, kKing}, {2, kQueen}, {2, kJack}, {2, kSeven}})), 0},
      {"a pair run held must be played", pairRun, pairRunHand,
       Join(Join(Both(2, kNine), Both(2, kTen)), Singles({{2, kKing}, {2, kJack}})), 0},
      {"the pair run held", pairRun, pairRunHand, Join(Join(Both(2, kNine), Both(2, kTen)), Both(2, kJack)), 1},
      {"the strongest five on a straight", straight, noStraight,
       Singles({{0, kKing}, {0, kQueen}, {0, kJack}, {0, kNine}, {0, kSeven}}), 1},
      {"five that are not the strongest", straight, noStraight,
       Singles({{0, kFour}, {0, kQueen}, {0, kJack}, {0, kNine}, {0, kSeven}}), 0},
      {"a straight held: the straight", straight, withStraight,
       Singles({{0, kSix}, {0, kSeven}, {0, kEight}, {0, kNine}, {0, kTen}}), 1},
      {"a straight held: the strongest five instead", straight, withStraight,
       Singles({{0, kKing}, {0, kTen}, {0, kNine}, {0, kEight}, {0, kSeven}}), 0},
      {"four suits on four suits", fourSuits, Join(FourSuits(kNine), {53}), FourSuits(kNine), 1},
      {"a set held must be played", fourSuits, Join(FourSuits(kNine), {53}),
       {Card(0, kNine), Card(1, kNine), Card(2, kNine), 53}, 0},
      {"no set: the best of each group", fourSuits, noSetHand,
       {Card(0, kKing), Card(1, kQueen), 53, Card(2, kSeven)}, 1},
      {"no set: a weaker card of a group", fourSuits, noSetHand,
       {Card(0, kFour), Card(1, kQueen), 53, Card(2, kSeven)}, 0},
      {"no set: a group left out", fourSuits, noSetHand, {Card(0, kKing), Card(0, kFour), 53, Card(2, kSeven)}, 0},
      {"five trumps against trump pairs: all five", trumpFourPairs, fiveTrumps,
       Join(Singles({{3, kSix}, {3, kNine}, {0, kTwo}, {1, kFive}, {0, kSix}, {1, kSix}, {1, kSeven}}), {52}), 1},
      {"five trumps against trump pairs: one kept", trumpFourPairs, fiveTrumps,
       Join(Singles({{3, kSix}, {3, kNine}, {0, kTwo}, {0, kSix}, {1, kSix}, {1, kSeven}, {2, kEight}}), {52}), 0},
      {"the four strongest trumps", trumpFourSuits, sixTrumps, {53, 52, Card(3, kAce), Card(0, kAce)}, 1},
      {"four trumps, not the strongest", trumpFourSuits, sixTrumps, {53, Card(3, kKing), Card(3, kAce), Card(0, kAce)},
       0},
      {"a count other than the lead's", single, noPairOfSuit1, {}, 0},
  };
  for (const Case& c : cases) {
    // Copies go into the call, so the lists of the case remain as the reference for the comparison
    // afterwards.
    const std::vector<CardId> hand = c.hand;
    const std::vector<CardId> follow = c.follow;
    EXPECT_EQ(table().ValidateFollow(hand.data(), Size(hand), follow.data(), Size(follow), c.lead), c.legal) << c.what;
    EXPECT_EQ(hand, c.hand) << c.what << ": the hand is not changed";
    EXPECT_EQ(follow, c.follow) << c.what << ": the cards are not changed";
  }
}

TEST_F(GameFollow, TrumpLeadsWithoutATrumpSuit) {
  // Before a trump suit is known the permanent trumps still form one suit.
  table().m_nTrumpSuit = -1;
  const ThrowBlock joker = Block(SHAPE_SINGLE, {53});
  // The two is the only trump here, and a joker lead asks for it although no suit is named trump.
  // The six is refused while the two is held.
  const std::vector<CardId> hand = Singles({{0, kSix}, {1, kTwo}, {2, kNine}});
  const std::vector<CardId> plain = {Card(0, kSix)};
  const std::vector<CardId> two = {Card(1, kTwo)};
  EXPECT_EQ(table().ValidateFollow(hand.data(), Size(hand), plain.data(), 1, joker), 0);
  EXPECT_EQ(table().ValidateFollow(hand.data(), Size(hand), two.data(), 1, joker), 1);
  EXPECT_EQ(table().CheckFollowShape(two.data(), 1, joker), SHAPE_SINGLE);
  // A pair of trumps: the hand's only trump pair must be given.
  const ThrowBlock jokers = Block(SHAPE_PAIR, {52, 106});
  // The aces of suit 3 are trumps through the level rank, not through their suit, which has no
  // special standing while the trump suit is -1.
  const std::vector<CardId> trumpPair = Join(Both(3, kAce), Singles({{1, kTwo}, {2, kNine}}));
  // The temporary list from Both lives until the end of the full expression, so its pointer is
  // valid for the whole call. It must not be stored for a later statement.
  EXPECT_EQ(table().ValidateFollow(trumpPair.data(), Size(trumpPair), Both(3, kAce).data(), 2, jokers), 1);
  const std::vector<CardId> split = {Card(3, kAce), Card(1, kTwo)};
  EXPECT_EQ(table().ValidateFollow(trumpPair.data(), Size(trumpPair), split.data(), 2, jokers), 0);
}

// The lead is two neighbouring sets, eight cards in all. A hand with such a run must give it, one
// with a single set must give that set, and the places left are filled with the best card of each
// group.
TEST_F(GameFollow, FourSuitRuns) {
  struct Case {
    const char* what;
    std::int32_t level;
    std::vector<CardId> hand, follow;
    std::int32_t legal;
  };
  const ThrowBlock lead = Block(SHAPE_FOUR_SUITS_RUN, Join(FourSuits(kSix), FourSuits(kSeven)));
  const std::vector<CardId> queensKings = Join(Join(FourSuits(kQueen), FourSuits(kKing)), Singles({{0, kFour}}));
  // Needs level nine. The ace is then a plain rank directly above the king, and the two sets form
  // a run the hand has to give.
  const std::vector<CardId> kingsAces = Join(Join(FourSuits(kKing), FourSuits(kAce)), Singles({{0, kFour}}));
  // Once the nines are out, suits 0, 1 and 2 give king, queen and ten, and no trump is left to
  // fill a fourth group, because the nine of suit 3 was the only one. The eighth place goes to a
  // leftover, here the seven of suit 1.
  const std::vector<CardId> oneSet = Join(
      FourSuits(kNine), Singles({{0, kKing}, {0, kFour}, {1, kQueen}, {1, kSeven}, {2, kTen}}));
  const std::vector<Case> cases = {
      {"the run held", kAce, queensKings, Join(FourSuits(kQueen), FourSuits(kKing)), 1},
      {"a run before the level rank must be played", kAce, queensKings,
       Join(FourSuits(kQueen), Singles({{0, kKing}, {1, kKing}, {2, kKing}, {0, kFour}})), 0},
      {"a run ending at the ace must be played", kNine, kingsAces,
       Join(FourSuits(kKing), Singles({{0, kAce}, {1, kAce}, {2, kAce}, {0, kFour}})), 0},
      {"one set and the best of each group", kAce, oneSet,
       Join(FourSuits(kNine), Singles({{0, kKing}, {1, kQueen}, {2, kTen}, {1, kSeven}})), 1},
      {"one set and a weaker card of a group", kAce, oneSet,
       Join(FourSuits(kNine), Singles({{0, kFour}, {1, kQueen}, {2, kTen}, {1, kSeven}})), 0},
      {"the one set held back", kAce, oneSet,
       Join(Singles({{0, kNine}, {1, kNine}, {2, kNine}, {0, kKing}}),
            Singles({{0, kFour}, {1, kQueen}, {2, kTen}, {1, kSeven}})),
       0},
  };
  for (const Case& c : cases) {
    // The level is set inside the loop, before the call, because it decides whether the aces are
    // plain or trumps.
    table().m_nLevelRank = c.level;
    EXPECT_EQ(table().ValidateFollow(c.hand.data(), Size(c.hand), c.follow.data(), Size(c.follow), lead), c.legal)
        << c.what;
  }
}

TEST_F(GameFollow, CardSets) {
  // Twelve cards: both copies of the four nines and one copy of the four sevens. The nines count
  // as two sets and as a four-pairs set, the sevens as one set more. Both ranks are plain at level
  // ace, and with the last argument 1 no set is found.
  const std::vector<CardId> hand = Join(Join(FourSuits(kNine), FourSuits(kNine, 1)), FourSuits(kSeven));
  EXPECT_EQ(table().CountFourSuitSets(hand.data(), Size(hand), 0), 3) << "two of the nines, one of the sevens";
  EXPECT_EQ(table().HasFourPairsSet(hand.data(), Size(hand), 0), 1);
  EXPECT_EQ(table().HasFourSuitSet(hand.data(), Size(hand), 1), 0);
  std::vector<CardId> taken = Join(hand, {Card(0, kKing)});
  // Works on the list in place, so it is given a copy of the hand with a king added. The king
  // belongs to no set and must be all that remains.
  table().RemoveFourSuitCards(taken.data(), Size(taken), 0);
  EXPECT_EQ(Listed(taken.data(), Size(taken)), std::vector<CardId>{Card(0, kKing)})
      << "two per suit of the nines, one of the sevens";

  std::vector<CardId> cards = Join(Both(1, kSix), Singles({{1, kKing}, {1, kTen}}));
  EXPECT_EQ(CPeMkTable::CountPairs(cards.data(), Size(cards)), 1);
  EXPECT_EQ(table().GetHighestStrength(cards.data(), Size(cards)), kKing + 14);
  // Takes out king and ten and returns the strength of the last card taken, ten of suit 1, which
  // is kTen + 14. The list is changed in place, so the count and the highest strength have to be
  // asked for before this call.
  EXPECT_EQ(table().RemoveStrongestCards(cards.data(), Size(cards), 2), kTen + 14);
  EXPECT_EQ(Listed(cards.data(), Size(cards)), Both(1, kSix));
  EXPECT_EQ(table().RemoveStrongestCards(cards.data(), 0, 1), 0) << "nothing left";

  // The effective suit of a throw: trumps count as the trump suit.
  const std::vector<CardId> trumpsOnly = {Card(3, kSix), 53, Card(0, kFive)};
  EXPECT_EQ(table().GetThrowSuit(trumpsOnly.data(), 3, 3), 3);
  // A plain card together with a trump gives -1 here, unlike GetCardsSuit, which passes over
  // trumps as long as a plain card is present. The -1 place in the middle is skipped and does not
  // cause the answer, as the next list shows.
  const std::vector<CardId> mixed = {Card(1, kSix), -1, Card(3, kSix)};
  EXPECT_EQ(table().GetThrowSuit(mixed.data(), 3, 3), -1);
  const std::vector<CardId> plain = {-1, Card(1, kSix), Card(1, kNine)};
  EXPECT_EQ(table().GetThrowSuit(plain.data(), 3, 3), 1);
}

// ---- the check of a received throw ----

class GameThrow : public LoggedGameTableTest {
 protected:
  // Leaves the table waiting for a throw of chair 1, with the user seated there having id 102. The
  // member hand_ has its initializer run before this body, so it can be dealt here although it is
  // declared further down. Chair 2 gets a nine of suit 1 so that a case can name a card that is in
  // play but in another hand.
  GameThrow() {
    SeatAll(table());
    table().m_nLevelRank = kAce;
    table().m_nTrumpSuit = 3;
    table().m_dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    table().m_nCurrentChair = 1;
    ClearCards();
    GiveHand(1, hand_);
    GiveHand(2, Singles({{1, kNine}}));
  }

  // Builds a record that is right in every field but the cards, so a test has to spoil only what
  // it is about. A count of zero or more replaces the one Block has set and can disagree with the
  // ids; the default -1 keeps it.
  CardsThrow Throw(std::vector<CardId> ids, std::int32_t count = -1) {
    CardsThrow record{};
    record.nUserID = 102;
    // Room and table -1 are accepted as they stand. Any other number tried here, room 5 or table
    // 2, does not fit the table and is refused.
    record.nRoomID = -1;
    record.nTableNO = -1;
    record.nChairNO = 1;
    record.block = Block(0, ids);
    if (count >= 0) record.block.nCount = count;
    return record;
  }

  // The answer of ValidateThrow; the log must have grown by exactly one line
  // holding `line`, or not at all when line is empty.
  std::int32_t Validate(const CardsThrow& record, const std::string& line, std::vector<CardId>* out = nullptr) {
    const std::string before = Log();
    CardId ids[THROW_CARDS];
    // Filled with a value that is neither -1 nor a card of these throws, so the -1 behind the
    // cards seen later must have been written by ValidateThrow.
    std::fill(std::begin(ids), std::end(ids), 77);
    const std::int32_t answer = table().ValidateThrow(&record, ids);
    const std::string added = Log().substr(before.size());
    if (line.empty()) {
      EXPECT_EQ(added, "");
    } else {
      // The two blanks in front and the line end behind tie the text down at both ends, so a
      // longer message that merely contains it does not pass.
      EXPECT_NE(added.find("  " + line + "\r\n"), std::string::npos) << added;
      EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    }
    if (out) out->assign(ids, ids + THROW_CARDS);
    return answer;
  }

  // Holds what the cases need: a pair to lead, a king to pass over that pair, both jokers, which
  // are no shape together, and no card of suit 0, so that a lead of that suit leaves the choice
  // free.
  const std::vector<CardId> hand_ = Join(Join(Both(1, kSix), Singles({{1, kKing}, {1, kTen}, {2, kSeven}})), {52, 53});
};

// Each case expects answer 0 and its own log line. The line shows which check refused the throw,
// so a record has to get past the checks that come before the one meant.
TEST_F(GameThrow, Refusals) {
  struct Case {
    const char* what;
    CardsThrow record;
    std::uint32_t status;
    std::string line;
  };
  const std::uint32_t playing = TS_PLAYING_GAME | TS_WAITING_THROW;
  const CardId six = Card(1, kSix);
  const CardId king = Card(1, kKing);
  // Chair, user and card all belong together at chair 2. The turn is the one thing wrong, and the
  // log line must name it.
  CardsThrow otherChair = Throw({Card(1, kNine)});
  otherChair.nChairNO = 2;
  otherChair.nUserID = 103;
  CardsThrow otherUser = Throw({six});
  otherUser.nUserID = 103;
  CardsThrow otherRoom = Throw({six});
  otherRoom.nRoomID = 5;
  CardsThrow otherTable = Throw({six});
  otherTable.nTableNO = 2;
  // Two cards and a count of 2 agree, so the count check lets it through. But the second card
  // stands in the third place, and the first two places hold the six and -1, which is what the log
  // line lists.
  CardsThrow gap = Throw({six, -1, king}, 2);
  const std::vector<Case> cases = {
      {"not playing", Throw({six}), TS_WAITING_THROW, "ValidateThrow false m_dwStatus not TS_PLAYING_GAME"},
      {"not waiting for a throw", Throw({six}), TS_PLAYING_GAME,
       "ValidateThrow false m_dwStatus not TS_WAITING_THROW"},
      {"not the chair's turn", otherChair, playing, "ValidateThrow false pCardsThrow.nChairNO!=GetCurrentChair"},
      {"another user", otherUser, playing, "ValidateThrow false pCardsThrow.nUserID [103] not at chair [1]"},
      {"another room", otherRoom, playing, "ValidateThrow false pCardsThrow room [5] table [-1] not this table"},
      {"another table", otherTable, playing, "ValidateThrow false pCardsThrow room [-1] table [2] not this table"},
      {"no cards", Throw({}), playing, "ValidateThrow false card count [0]"},
      {"more than 64 cards", Throw({six}, 65), playing, "ValidateThrow false card count [65]"},
      {"a card of another hand and an id out of the deck", Throw({12, 57}), playing,
       "ValidateThrow false IsCardInHand false [12][57]"},
      {"a card of another chair", Throw({Card(1, kNine)}), playing,
       "ValidateThrow false IsCardInHand false [" + std::to_string(Card(1, kNine)) + "]"},
      {"a count above the cards", Throw({six, king, -1}, 3), playing,
       "ValidateThrow false GetCardCount false [" + std::to_string(six) + "][" + std::to_string(king) +
           "][-1] count [3]!=[2]"},
      {"one card twice", Throw({six, six}), playing,
       "ValidateThrow false repeated card [" + std::to_string(six) + "][" + std::to_string(six) + "]"},
      {"a card behind a gap", gap, playing,
       "ValidateThrow false card places [" + std::to_string(six) + "][-1]"},
      {"small and big joker led", Throw({52, 53}), playing, "ValidateThrow false throw first false [52][53]"},
  };
  for (const Case& c : cases) {
    // Set again for every case, because the first two each leave out one of the two flags and the
    // rest need both.
    table().m_dwStatus = c.status;
    EXPECT_EQ(Validate(c.record, c.line), 0) << c.what;
  }
}

TEST_F(GameThrow, LeadsAndFollows) {
  std::vector<CardId> out;
  // A lead: any one shape.
  EXPECT_EQ(Validate(Throw(Both(1, kSix)), "", &out), 1);
  EXPECT_EQ(Listed(out.data(), THROW_CARDS), Both(1, kSix));
  EXPECT_EQ(out[2], -1) << "-1 behind the cards";

  // A follow to a pair of suit 1 led by chair 2.
  BoutState* bout = table().GetBoutState();
  // With one throw counted, the next record is judged against throws[0] by the follow rules and no
  // longer as a lead.
  bout->nThrowCount = 1;
  bout->nTrickOrder[0] = 2;
  bout->throws[0] = Block(SHAPE_PAIR, Both(1, kNine));
  EXPECT_EQ(Validate(Throw(Both(1, kSix)), "", &out), 1);
  const std::string kingAndJoker = "[" + std::to_string(Card(1, kKing)) + "][52]";
  // Chair 1 holds a pair of sixes in the led suit and must give it. King and joker are two cards
  // of the right count, yet they keep that pair back.
  EXPECT_EQ(Validate(Throw({Card(1, kKing), 52}), "ValidateThrow false after first throw false " + kingAndJoker), 0);
  // Small and big joker are no shape, but as a follow they are judged by the follow rules.
  bout->throws[0] = Block(SHAPE_PAIR, Both(0, kNine));
  EXPECT_EQ(Validate(Throw({52, 53}), ""), 1) << "no card of suit 0: any two cards";
}

TEST_F(GameThrow, AFollowOfAFourSuitRunHandsOutTheCardsAsThrown) {
  // Chair 1 holds one four-suit set and must give it with its best other cards.
  ClearCards();
  const std::vector<CardId> hand =
      Join(FourSuits(kNine), Singles({{0, kKing}, {0, kFour}, {1, kQueen}, {1, kSeven}, {2, kTen}}));
  GiveHand(1, hand);
  BoutState* bout = table().GetBoutState();
  bout->nThrowCount = 1;
  bout->throws[0] = Block(SHAPE_FOUR_SUITS_RUN, Join(FourSuits(kSix), FourSuits(kSeven)));
  // The cards stand in another order than in the hand, with the seven last. The output must keep
  // this order, so a result sorted or regrouped while the sets are being matched would fail.
  const std::vector<CardId> thrown = Join(FourSuits(kNine), Singles({{0, kKing}, {1, kQueen}, {2, kTen}, {1, kSeven}}));
  const CardsThrow record = Throw(thrown);
  std::vector<CardId> out;
  EXPECT_EQ(Validate(record, "", &out), 1);
  EXPECT_EQ(Listed(out.data(), THROW_CARDS), thrown);
  EXPECT_EQ(std::vector<CardId>(record.block.nCards, record.block.nCards + 8), thrown) << "the record is not changed";
}

TEST(GameThrowRecord, WireForm) {
  CardsThrow record{};
  record.nUserID = 102;
  record.nChairNO = 1;
  record.block = Block(SHAPE_PAIR, {5, 59});
  // The size depends on the count: 112 bytes of header and 4 for each id, so two cards take 112 +
  // 2 * 4 = 120.
  EXPECT_EQ(CardsThrowWireSize(record), 120);

  // Room for the header and all 64 places, 112 + 64 * 4 = 368, so the copy of the whole record
  // below fits.
  std::vector<std::uint8_t> bytes(368, 0xEE);
  std::memcpy(bytes.data(), &record, sizeof record);
  struct Case {
    const char* what;
    std::size_t size;
    std::int32_t count;
    std::int32_t answer;
  };
  // A record is taken only when its size is exactly 112 + 4 * count and the count lies between 1
  // and 64. So 368 bytes are right for 64 cards but wrong for 2, and 65 cards are refused although
  // 372 bytes match the formula.
  const std::vector<Case> cases = {
      {"header and two ids", 120, 2, 1},  {"one byte short", 119, 2, 0},    {"one byte over", 121, 2, 0},
      {"the full record", 368, 2, 0},     {"no cards", 112, 0, 0},          {"64 cards", 368, 64, 1},
      {"65 cards", 372, 65, 0},           {"a negative count", 112, -1, 0}, {"shorter than the header", 100, 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data(bytes);
    // The buffer has at least 112 bytes even when the case claims 100, because the count is
    // written at offset 108 and needs the four bytes there. The reader is still told the size of
    // the case.
    data.resize(std::max<std::size_t>(c.size, 112), 0xEE);
    std::memcpy(data.data() + 108, &c.count, 4);
    CardsThrow out{};
    // A mark to recognise an untouched record by: a refused read must leave this 1, and an
    // accepted one replaces it with 102.
    out.nUserID = 1;
    EXPECT_EQ(ReadCardsThrow(data.data(), c.size, &out), c.answer) << c.what;
    if (c.answer == 0) {
      EXPECT_EQ(out.nUserID, 1) << c.what << ": left alone";
      continue;
    }
    EXPECT_EQ(out.nUserID, 102);
    EXPECT_EQ(out.block.nCount, c.count);
    // With all 64 places in use there is none behind the last card, and the index would lie
    // outside the array.
    if (c.count < THROW_CARDS) {
      EXPECT_EQ(out.block.nCards[c.count], -1) << c.what << ": -1 behind the cards";
    }
  }
  // With no data the answer is 0, and the missing output record does no harm.
  EXPECT_EQ(ReadCardsThrow(nullptr, 120, nullptr), 0);
}

}  // namespace
}  // namespace rules_test
