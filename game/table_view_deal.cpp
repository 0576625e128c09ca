// CPeMkTableView: the deal of a round, the start of play and the turn
// controls. The deal stacks the 108 table cards on the deck piles, hands out
// 104 of them one every 80 ms in chair order with a sound each (the own
// cards face up and sorted), then glides the last four to the bottom row and
// tells the server it has dealt. The start of play tidies the hands, starts
// the clock and shows the in-game buttons; the own cards toggle on a click.
//
// Sections: deal / start of play / own cards and the bottom / turn controls.
#include <algorithm>

#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "game/game_score_bar.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_messages.h"
#include "rules/pemk_table.h"
#include "rules/table_constants.h"

namespace {

constexpr EventType kDealCardEvent = 80000107;
constexpr EventType kDealOverEvent = 80000108;
constexpr EventType kRoundResultEvent = 80000124;
constexpr std::int32_t kDealtCards = CPeMkTableView::kTableCards - CPeMkTableView::kBottomCards;
constexpr std::uint32_t kResultAfterBottomMs = 1000;
constexpr double kGlideSpeed = 10.0;

CPeMkCardGroup* AsGameCard(CCardGroup* card) { return static_cast<CPeMkCardGroup*>(card); }

}  // namespace

// ---- deal -----------------------------------------------------------------------------------------

void CPeMkTableView::StartDeal() {
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CPeMkCardGroup* card = AsGameCard(m_pCards[i]);
    if (!card) continue;
    card->ResetToDeck();
    card->m_nIndex = i;
    card->m_nRowCount = kTableCards;
    card->UpdateDisplay();
  }
  m_nDealIndex = 0;
  BeginEffectGroup();
  const EventRecord showFrame = MakeEvent(GetId(), kShowTrumpBoxEvent, 0, 0);
  StartWaitEffect(GetMinEffectInterval(), &showFrame);
  NextEffectGroup();
  const EventRecord next = MakeEvent(GetId(), kDealCardEvent, 0, 0);
  StartEventEffect(kDealIntervalMs, kDealtCards, &next);
  EndEffectGroup();
}

void CPeMkTableView::DealNextCard() {
  // A deal event past the last card (a late one of an earlier deal) deals nothing.
  if (m_nDealIndex < 0 || m_nDealIndex >= kDealtCards) return;
  FreeSound("Snd_DealCard");
  PlaySound("Snd_DealCard", 1, nullptr);
  const std::int32_t i = m_nDealIndex;
  const std::int32_t chair = i % kChairs;
  const bool own = chair == GetApp().GetChairNO();
  const bool player = !GetApp().IsLookOn();
  if (CPeMkCardGroup* card = AsGameCard(m_pCards[i])) {
    card->m_nChair = chair;
    card->m_nSeat = GetSeat(chair);
    card->m_nPlace = CP_HAND;
    card->m_nIndex = i / kChairs;
    card->m_bFaceUp = 0;
    if (own && player) {
      card->m_bFaceUp = 1;
      const CPeMkGameData* data = GetGameData();
      card->m_nCardId = data ? data->GetTableData().play.nHand[i / kChairs] : -1;
    }
    card->UpdateDisplay();
  }
  ++m_nDealIndex;
  if (own && player) UpdateSuitButtons();
  LayOutShowAsDealt(chair);
  RelayoutHand(chair);
  if (own) ArrangeHandTrumpFirst();
  if (m_nDealIndex == kDealtCards) {
    PlaySound("Snd_DealOver", 1, nullptr);
    const EventRecord over = MakeEvent(GetId(), kDealOverEvent, 0, 0);
    StartWaitEffect(GetMinEffectInterval(), &over);
  }
}

