// The table view's selection of the own hand and its throw actions: clicks
// and sweeps raise and lower cards, the automatic picks raise cards by value
// and count, hints raise a combination, btnThrow sends the raised cards and
// writes the failure lines.
//
// Sections: throw actions / raising and lowering / automatic picks / hints /
// click and sweep / own-hand helpers.
#include <algorithm>
#include <cstring>

#include "cardtable/card_table_view.h"
#include "engine/widgets/button.h"
#include "rules/card_functions.h"
#include "rules/card_records.h"
#include "rules/game_data_base.h"

namespace {

// A null button counts as unusable. The throw actions test this themselves, so a hidden or
// disabled button also blocks calls that do not come from a click on it.
bool Usable(const Button* button) { return button && button->IsShown() && button->IsInputEnabled(); }

// Ids before the first -1, at most max.
std::int32_t ListLength(const std::int32_t* ids, std::int32_t max) {
  // For 12, 7, -1, 9 the answer is 2. A full array needs no -1, since max ends the count.
  std::int32_t n = 0;
  while (n < max && ids[n] != -1) ++n;
  return n;
}

}  // namespace

// ---- throw actions ------------------------------------------------------------------------------

void CCardTableView::ThrowRaisedCards() {
  // These checks also cover the call from ThrowHint, which tests the remind button but not the
  // throw button.
  if (host_.IsEndedByLeave() || host_.IsLookOn() || !Usable(m_pBtnThrow)) return;
  std::int32_t ids[THROW_CARDS];
  const std::int32_t n = CollectRaisedIds(ids, THROW_CARDS);
  if (n == 0) return;
  const std::int32_t result = ThrowSelected(ids, n);
  // Just these two results write a line to the chat; any other result passes silently.
  if (result == kThrowFailed)
    AppendChatText(kThrowFailedLine);
  else if (result == kThrowRefusedMixed)
    AppendChatText(kThrowRefusedLine);
}

// The old selection is lowered first so that it cannot mix with the hinted cards. If the hook
// answers zero the hand stays lowered and nothing is thrown. ThrowRaisedCards then applies its own
// checks and does nothing when no card was raised.
void CCardTableView::ThrowHint() {
  if (host_.IsLookOn() || !Usable(m_pBtnRemind)) return;
  LowerAllCards();
  if (!HintHook(1, this, 1, GetHintSource())) return;
  FindHint();
  ThrowRaisedCards();
}

void CCardTableView::SetBottom() {
  if (host_.IsEndedByLeave() || host_.IsLookOn()) return;
  CGameDataBase* data = host_.GetGameData();
  if (!data || data->GetBankerChair() != host_.GetChairNO()) return;
  std::int32_t ids[THROW_CARDS];
  const std::int32_t n = CollectRaisedIds(ids, THROW_CARDS);
  // The card layer sends no bottom; the game's view does.
  (void)n;
  (void)GetBottomCardCount();
}

// ---- raising and lowering -----------------------------------------------------------------------

void CCardTableView::LowerAllCards() {
  const std::int32_t own = host_.GetChairNO();
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || !card->m_bRaised) continue;
    // The moving flag is cleared together with the raised flag, before the display is updated.
    card->m_bMoving = 0;
    card->m_bRaised = 0;
    card->UpdateDisplay();
  }
  // The flag is cleared even when no card was raised.
  m_bSelectionChanged = 0;
}

// Raises the first own hand card with this id and answers whether there was one; a card already up
// also counts as found. Negative ids are refused because -1 marks an unknown card, and would
// otherwise match the first of those.
bool CCardTableView::RaiseOwnCard(std::int32_t id) {
  if (id < 0) return false;
  const std::int32_t own = host_.GetChairNO();
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || card->m_nCardId != id) continue;
    card->m_bRaised = 1;
    card->UpdateDisplay();
    return true;
  }
  return false;
}

// Cards already up stay up, so callers wanting exactly this set call LowerAllCards first. Ids that
// are not in the own hand are skipped.
void CCardTableView::RaiseCards(const std::int32_t* ids, std::int32_t count) {
  if (!ids) return;
  for (std::int32_t i = 0; i < count; ++i) RaiseOwnCard(ids[i]);
}

