// CPeMkTable: the cards the table view suggests or picks in the player's
// hand: the follow reminder, the whole follow suggestion, the shape picks
// (straights, pair runs, four-suit sets), and the server-side follow choice.
//
// Output lists grow behind their count and never beyond their capacity:
// every id appended comes from the hand, so a list needs no more room than
// the hand has places.
#include <algorithm>
#include <array>

#include "rules/pemk_table.h"

namespace {

using Ranks = std::array<std::int32_t, 16>;

std::int32_t IndexOfCard(CardId id) { return CardIndex(id, 0); }

// The longest stretch of consecutive places holding at least g, in a table
// of `size` places; answers whether one reaches `want` places.
bool HasStretch(const std::int32_t* t, std::int32_t size, std::int32_t g, std::int32_t want) {
  // Counts the current stretch and falls back to 0 at the first place holding fewer than g, so
  // only neighbouring places add up.
  std::int32_t run = 0;
  for (std::int32_t p = 0; p < size; ++p) {
    run = t[p] >= g ? run + 1 : 0;
    // The test run > 0 matters when want is 0 or less: at least one place must still qualify.
    if (run > 0 && run >= want) return true;
  }
  return false;
}

// The runs of card indexes holding at least g cards, lowest first; a run
// that starts at a two takes the ace of its suit below it. With `whole` the
// first run of at least `want` indexes is taken to its end, else the first
// run that reaches `want` indexes is cut there. Answers the number of
// indexes written to run (0 when no run qualifies).
std::int32_t FindIndexRun(const std::int32_t* t, std::int32_t g, std::int32_t want, bool whole,
                          std::int32_t* run) {
  if (want <= 0) return 0;
  std::int32_t length = 0;
  // The loop goes one step past the table, so a run that reaches the last index is also closed and
  // measured below.
  for (std::int32_t p = 0; p <= CARD_INDEX_COUNT; ++p) {
    if (p < CARD_INDEX_COUNT && t[p] >= g) {
      // With places 1 to 4 filled and the ace at 13, the run becomes 13, 1, 2, 3, 4. A suit filled
      // from 1 to 13 lists its ace twice, at both ends, which is why callers give run one place
      // more than CARD_INDEX_COUNT.
      if (length == 0 && p % 14 == 1 && p + 12 < CARD_INDEX_COUNT && t[p + 12] >= g) run[length++] = p + 12;
      run[length++] = p;
      // Answers want, not length: an ace put below a two makes length jump from 0 to 2, which is
      // already past a want of 1.
      if (!whole && length >= want) return want;
      continue;
    }
    if (whole && length >= want) return length;
    length = 0;
  }
  return 0;
}

}  // namespace

// ---- output lists ----

bool CPeMkTable::HintList::Has(CardId id) const { return std::find(ids, ids + count, id) != ids + count; }

// A full list drops the id silently; callers see this only through count.
void CPeMkTable::HintList::Push(CardId id) {
  if (count < capacity) ids[count++] = id;
}

// Appends up to k cards that the list does not hold yet. Invalid places and ids already listed are
// passed over without using up k. With fromEnd the source is read backwards, so the last cards are
// taken first.
void CPeMkTable::AppendCards(const CardId* src, std::int32_t n, HintList& out, std::int32_t k, bool fromEnd) {
  std::int32_t appended = 0;
  for (std::int32_t j = 0; j < n && appended < k && !out.Full(); ++j) {
    const CardId id = src[fromEnd ? n - 1 - j : j];
    if (!IsValidCardId(id) || out.Has(id)) continue;
    out.Push(id);
    ++appended;
  }
}

// Finds the first card in list order whose index is held at least twice and appends the cards of
// that index. Without a pair the list stays as it was, and callers notice this by counting what is
// still missing.
void CPeMkTable::TakeFirstPair(const CardId* cards, std::int32_t n, HintList& out) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i]) || t[IndexOfCard(cards[i])] < 2) continue;
    const std::int32_t index = IndexOfCard(cards[i]);
    for (std::int32_t j = 0; j < n; ++j)
      if (IsValidCardId(cards[j]) && IndexOfCard(cards[j]) == index && !out.Has(cards[j])) out.Push(cards[j]);
    return;
  }
}

