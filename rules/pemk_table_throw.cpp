// CPeMkTable: the check of a received throw, the follow rules per lead
// shape, and the card-set functions they rest on.
//
// A lead must be one shape. A follow keeps the lead's card count and, for a
// one-suit lead (single, pair, straight, pair run), plays the lead's shape
// in its suit when the hand can, else all of its cards of that suit, else
// as much of the suit's best as the shape asks; for a four-suit lead it
// plays the same kind of set when the hand holds one, else the best cards
// of each group. Strengths, not ids, are compared: either copy of a card
// will do.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/ksl_log.h"
#include "rules/pemk_table.h"

namespace {

// Brings a recorded lead count into 0..THROW_CARDS, so a scan of the lead's cards stays inside its
// block.
std::int32_t CountedIds(std::int32_t n) { return std::clamp(n, 0, THROW_CARDS); }

}  // namespace

// ---- throw validation ----

std::int32_t CPeMkTable::RefuseThrow(const char* format, ...) {
  // Answers 0 in every case, so a check can log its reason and refuse in a single return
  // statement.
  char text[KSL_LOG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A negative answer means the formatting failed and the buffer can't be relied on, so an empty
  // text is logged instead.
  if (written < 0) text[0] = '\0';
  // The finished text goes in as an argument, not as the format: a percent sign in it must not be
  // read as a conversion a second time.
  KslLog("%s", text);
  return 0;
}

// The checks run from cheap to costly, and later ones lean on earlier ones: the turn and the
// sender first, then the count that bounds every loop over the ids, then possession and repeats,
// and the shape rules last. Answers 1 for a legal throw; out is written only then, so a refused
// throw leaves the caller's buffer as it was.
std::int32_t CPeMkTable::ValidateThrow(const CardsThrow* record, CardId* out) {
  if (!record) return 0;
  if (!(m_dwStatus & TS_PLAYING_GAME)) return RefuseThrow("ValidateThrow false m_dwStatus not TS_PLAYING_GAME");
  if (!(m_dwStatus & TS_WAITING_THROW)) return RefuseThrow("ValidateThrow false m_dwStatus not TS_WAITING_THROW");
  const std::int32_t chair = record->nChairNO;
  if (chair != GetCurrentChair()) return RefuseThrow("ValidateThrow false pCardsThrow.nChairNO!=GetCurrentChair");
  // The sender must be this table's player at that chair.
  if (record->nRoomID != m_nRoomID || record->nTableNO != m_nTableNO)
    return RefuseThrow("ValidateThrow false pCardsThrow room [%d] table [%d] not this table", record->nRoomID,
                       record->nTableNO);
  const TableUser* user = ChairUser(chair);
  if (!user || user->nUserID != record->nUserID)
    return RefuseThrow("ValidateThrow false pCardsThrow.nUserID [%d] not at chair [%d]", record->nUserID, chair);
  const std::int32_t n = record->block.nCount;
  // Must come before any use of n as a loop bound or copy length, because the count comes from the
  // received record.
  if (n < 1 || n > THROW_CARDS) return RefuseThrow("ValidateThrow false card count [%d]", n);

  const CardId* ids = record->block.nCards;
  // The ids as the refusals list them, written only when one is logged: at
  // most 64 ids of at most 12 characters each.
  char idText[THROW_CARDS * 16 + 1] = "";
  // The id list is always the first argument after the format, so every format passed here needs
  // its %s before any other conversion.
  auto refuse = [&](const char* format, auto... args) {
    std::size_t used = 0;
    for (std::int32_t i = 0; i < n && used < sizeof idText; ++i) {
      const int written = std::snprintf(idText + used, sizeof idText - used, "[%d]", ids[i]);
      if (written < 0) break;
      // snprintf answers the length it wanted, not what it wrote, so used can pass the buffer
      // size; the loop condition then stops before the offset is used again.
      used += static_cast<std::size_t>(written);
    }
    return RefuseThrow(format, idText, args...);
  };

  if (!IsCardInHand(chair, ids, n)) return refuse("ValidateThrow false IsCardInHand false %s");
  // Counted over all THROW_CARDS places, not just the first n, so ids lying beyond the stated
  // count enter the comparison too.
  const std::int32_t counted = GetCardCount(ids, THROW_CARDS);
  if (n != counted)
    return refuse("ValidateThrow false GetCardCount false %s count [%d]!=[%d]", n, counted);
  // The n cards stand in the first n places, each once: a repeated id would
  // count one card twice (a pair of one card), and a card behind a gap was
  // never looked for in the hand.
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(ids[i])) return refuse("ValidateThrow false card places %s");
    // Searches only the places before i; finding nothing gives ids + i. With ids 7, 7 the search
    // at i = 1 stops at place 0, and the throw is refused.
    if (std::find(ids, ids + i, ids[i]) != ids + i) return refuse("ValidateThrow false repeated card %s");
  }

  CardId working[THROW_CARDS];
  std::copy(ids, ids + THROW_CARDS, working);
  const BoutState* bout = GetBoutState();
  // No throw yet in this trick means a lead, which only has to be one shape. Otherwise the measure
  // is throws[0], the lead itself, and not the best throw so far.
  if (bout->nThrowCount == 0) {
    if (!IsValidShape(working, n)) return refuse("ValidateThrow false throw first false %s");
  } else {
    CardId hand[PEMK_HAND_PLACES];
    // The hand is read with the thrown cards still in it. The follow rules depend on this: they
    // compare what was held with what was played, the second being part of the first.
    const std::int32_t handCount = GetChairCards(chair, hand);
    if (!ValidateFollow(hand, handCount, working, n, bout->throws[0]))
      return refuse("ValidateThrow false after first throw false %s");
  }
  // The cards as thrown, for a lead and a follow alike.
  FillInvalid(out, THROW_CARDS);
  std::copy(ids, ids + n, out);
  return 1;
}

