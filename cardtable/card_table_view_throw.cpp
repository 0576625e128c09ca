// The table view's throw display and hand layout: a throw notice takes the
// thrower's cards out of the hand and flies them to the table, the hands are
// renumbered, the own hand is ordered, the boards show the cards left.
//
// Sections: throw notice / hand layout / cards left / ordering.
#include <algorithm>
#include <cmath>

#include "cardtable/card_table_view.h"
#include "cardtable/throw_notice.h"
#include "engine/core/engine_log.h"
#include "engine/widgets/image_text_label.h"
#include "rules/card_functions.h"
#include "rules/card_records.h"

namespace {

// Throws of these kinds are shown from the highest card down.
bool ShownInCardOrder(std::int32_t kind) { return kind == 0x10 || kind == 0x20 || kind == 0x40; }

}  // namespace

// ---- throw notice -------------------------------------------------------------------------------

void CCardTableView::OnThrow(const void* record, std::int32_t length) {
  CardsThrow notice;
  // From here on the work is done on the local notice; ids points into it, so the sort below
  // reorders that copy.
  if (!TakeThrowNotice(record, length, &notice)) {
    WriteRunLog("throw notice of %d bytes dropped: shorter than its header", length);
    return;
  }
  const std::int32_t chair = notice.nChairNO;
  // The chair comes from the notice and is used for seats and card lookups below, so it is checked
  // before anything on the table changes.
  if (chair < 0 || chair >= host_.GetChairCount()) {
    WriteRunLog("throw notice of chair %d ignored: not a chair of the table", chair);
    return;
  }
  const std::int32_t n = notice.block.nCount;
  const std::int32_t kind = notice.block.nShape;
  CardId* ids = notice.block.nCards;

  if (ShownInCardOrder(kind)) {
    std::int32_t keys[THROW_CARDS];
    // The rank passed is 0, not the host's trump rank that the hand sorting uses.
    for (std::int32_t i = 0; i < n; ++i) keys[i] = CardOrder(ids[i], 0, 0);
    SortCardsByKeyDesc(ids, keys, n);
  }
  CountTrickThrow();
  HideThrowButtons();
  PlayThrowAnimation(chair, kind, ids, n);

  // An interval of at least 1 keeps the division below from dividing by zero. An interval longer
  // than the flight still gives one tick.
  const std::int32_t interval = static_cast<std::int32_t>(std::max<std::uint32_t>(GetMinEffectInterval(), 1));
  const std::int32_t ticks = std::max(kFlightMs / interval, 1);
  const std::int32_t seat = GetSeat(chair);
  for (std::int32_t i = 0; i < n; ++i) {
    if (ids[i] == -1) continue;
    CCardGroup* card = FindCardObject(chair, ids[i]);
    // A card without an object is skipped but keeps its position, so the cards after it do not
    // close the gap.
    if (!card) continue;
    card->m_nCardId = ids[i];
    card->m_nSeat = seat;
    card->m_nChair = chair;
    card->m_nRowCount = n;
    card->m_nIndex = i;
    // The place, index and row count are set before UpdateDisplay, and the target is read after
    // it, so the flight aims at the trick and not at the hand. Leaving CP_HAND here also takes the
    // card out of the count in LayoutHand.
    card->m_nPlace = CP_TRICK;
    card->m_bMoving = 1;
    card->UpdateDisplay();
    const CardPoint to = card->m_ptTarget;
    const double distance = std::hypot(to.x - card->GetX(), to.y - card->GetY());
    // The engine moves in whole pixels: a short flight still moves.
    const double speed = std::max(distance / ticks, 1.0);
    // The event is addressed to the card itself and handed to the move effect for its arrival.
    const EventRecord arrived = MakeEvent(card->GetId(), CARDEV_ARRIVED, 0, 0);
    BeginEffectGroup();
    // Later cards wait i intervals before they move: at an interval of 20 the first three start
    // after 0, 20 and 40. The wait is closed off as its own group so that the move follows it.
    if (i > 0) {
      StartWaitEffect(static_cast<std::uint32_t>(i * interval), nullptr);
      NextEffectGroup();
    }
    StartMoveEffect(card, to.x, to.y, speed, 0, speed, &arrived);
    EndEffectGroup();
  }
  // This comes after the loop so that the thrown cards no longer count. LayoutHand gives the own
  // hand no new indexes, which is why SortOwnHand follows for the own chair.
  LayoutHand(chair);
  if (chair == host_.GetChairNO()) SortOwnHand(1);
  // The current chair is set before the turn controls are updated, since they depend on whose turn
  // it is.
  SetCurrentChair(notice.nNextChair, notice.nNextTime);
  UpdateTurnControls();
}

// ---- hand layout --------------------------------------------------------------------------------

void CCardTableView::LayoutHand(std::int32_t chair) {
  const std::int32_t n = CountCards(chair, CP_HAND);
  const bool own = GetSeat(chair) == 0;
  std::int32_t index = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
    // For other hands this is a provisional order; SortHand below replaces it. The own hand keeps
    // its indexes.
    if (!own) card->m_nIndex = index++;
    card->m_nRowCount = n;
    card->UpdateDisplay();
  }
  if (!own) SortHand(chair);
  // The rest count is placed last because it looks up a card by index and uses its position.
  PlaceRestCount(chair, n);
}