// Works in two passes: the first chooses up to len / 2 paired indexes, the second appends their
// cards in list order. So fromEnd decides which pairs are chosen, not the order they are written
// in. An odd len is rounded down: 5 asks for two pairs, and the caller fills the rest.
void CPeMkTable::FindPairCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t len, bool fromEnd) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  bool listed[CARD_INDEX_COUNT] = {};
  std::int32_t indexes = 0;
  for (std::int32_t j = 0; j < n && indexes < len / 2; ++j) {
    const CardId id = cards[fromEnd ? n - 1 - j : j];
    if (!IsValidCardId(id)) continue;
    const std::int32_t index = IndexOfCard(id);
    // The second card of a pair meets its index already listed; without this check one pair would
    // count twice towards len / 2.
    if (t[index] < 2 || listed[index]) continue;
    listed[index] = true;
    ++indexes;
  }
  for (std::int32_t i = 0; i < n; ++i)
    if (IsValidCardId(cards[i]) && listed[IndexOfCard(cards[i])] && !out.Has(cards[i])) out.Push(cards[i]);
}

// All or nothing: when no run is long enough, nothing is appended and the caller falls back to
// pairs or loose cards. len counts cards, so a pair run of 6 cards looks for 3 indexes, a straight
// of 5 cards for 5.
void CPeMkTable::FindRunCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t len,
                              std::int32_t group) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  std::int32_t run[CARD_INDEX_COUNT + 1];
  const std::int32_t want = group == 2 ? len / 2 : len;
  const std::int32_t found = FindIndexRun(t, group, std::min(want, CARD_INDEX_COUNT), false, run);
  if (found == 0) return;
  bool inRun[CARD_INDEX_COUNT] = {};
  for (std::int32_t i = 0; i < found; ++i) inRun[run[i]] = true;
  // Pair runs take every card of the run's indexes, straights one card each.
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const std::int32_t index = IndexOfCard(cards[i]);
    if (!inRun[index] || out.Has(cards[i])) continue;
    out.Push(cards[i]);
    // Clearing the mark after one card leaves the second copy of the same card out of the
    // straight.
    if (group == 1) inRun[index] = false;
  }
}

// The four suits lie 14 indexes apart, so rank 5 is looked up at 5, 19, 33 and 47. copy 0 takes
// the first such card in list order, copy 1 the second; a suit without that copy is skipped, so
// fewer than four cards may be added.
void CPeMkTable::AppendRankOfEachSuit(const CardId* cards, std::int32_t n, HintList& out, std::int32_t rank,
                                      std::int32_t copy) {
  for (std::int32_t s = 0; s < 4; ++s) {
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      if (!IsValidCardId(cards[i]) || IndexOfCard(cards[i]) != rank + 14 * s) continue;
      if (seen++ == copy) {
        if (!out.Has(cards[i])) out.Push(cards[i]);
        break;
      }
    }
  }
}

void CPeMkTable::FindFourSuitCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t r = 0; r <= 13; ++r) {
    // Ranks are tried upwards, so the lowest one of the wanted kind with a card in each suit wins.
    if (!OfKind(r, trump) || LeastInEachSuit(t, r) < 1) continue;
    AppendRankOfEachSuit(cards, n, out, r, 0);
    return;
  }
}

void CPeMkTable::FindFourPairsCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t r = 0; r <= 13; ++r) {
    if (!OfKind(r, trump)) continue;
    // Exactly two cards are needed in each of the four suits; the two calls below then add the
    // first copies and the second copies, eight cards together.
    if (t[r] != 2 || t[r + 14] != 2 || t[r + 28] != 2 || t[r + 42] != 2) continue;
    AppendRankOfEachSuit(cards, n, out, r, 0);
    AppendRankOfEachSuit(cards, n, out, r, 1);
    return;
  }
}

// m counts cards and is met in whole sets of four. For m = 8, a rank held twice in each suit
// supplies both sets; otherwise the next rank up is tried. Fewer sets than asked for are still
// appended.
void CPeMkTable::FindFourSuitSetCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t m,
                                      std::int32_t trump) {
  if (m <= 0) return;
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  std::int32_t marked = 0;
  for (std::int32_t r = 0; r <= 13 && marked < m; ++r) {
    if (!OfKind(r, trump)) continue;
    const std::int32_t least = LeastInEachSuit(t, r);
    for (std::int32_t copy = 0; copy < std::min(least, 2) && marked < m; ++copy) {
      AppendRankOfEachSuit(cards, n, out, r, copy);
      marked += 4;
    }
  }
}