// Raises all own cards that share the index, whatever their suit. The result counts the matching
// cards, including those that were already raised.
std::int32_t CCardTableView::RaiseCardsOfIndex(std::int32_t index) {
  const std::int32_t own = host_.GetChairNO();
  std::int32_t raised = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || card->m_nCardId < 0) continue;
    if (CardIndex(card->m_nCardId, 0) != index) continue;
    card->m_bRaised = 1;
    card->UpdateDisplay();
    ++raised;
  }
  return raised;
}

std::int32_t CCardTableView::RaiseCallCards(std::int32_t suit) {
  (void)suit;  // the card layer knows no trump card to call with
  const std::int32_t own = host_.GetChairNO();
  std::int32_t raised = 0;
  for (CCardGroup* card : m_pCards) {
    // Cards lying face down are left out, unlike in the other raising methods.
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || !card->m_bFaceUp) continue;
    if (!IsTrumpCard(card->m_nCardId)) continue;
    card->m_bMoving = 0;
    card->m_bRaised = 1;
    card->UpdateDisplay();
    ++raised;
  }
  return raised;
}

// ---- automatic picks ----------------------------------------------------------------------------

std::int32_t CCardTableView::RaiseLowestOfCount(std::int32_t count) {
  std::int32_t counts[CARD_INDEX_COUNT];
  CountOwnCardsByIndex(counts, CARD_INDEX_COUNT);
  std::int32_t best = 100000, chosen = 0;
  for (std::int32_t index = 0; index < CARD_INDEX_COUNT; ++index) {
    // The count must match exactly: a request for pairs passes over an index held three times.
    if (counts[index] != count) continue;
    const std::int32_t order = CardOrder(index, host_.GetTrumpRank(), 0);
    // The strict comparison keeps the earlier index when two have the same order.
    if (order < best) {
      best = order;
      chosen = index;
    }
  }
  return RaiseCardsOfIndex(chosen);
}

// Starts from the last known card in sort order and raises its whole group if the hand holds at
// most three of that index. A group of four or more is not taken this way; the loop then tries
// group sizes from 1 to 8 and stops at the first that raises a card.
void CCardTableView::AutoPickCards() {
  std::int32_t counts[CARD_INDEX_COUNT];
  CountOwnCardsByIndex(counts, CARD_INDEX_COUNT);
  std::int32_t ids[kMaxCards];
  const std::int32_t n = GetHandCards(ids);
  const std::int32_t known = SortByCardOrder(ids, n);
  // Unknown cards do not count here, so a hand without a known card raises nothing.
  if (known < 1) return;
  const std::int32_t index = CardIndex(ids[known - 1], 0);
  if (index >= 0 && index < CARD_INDEX_COUNT && counts[index] <= 3) {
    RaiseCardsOfIndex(index);
    return;
  }
  for (std::int32_t k = 1; k <= 8; ++k)
    if (RaiseLowestOfCount(k) >= 1) return;
}

// Takes the last card of the hand by display index. A trump is raised as it is; otherwise a single
// card of the same suit is preferred, and the last card itself is the fallback.
void CCardTableView::RaiseTrumpLead() {
  const std::int32_t own = host_.GetChairNO();
  CCardGroup* last = FindHandCardAt(own, CountCards(own, CP_HAND) - 1);
  if (!last) return;
  if (IsTrumpCard(last->m_nCardId)) {
    RaiseOwnCard(last->m_nCardId);
    return;
  }
  std::int32_t ids[THROW_CARDS];
  // Trumps are left out of this list, and a suit outside 0 to 2 gives an empty one, which leads
  // straight to the fallback.
  const std::int32_t n = GetOwnSuitCards(CardSuit(last->m_nCardId, 0), ids, THROW_CARDS);
  std::int32_t counts[CARD_INDEX_COUNT] = {};
  // The counts cover this suit's cards alone. Suit cards with indexes 5, 5, 9 raise the 9, even if
  // another suit also holds a 9.
  CountCardsBySuit(ids, n, counts, CARD_INDEX_COUNT, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t index = CardIndex(ids[i], 0);
    if (index >= 0 && index < CARD_INDEX_COUNT && counts[index] == 1 && RaiseOwnCard(ids[i])) return;
  }
  RaiseOwnCard(last->m_nCardId);
}