void CPeMkTableView::OnDealFinished() {
  CPeMkCardGroup* bottom[kBottomCards] = {};
  for (std::int32_t k = 0; k < kBottomCards; ++k) {
    CPeMkCardGroup* card = AsGameCard(m_pCards[kDealtCards + k]);
    if (!card) continue;
    card->m_nChair = -1;
    card->m_nPlace = CP_BOTTOM;
    card->m_nIndex = k;
    card->m_nRowCount = kBottomCards;
    bottom[k] = card;
  }
  if (CPeMkGameData* data = GetGameData()) data->SetTableStatus(PEMK_STATUS_CALLING);
  BeginEffectGroup();
  for (CPeMkCardGroup* card : bottom) {
    if (!card) continue;
    const CardPoint to = card->GetCentreRowPos();
    const EventRecord arrived = MakeEvent(card->GetId(), CARDEV_ARRIVED, 0, 0);
    StartMoveEffect(card, to.x, to.y, kGlideSpeed, 0.0, kGlideSpeed, &arrived);
  }
  NextEffectGroup();
  if (!GetApp().IsLookOn()) {
    const std::int32_t own = GetApp().GetChairNO();
    SendGameMessage(static_cast<std::int32_t>(GM_DEAL_FINISHED), sizeof own, &own, 0);
    ShowShapeButtons();
    UpdateShapeButtons();
  }
  EndEffectGroup();
}

// ---- start of play ----------------------------------------------------------------------------------

void CPeMkTableView::OnAuctionOver() {
  CardTableHost& app = GetApp();
  const bool player = !app.IsLookOn();
  if (player) RequestCardSync();
  const std::int32_t own = app.GetChairNO();
  for (CCardGroup* card : m_pCards)
    if (card && card->m_nPlace == CP_TRICK) card->m_nPlace = CP_HAND;
  for (CCardGroup* card : m_pCards) {
    if (!player || !card || card->m_nChair != own || card->m_nPlace != CP_HAND) continue;
    CPeMkCardGroup* game = AsGameCard(card);
    game->m_bDark = 0;
    game->m_bMoving = 0;
    game->m_bRaised = 0;
    // Off first, so that the card is forwarded exactly once.
    game->SetClickable(false);
    game->SetClickable(true);
    game->UpdateDisplay();
  }
  PlaySound("Snd_AucOver", 1, nullptr);
  StartTick();
  if (CPeMkGameData* data = GetGameData()) {
    const PlayData& play = data->GetTableData().play;
    SetCurrentChair(play.nFirstChair, play.nThrowTime);
    g_PeMkTable.m_nTrumpSuit = play.nTrumpSuit;
    g_PeMkTable.m_nLevelRank = play.nLevelRankCopy;
  }
  UpdateShapeButtons();
  HideActionControls();
  UpdateTurnControls();
  ShowGameButtons(1);
  m_nAutoPlayTicks = 0;
  if (auto* bar = dynamic_cast<CPeMkScoreBar*>(FindObjectByName("ScoreBar"))) bar->DrawTotals();
  // A lead that came meanwhile is shown now, after the start's turn.
  ReleaseThrowsAtPlayStart();
}

// ---- own cards and the bottom -----------------------------------------------------------------------

void CPeMkTableView::PlayHitCard() {
  if (GetApp().IsLookOn()) return;
  const std::int32_t own = GetApp().GetChairNO();
  CCardGroup* touched[kTableCards];
  std::int32_t n = 0, raised = 0;
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND || !card->m_bSwept) continue;
    touched[n++] = card;
    raised += card->m_bRaised ? 1 : 0;
  }
  const bool lower = raised > 0 && raised == n;
  for (std::int32_t i = 0; i < n; ++i) {
    if (lower)
      touched[i]->Lower();
    else
      touched[i]->RaiseTimed();
  }
  PlaySound("Snd_HitCard", 1, nullptr);
  UpdateActionButtons();
}

void CPeMkTableView::RevealBottomCards() {
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nPlace != CP_BOTTOM) continue;
    card->m_bFaceUp = 1;
    card->m_bMoving = 0;
    card->m_bRaised = 0;
    card->UpdateDisplay();
  }
}

