// The game view's auto-play: the switch through the server, the server's
// notices, the look buttons that end it, and the automatic action of the
// own turn in each phase with the card choices it uses (the lowest lead,
// the bury choice, the follow pre-selection).
//
// Sections: switch and notices / automatic action / card choices.
#include <array>
#include <iterator>

#include "engine/widgets/button.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "platform/ksl_log.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_messages.h"
#include "rules/pemk_table.h"

namespace {

// The look buttons: the bottom, the last trick, the captured points.
constexpr EventType kLookFirst = 80000171;
constexpr EventType kLookLast = 80000173;

// Status bits that choose the automatic action, in the order tested.
constexpr std::uint32_t kCallingBit = 0x200000;
constexpr std::uint32_t kPickingBit = 0x2000000;
constexpr std::uint32_t kBuryingBit = 0x800000;
constexpr std::uint32_t kThrowingBit = 0x100;

// Cards the automatic bury never takes: twos, threes, fives, tens and kings
// (and the jokers, whose ranks are 1 and 2).
bool NeverBuried(std::int32_t rank) { return rank == 1 || rank == 2 || rank == 4 || rank == 9 || rank == 12; }

bool Shown(const SceneObject* object) { return object && object->IsShown(); }

}  // namespace

// ---- switch and notices -----------------------------------------------------------------------------

void CPeMkTableView::ToggleAutoPlay() {
  const std::int32_t chair = GetApp().GetChairNO();
  const auto id = static_cast<std::int32_t>(m_bAutoPlay ? GM_AUTOPLAY_OFF : GM_AUTOPLAY_ON);
  SendGameMessage(id, sizeof chair, &chair, 0);
}

void CPeMkTableView::OnAutoPlayStarted(std::int32_t chair) {
  if (chair == GetApp().GetChairNO() && !GetApp().IsLookOn()) UpdateAutoPlayButton(1);
  if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowAutoPlay(1);
}

void CPeMkTableView::OnAutoPlayEnded(std::int32_t chair) {
  if (chair == GetApp().GetChairNO() && !GetApp().IsLookOn()) UpdateAutoPlayButton(0);
  if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowAutoPlay(0);
}

std::uint32_t CPeMkTableView::OnTableCommand(const EventRecord& record) {
  if (record.type >= kLookFirst && record.type <= kLookLast && m_bAutoPlay) ToggleAutoPlay();
  CCardTableView::OnTableCommand(record);
  return 1;
}

// ---- automatic action -------------------------------------------------------------------------------

void CPeMkTableView::AutoAct() {
  CardTableHost& app = GetApp();
  if (app.IsLookOn()) return;
  CGameDataBase* data = app.GetGameData();
  if (!data) return;
  const std::uint32_t status = data->GetTableStatus();
  const std::int32_t own = app.GetChairNO();
  m_nAutoPlayTicks = 0;

  if (status & kCallingBit) {
    SendGameMessage(static_cast<std::int32_t>(GM_TRUMP_FIXED), sizeof own, &own, 0);
    return;
  }
  if (status & kPickingBit) {
    SendGameMessage(static_cast<std::int32_t>(GM_PICK_END), sizeof own, &own, 0);
    return;
  }
  if (status & kBuryingBit) {
    if (!Shown(m_pBtnMaiDi) || CountCards(own, CP_HAND) != GetBottomCardCount() + 26) return;
    std::array<std::int32_t, kBottomCards> bury;
    bury.fill(-1);
    ChooseBuryCards(kBottomCards, bury.data(), kBottomCards);
    LowerAllCards();
    std::int32_t raised = 0;
    for (std::int32_t id : bury) {
      // An empty entry raises nothing: only the choice's own cards go up.
      if (id < 0) continue;
      CCardGroup* card = FindCardObject(own, id);
      if (!card || card->m_nCardId != id) continue;
      card->m_bRaised = 1;
      card->UpdateDisplay();
      ++raised;
    }
    UpdateActionButtons();
    // Fewer than four cards may be buried: nothing is sent, the clock stays.
    if (raised == kBottomCards) {
      SendBury();
    } else {
      KslLog("auto-play: only %d of the hand's cards may be buried", raised);
    }
    return;
  }
  if (status & kThrowingBit) {
    if (!Shown(m_pBtnThrow)) return;
    LowerAllCards();
    if (IsTrickEmpty())
      SelectAutoLead();
    else
      SelectAutoFollow(0);
    UpdateActionButtons();
    ThrowRaisedCards();  // the throw command
    // A turn the clock played asks for auto-play too.
    if (!m_bAutoPlay) ToggleAutoPlay();
  }
}

