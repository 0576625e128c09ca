// The card sync check: after the deal a player asks the server who holds
// which card and compares the answer with its card objects. A hand that
// agrees is left alone; otherwise the own hand is mended against the list
// (own cards the list does not name go face down to the chair before, own
// cards it names come back face up) and, when every chair's count then
// agrees, the hands are laid out again. Its only traces are log lines.
//
// Sections: request / check / mend.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "game/pemk_connection.h"
#include "game/pemk_table_view.h"
#include "platform/ksl_log.h"
#include "rules/pemk_messages.h"

namespace {

using ChairCounts = std::array<std::int32_t, CPeMkTableView::kChairs>;

bool IsChair(std::int32_t chair) { return chair >= 0 && chair < CPeMkTableView::kChairs; }

// Whether the list gives the card to the chair.
bool ListGives(const CardSyncList& list, CardId id, std::int32_t chair) {
  return IsValidCardId(id) && std::any_of(std::begin(list.entries), std::end(list.entries), [&](const CardSyncEntry& e) {
           return e.nCardID == id && e.nChairNO == chair;
         });
}

}  // namespace

// ---- request ------------------------------------------------------------------------------------

void CPeMkTableView::RequestCardSync() {
  if (auto* connection = dynamic_cast<CPeMkConnection*>(GetApp().GetCardRequests())) connection->RequestCardList();
}

// ---- check --------------------------------------------------------------------------------------

void CPeMkTableView::CheckCardSync(const void* record, std::int32_t length) {
  if (!record || length < static_cast<std::int32_t>(sizeof(CardSyncList)) || GetApp().IsLookOn()) return;
  auto list = std::make_unique<CardSyncList>();
  std::memcpy(list.get(), record, sizeof *list);
  const std::int32_t own = GetApp().GetChairNO();

  ChairCounts server{};
  for (const CardSyncEntry& e : list->entries)
    if (IsChair(e.nChairNO)) ++server[static_cast<std::size_t>(e.nChairNO)];
  auto localCounts = [this] {
    ChairCounts local{};
    for (std::int32_t i = 0; i < kTableCards; ++i)
      if (m_pCards[i] && IsChair(m_pCards[i]->m_nChair)) ++local[static_cast<std::size_t>(m_pCards[i]->m_nChair)];
    return local;
  };
  bool inStep = localCounts() == server;
  // Equal counts: every own card of the list must show somewhere.
  for (const CardSyncEntry& e : list->entries) {
    if (!inStep) break;
    if (e.nChairNO == own && IsValidCardId(e.nCardID) && !FindCardById(e.nCardID)) inStep = false;
  }
  if (inStep) return;

  // ---- mend ----
  KslLog("check card not same, updata!");
  const std::int32_t prev = PrevChair(own);
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CPeMkCardGroup* card = GameCard(i);
    if (!card || card->m_nChair != own || ListGives(*list, card->m_nCardId, own)) continue;
    card->m_nChair = prev;
    card->m_nCardId = -1;
    card->m_nSeat = GetSeat(prev);
    card->m_bFaceUp = 0;
    card->m_nPlace = CP_HAND;
    card->SetClickable(false);
  }
  for (const CardSyncEntry& e : list->entries) {
    if (e.nChairNO != own || !IsValidCardId(e.nCardID)) continue;
    const bool shown = std::any_of(m_pCards, m_pCards + kTableCards, [&](const CCardGroup* c) {
      return c && c->m_nCardId == e.nCardID && c->m_nChair == own;
    });
    if (shown) continue;
    auto* card = dynamic_cast<CPeMkCardGroup*>(FindCardObject(prev, e.nCardID));
    if (!card) continue;
    card->m_nCardId = e.nCardID;
    card->m_nChair = own;
    card->m_nSeat = GetSeat(own);
    card->m_bFaceUp = 1;
    card->m_nPlace = CP_HAND;
    card->SetClickable(true);
  }
  const ChairCounts local = localCounts();
  for (std::int32_t chair = 0; chair < kChairs; ++chair) {
    const auto c = static_cast<std::size_t>(chair);
    if (local[c] == server[c]) continue;
    if (chair == own) KslLog("check card not same, updata err [%d--%d]!", local[c], server[c]);
    return;
  }
  for (std::int32_t chair = 0; chair < kChairs; ++chair) RelayoutHand(chair);
  ArrangeHandTrumpFirst();
}