std::int32_t CPeMkTable::ValidateFollow(const CardId* hand, std::int32_t handCount, const CardId* cards,
                                        std::int32_t n, const ThrowBlock& lead) {
  // Equal counts are a precondition of every follow rule below, and the range keeps the copy into
  // c within bounds.
  if (n != lead.nCount || n < 1 || n > THROW_CARDS) return 0;
  // The tests work on copies (some take cards out).
  CardId h[PEMK_MAX_HAND];
  const std::int32_t hc = std::clamp(handCount, 0, PEMK_MAX_HAND);
  std::copy(hand, hand + hc, h);
  CardId c[THROW_CARDS];
  std::copy(cards, cards + n, c);
  switch (lead.nShape) {
    case SHAPE_SINGLE: return FollowSingle(h, hc, c, n, lead);
    case SHAPE_PAIR: return FollowPair(h, hc, c, n, lead);
    case SHAPE_PAIR_RUN: return FollowPairRun(h, hc, c, n, lead);
    case SHAPE_STRAIGHT: return FollowStraight(h, hc, c, n, lead);
    case SHAPE_FOUR_SUITS: return FollowFourSuits(h, hc, c, n);
    case SHAPE_FOUR_SUITS_RUN: return FollowFourSuitsRun(h, hc, c, n);
    case SHAPE_TRUMP_FOUR_SUITS: return FollowTrumpFourSuits(h, hc, c, n);
    case SHAPE_TRUMP_FOUR_SUITS_RUN: return FollowTrumpFourSuitsRun(h, hc, c, n);
    case SHAPE_FOUR_PAIRS: return FollowFourPairs(h, hc, c, n);
    case SHAPE_TRUMP_FOUR_PAIRS: return FollowTrumpFourPairs(h, hc, c, n);
    // A lead whose shape is none of these accepts no follow.
    default: return 0;
  }
}

// ---- follows of the one-suit shapes ----

bool CPeMkTable::HoldsStrongest(CardId* held, std::int32_t nHeld, CardId* followed, std::int32_t nFollowed,
                                std::int32_t k) {
  // Takes the strongest card out of both sets k times and compares strengths each round. Held 14,
  // 12, 9 against followed 14, 9 with k = 2: 14 equals 14, then 12 differs from 9, so the answer
  // is false. Both arrays are used up by this, so nothing may count on their contents afterwards.
  for (std::int32_t i = 0; i < k; ++i)
    if (RemoveStrongestCards(held, nHeld, 1) != RemoveStrongestCards(followed, nFollowed, 1)) return false;
  return true;
}

