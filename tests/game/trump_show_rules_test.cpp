/*
 * Drives ShowableSuits, BuildShowRequest and CardDisplayKey directly on hand-built card ids, with
 * no view or table behind them. Small helpers turn suits and ranks into ids, pairs and shows. A
 * table of hands then meets a standing show twice: once for the mask of suits that light, once for
 * the request a pressed button yields, so both answers must agree on the same input. The remaining
 * tests feed counts, suits and pointers outside their ranges, and pin the numeric keys that order
 * cards for display.
 */
#include "game/trump_show_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/rules/trump_show_records.h"

namespace game_test {
namespace {

// Suits and ranks of the game's cards: rank 1 is the two, 12 the king, 13 the ace.
constexpr std::int32_t D = 0, C = 1, H = 2, S = 3;
// Ranks start at 1, so Card subtracts one to reach the zero-based place within a suit.
constexpr std::int32_t kTwo = 1, kThree = 2, kFive = 4, kSix = 5, kSeven = 6, kEight = 7, kNine = 8, kKing = 12,
                       kAce = 13;
// The second deck's jokers are the first deck's plus 54: 52 + 54 = 106 and 53 + 54 = 107.
constexpr CardId kSmall = 52, kSmall2 = 106, kBig = 53, kBig2 = 107;
constexpr std::int32_t kOwn = 1;

// The seven of hearts in the second deck is 1 * 54 + 2 * 13 + 6 - 1 = 85.
CardId Card(std::int32_t suit, std::int32_t rank, std::int32_t deck = 0) { return deck * 54 + suit * 13 + rank - 1; }

// The first deck's copy comes first; the expected requests are compared element by element, so
// this order matters.
std::vector<CardId> Pair(std::int32_t suit, std::int32_t rank) { return {Card(suit, rank), Card(suit, rank, 1)}; }

// Keeps the order of the parts, which lets the same helper spell out both a hand and the exact
// card order expected in a request.
std::vector<CardId> Hand(std::initializer_list<std::vector<CardId>> parts) {
  std::vector<CardId> hand;
  for (const auto& part : parts) hand.insert(hand.end(), part.begin(), part.end());
  return hand;
}

TrumpShowRecord Show(std::int32_t chair, std::int32_t suit, std::vector<CardId> jokers, std::vector<CardId> cards) {
  return rules_test::MakeShow(chair, suit, jokers, cards);
}

// Suit s is bit s of the mask, so hearts alone give 4.
std::uint32_t Bit(std::int32_t suit) { return 1u << suit; }

// Trusts the counts in the record, so call it only on a request that was built successfully, not
// on the records with forced counts below. The two pointers in braces select the vector's range
// constructor.
std::vector<CardId> Jokers(const TrumpShowRecord& s) { return {s.anJokers, s.anJokers + s.nJokerCount}; }
std::vector<CardId> Cards(const TrumpShowRecord& s) { return {s.anCards, s.anCards + s.nCardCount}; }

// Which suit buttons light, and what the press of `press` sends (nothing
// when `sent` is empty).
TEST(TrumpShowRules, SuitsLitAndTheRequestOfAButton) {
  const TrumpShowRecord none = EmptyTrumpShow();
  // One joker and a run of one pair. Another chair's show is beaten by more jokers with as long a
  // run, or by as many jokers with a longer run; a small joker with two pairs therefore beats this
  // big one.
  const TrumpShowRecord theirs = Show(2, S, {kBig}, Pair(S, kNine));
  // A show from the own chair is strengthened, not outbid: its cards stay in the request and the
  // hand only adds to them. The suit stays hearts whichever button is pressed, as the case
  // pressing D shows. Added pairs follow the old ones, first downwards, then upwards: 7, then 6
  // and 5, then 8.
  const TrumpShowRecord mine = Show(kOwn, H, {kSmall}, Pair(H, kSeven));
  // An ace pair can grow from either end. Twos take precedence, giving A, 2, 3 and leaving a pair
  // of kings in the hand unused; without twos it grows down through the kings.
  const TrumpShowRecord myAces = Show(kOwn, C, {kBig}, Pair(C, kAce));
  // The lit mask is compared whole, so a case also fails when an extra suit lights. Where nothing
  // is sent, the suit, jokers and cards are not looked at.
  struct Case {
    const char* name;
    std::vector<CardId> hand;
    TrumpShowRecord standing;
    std::uint32_t lit;
    std::int32_t press;
    bool sent;
    std::int32_t suit;
    std::vector<CardId> jokers, cards;
  };
  // With no show standing, a suit needs a joker and a pair. Two jokers of one kind go before a
  // single big one, and a big one before a small one. In the tie case the runs 5-6 and 9-10 both
  // hold two pairs, and the lower is sent.
  const Case cases[] = {
      {"a joker and a pair of hearts: hearts only", Hand({{kSmall, Card(S, kTwo)}, Pair(H, kSeven), {Card(H, kEight)}}),
       none, Bit(H), H, true, H, {kSmall}, Pair(H, kSeven)},
      {"no joker lights nothing", Hand({Pair(H, kSeven), Pair(S, kNine)}), none, 0, H, false, -1, {}, {}},
      {"a button without a pair sends nothing", Hand({{kSmall}, Pair(H, kSeven)}), none, Bit(H), S, false, -1, {}, {}},
      {"two small jokers beat one big one", Hand({{kSmall, kSmall2, kBig}, Pair(D, kSix)}), none, Bit(D), D, true, D,
       {kSmall, kSmall2}, Pair(D, kSix)},
      {"one of each: the big joker", Hand({{kSmall, kBig}, Pair(D, kSix)}), none, Bit(D), D, true, D, {kBig},
       Pair(D, kSix)},
      {"the longest run, first found on a tie",
       Hand({{kBig}, Pair(C, kThree), Pair(C, kFive), Pair(C, kSix), Pair(C, kNine), Pair(C, kNine + 1)}), none, Bit(C),
       C, true, C, {kBig}, Hand({Pair(C, kFive), Pair(C, kSix)})},
      {"the low ace leads a run A-2: its key moves the aces",
       Hand({{kSmall}, Pair(S, kAce), Pair(S, kTwo)}), none, Bit(S), S, true, S, {kSmall},
       Hand({Pair(S, kAce), Pair(S, kTwo)})},
      {"outbid with the same joker count needs a longer run", Hand({{kSmall}, Pair(H, kSix)}), theirs, 0, H, false, -1, {}, {}},
      {"outbid: one joker more, as long a run", Hand({{kSmall, kSmall2}, Pair(H, kSix)}), theirs, Bit(H), H, true, H,
       {kSmall, kSmall2}, Pair(H, kSix)},
      {"outbid: a longer run", Hand({{kSmall}, Pair(H, kSix), Pair(H, kSeven)}), theirs, Bit(H), H, true, H, {kSmall},
       Hand({Pair(H, kSix), Pair(H, kSeven)})},
      {"outbid: fewer jokers never", Hand({Pair(D, kSix), Pair(D, kSeven), Pair(D, kEight)}),
       Show(2, S, {kBig, kBig2}, Pair(S, kNine)), 0, D, false, -1, {}, {}},
      {"strengthen: the other joker of the kind", Hand({{kSmall2}, Pair(D, kNine)}), mine, Bit(H), D, true, H,
       {kSmall, kSmall2}, Pair(H, kSeven)},
      {"strengthen: pairs below and above the run",
       Hand({Pair(H, kFive), Pair(H, kSix), Pair(H, kEight), {Card(H, kNine)}}), mine, Bit(H), H, true, H, {kSmall},
       Hand({Pair(H, kSeven), Pair(H, kSix), Pair(H, kFive), Pair(H, kEight)})},
      {"strengthen: nothing that fits", Hand({Pair(H, kNine), Pair(S, kEight), {kBig}}), mine, 0, H, false, -1, {}, {}},
      {"a pair of aces grows with the twos", Hand({Pair(C, kTwo), Pair(C, kThree), Pair(C, kKing)}), myAces, Bit(C), C,
       true, C, {kBig}, Hand({Pair(C, kAce), Pair(C, kTwo), Pair(C, kThree)})},
      {"without twos, with the kings", Hand({Pair(C, kKing), Pair(C, kKing - 1)}), myAces, Bit(C), C, true, C, {kBig},
       Hand({Pair(C, kAce), Pair(C, kKing), Pair(C, kKing - 1)})},
      {"a pair of aces and neither", Hand({Pair(C, kThree), Pair(H, kTwo)}), myAces, 0, C, false, -1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<std::int32_t>(c.hand.size());
    EXPECT_EQ(ShowableSuits(c.hand.data(), n, c.standing, kOwn), c.lit);
    // Chair 9 is a marker no case expects, so a refused build that still wrote the chair would
    // show.
    TrumpShowRecord request = Show(9, 9, {}, {});
    ASSERT_EQ(BuildShowRequest(c.hand.data(), n, c.standing, kOwn, c.press, &request), c.sent);
    if (!c.sent) {
      EXPECT_EQ(request.nChairNO, 9);  // untouched
      continue;
    }
    EXPECT_EQ(request.nChairNO, kOwn);
    EXPECT_EQ(request.nSuit, c.suit);
    EXPECT_EQ(Jokers(request), c.jokers);
    EXPECT_EQ(Cards(request), c.cards);
    // Behind the counts every entry is empty.
    EXPECT_TRUE(std::all_of(request.anCards + request.nCardCount, std::end(request.anCards),
                            [](CardId id) { return id == -1; }));
  }
}

// Counts beyond the arrays still stand as a show this hand cannot beat, while negative counts read
// as no show and light hearts again.
TEST(TrumpShowRules, HostileStandingShowsAreReadWithinTheirArrays) {
  const std::vector<CardId> hand = Hand({{kSmall, kSmall2}, Pair(H, kSix), Pair(H, kSeven)});
  TrumpShowRecord huge = Show(2, S, {kBig}, Pair(S, kNine));
  huge.nJokerCount = 1000;
  huge.nCardCount = 1 << 30;
  EXPECT_EQ(ShowableSuits(hand.data(), 6, huge, kOwn), 0u);
  TrumpShowRecord negative = huge;
  negative.nJokerCount = negative.nCardCount = -5;  // as no show at all
  EXPECT_EQ(ShowableSuits(hand.data(), 6, negative, kOwn), Bit(H));
  // Suit 7 lies outside 0 to 3, so even the own chair's show offers nothing to strengthen.
  TrumpShowRecord own = Show(kOwn, 7, {kSmall}, Pair(H, kFive));
  own.nCardCount = 5000;
  TrumpShowRecord request;
  EXPECT_EQ(ShowableSuits(hand.data(), 6, own, kOwn), 0u);
  EXPECT_FALSE(BuildShowRequest(hand.data(), 6, own, kOwn, H, &request));
  EXPECT_FALSE(BuildShowRequest(hand.data(), 6, EmptyTrumpShow(), kOwn, 4, &request));
  EXPECT_FALSE(BuildShowRequest(nullptr, 6, EmptyTrumpShow(), kOwn, H, &request));
}

// For equal ranks the trump suit leads by two and the others follow one apart: fives under hearts
// give 183, 181, 180, 179. The order of the others changes with the trump. Level nines rank above
// the jokers, 199 to 203 against 193 and 194, and ids outside 0 to 107 give 0.
TEST(TrumpShowRules, DisplayKeyOrdersTheTrumpSuitFirstAmongEqualStrengths) {
  constexpr std::int32_t kLevel = kNine;
  const struct {
    std::int32_t trump;
    CardId card;
    std::int32_t key;
  } cases[] = {
      {H, Card(H, kFive), 183},  {H, Card(S, kFive), 181},  {H, Card(D, kFive), 180},  {H, Card(C, kFive), 179},
      {C, Card(C, kFive), 183},  {C, Card(H, kFive), 181},  {C, Card(S, kFive, 1), 180}, {C, Card(D, kFive), 179},
      {D, Card(D, kTwo), 163},   {D, Card(S, kTwo), 161},   {D, Card(H, kTwo), 160},   {D, Card(C, kTwo), 159},
      {S, Card(S, kThree), 173}, {S, Card(H, kThree), 171}, {-1, Card(H, kNine), 201}, {-1, Card(D, kNine), 199},
      {H, Card(H, kNine), 203},  {H, Card(C, kNine), 199},  {H, kSmall, 193},          {H, kBig2, 194},
      {H, Card(H, kSeven), 106}, {H, -1, 0},                {H, 108, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "trump " << c.trump << " card " << c.card);
    EXPECT_EQ(CardDisplayKey(c.card, c.trump, kLevel), c.key);
  }
  // Plain cards keep their strength, below every trump.
  EXPECT_LT(CardDisplayKey(Card(D, kAce), H, kLevel), 100);
}

}  // namespace
}  // namespace game_test
