/*
 * Gives hand-built card lists to the table's shape functions and compares the answers with fixed
 * expectations. The first test classifies a list, asks whether it is a valid shape, and passes the
 * shape found on to the order function. The later tests cover orders for shapes named by the
 * caller, the suit of a mixed list, the kind a follow has against a lead, and the ranks that count
 * as trumps. The answers depend on two table fields, the level rank and the trump suit, so a test
 * sets those it relies on before the calls that read them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pemk_fixture.h"

namespace rules_test {
namespace {

using GameShapes = GameTableTest;

// Builds the cards of one suit from rank to rank, both ends included, with the second deck's copy
// right behind the first when pairs is set. The ace lies above the king in this numbering, so ten
// to ace gives five cards, while a run with the ace at the bottom has to be joined by hand. A
// start above the end gives an empty list.
std::vector<CardId> Stretch(std::int32_t suit, std::int32_t from, std::int32_t to, bool pairs) {
  std::vector<CardId> ids;
  for (std::int32_t r = from; r <= to; ++r) {
    ids.push_back(Card(suit, r));
    if (pairs) ids.push_back(Card(suit, r, 1));
  }
  return ids;
}

// The order column counts only where a shape is expected. Zero in a row without a shape is just a
// filler, but zero in a row such as ace-2-3-4-5 is a real expectation: the ace at the bottom ranks
// below a start at two.
TEST_F(GameShapes, ClassificationAndOrders) {
  struct Case {
    const char* what;
    std::vector<CardId> cards;
    std::int32_t level, trump;
    std::int32_t shape, order;
  };
  // Used twice to show that a pair run does not wrap. Aces and twos alone are a run with the ace
  // low, but with the kings added in front the ace would have to be high and low at once, and the
  // shape is lost.
  const std::vector<CardId> aceTwoPairs = Join(Both(0, kAce), Both(0, kTwo));
  // A plain single or pair is ordered by suit times 14 plus rank, so a six of suit 1 gives kSix +
  // 14 and a nine of suit 2 gives kNine + 28. A plain run is ordered by its lowest rank alone. A
  // straight of the trump suit adds 100 to that, which lifts it above the plain ones.
  const std::vector<Case> cases = {
      {"a single", {Card(1, kSix)}, kAce, 3, SHAPE_SINGLE, kSix + 14},
      {"a single trump", {Card(3, kKing)}, kAce, 3, SHAPE_SINGLE, 112},
      {"a pair from the two decks", Both(2, kNine), kAce, 3, SHAPE_PAIR, kNine + 28},
      {"two small jokers", {52, 106}, kAce, 3, SHAPE_PAIR, 189},
      {"small and big joker: no shape", {52, 53}, kAce, 3, 0, 0},
      {"two cards of different ranks", Singles({{0, kSix}, {0, kSeven}}), kAce, 3, 0, 0},
      {"ace, ace, two, two", aceTwoPairs, kSeven, 3, SHAPE_PAIR_RUN, 0},
      {"king, king, ace, ace, two, two: no shape", Join(Both(0, kKing), aceTwoPairs), kSeven, 3, 0, 0},
      {"pairs of six, seven, eight", Stretch(1, kSix, kEight, true), kAce, 3, SHAPE_PAIR_RUN, kSix},
      {"pairs of six and eight: no run", Join(Both(1, kSix), Both(1, kEight)), kAce, 3, 0, 0},
      {"a pair run of the trump suit", Stretch(3, kSix, kSeven, true), kAce, 3, SHAPE_PAIR_RUN, (kSix * 5 + 500) * 2 + 1},
      {"pairs of both jokers", {52, 106, 53, 107}, kAce, 3, SHAPE_PAIR_RUN, 1140},
      {"pairs of both jokers, no trump suit", {52, 106, 53, 107}, kAce, -1, SHAPE_PAIR_RUN, 1140},
      {"pairs of both jokers, trump suit 0", {53, 107, 52, 106}, kSeven, 0, SHAPE_PAIR_RUN, 1140},
      {"three cards of a pair and one", Join(Both(1, kSix), {Card(1, kSix + 1)}), kAce, 3, 0, 0},
      {"ace-2-3-4-5", Join(Stretch(0, kTwo, kFive, false), {Card(0, kAce)}), kSeven, 3, SHAPE_STRAIGHT, 0},
      {"10-J-Q-K-A", Stretch(0, kTen, kAce, false), kSeven, 3, SHAPE_STRAIGHT, kTen},
      {"3-4-5-6-7 with permanent trumps in it", Stretch(1, kThree, kSeven, false), kAce, 3, SHAPE_STRAIGHT, kThree},
      {"a straight of the trump suit", Stretch(3, kSix, kTen, false), kAce, 3, SHAPE_STRAIGHT, kSix + 100},
      {"four cards in a row: too short", Stretch(0, kSix, kNine, false), kAce, 3, 0, 0},
      {"six-to-ten with a pair inside: no shape", Join(Stretch(0, kSix, kTen, false), {Card(0, kEight, 1)}), kAce, 3,
       0, 0},
      {"a straight across two suits: no shape", Join(Stretch(0, kJack, kAce, false), {Card(1, kTwo)}), kSeven, 3, 0, 0},
      {"four suits of a plain rank", FourSuits(kSix), kAce, 3, SHAPE_FOUR_SUITS, kSix},
      {"four suits of the fives", FourSuits(kFive), kAce, 3, SHAPE_TRUMP_FOUR_SUITS, 179},
      {"four suits of the level rank", FourSuits(kNine), kNine, 1, SHAPE_TRUMP_FOUR_SUITS, 199},
      {"all twos and threes", Join(FourSuits(kTwo), FourSuits(kThree)), kAce, 3, SHAPE_TRUMP_FOUR_SUITS_RUN, kTwo},
      {"all fours and fives", Join(FourSuits(kFour), FourSuits(kFive)), kAce, 3, SHAPE_FOUR_SUITS_RUN, kFour},
      {"sets of six and seven", Join(FourSuits(kSix), FourSuits(kSeven)), kAce, 3, SHAPE_FOUR_SUITS_RUN, kSix},
      {"sets of ace and two, the ace a plain rank", Join(FourSuits(kAce), FourSuits(kTwo)), kSeven, 3,
       SHAPE_FOUR_SUITS_RUN, 0},
      {"sets of ace and two, the ace the level rank", Join(FourSuits(kAce), FourSuits(kTwo)), kAce, 3,
       SHAPE_TRUMP_FOUR_SUITS_RUN, 0},
      {"sets of six and eight: no run", Join(FourSuits(kSix), FourSuits(kEight)), kAce, 3, 0, 0},
      {"two of each suit of a plain rank", Join(FourSuits(kEight), FourSuits(kEight, 1)), kAce, 3, SHAPE_FOUR_PAIRS,
       kEight},
      {"two of each suit of a trump rank", Join(FourSuits(kThree), FourSuits(kThree, 1)), kAce, 3,
       SHAPE_TRUMP_FOUR_PAIRS, kThree},
      {"two of each suit of rank 7", Join(FourSuits(kSeven), FourSuits(kSeven, 1)), kAce, 2, SHAPE_FOUR_PAIRS, kSeven},
      {"invalid ids only", {200, -1}, kAce, 3, 0, 0},
      {"invalid ids are skipped", {-1, Card(2, kJack), 300}, kAce, 3, SHAPE_SINGLE, kJack + 28},
  };
  // Both fields are set anew for each case because the same cards can change their shape with
  // them: sets of ace and two are a plain run at level seven and a trump run at level ace.
  for (const Case& c : cases) {
    table().m_nLevelRank = c.level;
    table().m_nTrumpSuit = c.trump;
    const auto n = static_cast<std::int32_t>(c.cards.size());
    EXPECT_EQ(table().ClassifyShape(c.cards.data(), n), c.shape) << c.what;
    EXPECT_EQ(table().IsValidShape(c.cards.data(), n), c.shape != 0 ? 1 : 0) << c.what;
    if (c.shape != 0) {
      EXPECT_EQ(table().GetShapeOrder(c.cards.data(), n, c.shape), c.order) << c.what;
    }
  }
}

TEST_F(GameShapes, ShapeOrdersOfTheOtherKinds) {
  table().m_nLevelRank = kAce;
  table().m_nTrumpSuit = 3;
  // A trump four-suit set is as strong as its weakest card.
  const std::vector<CardId> threes = FourSuits(kThree);
  // The threes give 169 where the fives gave 179 under the same level and trump suit, so sets of
  // the permanent trump ranks still rank among themselves.
  EXPECT_EQ(table().GetShapeOrder(threes.data(), 4, SHAPE_TRUMP_FOUR_SUITS), 169);
  // No cards, the unmatched kind and an unknown shape number all end in order 0 instead of an
  // error. Zero is also the order of a real run with a low ace, so it cannot serve as a failure
  // mark.
  EXPECT_EQ(table().GetShapeOrder(threes.data(), 0, SHAPE_TRUMP_FOUR_SUITS), 0);
  EXPECT_EQ(table().GetShapeOrder(threes.data(), 4, SHAPE_UNMATCHED), 0);
  EXPECT_EQ(table().GetShapeOrder(threes.data(), 4, 12345), 0);
  // A pair run of trumps whose first card is not of the trump suit.
  const std::vector<CardId> jokersFirst = {53, 107, 52, 106};
  EXPECT_EQ(table().GetShapeOrder(jokersFirst.data(), 4, SHAPE_PAIR_RUN), 1140);
}

// Trumps are passed over as long as a plain card is present, so a five between two cards of suit 0
// leaves the answer at 0. Two different plain suits give -1, and the trump suit is the answer only
// when trumps are all there is.
TEST_F(GameShapes, SuitOfASet) {
  table().m_nLevelRank = kAce;
  table().m_nTrumpSuit = 3;
  struct Case {
    const char* what;
    std::vector<CardId> cards;
    std::int32_t suit;
  };
  const std::vector<Case> cases = {
      {"suits 0, 1, 0: -1", Singles({{0, kSix}, {1, kSix}, {0, kSeven}}), -1},
      {"two of suit 0 around a trump", {Card(0, kSix), Card(1, kFive), Card(0, kSeven)}, 0},
      {"trumps only", {Card(3, kSix), 53, Card(0, kAce)}, 3},
      {"one plain suit", Singles({{2, kSix}, {2, kNine}}), 2},
      {"nothing", {-1}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table().GetCardsSuit(c.cards.data(), static_cast<std::int32_t>(c.cards.size())), c.suit) << c.what;
  EXPECT_EQ(table().GetCardsSuit(nullptr, 0), -1);
  // With no trump suit there is no number to give for a list of trumps, so the answer is the same
  // -1 as for mixed suits or an empty list. A caller cannot tell these apart by the result.
  table().m_nTrumpSuit = -1;
  const std::vector<CardId> trumps = {53, Card(0, kTwo)};
  EXPECT_EQ(table().GetCardsSuit(trumps.data(), 2), -1) << "trumps only without a trump suit";
}

// The answer is either the shape of the lead or SHAPE_UNMATCHED. Trumps match a plain lead of the
// same form, but a plain card or pair of another suit does not. Four-suit sets have no single
// suit, so there the plain or trump rank decides.
TEST_F(GameShapes, FollowShapeAgainstTheLead) {
  table().m_nLevelRank = kAce;
  table().m_nTrumpSuit = 3;
  struct Case {
    const char* what;
    ThrowBlock lead;
    std::vector<CardId> follow;
    std::int32_t kind;
  };
  const std::vector<Case> cases = {
      {"a single of the lead suit", Block(SHAPE_SINGLE, {Card(1, kSix)}), {Card(1, kNine)}, SHAPE_SINGLE},
      {"a single of another suit", Block(SHAPE_SINGLE, {Card(1, kSix)}), {Card(2, kNine)}, SHAPE_UNMATCHED},
      {"a trump on a single", Block(SHAPE_SINGLE, {Card(1, kSix)}), {Card(0, kTwo)}, SHAPE_SINGLE},
      {"a pair on a single", Block(SHAPE_SINGLE, {Card(1, kSix)}), Both(1, kNine), SHAPE_UNMATCHED},
      {"a pair of trumps on a pair", Block(SHAPE_PAIR, Both(1, kSix)), Both(3, kNine), SHAPE_PAIR},
      {"a plain pair of another suit", Block(SHAPE_PAIR, Both(1, kSix)), Both(2, kNine), SHAPE_UNMATCHED},
      {"a pair run of the lead suit", Block(SHAPE_PAIR_RUN, Stretch(0, kSix, kSeven, true)), Stretch(0, kTen, kJack, true),
       SHAPE_PAIR_RUN},
      {"four suits of any plain rank", Block(SHAPE_FOUR_SUITS, FourSuits(kSix)), FourSuits(kNine), SHAPE_FOUR_SUITS},
      {"four suits of a trump rank on a plain set", Block(SHAPE_FOUR_SUITS, FourSuits(kSix)), FourSuits(kThree),
       SHAPE_UNMATCHED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table().CheckFollowShape(c.follow.data(), static_cast<std::int32_t>(c.follow.size()), c.lead), c.kind)
        << c.what;
  // A lead block with a count beyond its places is read within them.
  ThrowBlock wild = Block(SHAPE_SINGLE, {Card(1, kSix)});
  wild.nCount = 100000;
  const std::vector<CardId> single = {Card(1, kNine)};
  // The answer equals that of the first case, a nine on a six of the same suit, so the oversized
  // count changes nothing.
  EXPECT_EQ(table().CheckFollowShape(single.data(), 1, wild), SHAPE_SINGLE);
}

// The twos, threes and fives stay trumps at any level used here, and the nine joins them as the
// level rank. The ace, a trump rank in the tests with level ace, is plain again.
TEST_F(GameShapes, TrumpRanksFollowTheLevelRank) {
  table().m_nLevelRank = kNine;
  for (std::int32_t r : {kTwo, kThree, kFive, kNine}) EXPECT_EQ(table().IsTrumpRank(r), 1) << r;
  for (std::int32_t r : {0, kFour, kAce, 14}) EXPECT_EQ(table().IsTrumpRank(r), 0) << r;
}

}  // namespace
}  // namespace rules_test