// Splits out the cards of one suit group, from the hand and from the follow, by the same rule.
// Earlier contents of suit are overwritten; passing the trump suit gathers all trumps.
void CPeMkTable::CollectBoth(SuitCards& suit, const CardId* hand, std::int32_t hc, const CardId* cards,
                             std::int32_t n, std::int32_t value) {
  suit.nHeld = CollectSuitCards(suit.held, hand, std::min(hc, PEMK_MAX_HAND), value);
  suit.nFollowed = CollectSuitCards(suit.followed, cards, std::min(n, PEMK_MAX_HAND), value);
}

// The steps shared by the one-suit shapes, with three answers: 1 accepts, 0 refuses, -1 leaves it
// to the caller. At -1 the hand holds more than n cards of the led suit and all n played are of
// it, but not in the lead's shape. The early accept leaves suit unfilled, so callers may read it
// only after -1.
std::int32_t CPeMkTable::FollowOneSuit(const CardId* hand, std::int32_t hc, const CardId* cards, std::int32_t n,
                                       const ThrowBlock& lead, SuitCards& suit) {
  const std::int32_t led = GetCardsSuit(lead.nCards, CountedIds(lead.nCount));
  if (GetCardsSuit(cards, n) == led && ClassifyShape(cards, n) == lead.nShape) return 1;
  CollectBoth(suit, hand, hc, cards, n, led);
  // A hand short of the suit plays all of it.
  if (suit.nHeld <= n) return suit.nFollowed == suit.nHeld ? 1 : 0;
  // With more than n cards of the suit in hand, none may come from elsewhere. For a pair lead, a
  // hand with five of the suit must play two of them; a hand with one must play that one and
  // chooses the other card freely.
  if (suit.nFollowed != n) return 0;
  return -1;
}

std::int32_t CPeMkTable::FollowSingle(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n,
                                      const ThrowBlock& lead) {
  // Past the common steps a single of the suit was held and not played.
  SuitCards s;
  // A played card of the led suit is accepted by the shape test already, so any other card passes
  // only when the hand has none of that suit.
  return FollowOneSuit(hand, hc, cards, n, lead, s) == 1 ? 1 : 0;
}

std::int32_t CPeMkTable::FollowPair(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n,
                                   const ThrowBlock& lead) {
  SuitCards s;
  const std::int32_t common = FollowOneSuit(hand, hc, cards, n, lead, s);
  if (common >= 0) return common;
  // A pair actually played was accepted in the common steps, so reaching this line means the
  // follow is not one.
  if (CountPairs(s.held, s.nHeld) > 0) return 0;  // a pair of the suit had to be played
  return HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, 2) ? 1 : 0;
}

std::int32_t CPeMkTable::FollowStraight(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n,
                                       const ThrowBlock& lead) {
  SuitCards s;
  const std::int32_t common = FollowOneSuit(hand, hc, cards, n, lead, s);
  if (common >= 0) return common;
  // As with the pair: a straight in the suit would have been accepted before this point, so
  // holding one here means it was withheld.
  if (HasStraight(s.held, s.nHeld, n)) return 0;  // a straight of the suit had to be played
  return HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, n) ? 1 : 0;
}

std::int32_t CPeMkTable::FollowPairRun(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n,
                                      const ThrowBlock& lead) {
  SuitCards s;
  const std::int32_t common = FollowOneSuit(hand, hc, cards, n, lead, s);
  if (common >= 0) return common;
  if (HasPairRun(s.held, s.nHeld, n)) return 0;  // a pair run of the suit had to be played
  const std::int32_t pairsLed = n / 2;
  const std::int32_t pairsHeld = CountPairs(s.held, s.nHeld);
  const std::int32_t pairsFollowed = CountPairs(s.followed, s.nFollowed);
  // With enough pairs in hand only their number counts; they need not be the highest or adjacent.
  if (pairsHeld >= pairsLed) return pairsFollowed == pairsLed ? 1 : 0;
  // Every pair of the suit, then its best other cards.
  if (pairsFollowed != pairsHeld) return 0;
  RemovePairedCards(s.held, s.nHeld);
  RemovePairedCards(s.followed, s.nFollowed);
  // For a lead of 6 cards and 2 pairs held, both pairs must be played and 6 - 2 * 2 = 2 places
  // remain for the strongest unpaired cards.
  return HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, n - 2 * pairsHeld) ? 1 : 0;
}

// ---- follows of the four-suit shapes ----