// Raises all cards whose index is held exactly count times, on top of any existing selection.
// FindHint runs once at the end, on the complete selection.
void CCardTableView::RaiseCardsOfCount(std::int32_t count) {
  std::int32_t counts[CARD_INDEX_COUNT];
  CountOwnCardsByIndex(counts, CARD_INDEX_COUNT);
  const std::int32_t own = host_.GetChairNO();
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || card->m_nCardId < 0) continue;
    const std::int32_t index = CardIndex(card->m_nCardId, 0);
    if (index < 0 || index >= CARD_INDEX_COUNT || counts[index] != count) continue;
    card->m_bRaised = 1;
    card->UpdateDisplay();
  }
  FindHint();
}

// ---- hints --------------------------------------------------------------------------------------

std::int32_t CCardTableView::RaiseHintWithin(const std::int32_t* ids, std::int32_t count, std::int32_t kind,
                                             std::int32_t raise) {
  // The selection is lowered before anything is searched, so it is lost even when no hint is found
  // or raise is 0.
  LowerAllCards();
  if (!ids || count <= 0) return 0;
  count = std::min(count, kMaxCards);
  ThrowCombination asked{};
  asked.nKind = kind;
  // The search may write to the record it is given, so the request is kept apart for the
  // comparison below.
  ThrowCombination record = asked;
  std::int32_t found[THROW_CARDS];
  // ListLength finds the end of the result by its first -1, so the array must not start with
  // leftover values.
  std::fill(std::begin(found), std::end(found), -1);
  std::int32_t hit = FindHintPairs(ids, count, found, THROW_CARDS, reinterpret_cast<std::int32_t*>(&record));
  // A failed search that changed the record is tried once more with an empty record, without the
  // requested kind. A failure that left the record as it was is final.
  if (!hit && std::memcmp(&record, &asked, sizeof record) != 0) {
    record = ThrowCombination{};
    hit = FindHintPairs(ids, count, found, THROW_CARDS, reinterpret_cast<std::int32_t*>(&record));
  }
  if (!hit) return 0;
  // With raise at 0 the call just answers whether a hint exists.
  if (raise) {
    RaiseCards(found, ListLength(found, THROW_CARDS));
    FindHint();
  }
  return 1;
}

std::int32_t CCardTableView::RaiseHintInHand(std::int32_t kind, std::int32_t raise) {
  std::int32_t ids[kMaxCards];
  const std::int32_t n = GetHandCards(ids);
  // An empty hand returns before RaiseHintWithin.
  return n == 0 ? 0 : RaiseHintWithin(ids, n, kind, raise);
}

// ---- click and sweep ----------------------------------------------------------------------------