// Looks for consecutive ranks that each have a card in all four suits, at least two ranks and
// enough for m cards: m = 12 needs three. Nothing is appended unless such a run exists.
void CPeMkTable::FindFourSuitRunCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t m,
                                      std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  const bool trumps = trump != 0;
  Ranks run{};
  std::int32_t length = 0;
  bool found = false;
  for (std::int32_t r = 0; r <= 13 && !found; ++r) {
    // A rank of the other kind breaks the run just as a missing suit does.
    if (!OfKind(r, trumps) || LeastInEachSuit(t, r) < 1) {
      length = 0;
      continue;
    }
    // As in the index runs, the ace may stand below the two: with ranks 13 and 1 complete and m =
    // 8, the run is already found at r = 1.
    if (length == 0 && r == 1 && OfKind(13, trumps) && LeastInEachSuit(t, 13) >= 1) run[length++] = 13;
    run[length++] = r;
    found = length >= 2 && 4 * length >= m;
  }
  if (!found) return;
  for (std::int32_t i = 0; i < length; ++i) AppendRankOfEachSuit(cards, n, out, run[i], 0);
}

// ---- reminders and suggestions ----

namespace {

// The sort key of a hand place: strength, then the card (suit and rank),
// then the copy; -1 for a place that holds no card.
std::int32_t StrengthKey(CardId id, std::int32_t strength) {
  // The card part is at most 53 * 2 + 1 = 107 and never spills into the strength above it. Card 60
  // of strength 5 gives 5 * 256 + 6 * 2 + 1 = 1293.
  return IsValidCardId(id) ? strength * 256 + (id % 54) * 2 + id / 54 : -1;
}

// Undoes StrengthKey: 1293 % 256 is 13, so place 6 of the second copy, 6 + 54 = 60. This relies on
// strengths not being negative, since any negative key reads as an empty place.
CardId CardOfKey(std::int32_t key) {
  if (key < 0) return -1;
  const std::int32_t card = key % 256;
  return card / 2 + (card % 2) * 54;
}

}  // namespace