void CPeMkTableView::RevealBottomThenResult() {
  RevealBottomCards();
  const EventRecord result = MakeEvent(GetId(), kRoundResultEvent, 0, 0);
  StartWaitEffect(kResultAfterBottomMs, &result);
}

// ---- turn controls ----------------------------------------------------------------------------------

void CPeMkTableView::UpdateTurnControls() {
  CardTableHost& app = GetApp();
  if (app.IsReplayMode() || app.IsLookOn()) return;
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  if (data->GetCurrentChair() == app.GetChairNO()) app.FlashMainWindow();
  const std::uint32_t status = data->GetTableStatus();
  if (status & TS_WAITING_START) {
    // A match's rounds are started by the server after its wait: no start
    // button there, during a round or between rounds.
    if (!app.IsMatch()) ShowStartButton();
  } else if (status & TS_WAITING_THROW) {
    ShowThrowControls();
  }
}

port::Point CPeMkTableView::StartButtonPoint() const {
  const WidgetArea a = Area();
  const std::int32_t W = a.right - a.left, H = a.bottom - a.top;
  if (m_pBoards[0] && m_pBoards[0]->IsFigureShown()) return {a.left + W / 2 + 166, a.top + H - m_nBoardHeight - 135};
  return {a.left + W / 2, a.top + (3 * H) / 4};
}

void CPeMkTableView::ShowStartButton() {
  if (!m_pBtnStartGame) return;
  const port::Point at = StartButtonPoint();
  m_pBtnStartGame->MoveTo(at.x, at.y);
  m_pBtnStartGame->Show();
  m_pBtnStartGame->NotifyChanged();
  ShowSlogan();
}

void CPeMkTableView::ShowSlogan() {
  if (!m_pSlogan) return;
  const double button = m_pBtnStartGame ? m_pBtnStartGame->GetHeight() : 0.0;
  const auto k = static_cast<std::int32_t>((button + 46.0) * 0.5);
  const port::Point at = StartButtonPoint();
  m_pSlogan->MoveTo(at.x, at.y + k);
  m_pSlogan->Show();
  m_pSlogan->NotifyChanged();
}

void CPeMkTableView::ShowThrowControls() {
  if (!m_pBtnThrow) return;
  CPeMkGameData* data = GetGameData();
  if (!data || data->GetCurrentChair() != GetApp().GetChairNO()) return;
  m_pBtnThrow->Show();
  m_pBtnThrow->EnableInput(0);
  m_pBtnThrow->NotifyChanged();
  UpdateActionButtons();
  if (IsTrickEmpty()) ClearTrick(-1);
  // The throw button's row above the own hand, the remind button beside it
  // once the trick has a lead.
  const WidgetArea a = Area();
  const std::int32_t cx = a.left + (a.right - a.left) / 2;
  const double y = a.bottom - GetIntSetting(SETTING_LARGE_CARD_H) - GetIntSetting(SETTING_BOARD_HEIGHT) - 30 -
                   m_pBtnThrow->GetHeight() / 2;
  PlaceAt(m_pBtnThrow, cx, static_cast<std::int32_t>(y));
  if (m_pBtnRemind) PlaceAt(m_pBtnRemind, IsTrickEmpty() ? cx : cx - 41, static_cast<std::int32_t>(y));
}

void CPeMkTableView::ShowGameButtons(std::int32_t show) {
  CardTableHost& app = GetApp();
  if (app.IsReplayMode()) return;
  CPeMkGameData* data = GetGameData();
  const std::uint32_t status = data ? data->GetTableStatus() : 0;
  if (app.IsLookOn()) {
    const bool handShown = (status & TS_PLAYING_GAME) && IsOwnHandFaceUp();
    ShowObject(m_pBtnAskCardView, !handShown && show);
    return;
  }
  if (show && !(status & TS_WAITING_THROW)) return;
  for (Button* button : {m_pBtnKanDi, m_pBtnLastThrow, m_pBtnKanFen, m_pBtnAutoPlay, m_pButtonD, m_pButtonJmd,
                         m_pButtonXwz})
    ShowObject(button, show != 0);
}