std::int32_t CPeMkTable::FollowFourSuits(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n) {
  if (ClassifyShape(cards, n) == SHAPE_FOUR_SUITS) return 1;
  if (HasFourSuitSet(hand, hc, 0)) return 0;
  // Each group the hand holds must give its highest card. If one group is empty, three cards are
  // forced and the fourth is free.
  for (std::int32_t g = 0; g < 4; ++g) {
    SuitCards s;
    CollectBoth(s, hand, hc, cards, n, g);
    if (s.nHeld == 0) continue;
    if (s.nFollowed == 0 || GetHighestStrength(s.followed, s.nFollowed) != GetHighestStrength(s.held, s.nHeld))
      return 0;
  }
  return 1;
}

std::int32_t CPeMkTable::FollowFourPairs(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n) {
  if (ClassifyShape(cards, n) == SHAPE_FOUR_PAIRS) return 1;
  if (HasFourPairsSet(hand, hc, 0)) return 0;
  for (std::int32_t g = 0; g < 4; ++g) {
    SuitCards s;
    CollectBoth(s, hand, hc, cards, n, g);
    // Each group owes two cards: its best pair if it has one, else its two strongest cards, else
    // whatever it has. Singles are removed first so that a high single can't displace a pair in
    // the comparison.
    if (CountPairs(s.held, s.nHeld) > 0) {
      if (CountPairs(s.followed, s.nFollowed) == 0) return 0;
      RemoveSingleCards(s.held, s.nHeld);
      RemoveSingleCards(s.followed, s.nFollowed);
      if (!HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, 2)) return 0;
    } else if (s.nHeld >= 2) {
      if (s.nFollowed < 2 || !HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, 2)) return 0;
    } else if (s.nFollowed != s.nHeld) {
      return 0;
    }
  }
  return 1;
}

std::int32_t CPeMkTable::FollowTrumpFourSuits(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n) {
  if (ClassifyShape(cards, n) == SHAPE_TRUMP_FOUR_SUITS) return 1;
  if (HasFourSuitSet(hand, hc, 1)) return 0;
  SuitCards s;
  CollectBoth(s, hand, hc, cards, n, m_nTrumpSuit);
  // A hand with two trumps must play both and fills the other two places freely; with more than
  // four, the four strongest are due.
  const std::int32_t k = std::min(4, s.nHeld);
  return s.nFollowed == k && HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, k) ? 1 : 0;
}

std::int32_t CPeMkTable::FollowTrumpFourPairs(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n) {
  if (ClassifyShape(cards, n) == SHAPE_TRUMP_FOUR_PAIRS) return 1;
  if (HasFourPairsSet(hand, hc, 1)) return 0;
  SuitCards s;
  CollectBoth(s, hand, hc, cards, n, m_nTrumpSuit);
  if (s.nHeld <= n) return s.nFollowed == s.nHeld ? 1 : 0;
  if (s.nFollowed != n) return 0;
  const std::int32_t pairsHeld = CountPairs(s.held, s.nHeld);
  const std::int32_t pairsFollowed = CountPairs(s.followed, s.nFollowed);
  // Up to four pairs, all must be played, and the strongest unpaired trumps fill the rest: 3 pairs
  // leave 8 - 6 = 2 cards. With exactly four, nothing is left to compare.
  if (pairsHeld <= 4) {
    if (pairsFollowed != pairsHeld) return 0;
    RemovePairedCards(s.held, s.nHeld);
    RemovePairedCards(s.followed, s.nFollowed);
    return HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, n - 2 * pairsHeld) ? 1 : 0;
  }
  // More than four pairs: four must be played, and they must be the strongest, so singles are
  // dropped before the eight cards are compared.
  if (pairsFollowed != 4) return 0;
  RemoveSingleCards(s.held, s.nHeld);
  RemoveSingleCards(s.followed, s.nFollowed);
  return HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, 8) ? 1 : 0;
}

std::int32_t CPeMkTable::FollowFourSuitsRun(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n) {
  return FollowFourSuitsRunOf(hand, hc, cards, n, 0);
}

std::int32_t CPeMkTable::FollowTrumpFourSuitsRun(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n) {
  return FollowFourSuitsRunOf(hand, hc, cards, n, 1);
}