void CCardTableView::OnHandCardClicked(CCardGroup*) {
  // The clicked card passed in is not used; the swept flags decide which cards take part.
  const std::int32_t own = host_.GetChairNO();
  CCardGroup* swept[kMaxCards];
  std::int32_t s = 0, lowered = 0, raised = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || !card->m_bSwept) continue;
    swept[s++] = card;
    (card->m_bRaised ? raised : lowered) += 1;
  }
  // Cards go down only if all the swept ones were up. Three raised and one lowered card in a sweep
  // therefore end with all four raised.
  if (raised >= 1 && lowered == 0) {
    for (std::int32_t i = 0; i < s; ++i) swept[i]->Lower();
  } else {
    for (std::int32_t i = 0; i < s; ++i) swept[i]->RaiseTimed();
    const std::int32_t r = CountRaisedCards();
    // RaiseMatchingHint stands first in the condition so that it runs for single clicks too. The
    // narrowing below needs its failure and a sweep of more than four cards. A card raised outside
    // the sweep makes r larger than s and also prevents it, so an earlier selection is not thrown
    // away.
    if (!RaiseMatchingHint() && s > 1 && r == s && r > 4) {
      std::int32_t ids[THROW_CARDS];
      const std::int32_t n = CollectRaisedIds(ids, THROW_CARDS);
      std::int32_t best[THROW_CARDS];
      std::int32_t bestCount = 0;
      if (GetTrickThrowCount() == 0) {
        // Leading: the best combination among the swept cards.
        std::int32_t bestScore = -1;
        for (std::int32_t kind : {0x10, 0x20, 0x40, 0x100}) {
          // The search can change the record, so each kind starts from a fresh one.
          ThrowCombination record{};
          record.nKind = kind;
          std::int32_t found[THROW_CARDS];
          std::fill(std::begin(found), std::end(found), -1);
          if (!FindHintFollow(ids, n, found, THROW_CARDS, reinterpret_cast<std::int32_t*>(&record))) continue;
          const std::int32_t length = ListLength(found, THROW_CARDS);
          // The number of different indexes outweighs the count: five indexes with nCount 5 score
          // 5005 and beat four indexes with nCount 8, which score 4008. On equal scores the kind
          // tried earlier stays.
          const std::int32_t score = 1000 * CountDistinctIndices(found, length) + record.nCount;
          if (score <= bestScore) continue;
          bestScore = score;
          bestCount = length;
          std::copy(found, found + length, best);
        }
      } else if (const ThrowCombination* lead = GetLeadCombination(); lead && lead->nCount > 3) {
        // The search works on a copy, so the lead combination of the trick stays unchanged. Leads
        // of three cards or fewer do not get here and leave the sweep raised.
        ThrowCombination record = *lead;
        std::fill(std::begin(best), std::end(best), -1);
        if (FindHintPairs(ids, n, best, THROW_CARDS, reinterpret_cast<std::int32_t*>(&record)))
          bestCount = ListLength(best, THROW_CARDS);
      }
      // If no combination was found, all swept cards stay up. Otherwise they are lowered first,
      // because RaiseCards only adds to the selection.
      if (bestCount > 0) {
        LowerAllCards();
        RaiseCards(best, bestCount);
      }
    }
  }
  PlaySound("Snd_HitCard", 1, nullptr);
  // The hint is looked up last, when the selection is final.
  FindHint();
}

// ---- own-hand helpers ---------------------------------------------------------------------------

std::int32_t CCardTableView::CollectRaisedIds(std::int32_t* out, std::int32_t max) const {
  // The ids come out in the order of m_pCards, not in display order. Raised cards with an unknown
  // id are skipped, so the result can be smaller than the number of raised cards.
  const std::int32_t own = host_.GetChairNO();
  std::int32_t n = 0;
  for (const CCardGroup* card : m_pCards) {
    if (n >= max) break;
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || !card->m_bRaised) continue;
    if (card->m_nCardId == -1) continue;
    out[n++] = card->m_nCardId;
  }
  return n;
}

std::int32_t CCardTableView::CountOwnCardsByIndex(std::int32_t* counts, std::int32_t size) const {
  // Callers pass uninitialised arrays and rely on this fill.
  std::fill(counts, counts + size, 0);
  std::int32_t ids[kMaxCards];
  const std::int32_t n = GetHandCards(ids);
  return CountCardsBySuit(ids, n, counts, size, 0);
}

// Cards with indexes 3, 3, 7 give 2. Negative ids and indexes outside the table are skipped, which
// also keeps the access to seen in range.
std::int32_t CCardTableView::CountDistinctIndices(const std::int32_t* ids, std::int32_t count) {
  bool seen[CARD_INDEX_COUNT] = {};
  std::int32_t distinct = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (ids[i] < 0) continue;
    const std::int32_t index = CardIndex(ids[i], 0);
    if (index < 0 || index >= CARD_INDEX_COUNT || seen[index]) continue;
    seen[index] = true;
    ++distinct;
  }
  return distinct;
}

std::int32_t CCardTableView::GetOwnSuitCards(std::int32_t suit, std::int32_t* out, std::int32_t max) const {
  if (suit < 0 || suit > 2) return 0;
  const std::int32_t own = host_.GetChairNO();
  std::int32_t n = 0;
  for (const CCardGroup* card : m_pCards) {
    if (n >= max) break;
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || card->m_nCardId < 0) continue;
    // A trump is left out even when its own suit is the one asked for.
    if (CardSuit(card->m_nCardId, 0) != suit || IsTrumpCard(card->m_nCardId)) continue;
    out[n++] = card->m_nCardId;
  }
  return n;
}
