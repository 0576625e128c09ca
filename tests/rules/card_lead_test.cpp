/*
 * Tests which leads a card table accepts, what remains of a mixed lead that another hand can beat,
 * and how an answer made of trumps is analysed. The checks move from the shape of the lead alone,
 * through a comparison with the other cards as one pool, to a comparison with the hand of each
 * chair. For the last kind, DealtTable keeps card records beside the hand counts, because the
 * table decides by counts but has to return card ids. Most tests are lists of rows, each run on a
 * table with its own options.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "card_table_fixture.h"

namespace rules_test {
namespace {

using CardLeadTest = CardTableTest;

constexpr std::int32_t kTs = 2;      // trump suit in these tests
constexpr std::int32_t kTr = kEight; // trump rank

// A table that keeps card records of dealt hands, so that counts of a
// chair's cards give back its card ids.
class DealtTable : public CCardTable {
 public:
  using CCardTable::CCardTable;
  // Records and counts have to describe the same cards: the counts decide whether a lead is
  // beaten, and the records turn the resulting index back into an id. Deal all hands before the
  // first lookup, since that lookup pads the records and later cards would land behind the
  // padding.
  void Deal(std::int32_t chair, const std::vector<CardId>& ids) {
    for (CardId id : ids) {
      records.push_back(CardRecord{id, GetCardIndexOf(id), CardSuit(id, 0), CardRank(id, 0), CARD_IN_HAND, chair,
                                   0, 0});
      ++m_nHandCounts[chair][GetCardIndexOf(id)];
    }
  }
  CardId FindCardOfIndex(CardRecord* entries, std::int32_t owner, std::int32_t index) override {
    // A caller that passes its own records gets the normal search; a null pointer selects the
    // records kept here.
    if (entries) return CCardTable::FindCardOfIndex(entries, owner, index);
    // The base function receives a pointer without a length, so the list is filled up to at least
    // 108 entries first. The fillers have id -1 and owner -1 and so belong to no chair. The
    // pointer is taken after the resize, which may move the storage.
    records.resize(std::max<std::size_t>(records.size(), 108), CardRecord{-1, 0, 0, 0, 0, -1, 0, 0});
    return CCardTable::FindCardOfIndex(records.data(), owner, index);
  }
  std::vector<CardRecord> records;
};

// A table where chair 0 holds `leader` and another chair `other`; thrown
// receives the counts of the thrown cards.
std::unique_ptr<DealtTable> MakeDealtTable(std::uint32_t options, const std::vector<CardId>& leader = {},
                                           std::int32_t otherChair = 2, const std::vector<CardId>& other = {},
                                           const std::vector<CardId>& thrownIds = {}, std::int32_t* thrown = nullptr) {
  TableParams p;
  p.options = options;
  auto table = MakeCardTable<DealtTable>(p);
  table->Deal(0, leader);
  table->Deal(otherChair, other);
  if (thrown) {
    // CountCardsBySuit adds to what the table already holds, and callers pass an uninitialised
    // array, so it has to be cleared before counting.
    std::fill(thrown, thrown + CARD_INDEX_COUNT, 0);
    CountCardsBySuit(thrownIds.data(), Size(thrownIds), thrown, CARD_INDEX_COUNT, 0);
  }
  return table;
}

// Drops the unused negative slots and sorts the rest, so that a comparison ignores position. The
// expected list has to be sorted as well.
std::vector<CardId> Valid(const CardId* ids, std::int32_t n) {
  std::vector<CardId> out;
  for (std::int32_t i = 0; i < n; ++i)
    if (ids[i] >= 0) out.push_back(ids[i]);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(CardLeadTest, LeadCases) {
  struct Case {
    const char* what;
    std::vector<CardId> ids;
    std::uint32_t options;
    std::int32_t expected;
  };
  // A lead of one combination gives its kind, an accepted mixed lead gives COMB_NONE, and a
  // refused lead gives 0. The eight of suit 0 goes together with the sixes of suit 2 because both
  // are trumps: one by rank, the other by suit.
  const std::vector<Case> cases = {
      {"a pair", Pairs({{0, kSix}}), 0, COMB_PAIR},
      {"a pair under the suited rule", Pairs({{0, kSix}}), RULE_SUITED_MIXED_LEAD, COMB_PAIR},
      {"a tractor", Pairs({{0, kSix}, {0, kSeven}}), 0, COMB_PAIR_RUN},
      {"a single and a pair of one suit", Join(Singles({{0, kAce}}), Pairs({{0, kSix}})), RULE_SUITED_MIXED_LEAD,
       COMB_NONE},
      {"a single and a pair of one suit, no mixed leads", Join(Singles({{0, kAce}}), Pairs({{0, kSix}})), 0, 0},
      {"trumps of several suits are one class", Join(Singles({{0, kEight}}), Pairs({{2, kSix}})),
       RULE_SUITED_MIXED_LEAD, COMB_NONE},
      {"two suit classes", Join(Singles({{1, kAce}}), Pairs({{0, kSix}})), RULE_SUITED_MIXED_LEAD, 0},
      {"two suit classes, no mixed leads", Join(Singles({{1, kAce}}), Pairs({{0, kSix}})), 0, 0},
      {"nothing", {-1}, RULE_SUITED_MIXED_LEAD, 0},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    EXPECT_EQ(table->CheckLead(c.ids.data(), Size(c.ids), kTs, kTr), c.expected) << c.what;
  }
}

TEST_F(CardLeadTest, MixedLeadAgainstTheOtherCards) {
  struct Case {
    const char* what;
    std::vector<CardId> thrown, others;
    std::uint32_t options;
    std::int32_t expected;
  };
  const std::uint32_t suited = RULE_SUITED_MIXED_LEAD;
  const std::vector<CardId> aceQueens = Join(Singles({{0, kAce}}), Pairs({{0, kQueen}}));
  // Against fours and fives as other cards this tractor holds: the thrown fours are taken out of
  // the pool first, which leaves only the pair of fives. Fives and sixes share no card with it and
  // beat it.
  const std::vector<CardId> lowTractor = Join(Pairs({{0, kThree}, {0, kFour}}), Singles({{0, kAce}}));
  // The length of the other tractor does not decide, only whether it contains a higher run: twos
  // to fours lose to sixes and sevens, nines to jacks beat them.
  const std::vector<CardId> highTractor = Join(Pairs({{0, kSix}, {0, kSeven}}), Singles({{0, kAce}}));
  const std::vector<Case> cases = {
      {"the pair part loses to a higher pair", aceQueens, Pairs({{0, kKing}}), suited, 0},
      {"single kings do not beat the pair", aceQueens, Singles({{0, kKing}, {0, kJack}}), suited, COMB_NONE},
      {"other suits do not count", aceQueens, Pairs({{1, kKing}}), suited, COMB_NONE},
      {"trumps do not count", aceQueens, Pairs({{2, kKing}}), suited, COMB_NONE},
      {"a higher single", Join(Singles({{0, kKing}}), Pairs({{0, kQueen}})), Singles({{0, kAce}}), suited, 0},
      {"the tractor loses to a higher tractor", lowTractor, Pairs({{0, kFive}, {0, kSix}}), suited, 0},
      {"the thrown cards leave the other cards", lowTractor, Pairs({{0, kFour}, {0, kFive}}), suited, COMB_NONE},
      {"a longer lower tractor does not beat", highTractor, Pairs({{0, kTwo}, {0, kThree}, {0, kFour}}), suited,
       COMB_NONE},
      {"a longer higher tractor beats", highTractor, Pairs({{0, kNine}, {0, kTen}, {0, kJack}}), suited, 0},
      {"no test against the other cards", aceQueens, Pairs({{0, kKing}}), suited | RULE_SKIP_LEADER_HAND,
       COMB_NONE},
      {"a single combination is not tested", Pairs({{0, kQueen}}), Pairs({{0, kKing}}), suited, COMB_PAIR},
      {"no mixed leads", aceQueens, {}, 0, 0},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable(c.options);
    // One length serves both lists, so the shorter one is padded to the size of the longer.
    const std::size_t n = std::max(c.thrown.size(), c.others.size());
    const std::vector<CardId> thrown = Padded(c.thrown, n), others = Padded(c.others, n);
    EXPECT_EQ(table->CheckLeadAgainstOthers(others.data(), thrown.data(), static_cast<std::int32_t>(n), kTs, kTr),
              c.expected)
        << c.what;
  }
}

TEST_F(CardLeadTest, MixedLeadCheckAgainstEveryHand) {
  struct Case {
    const char* what;
    std::vector<CardId> leader, thrown, other;
    std::uint32_t options;
    std::int32_t expected;
  };
  const std::vector<CardId> aceKings = Join(Singles({{0, kAce}}), Pairs({{0, kKing}}));
  // In the card by card rows the leader's hand still contains the thrown cards. With only jacks
  // and another suit elsewhere the lead stands, so the thrown king does not count against the
  // thrown queens; an ace kept back by the leader does count unless that hand is skipped.
  const std::vector<CardId> kingQueens = Join(Singles({{0, kKing}}), Pairs({{0, kQueen}}));
  const std::vector<Case> cases = {
      {"a pair of aces beats the pair part", aceKings, aceKings, Pairs({{0, kAce}}), 0, 0},
      {"single aces do not", aceKings, aceKings, Singles({{0, kAce}, {0, kQueen}}), 0, 1},
      {"the leader's own ace beats a card", Join(kingQueens, Singles({{0, kAce}})), kingQueens,
       Singles({{0, kTwo}}), RULE_MIXED_LEAD_BY_CARD, 0},
      {"the leader's own hand skipped", Join(kingQueens, Singles({{0, kAce}})), kingQueens, Singles({{0, kTwo}}),
       RULE_MIXED_LEAD_BY_CARD | RULE_SKIP_LEADER_HAND, 1},
      {"card by card, nothing higher", kingQueens, kingQueens, Singles({{0, kJack}, {1, kAce}}),
       RULE_MIXED_LEAD_BY_CARD, 1},
      {"card by card, a higher card elsewhere", kingQueens, kingQueens, Singles({{0, kAce}}), RULE_MIXED_LEAD_BY_CARD,
       0},
  };
  for (const Case& c : cases) {
    CardCountTable thrown;
    auto table = MakeDealtTable(c.options, c.leader, 2, c.other, c.thrown, thrown);
    CardId out[THROW_CARDS];
    // The 0 after the hand counts asks for a verdict only: 1 if the lead stands, 0 if some part is
    // beaten.
    EXPECT_EQ(table->ResolveMixedLead(thrown, 0, table->m_nHandCounts, 0, out, kTs, kTr), c.expected) << c.what;
  }

  auto table = MakeDealtTable(0);
  const std::vector<CardId> twoSuits = Singles({{0, kAce}, {1, kAce}});
  CardId out[THROW_CARDS];
  // No hand was dealt, so nothing could beat these aces; the refusal comes from the two suit
  // classes. Asking for a resolved part with 1 does not change that.
  EXPECT_EQ(table->ResolveMixedLeadIds(Padded(twoSuits, 64).data(), 0, table->m_nHandCounts, 0, out, kTs, kTr), 0);
  EXPECT_EQ(table->ResolveMixedLeadIds(Padded(twoSuits, 64).data(), 0, table->m_nHandCounts, 1, out, kTs, kTr), 0);
}

TEST_F(CardLeadTest, ResolvedPartOfAFailedMixedLead) {
  struct Case {
    const char* what;
    std::vector<CardId> thrown, other;
    std::uint32_t options;
    std::vector<CardId> played;
  };
  // Against an ace and a jack each of these cards is beaten when taken singly, so the options
  // alone choose the card: the king as the last beaten index, one queen from the biggest group, or
  // the nine as the lowest. One card is played each time, even from the pair.
  const std::vector<CardId> kingQueensNine = Join(Singles({{0, kKing}, {0, kNine}}), Pairs({{0, kQueen}}));
  const std::vector<Case> cases = {
      {"nothing loses: the lowest index, all its copies", Join(Singles({{0, kAce}}), Pairs({{0, kQueen}})),
       Singles({{0, kTwo}}), 0, Pairs({{0, kQueen}})},
      {"the last losing part stays", Join(Singles({{0, kKing}}), Pairs({{0, kQueen}})), Pairs({{0, kAce}}), 0,
       Singles({{0, kKing}})},
      {"the pair loses", Join(Singles({{0, kAce}}), Pairs({{0, kQueen}})), Pairs({{0, kKing}}), 0,
       Pairs({{0, kQueen}})},
      {"card by card: the last beaten index", kingQueensNine, Singles({{0, kAce}, {0, kJack}}), RULE_RESOLVE_BY_CARD,
       Singles({{0, kKing}})},
      {"card by card: the biggest group", kingQueensNine, Singles({{0, kAce}, {0, kJack}}),
       RULE_RESOLVE_BY_CARD | RULE_FORCE_BIGGEST_GROUP, Singles({{0, kQueen}})},
      {"card by card: the lowest card", kingQueensNine, Singles({{0, kAce}, {0, kJack}}),
       RULE_RESOLVE_BY_CARD | RULE_FORCE_LOWEST_CARD, Singles({{0, kNine}})},
  };
  for (const Case& c : cases) {
    CardCountTable thrown;
    // The leader holds just the thrown cards, and this time the other hand sits at chair 3 instead
    // of 2. The ids in the result are looked up from these dealt cards.
    auto table = MakeDealtTable(c.options, c.thrown, 3, c.other, c.thrown, thrown);
    CardId out[THROW_CARDS];
    // With 1 after the hand counts the call returns 1 even for a beaten lead, and the answer is in
    // the ids it writes: with king and two queens thrown against two aces both parts lose, and the
    // king is what remains.
    ASSERT_EQ(table->ResolveMixedLead(thrown, 0, table->m_nHandCounts, 1, out, kTs, kTr), 1) << c.what;
    std::vector<CardId> played = c.played;
    std::sort(played.begin(), played.end());
    EXPECT_EQ(Valid(out, THROW_CARDS), played) << c.what;
  }
}

TEST_F(CardLeadTest, AllTrumpAnswersToAPlainLead) {
  struct Case {
    const char* what;
    std::vector<CardId> lead, follow;
    std::int32_t result, kind;
    CountArray out;
  };
  // The result is -1 only when the answer is all trumps and has the structure of a plain lead;
  // otherwise it is 1 with nothing reported. In the last row index 58 is the big joker: of two
  // single trumps only the highest is reported, not the three.
  const std::vector<Case> cases = {
      {"a trump lead", Pairs({{2, kSix}}), Pairs({{2, kNine}}), 1, 0, CountArray{}},
      {"a plain answer", Pairs({{0, kSix}}), Pairs({{0, kNine}}), 1, 0, CountArray{}},
      {"an answer of two classes", Pairs({{0, kSix}}), Singles({{2, kNine}, {0, kTwo}}), 1, 0, CountArray{}},
      {"single trumps against a pair", Join(Pairs({{0, kSix}}), Singles({{0, kNine}})),
       Singles({{2, kNine}, {2, kTwo}, {2, kAce}}), 1, 0, CountArray{}},
      {"a trump pair against a pair", Pairs({{0, kSix}}), Pairs({{2, kThree}}), -1, COMB_PAIR,
       Counts({{Ix(2, kThree), 2}})},
      {"a trump tractor against a tractor", Pairs({{0, kSix}, {0, kSeven}}),
       Join(Pairs({{2, kThree}}), Pairs({{2, kFour}})), -1, COMB_PAIR_RUN,
       Counts({{Ix(2, kThree), 2}, {Ix(2, kFour), 2}})},
      {"a trump pair is no tractor", Pairs({{0, kSix}, {0, kSeven}}), Join(Pairs({{2, kThree}}), Pairs({{2, kSix}})),
       1, 0, CountArray{}},
      {"single trumps against singles", Singles({{0, kSix}, {0, kKing}}), Singles({{2, kThree}, {kJokers, kBig}}), -1,
       COMB_SINGLE, Counts({{58, 1}})},
  };
  for (const Case& c : cases) {
    auto table = MakeCardTable();
    const std::size_t n = std::max(c.lead.size(), c.follow.size());
    const std::vector<CardId> lead = Padded(c.lead, n), follow = Padded(c.follow, n);
    CountArray out{};
    // The outputs start dirty, so the rows that expect kind 0 and empty counts prove that both are
    // reset even when the answer does not qualify.
    out[1] = 5;
    std::int32_t kind = 77;
    EXPECT_EQ(table->AnalyseMixedLead(static_cast<std::int32_t>(n), lead.data(), 0, follow.data(), 0, out.data(), kind,
                                      kTs, kTr),
              c.result)
        << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
}

}  // namespace
}  // namespace rules_test
