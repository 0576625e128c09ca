// CPeMkTableView: the notices of the trump show. Every accepted show is laid
// out before its shower (jokers face up; its suit cards face up only to the
// shower himself), the show before it going back into the hands; the fixed
// trump takes the last show back, names the banker and the show chair and
// hands the bottom to the banker (whose notice carries its four cards).
//
// Sections: notices / shown cards.
#include <algorithm>
#include <cstring>

#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "game/trump_show_rules.h"
#include "platform/ksl_log.h"

namespace {

constexpr std::int32_t kMaxJokers = 2;
constexpr std::int32_t kMaxShownCards = 26;

}  // namespace

// ---- notices ----------------------------------------------------------------------------------------

void CPeMkTableView::OnTrumpShown(const void* record, std::int32_t length) {
  if (!record || length < static_cast<std::int32_t>(sizeof(TrumpShowRecord))) {
    KslLog("trump show notice dropped: %d bytes", length);
    return;
  }
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  PlaySound("Snd_auction", 1, nullptr);
  TrumpShowRecord show;
  std::memcpy(&show, record, sizeof show);
  // The counts stay within what a show holds, for every reader of the record.
  show.nJokerCount = std::clamp(show.nJokerCount, 0, kMaxJokers);
  show.nCardCount = std::clamp(show.nCardCount, 0, kMaxShownCards);
  SetShowOfTable(data->GetTableData(), show);
  ReturnShownCards();
  LayOutShownCards();
  UpdateSuitButtons();
  ShowStatusTip();
  for (std::int32_t chair = 0; chair < kChairs; ++chair) RelayoutHand(chair);
  ArrangeHandTrumpFirst();
}

void CPeMkTableView::OnTrumpFixed(const void* record, std::int32_t length) {
  if (!record || length < 8) {
    KslLog("trump fixed notice dropped: %d bytes", length);
    return;
  }
  std::int32_t chairs[2];
  std::memcpy(chairs, record, sizeof chairs);
  const std::int32_t banker = chairs[0], showChair = chairs[1];
  if (!IsValidChair(banker) || !IsValidChair(showChair)) {
    KslLog("trump fixed notice ignored: banker %d, show chair %d", banker, showChair);
    return;
  }
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  ReturnShownCards();
  data->SetBanker(banker);
  data->GetTableData().play.nClockChair = showChair;
  // The server hands the bottom to the banker with this notice, after the
  // two chairs (every other seat finds -1 there); a notice without it leaves
  // the table's bottom as it was.
  if (length >= static_cast<std::int32_t>(sizeof(TrumpFixedNotice))) {
    TrumpFixedNotice fixed;
    std::memcpy(&fixed, record, sizeof fixed);
    CardId* bottom = data->GetTableData().play.nBottomCards;
    for (std::int32_t k = 0; k < kBottomCards; ++k)
      bottom[k] = IsValidCardId(fixed.anBottom[k]) ? fixed.anBottom[k] : -1;
  }
  ShowBankerMarks();
  if (CPeMkPlayerBoard* board = GameBoardOfChair(showChair)) board->ShowMarkIcon(1);
  data->SetTableStatus(PEMK_STATUS_TRUMP_FIXED);
  TakeBottomIntoHand();
}

// ---- shown cards ------------------------------------------------------------------------------------

void CPeMkTableView::ReturnShownCards() {
  const bool onlooker = GetApp().IsLookOn();
  const std::int32_t own = GetApp().GetChairNO();
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nPlace != CP_TRICK) continue;
    card->m_nPlace = CP_HAND;
    if (onlooker || card->m_nChair != own) {
      card->m_nCardId = -1;
      card->m_bFaceUp = 0;
    }
    card->UpdateDisplay();
  }
}

void CPeMkTableView::LayOutShownCards() {
  const CPeMkGameData* data = GetGameData();
  if (!data) return;
  const TrumpShowRecord show = ShowOfTable(data->GetTableData());
  const std::int32_t jokers = std::clamp(show.nJokerCount, 0, kMaxJokers);
  const std::int32_t cards = std::clamp(show.nCardCount, 0, kMaxShownCards);
  const std::int32_t n = jokers + cards;
  const bool faceUpToMe = !GetApp().IsLookOn() && show.nChairNO == GetApp().GetChairNO();
  std::int32_t k = 0;
  // A card this player may not know (-1, or no card id at all) lies as a back.
  const auto lay = [&](CardId id, bool faceUp) {
    if (!IsValidCardId(id)) id = -1;
    CCardGroup* card = FindCardObject(show.nChairNO, id);
    if (!card) return;
    card->m_nCardId = id;
    card->m_nRowCount = n;
    card->m_bFaceUp = faceUp ? 1 : 0;
    card->m_nPlace = CP_TRICK;
    card->m_nIndex = k++;
    card->UpdateDisplay();
  };
  for (std::int32_t i = 0; i < jokers; ++i) lay(show.anJokers[i], true);
  for (std::int32_t i = 0; i < cards; ++i) lay(show.anCards[i], faceUpToMe);
}