// Common rule for both kinds of run; trump selects the kind of rank that counts. For a lead of 12
// cards, 3 sets are led; a hand without such a run but with 2 sets must play both and then owes
// the best cards for 1 more.
std::int32_t CPeMkTable::FollowFourSuitsRunOf(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n,
                                             std::int32_t trump) {
  if (ClassifyShape(cards, n) == (trump ? SHAPE_TRUMP_FOUR_SUITS_RUN : SHAPE_FOUR_SUITS_RUN)) return 1;
  if (HasFourSuitRun(hand, hc, n, trump)) return 0;
  const std::int32_t setsLed = n / 4;
  const std::int32_t setsHeld = CountFourSuitSets(hand, hc, trump);
  const std::int32_t setsFollowed = CountFourSuitSets(cards, n, trump);
  if (setsHeld >= setsLed) return setsFollowed == setsLed ? 1 : 0;
  // Every set held, then the best cards for the sets still owed.
  if (setsFollowed != setsHeld) return 0;
  // Removed cards become -1 and the arrays keep their length, so hc and n stay valid below;
  // CollectSuitCards skips the blanks.
  RemoveFourSuitCards(hand, hc, trump);
  RemoveFourSuitCards(cards, n, trump);
  const std::int32_t owed = setsLed - setsHeld;
  SuitCards s;
  if (!trump) {
    for (std::int32_t g = 0; g < 4; ++g) {
      CollectBoth(s, hand, hc, cards, n, g);
      const std::int32_t m = std::min(owed, s.nHeld);
      // A suit may supply more than m cards, because places that a short suit can't fill are free.
      if (s.nFollowed < m || !HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, m)) return 0;
    }
    return 1;
  }
  CollectBoth(s, hand, hc, cards, n, m_nTrumpSuit);
  // Trumps form a single group, so the sets still owed are counted as four cards each, or all
  // remaining trumps if there are fewer.
  const std::int32_t k = std::min(4 * owed, s.nHeld);
  return s.nFollowed == k && HoldsStrongest(s.held, s.nHeld, s.followed, s.nFollowed, k) ? 1 : 0;
}

// ---- card sets ----

std::int32_t CPeMkTable::CollectSuitCards(CardId* out, const CardId* cards, std::int32_t n, std::int32_t suit) {
  std::int32_t count = 0;
  // Strength decides what is a trump, not the card's own suit, so a trump is collected only under
  // the trump suit and never under its printed one. The chosen cards are packed to the front of
  // out in their original order.
  const bool trumps = suit == m_nTrumpSuit;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const bool trump = GetCardStrength(cards[i]) > PEMK_TRUMP_STRENGTH;
    if (trumps ? trump : !trump && SuitOfCard(cards[i]) == suit) out[count++] = cards[i];
  }
  return count;
}

std::int32_t CPeMkTable::CountPairs(const CardId* cards, std::int32_t n) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  // An index stands for suit and rank together, so a pair is two copies of the same card; equal
  // ranks in two suits don't count.
  return static_cast<std::int32_t>(std::count_if(t, t + CARD_INDEX_COUNT, [](std::int32_t c) { return c >= 2; }));
}

std::int32_t CPeMkTable::GetHighestStrength(const CardId* cards, std::int32_t n) {
  std::int32_t highest = 0;
  for (std::int32_t i = 0; i < n; ++i)
    if (IsValidCardId(cards[i])) highest = std::max(highest, GetCardStrength(cards[i]));
  return highest;
}

// Answers the strength of the last card removed, or 0 when the cards run out before round k.
// Places are blanked, not closed up, so the caller's n stays right for the next call. Among equal
// strengths the first place goes.
std::int32_t CPeMkTable::RemoveStrongestCards(CardId* cards, std::int32_t n, std::int32_t k) {
  std::int32_t strength = 0;
  for (std::int32_t round = 0; round < k; ++round) {
    std::int32_t best = -1;
    strength = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      if (!IsValidCardId(cards[i])) continue;
      const std::int32_t s = GetCardStrength(cards[i]);
      if (best == -1 || s > strength) {
        best = i;
        strength = s;
      }
    }
    if (best == -1) break;
    cards[best] = -1;
  }
  return strength;
}

void CPeMkTable::RemoveSingleCards(CardId* cards, std::int32_t n) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  // The counts were taken before any card is blanked, so removing one card doesn't change how
  // later ones are judged.
  for (std::int32_t i = 0; i < n; ++i)
    if (IsValidCardId(cards[i]) && t[CardIndex(cards[i], 0)] == 1) cards[i] = -1;
}

