#include "game/trump_show_rules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr std::int32_t kPlaces = 15;  // histogram places of one suit
constexpr std::int32_t kSmallJoker = 61;
constexpr std::int32_t kBigJoker = 62;
constexpr std::int32_t kMaxJokers = 2;
constexpr std::int32_t kMaxRun = 26;
constexpr std::int32_t kStrongTrump = 150;

using Histogram = std::int32_t[SORT_KEY_COUNT];

std::int32_t Bounded(std::int32_t value, std::int32_t most) { return std::clamp(value, 0, most); }

std::int32_t At(const Histogram& h, std::int32_t i) { return i >= 0 && i < SORT_KEY_COUNT ? h[i] : 0; }

// The standing show's suit cards counted; an ace at both of its places.
void CountShown(const TrumpShowRecord& show, Histogram& r) {
  std::fill(std::begin(r), std::end(r), 0);
  CountCardsBySuitRank(show.anCards, Bounded(show.nCardCount, kMaxRun), r);
}

// The first counted place of an ace (a multiple of 15); -1 for none.
std::int32_t AcePlace(const Histogram& r) {
  for (std::int32_t i = 0; i < SORT_KEY_COUNT; i += kPlaces)
    if (r[i] > 0) return i;
  return -1;
}

// A run through the ace counts it at one end only: at the low end when the
// two follows it, else at the high end.
void DropDuplicateAce(Histogram& r, std::int32_t ace) {
  if (r[ace + 1] == 2)
    r[ace + 13] = 0;
  else if (r[ace + 12] == 2)
    r[ace] = 0;
}

bool Span(const Histogram& r, std::int32_t* lo, std::int32_t* hi) {
  *lo = *hi = -1;
  for (std::int32_t i = 0; i < SORT_KEY_COUNT; ++i) {
    if (r[i] == 0) continue;
    if (*lo < 0) *lo = i;
    *hi = i;
  }
  return *lo >= 0;
}

// The histogram key of the standing show's joker kind; -1 without one.
std::int32_t JokerKey(const TrumpShowRecord& show) {
  const CardId joker = show.anJokers[0];
  if (!IsValidCardId(joker) || PeMkCardSuit(joker, 0) != PEMK_JOKER_SUIT) return -1;
  return PeMkCardSortKey(joker);
}

struct Run {
  std::int32_t length = 0;  // in cards, two per pair
  std::int32_t first = -1;
};

// The longest run of consecutive pairs among the suit's places; the first
// one found on equal lengths.
Run LongestRun(const Histogram& h, std::int32_t suit) {
  Run best, current;
  for (std::int32_t i = suit * kPlaces; i < suit * kPlaces + kPlaces; ++i) {
    if (h[i] != 2) {
      current = Run{};
      continue;
    }
    if (current.length == 0) current.first = i;
    current.length += 2;
    if (current.length > best.length) best = current;
  }
  return best;
}

// The more numerous joker kind of the hand (the big one on a tie) and its count.
std::int32_t JokersOfHand(const Histogram& h, std::int32_t* key) {
  *key = h[kSmallJoker] > h[kBigJoker] ? kSmallJoker : kBigJoker;
  return h[*key];
}

// Pairs of the hand moved into the show's cards from place i on, one place
// further (step) each time while the hand holds a pair there; the cards moved.
std::int32_t ExtendRun(const Histogram& h, std::int32_t i, std::int32_t step, CardId* hand, std::int32_t count,
                       TrumpShowRecord& show) {
  std::int32_t moved = 0;
  for (; i >= 0 && i < SORT_KEY_COUNT && h[i] == 2; i += step) {
    const std::int32_t n = MoveCardsWithKey(show.anCards, kMaxRun, hand, count, i);
    if (n == 0) break;  // the run is full
    show.nCardCount = Bounded(show.nCardCount, kMaxRun) + n;
    moved += n;
  }
  return moved;
}

bool Strengthen(const Histogram& h, CardId* hand, std::int32_t count, const TrumpShowRecord& standing,
                TrumpShowRecord& show) {
  show = standing;
  show.nJokerCount = Bounded(show.nJokerCount, kMaxJokers);
  show.nCardCount = Bounded(show.nCardCount, kMaxRun);
  bool added = false;
  if (const std::int32_t key = JokerKey(standing); key >= 0 && h[key] > 0 && show.nJokerCount < kMaxJokers) {
    const std::int32_t n = MoveCardsWithKey(show.anJokers, kMaxJokers, hand, count, key);
    show.nJokerCount += n;
    added = n > 0;
  }
  Histogram r;
  CountShown(standing, r);
  const std::int32_t ace = AcePlace(r);
  if (ace >= 0 && show.nCardCount == 2) {
    // A pair of aces grows upwards with the twos, else downwards with the kings.
    const bool up = ExtendRun(h, ace + 1, 1, hand, count, show) > 0;
    const bool down = !up && ExtendRun(h, ace + 12, -1, hand, count, show) > 0;
    return up || down || added;
  }
  if (ace >= 0) DropDuplicateAce(r, ace);
  std::int32_t lo, hi;
  if (!Span(r, &lo, &hi)) return false;
  added = ExtendRun(h, lo - 1, -1, hand, count, show) > 0 || added;
  added = ExtendRun(h, hi + 1, 1, hand, count, show) > 0 || added;
  return added;
}