void CCardTableView::SortHand(std::int32_t chair) {
  CCardGroup* cards[kMaxCards];
  CardId ids[kMaxCards];
  std::int32_t keys[kMaxCards];
  std::int32_t n = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
    cards[n] = card;
    // The sort moves ids with their keys; the position in the pool list
    // rides along as the id.
    ids[n] = n;
    // Unknown cards share the key 0, so they sort as one block.
    keys[n] = card->m_nCardId == -1 ? 0 : CardOrder(card->m_nCardId, host_.GetTrumpRank(), 0);
    ++n;
  }
  SortCardsByKey(ids, keys, n);
  for (std::int32_t i = 0; i < n; ++i) {
    // After the sort ids holds old positions: with 2, 0, 1 the card collected third gets index 0.
    cards[ids[i]]->m_nIndex = i;
    cards[ids[i]]->UpdateDisplay();
  }
}

// ---- cards left ---------------------------------------------------------------------------------

void CCardTableView::PlaceRestCount(std::int32_t chair, std::int32_t count) {
  const std::int32_t seat = GetSeat(chair);
  // Seat 0, the own hand, shows no count here. The test against kMaxSeats protects the access to
  // m_pBoards.
  if (seat < 1 || seat > 3 || seat >= kMaxSeats) return;
  CPlayerBoard* board = m_pBoards[seat];
  if (!board) return;
  // An empty hand is passed on as -1, not as 0.
  board->SetCardsLeft(count < 1 ? -1 : count);
  const bool fourChairs = host_.GetChairCount() == 4;
  // Seat 2 of four chairs measures from its first card, the others from
  // the card at their end of the row.
  const bool fromFirst = seat == 1 || (seat == 2 && fourChairs);
  CCardGroup* card = FindHandCardAt(chair, fromFirst ? 0 : count - 1);
  if (!card || !board->m_pCardsLeft) return;
  const double W = card->GetWidth();
  const double w = board->m_pCardsLeft->GetWidth(), h = board->m_pCardsLeft->GetHeight();
  // The half sizes put the label 5 pixels beyond the card's edge, counted from centre to centre.
  // With a card width of 80 and a label height of 20, y grows by 40 + 10 + 5 = 55.
  double x = card->GetX(), y = card->GetY();
  // The side rows are turned: their vertical extent is the card's width.
  if (seat == 2 && fourChairs)
    x += W / 2 + w / 2 + 5;
  else
    y += W / 2 + h / 2 + 5;
  board->ShowCardsLeftAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

// The search goes by m_nIndex, not by position in m_pCards, so it depends on the hand having been
// numbered. An index that no hand card carries gives null.
CCardGroup* CCardTableView::FindHandCardAt(std::int32_t chair, std::int32_t index) const {
  for (CCardGroup* card : m_pCards)
    if (card && card->m_nChair == chair && card->m_nPlace == CP_HAND && card->m_nIndex == index) return card;
  return nullptr;
}

// ---- ordering -----------------------------------------------------------------------------------

void CCardTableView::LayOutOwnHand(CCardGroup** cards, std::int32_t* keys, std::int32_t count) {
  CardId order[kMaxCards];
  // The row is anchored at the leftmost target among the cards, with y from the same card. Targets
  // at 300, 260 and 340 with a step of 40 are dealt out again as 260, 300 and 340, so sorting does
  // not shift the row.
  std::int32_t startX = 10000, rowY = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    order[i] = i;
    if (cards[i]->m_ptTarget.x < startX) {
      startX = cards[i]->m_ptTarget.x;
      rowY = cards[i]->m_ptTarget.y;
    }
  }
  // The keys are in descending order afterwards, so the card with the highest key lies at the
  // left.
  SortCardsByKeyDesc(order, keys, count);
  for (std::int32_t i = 0; i < count; ++i) {
    CCardGroup* card = cards[order[i]];
    card->m_nIndex = i;
    card->m_ptTarget = {startX + i * card->GetHandStep(), rowY};
    card->UpdateDisplay();
  }
}

void CCardTableView::SortOwnHand(std::int32_t mode) {
  const std::int32_t rank = host_.GetTrumpRank();
  OrderOwnHand([&](const CCardGroup& card) {
    if (mode != 1) return card.m_nIndex;
    // In mode 1 unknown cards get the key 0, and the rest are ordered by value under the host's
    // trump rank.
    return card.m_nCardId == -1 ? 0 : CardOrder(card.m_nCardId, rank, 0);
  });
}

void CCardTableView::SortOwnHandUnderTrump(std::int32_t trumpCard) {
  // Suit and rank come from the card passed in, so the hand can be ordered for a trump that the
  // host does not hold as current.
  const std::int32_t suit = CardSuit(trumpCard, 0), rank = CardRank(trumpCard, 0);
  OrderOwnHand([&](const CCardGroup& card) {
    return card.m_nCardId == -1 ? 0 : TrumpSortKey(card.m_nCardId, suit, rank);
  });
}

void CCardTableView::OrderOwnHand(const std::function<std::int32_t(const CCardGroup&)>& key) {
  const std::int32_t own = host_.GetChairNO();
  CCardGroup* cards[kMaxCards];
  std::int32_t keys[kMaxCards];
  std::int32_t n = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND) continue;
    cards[n] = card;
    // The keys are all taken before LayOutOwnHand changes any index, so a key function may read
    // m_nIndex.
    keys[n++] = key(*card);
  }
  LayOutOwnHand(cards, keys, n);
}