void CPeMkTable::RemovePairedCards(CardId* cards, std::int32_t n) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t i = 0; i < n; ++i)
    if (IsValidCardId(cards[i]) && t[CardIndex(cards[i], 0)] >= 2) cards[i] = -1;
}

void CPeMkTable::RemoveFourSuitCards(CardId* cards, std::int32_t n, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t r = 0; r <= 13; ++r) {
    if (!OfKind(r, trump)) continue;
    // Only complete sets go: counts of 2, 1, 2, 1 in the four suits give one copy to remove from
    // each, leaving 1, 0, 1, 0. The limit of two matches CountFourSuitSets, and the two must stay
    // in step, since the follow rule counts sets with one and removes them with the other.
    const std::int32_t copies = std::min(LeastInEachSuit(t, r), 2);
    if (copies < 1) continue;
    for (std::int32_t s = 0; s < 4; ++s) {
      std::int32_t left = copies;
      for (std::int32_t i = 0; i < n && left > 0; ++i) {
        if (!IsValidCardId(cards[i]) || CardIndex(cards[i], 0) != r + 14 * s) continue;
        cards[i] = -1;
        --left;
      }
    }
  }
}

// A rank can count twice: two copies in each of the four suits make two sets.
std::int32_t CPeMkTable::CountFourSuitSets(const CardId* cards, std::int32_t n, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  std::int32_t sets = 0;
  for (std::int32_t r = 0; r <= 13; ++r)
    if (OfKind(r, trump)) sets += std::min(LeastInEachSuit(t, r), 2);
  return sets;
}

std::int32_t CPeMkTable::HasFourSuitSet(const CardId* cards, std::int32_t n, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t r = 0; r <= 13; ++r)
    if (OfKind(r, trump) && LeastInEachSuit(t, r) >= 1) return 1;
  return 0;
}

std::int32_t CPeMkTable::HasFourPairsSet(const CardId* cards, std::int32_t n, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  for (std::int32_t r = 0; r <= 13; ++r)
    if (OfKind(r, trump) && HeldInEachSuit(t, r, 2)) return 1;
  return 0;
}

std::int32_t CPeMkTable::HasFourSuitRun(const CardId* cards, std::int32_t n, std::int32_t m, std::int32_t trump) {
  CardCountTable t = {};
  CountCardsByIndex(cards, n, t);
  const bool trumps = trump != 0;
  // A run is measured wherever it ends: at a rank not held in each suit, at
  // a rank of the other kind, or at the ace.
  std::int32_t run = 0;
  for (std::int32_t r = 0; r <= 13; ++r) {
    const bool ofKind = OfKind(r, trumps);
    if (ofKind && LeastInEachSuit(t, r) >= 1) {
      if (run == 0) {
        run = 4;
        // A run starting at the two also takes the ace below it. Ranks 13, 1 and 2 held in each
        // suit give 4 + 4 at the two, then 4 more, so 12 cards.
        if (r == 1 && OfKind(13, trumps) && LeastInEachSuit(t, 13) >= 1) run += 4;
      } else {
        run += 4;
      }
      continue;
    }
    // A longer run is enough, since the asked length can be cut from it: 12 cards satisfy m = 8.
    if (run > 0 && run >= m) return 1;
    run = 0;
  }
  // A run that reaches the ace is still open when the loop ends, so it is measured here.
  return run > 0 && run >= m ? 1 : 0;
}

// All trumps count as trumpSuit, whatever suit they bear. Answers the one suit shared by every
// valid card, or -1 for a mixture or when no id is valid. Unlike GetCardsSuit, trumps together
// with cards of one other suit count as a mixture.
std::int32_t CPeMkTable::GetThrowSuit(const CardId* cards, std::int32_t n, std::int32_t trumpSuit) {
  std::int32_t suit = -1;
  bool first = true;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const std::int32_t effective =
        GetCardStrength(cards[i]) > PEMK_TRUMP_STRENGTH ? trumpSuit : SuitOfCard(cards[i]);
    if (first) {
      suit = effective;
      first = false;
    } else if (effective != suit) {
      return -1;
    }
  }
  return suit;
}