bool NewShow(const Histogram& h, CardId* hand, std::int32_t count, const TrumpShowRecord& standing,
             std::int32_t ownChair, std::int32_t suit, TrumpShowRecord& show) {
  const std::int32_t jokers = Bounded(standing.nJokerCount, kMaxJokers);
  const std::int32_t cards = Bounded(standing.nCardCount, kMaxRun);
  std::int32_t key;
  const std::int32_t j = JokersOfHand(h, &key);
  if (j == 0 || j < jokers) return false;
  const Run run = LongestRun(h, suit);
  if (run.length == 0 || run.length < cards || (j <= jokers && run.length <= cards)) return false;
  show = EmptyTrumpShow();
  show.nChairNO = ownChair;
  show.nSuit = suit;
  show.nJokerCount = MoveCardsWithKey(show.anJokers, kMaxJokers, hand, count, key);
  ExtendRun(h, run.first, 1, hand, count, show);
  return true;
}

}  // namespace

TrumpShowRecord ShowOfTable(const TableData& table) {
  TrumpShowRecord show;
  static_assert(sizeof show == sizeof table.play.lastThrow);
  std::memcpy(&show, &table.play.lastThrow, sizeof show);
  return show;
}

void SetShowOfTable(TableData& table, const TrumpShowRecord& show) {
  std::memcpy(&table.play.lastThrow, &show, sizeof show);
}

std::uint32_t ShowableSuits(const CardId* hand, std::int32_t count, const TrumpShowRecord& standing,
                            std::int32_t ownChair) {
  Histogram h = {};
  if (hand && count > 0) CountCardsBySuitRank(hand, count, h);
  const std::int32_t suit = standing.nSuit;
  if (standing.nChairNO == ownChair && ownChair >= 0) {
    if (suit < 0 || suit > 3) return 0;
    const std::uint32_t own = 1u << suit;
    if (const std::int32_t key = JokerKey(standing); key >= 0 && h[key] > 0) return own;
    Histogram r;
    CountShown(standing, r);
    if (const std::int32_t ace = AcePlace(r); ace >= 0) {
      if (Bounded(standing.nCardCount, kMaxRun) == 2) return h[ace + 1] == 2 || h[ace + 12] == 2 ? own : 0;
      DropDuplicateAce(r, ace);
    }
    std::int32_t lo, hi;
    if (!Span(r, &lo, &hi)) return 0;
    return At(h, lo - 1) == 2 || At(h, hi + 1) == 2 ? own : 0;
  }
  const std::int32_t jokers = Bounded(standing.nJokerCount, kMaxJokers);
  const std::int32_t cards = Bounded(standing.nCardCount, kMaxRun);
  std::int32_t key;
  const std::int32_t j = JokersOfHand(h, &key);
  if (j == 0 || j < jokers) return 0;
  std::uint32_t suits = 0;
  for (std::int32_t s = 0; s < 4; ++s) {
    const std::int32_t length = LongestRun(h, s).length;
    if (length > 0 && length >= cards && (j > jokers || length > cards)) suits |= 1u << s;
  }
  return suits;
}

bool BuildShowRequest(const CardId* hand, std::int32_t count, const TrumpShowRecord& standing, std::int32_t ownChair,
                      std::int32_t suit, TrumpShowRecord* out) {
  if (!out || suit < 0 || suit > 3) return false;
  CardId copy[kMaxRun];
  count = hand ? Bounded(count, kMaxRun) : 0;
  std::copy(hand, hand + count, copy);
  Histogram h = {};
  CountCardsBySuitRank(copy, count, h);
  TrumpShowRecord show;
  const bool strengthen = standing.nChairNO == ownChair && ownChair >= 0;
  if (strengthen && (standing.nSuit < 0 || standing.nSuit > 3)) return false;
  const bool made = strengthen ? Strengthen(h, copy, count, standing, show)
                               : NewShow(h, copy, count, standing, ownChair, suit, show);
  if (made) *out = show;
  return made;
}

std::int32_t CardDisplayKey(CardId card, std::int32_t trumpSuit, std::int32_t levelRank) {
  if (!IsValidCardId(card)) return 0;
  const std::int32_t v = PeMkCardStrength(card, levelRank, trumpSuit);
  if (v <= kStrongTrump) return v;
  const std::int32_t s = PeMkCardSuit(card, 0);
  if (s == PEMK_JOKER_SUIT) return v + PEMK_JOKER_SUIT;
  // The suit order that makes the trump suit the highest (3).
  static constexpr std::int32_t kOrder[3][4] = {{3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}};
  return v + (trumpSuit >= 0 && trumpSuit <= 2 ? kOrder[trumpSuit][s] : s);
}