// Answers the hand in rising strength, with empty places first because their key is -1. A hand
// already in order is returned itself and sorted is left unwritten, so callers must use the
// returned pointer. n may not exceed PEMK_MAX_HAND.
const CardId* CPeMkTable::InStrengthOrder(const CardId* hand, std::int32_t n, CardId* sorted) {
  std::int32_t keys[PEMK_MAX_HAND];
  bool inOrder = true;
  for (std::int32_t i = 0; i < n; ++i) {
    keys[i] = StrengthKey(hand[i], GetCardStrength(hand[i]));
    if (i > 0 && keys[i] < keys[i - 1]) inOrder = false;
    if (keys[i] < 0 && hand[i] != -1) inOrder = false;  // written as -1 in the order read
  }
  if (inOrder) return hand;
  // Hands come mostly sorted already (by strength, equal strengths in
  // another order): an insertion sort moves few keys.
  for (std::int32_t i = 1; i < n; ++i) {
    const std::int32_t key = keys[i];
    std::int32_t j = i;
    for (; j > 0 && keys[j - 1] > key; --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
  for (std::int32_t i = 0; i < n; ++i) sorted[i] = CardOfKey(keys[i]);
  return sorted;
}

// Builds both kinds of suggestion. With whole unset, singles and pairs are named only where the
// hand leaves little choice; with whole set, the list is filled up to the lead's count from
// anything in the hand. Each shape tries its best match first, then looser ones while cards are
// missing.
std::int32_t CPeMkTable::BuildHint(const CardId* hand, std::int32_t n, HintList& out, const ThrowBlock& lead,
                                   bool whole) {
  const std::int32_t k = std::clamp(lead.nCount, 0, THROW_CARDS);
  // Cards listed before this call do not count towards k, but they are still skipped as
  // duplicates.
  const std::int32_t start = out.count;
  auto missing = [&] { return k - (out.count - start); };
  const std::int32_t suit = GetCardsSuit(lead.nCards, k);
  CardId held[PEMK_MAX_HAND];
  const std::int32_t nHeld = CollectSuitCards(held, hand, n, suit);
  CardId trumps[PEMK_MAX_HAND];
  const std::int32_t nTrumps = CollectSuitCards(trumps, hand, n, m_nTrumpSuit);
  CardId group[PEMK_MAX_HAND];

  switch (lead.nShape) {
    case SHAPE_SINGLE:
      // The reminder names a single only if it is the one card of the suit; with several, the
      // choice stays with the player.
      if (whole ? nHeld > 0 : nHeld == 1) AppendCards(held, nHeld, out, 1, false);
      break;
    case SHAPE_PAIR:
      if (whole) {
        // With one or two cards of the suit there is nothing to choose, and the append below takes
        // them all.
        if (nHeld > 2) TakeFirstPair(held, nHeld, out);
        if (missing() > 0 && nHeld > 0) AppendCards(held, nHeld, out, missing(), true);
      } else if (CountPairs(held, nHeld) == 1) {
        TakeFirstPair(held, nHeld, out);
      } else if (CountPairs(held, nHeld) == 0 && nHeld > 0) {
        AppendCards(held, nHeld, out, 2, true);
      }
      break;
    case SHAPE_PAIR_RUN:
      // With no more than k cards of the suit all of them are taken, so searching for a run would
      // change nothing.
      if (nHeld > k) {
        FindRunCards(held, nHeld, out, k, 2);
        if (missing() > 0) FindPairCards(held, nHeld, out, missing(), false);
      }
      if (missing() > 0) AppendCards(held, nHeld, out, missing(), true);
      break;
    case SHAPE_STRAIGHT:
      if (nHeld > k) FindRunCards(held, nHeld, out, k, 1);
      if (missing() > 0) AppendCards(held, nHeld, out, missing(), true);
      break;
    case SHAPE_FOUR_SUITS:
      FindFourSuitCards(hand, n, out, 0);
      if (missing() > 0) {
        // group is refilled for each suit. The collecting call is an argument, so it has finished
        // before AppendCards starts reading.
        for (std::int32_t g = 0; g < 4; ++g)
          AppendCards(group, CollectSuitCards(group, hand, n, g), out, 1, true);
      }
      break;
    case SHAPE_FOUR_SUITS_RUN:
      FindFourSuitRunCards(hand, n, out, k, 0);
      if (missing() > 0) FindFourSuitSetCards(hand, n, out, missing(), 0);
      if (missing() > 0) {
        // Fixed before the loop because missing() shrinks with every append. For k = 8 with one
        // set of four found, 4 cards are missing and each suit gives one.
        const std::int32_t each = missing() / 4;
        for (std::int32_t g = 0; g < 4; ++g)
          AppendCards(group, CollectSuitCards(group, hand, n, g), out, each, true);
      }
      break;
    case SHAPE_TRUMP_FOUR_SUITS:
      FindFourSuitCards(hand, n, out, 1);
      if (missing() > 0) AppendCards(trumps, nTrumps, out, missing(), true);
      break;
    case SHAPE_TRUMP_FOUR_SUITS_RUN:
      FindFourSuitRunCards(hand, n, out, k, 1);
      if (missing() > 0) FindFourSuitSetCards(hand, n, out, missing(), 1);
      if (missing() > 0) AppendCards(trumps, nTrumps, out, missing(), true);
      break;
    case SHAPE_FOUR_PAIRS:
      FindFourPairsCards(hand, n, out, 0);
      if (missing() > 0) {
        for (std::int32_t g = 0; g < 4; ++g) {
          const std::int32_t nGroup = CollectSuitCards(group, hand, n, g);
          const std::int32_t before = out.count;
          FindPairCards(group, nGroup, out, 2, true);
          // An unchanged count means the suit gave no new pair, so two loose cards stand in.
          if (out.count == before) AppendCards(group, nGroup, out, 2, true);
        }
      }
      break;
    case SHAPE_TRUMP_FOUR_PAIRS:
      FindFourPairsCards(hand, n, out, 1);
      if (missing() > 0) FindPairCards(trumps, nTrumps, out, missing(), true);
      if (missing() > 0) AppendCards(trumps, nTrumps, out, missing(), true);
      break;
    default:
      // An unknown shape leaves before the final filling, so the list stays untouched.
      return 0;
  }
  // The whole suggestion always has the lead's count when the hand has it.
  if (whole && missing() > 0) AppendCards(hand, n, out, missing(), false);
  return 1;
}

// Appends the reminder behind the *count ids already in out, which therefore needs room for *count
// + n ids. A negative *count is taken as 0.
void CPeMkTable::FindHintCards(const CardId* hand, std::int32_t n, CardId* out, std::int32_t* count,
                               const ThrowBlock& lead) {
  if (!out || !count) return;
  const std::int32_t places = std::clamp(n, 0, PEMK_MAX_HAND);
  HintList list{out, std::max(*count, 0), 0};
  list.capacity = list.count + places;
  CardId sorted[PEMK_MAX_HAND];
  BuildHint(InStrengthOrder(hand, places, sorted), places, list, lead, false);
  *count = list.count;
}

std::int32_t CPeMkTable::FindFollowHint(const CardId* hand, std::int32_t n, CardId* out, const ThrowBlock& lead) {
  // The shape is checked before out is cleared, so a lead of another shape leaves the caller's
  // buffer as it was.
  switch (lead.nShape) {
    case SHAPE_SINGLE:
    case SHAPE_PAIR:
    case SHAPE_STRAIGHT:
    case SHAPE_PAIR_RUN:
    case SHAPE_FOUR_SUITS:
    case SHAPE_FOUR_SUITS_RUN:
    case SHAPE_TRUMP_FOUR_SUITS:
    case SHAPE_TRUMP_FOUR_SUITS_RUN:
    case SHAPE_FOUR_PAIRS:
    case SHAPE_TRUMP_FOUR_PAIRS:
      break;
    default:
      return 0;
  }
  const std::int32_t places = std::clamp(n, 0, PEMK_MAX_HAND);
  // The number of cards is not returned; places behind the last suggested card keep the invalid
  // mark set here.
  FillInvalid(out, places);
  HintList list{out, 0, places};
  CardId sorted[PEMK_MAX_HAND];
  return BuildHint(InStrengthOrder(hand, places, sorted), places, list, lead, true);
}

// ---- shape picks ----

std::int32_t CPeMkTable::HasPairRun(const CardId* cards, std::int32_t n, std::int32_t m) {
  SortKeyCountTable t = {};
  CountCardsBySuitRank(cards, n, t);
  // m counts cards and is rounded up to pairs: 4 needs two neighbouring places, 5 needs three.
  return HasStretch(t, SORT_KEY_COUNT, 2, std::max((m + 1) / 2, 1)) ? 1 : 0;
}

std::int32_t CPeMkTable::HasStraight(const CardId* cards, std::int32_t n, std::int32_t m) {
  SortKeyCountTable t = {};
  CountCardsBySuitRank(cards, n, t);
  return HasStretch(t, SORT_KEY_COUNT, 1, std::max(m, 1)) ? 1 : 0;
}

// Moves runs from cards to the list until none is left or the list is full, writing -1 over each
// card taken. Each round takes a run to its end, not just its least length.
void CPeMkTable::ExtractRuns(CardId* cards, std::int32_t n, HintList& out, std::int32_t group) {
  const std::int32_t least = group == 2 ? 2 : 5;  // indexes: 4 cards of pairs, 5 single cards
  while (!out.Full() && (group == 2 ? HasPairRun(cards, n, 4) : HasStraight(cards, n, 5))) {
    CardCountTable t = {};
    CountCardsByIndex(cards, n, t);
    std::int32_t run[CARD_INDEX_COUNT + 1];
    const std::int32_t found = FindIndexRun(t, group, least, true, run);
    // The loop condition counts by suit rank, the search by card index. Should the two disagree,
    // leaving here prevents an endless loop.
    if (found == 0) return;
    bool inRun[CARD_INDEX_COUNT] = {};
    for (std::int32_t i = 0; i < found; ++i) inRun[run[i]] = true;
    for (std::int32_t i = 0; i < n && !out.Full(); ++i) {
      if (!IsValidCardId(cards[i])) continue;
      const std::int32_t index = IndexOfCard(cards[i]);
      if (!inRun[index]) continue;
      out.Push(cards[i]);
      cards[i] = -1;
      // One card per index is taken in a round, so second copies stay in cards and may form
      // another straight in the next round.
      if (group == 1) inRun[index] = false;
    }
  }
}

// Changes both arrays: the runs found are appended behind *count and their places in cards become
// -1. A caller that still needs the full hand must pass a copy.
void CPeMkTable::ExtractPairRuns(CardId* cards, std::int32_t n, CardId* out, std::int32_t* count) {
  if (!out || !count) return;
  HintList list{out, std::max(*count, 0), 0};
  list.capacity = list.count + std::clamp(n, 0, PEMK_MAX_HAND);
  ExtractRuns(cards, std::clamp(n, 0, PEMK_MAX_HAND), list, 2);
  *count = list.count;
}

void CPeMkTable::ExtractStraights(CardId* cards, std::int32_t n, CardId* out, std::int32_t* count) {
  if (!out || !count) return;
  HintList list{out, std::max(*count, 0), 0};
  list.capacity = list.count + std::clamp(n, 0, PEMK_MAX_HAND);
  ExtractRuns(cards, std::clamp(n, 0, PEMK_MAX_HAND), list, 1);
  *count = list.count;
}

void CPeMkTable::ExtractFourSuitSets(CardId* cards, std::int32_t n, CardId* out, std::int32_t* count) {
  if (!out || !count) return;
  const std::int32_t places = std::clamp(n, 0, PEMK_MAX_HAND);
  HintList list{out, std::max(*count, 0), 0};
  list.capacity = list.count + places;
  while (!list.Full() && (HasFourSuitSet(cards, places, 0) || HasFourSuitSet(cards, places, 1))) {
    CardCountTable t = {};
    CountCardsByIndex(cards, places, t);
    std::int32_t rank = 0;
    while (rank <= 13 && LeastInEachSuit(t, rank) < 1) ++rank;
    // Ends the loop when HasFourSuitSet answers yes but no rank from 0 to 13 has all four suits.
    if (rank > 13) break;
    const std::int32_t before = list.count;
    AppendRankOfEachSuit(cards, places, list, rank, 0);
    // Every id added in this round came from cards and has not been cleared yet, so the search
    // finds its place.
    for (std::int32_t j = before; j < list.count; ++j)
      *std::find(cards, cards + places, list.ids[j]) = -1;
    // If all the cards of this rank were listed before, nothing is removed and the next round
    // would be identical; stopping here avoids looping forever.
    if (list.count == before) break;
  }
  *count = list.count;
}

// ---- the server-side follow choice ----

std::int32_t CPeMkTable::ChooseFollowCards(const CardId* hand, std::int32_t n, CardId* out, std::int32_t s,
                                           std::int32_t k, const CardId*, std::int32_t trumpSuit, std::int32_t) {
  FillInvalid(out, n);
  HintList list{out, 0, std::max(n, 0)};
  // A card stronger than PEMK_TRUMP_STRENGTH counts as a trump whatever suit it shows, so it
  // neither follows nor fills its printed suit.
  auto effectiveSuit = [&](CardId id) {
    return GetCardStrength(id) > PEMK_TRUMP_STRENGTH ? trumpSuit : SuitOfCard(id);
  };
  // The cards of the suit (the trumps when it is the trump suit).
  std::int32_t held = 0;
  CardCountTable pairs = {};
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(hand[i]) || effectiveSuit(hand[i]) != s) continue;
    ++held;
    ++pairs[IndexOfCard(hand[i])];
  }
  auto appendWhile = [&](auto wanted) {
    for (std::int32_t i = 0; i < n && list.count < k && !list.Full(); ++i)
      if (IsValidCardId(hand[i]) && wanted(hand[i]) && !list.Has(hand[i])) list.Push(hand[i]);
  };
  // Too few cards to choose from: the whole suit goes in, then other cards in hand order. With k =
  // 4 and three of the suit, one other card is added.
  if (held <= k) {
    appendWhile([&](CardId id) { return effectiveSuit(id) == s; });
    appendWhile([&](CardId id) { return effectiveSuit(id) != s; });
    return 1;
  }
  if (k > 1) {
    // The first k / 2 pairs of the suit, lowest index first.
    bool marked[CARD_INDEX_COUNT] = {};
    // For k = 5 two pairs are marked at most, leaving the fifth card to the last step.
    std::int32_t left = k / 2;
    for (std::int32_t index = 0; index < CARD_INDEX_COUNT && left > 0; ++index) {
      if (pairs[index] < 2) continue;
      marked[index] = true;
      --left;
    }
    for (std::int32_t i = 0; i < n && !list.Full(); ++i)
      if (IsValidCardId(hand[i]) && effectiveSuit(hand[i]) == s && marked[IndexOfCard(hand[i])]) list.Push(hand[i]);
  }
  // Tops up to k with cards of the suit in hand order, skipping those listed as pairs. For k = 1
  // this is the only step that picks.
  appendWhile([&](CardId id) { return effectiveSuit(id) == s; });
  return 1;
}