// ---- card choices -----------------------------------------------------------------------------------

std::int32_t CPeMkTableView::FindLowestCards(std::int32_t* list, std::int32_t n) {
  if (!list || n <= 0) return 0;
  const std::int32_t own = GetApp().GetChairNO();
  const auto taken = [&](std::int32_t id) {
    for (std::int32_t i = 0; i < n; ++i)
      if (list[i] == id) return true;
    return false;
  };
  const auto usable = [&](const CCardGroup* card) {
    return card && card->m_nChair == own && card->m_nPlace == CP_HAND && IsValidCardId(card->m_nCardId) &&
           !taken(card->m_nCardId);
  };
  bool any = false;
  std::int32_t lowest = 0;
  for (const CCardGroup* card : m_pCards) {
    if (!usable(card)) continue;
    const std::int32_t key = GetCardDisplayKey(card->m_nCardId);
    if (!any || key < lowest) lowest = key;
    any = true;
  }
  if (!any) return 0;
  std::int32_t written = 0;
  for (const CCardGroup* card : m_pCards) {
    if (written >= n) break;
    if (!usable(card) || GetCardDisplayKey(card->m_nCardId) != lowest) continue;
    list[written++] = card->m_nCardId;
  }
  return written;
}

// The level rank and trump suit of the table data (the application's before
// there is any).
std::pair<std::int32_t, std::int32_t> CPeMkTableView::LevelAndTrump() {
  const CPeMkGameData* data = GetGameData();
  if (data) return {data->GetLevelRank(), data->GetTrumpSuit()};
  return {GetApp().GetTrumpRank(), GetApp().GetTrumpSuit()};
}

std::int32_t CPeMkTableView::FindLowestCard() {
  const auto [level, trump] = LevelAndTrump();
  const std::int32_t own = GetApp().GetChairNO();
  std::int32_t lowest = -1;
  std::int32_t lowestStrength = 0;
  for (const CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || !IsValidCardId(card->m_nCardId)) continue;
    const std::int32_t strength = PeMkCardStrength(card->m_nCardId, level, trump);
    if (lowest < 0 || strength < lowestStrength) {
      lowest = card->m_nCardId;
      lowestStrength = strength;
    }
  }
  return lowest;
}

void CPeMkTableView::ChooseBuryCards(std::int32_t n, std::int32_t* out, std::int32_t max) {
  if (!out || max <= 0) return;
  const auto [level, trump] = LevelAndTrump();
  const std::int32_t own = GetApp().GetChairNO();
  const auto chosen = [&](std::int32_t id) {
    for (std::int32_t i = 0; i < max; ++i)
      if (out[i] == id) return true;
    return false;
  };
  std::int32_t count = 0;
  for (std::int32_t step = 0; step < n; ++step) {
    const CCardGroup* best = nullptr;
    std::int32_t bestStrength = 0;
    for (const CCardGroup* card : m_pCards) {
      if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND) continue;
      const std::int32_t id = card->m_nCardId;
      if (!IsValidCardId(id)) continue;
      const std::int32_t rank = CardRank(id, 0);
      if (rank == level || NeverBuried(rank) || chosen(id)) continue;
      const std::int32_t strength = PeMkCardStrength(id, level, trump);
      if (!best || strength < bestStrength) {
        best = card;
        bestStrength = strength;
      }
    }
    if (best && count < max) out[count++] = best->m_nCardId;
  }
}

void CPeMkTableView::PreselectFollow() {
  if (IsTrickEmpty()) return;
  const CPeMkGameData* data = GetGameData();
  if (!data) return;
  std::array<std::int32_t, kMaxCards> hand;
  hand.fill(-1);
  constexpr std::int32_t kHandRoom = 30;
  const std::int32_t n = std::min(GetHandCards(hand.data()), kHandRoom);
  std::array<CardId, kHandRoom> hint;
  hint.fill(-1);
  std::int32_t count = 0;
  g_PeMkTable.FindHintCards(hand.data(), n, hint.data(), &count, data->GetTableData().bout.throws[0]);
  RaiseCards(hint.data(), std::min(count, kHandRoom));
}
