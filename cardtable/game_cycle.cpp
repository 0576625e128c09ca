// CCardTableView: the game's cycle and the time at the table. The start
// button and request, the reset for a new game and the clearing after one,
// the in-game buttons and their short looks, auto-play with its cool-down,
// and the one-second tick that counts the clock down, acts when the own
// time runs out and keeps the table's link alive.
//
// Sections: events / start and change of table / reset and clearing /
// in-game buttons and result panel / short looks / auto-play / the tick.
#include <cstdio>
#include <string>

#include "cardtable/card_table_view.h"
#include "engine/core/sprite_object.h"
#include "engine/media/music_module.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "port/message_box.h"
#include "rules/card_functions.h"
#include "rules/game_data_base.h"
#include "rules/table_messages.h"

namespace {

constexpr std::uint32_t kRoomConfigSoloWait = 0x2;
constexpr std::uint32_t kRoomConfigBit6 = 0x40;
constexpr std::uint32_t kRoomConfigBit7 = 0x80;
// These share the unit of kTickInterval, where 1000 is one second, so the three looks last 5, 3
// and 4 seconds.
constexpr std::uint32_t kBottomLook = 5000, kLastTrickLook = 3000, kScoreLook = 4000;
constexpr std::uint32_t kBuryDelay = 500;
constexpr std::uint32_t kTickInterval = 1000;

void EnableButton(Button* button, std::int32_t enable) {
  if (button) button->EnableInput(enable);
}

bool Shown(const SceneObject* object) { return object && object->IsShown(); }

}  // namespace

// ---- start and change of table ------------------------------------------------------------------

void CCardTableView::OnStartGame() {
  CardTableHost& app = GetApp();
  // The button is hidden before any check, so the early returns for a watcher, an ended table or a
  // running game leave it hidden. Below, a start request that fails brings it back through
  // ShowStartButton.
  ShowObject(m_pBtnStartGame, false);
  if (app.IsLookOn() || app.IsEndedByLeave()) return;
  m_nAutoPlayTicks = 0;
  CGameDataBase* data = app.GetGameData();
  // This must come before ClearTable, which would park the cards of the game in progress.
  if (data && data->IsGamePlaying()) return;
  ClearTable();
  // ClearTable hides each board's state animation, and the ready sign is that same animation, so
  // the signs of chairs that are already ready are put up again after it.
  for (std::int32_t chair = 0; data && chair < app.GetChairCount(); ++chair)
    if (data->IsChairReady(chair))
      if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowReady();
  const std::uint32_t configs = app.GetRoomConfigs();
  // Both bits are needed: configs of 0xC0 take the other start request, while 0x40 or 0x80 alone
  // take the plain one.
  const bool alt = (configs & kRoomConfigBit6) && (configs & kRoomConfigBit7);
  std::string text;
  if ((alt ? app.StartGameAlt(text) : app.StartGame(text)) == 1) {
    ShowSlogan();
    return;
  }
  // Every result other than 1 ends up here with the button back. After that the paths part: the
  // alternative start stays quiet, solo mode keeps the slogan, and the plain start shows the
  // returned text and then closes the main window.
  ShowStartButton();
  if (alt) return;
  if (app.IsSoloMode()) {
    ShowSlogan();
    return;
  }
  port::ShowAppMessageBox(text, port::MessageBoxButtons::kOk, port::MessageBoxIcon::kInformation);
  app.CloseMainWindow();
}

void CCardTableView::ChangeTable() {
  CardTableHost& app = GetApp();
  const std::uint32_t configs = app.GetRoomConfigs();
  // Changing table needs both bits set and the solo-wait bit clear: 0xC0 passes, 0xC2 and 0x40 do
  // not.
  if (!(configs & kRoomConfigBit6) || !(configs & kRoomConfigBit7) || (configs & kRoomConfigSoloWait)) return;
  std::string text;
  if (app.ChangeTable(text) != 1) return;
  // The ready sign belonged to the old table. The player has to press start again at the new one,
  // so the button and its idle timer come back as well.
  if (CPlayerBoard* own = m_pBoards[0]) own->HideReady();
  ShowStartButton();
}

void CCardTableView::SendRequest201302() {
  std::string text;
  GetApp().SendRequest201302(text);
}

void CCardTableView::ShowStartButton() {
  // OnStartAccepted is the counterpart of this method. OnStartGame hides the button without
  // touching the timer, so a request that is still unanswered does not stop the idle count by
  // itself.
  PlaceStartButton();
  ShowObject(m_pBtnStartGame, true);
  ShowSlogan();
  StartIdleTimer();  // the idle kick of the table view itself
}

void CCardTableView::OnStartAccepted() {
  ShowObject(m_pBtnStartGame, false);
  ShowSlogan();
  CancelIdleTimer();  // the user did start
}

void CCardTableView::ShowSlogan() {
  PlaceSlogan();
  ShowObject(m_pSlogan, true);
}

void CCardTableView::ApplySoundSetting() {
  // A game global of 0 means muted; any other value lets the sound through.
  if (MusicModule* music = GetMusicModule()) music->SetMuted(GetApp().GetGameGlobal() == 0);
}

// ---- reset and clearing -------------------------------------------------------------------------

void CCardTableView::ResetTable() {
  // Unlike ClearTable, this also resets the counters, the hints, the bidding and the tick, and it
  // takes the cards through Remove instead of parking them. The panels and buttons are left as
  // they are.
  const std::int32_t chairs = GetApp().GetChairCount();
  m_nAutoPlayTicks = 0;
  m_nClockZeroTicks = 0;
  m_nSweepAnchor = 0;
  m_bSelectionChanged = 0;
  m_nDealIndex = 0;
  m_dwAutoPlayEndTime = 0;
  std::fill(std::begin(m_aHint), std::end(m_aHint), 0);
  std::fill(std::begin(m_aHintFollow), std::end(m_aHintFollow), 0);
  for (std::int32_t i = 0; i < kMaxCards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card) continue;
    card->Remove();
    // Each card is numbered by its slot in m_pCards, between Remove and UpdateDisplay, so that the
    // refresh already works with the new number.
    card->m_nIndex = i;
    card->UpdateDisplay();
  }
  for (std::int32_t chair = 0; chair < chairs; ++chair) {
    if (CPlayerBoard* board = BoardOfChair(chair)) board->ClearForRound();
    // The seat record comes untyped and is read as 32-bit integers, so index 3 is the field at
    // byte offset 12. If the layout of the record changes, this line has to change with it.
    if (auto* seat = static_cast<std::int32_t*>(GetSeatRecord(chair))) seat[3] = 0;
  }
  // The effect has to be cancelled while its handle is still known; zeroing the handle first would
  // leave the tick running with nothing to stop it by.
  if (m_hTableTick) CancelEffect(m_hTableTick);
  m_hTableTick = 0;
  ResetBidding();
}

void CCardTableView::ClearTable() {
  for (CCardGroup* card : m_pCards) {
    if (!card) continue;
    card->m_nPlace = CP_PARKED;
    card->UpdateDisplay();
  }
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    if (CPlayerBoard* board = BoardOfChair(chair)) {
      // ClearForRound drops the turn mark and the card count but not the state animation, so that
      // is hidden separately.
      board->HideStateAnimation();
      board->ClearForRound();
    }
  }
  ShowObject(m_pResultPanel, false);
  ShowObject(m_pInfoPanel, false);
  HideThrowButtons();
  ShowGameButtons(0);
  GetApp().HideResultBoards();
  GetApp().HideMatchBoards();
}

// ---- in-game buttons and result panel -----------------------------------------------------------

void CCardTableView::ShowGameButtons(std::int32_t show) {
  CardTableHost& app = GetApp();
  if (app.IsReplayMode()) return;
  CGameDataBase* data = app.GetGameData();
  const bool playing = data && data->IsGamePlaying();
  // For a watcher `show` has no effect: only the ask button is handled. It is offered while no
  // game runs or the watched hand is not face up, and hidden once the hand is open. In a random
  // table room it is never put up here.
  if (app.IsLookOn()) {
    if (!playing || !IsOwnHandFaceUp()) {
      if (!app.IsRandomTableRoom()) ShowObject(m_pBtnAskCardView, true);
    } else {
      ShowObject(m_pBtnAskCardView, false);
    }
    return;
  }
  ShowObject(m_pBtnCheckResult, true);
  if (!show) {
    for (Button* button : {m_pBtnKanDi, m_pBtnLastThrow, m_pBtnKanFen, m_pBtnAutoPlay, m_pBtnCheckResult})
      ShowObject(button, false);
    return;
  }
  // Only the banker gets this button. Without game data the condition is false and the button is
  // hidden.
  ShowObject(m_pBtnKanDi, data && data->GetBankerChair() == app.GetChairNO());
  for (Button* button : {m_pBtnLastThrow, m_pBtnKanFen, m_pBtnAutoPlay}) ShowObject(button, true);
}

void CCardTableView::CloseResultPanel() {
  ShowObject(m_pResultPanel, false);
  // With the state flag set or in a match, closing the panel changes nothing else. Otherwise a
  // watcher's table is cleared, while a player gets the controls for the current turn.
  if (GetApp().IsStateFlagSet() || GetApp().IsMatch()) return;
  if (GetApp().IsLookOn())
    ClearTable();
  else
    UpdateTurnControls();
}

void CCardTableView::ToggleResultPanel() {
  if (!m_pResultPanel) return;
  if (m_pResultPanel->IsShown()) {
    ShowObject(m_pResultPanel, false);
    return;
  }
  // The cast yields null for a panel of another type, which is then shown with its input
  // unchanged. With the state flag set the panel can be seen but takes no input.
  if (auto* panel = dynamic_cast<ContentWidget*>(m_pResultPanel)) panel->EnableInput(GetApp().IsStateFlagSet() ? 0 : 1);
  ShowObject(m_pResultPanel, true);
}

// ---- short looks --------------------------------------------------------------------------------

void CCardTableView::ShowBottomCards() {
  if (GetApp().IsLookOn()) return;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nPlace != CP_BOTTOM) continue;
    card->m_bFaceUp = 1;
    card->UpdateDisplay();
  }
  // The wait hands the view an event after 5 seconds; EndBottomView turns the cards back.
  const EventRecord end = MakeEvent(GetId(), 80000120, 0, 0);
  m_hBottomView = StartWaitEffect(kBottomLook, &end);
}

void CCardTableView::ShowLastTrick() {
  if (GetApp().IsLookOn()) return;
  const std::int32_t players = GetApp().GetChairCount();
  // A score look that is still up is taken down first, so the two looks never lie over each other.
  for (CCardGroup* card : m_pScoreCards) {
    if (!card) continue;
    card->m_bInTempView = 0;
    card->UpdateDisplay();
  }
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nPlace != CP_LAST_TRICK) continue;
    // Cards without a valid id or with a chair beyond the table are left out, as they have nothing
    // to show.
    if (card->m_nCardId < 0 || card->m_nCardId >= GetCardCount() || card->m_nChair >= players) continue;
    card->m_bInTempView = 1;
    card->UpdateDisplay();
  }
  // Both look buttons are blocked together, so neither look can be started from them while one is
  // up. EndLastTrickView and EndScoreView each release both.
  EnableButton(m_pBtnLastThrow, 0);
  EnableButton(m_pBtnKanFen, 0);
  SetCursor(m_hArrowCursor);
  const EventRecord end = MakeEvent(GetId(), 80000121, 0, 0);
  m_hLastTrickView = StartWaitEffect(kLastTrickLook, &end);
}

void CCardTableView::ShowScoreCards() {
  if (GetApp().IsLookOn()) return;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nPlace != CP_LAST_TRICK || !card->m_bInTempView) continue;
    card->m_bInTempView = 0;
    card->UpdateDisplay();
  }
  // Each chair's row starts at x = 100; its scoring cards follow 20 apart.
  std::int32_t inRow[kMaxSeats] = {};
  for (CCardGroup* card : m_pScoreCards) {
    // Only cards worth points are laid out; the id is tested first, so CardPoints is never asked
    // about a negative one.
    if (!card || card->m_nCardId < 0 || CardPoints(card->m_nCardId, 0) <= 0) continue;
    card->m_bInTempView = 1;
    card->UpdateDisplay();
    const std::int32_t chair = card->m_nChair;
    // A chair outside the seats takes k = 0 instead of indexing past inRow. Rows lie 100 apart:
    // the third scoring card of chair 1 has k = 2 and goes to x = 140, y = 300.
    const std::int32_t k = chair >= 0 && chair < kMaxSeats ? inRow[chair]++ : 0;
    card->MoveTo(100 + 20 * k, 200 + 100 * chair);
    card->NotifyChanged();
  }
  EnableButton(m_pBtnLastThrow, 0);
  EnableButton(m_pBtnKanFen, 0);
  SetCursor(m_hArrowCursor);
  const EventRecord end = MakeEvent(GetId(), 80000122, 0, 0);
  m_hScoreView = StartWaitEffect(kScoreLook, &end);
}

void CCardTableView::EndBottomView() {
  // The handle is only forgotten, not cancelled, as the wait has normally run out by now. A caller
  // that ends the look early has to cancel the wait itself.
  m_hBottomView = 0;
  TurnBottomFaceDown();
  EnableButton(m_pBtnKanDi, 1);
}

void CCardTableView::EndLastTrickView() {
  m_hLastTrickView = 0;
  for (CCardGroup* card : m_pCards) {
    // This goes by place alone, without the id and chair tests of ShowLastTrick, so it covers
    // every card that look can have marked in this place.
    if (!card || card->m_nPlace != CP_LAST_TRICK) continue;
    card->m_bInTempView = 0;
    card->UpdateDisplay();
  }
  EnableButton(m_pBtnLastThrow, 1);
  EnableButton(m_pBtnKanFen, 1);
}

void CCardTableView::EndScoreView() {
  m_hScoreView = 0;
  for (CCardGroup* card : m_pScoreCards) {
    if (!card || card->m_nPlace != CP_SCORE_VIEW) continue;
    card->m_bInTempView = 0;
    card->UpdateDisplay();
  }
  EnableButton(m_pBtnKanFen, 1);
  EnableButton(m_pBtnLastThrow, 1);
}

// ---- auto-play ----------------------------------------------------------------------------------

void CCardTableView::ToggleAutoPlay() {
  const std::int32_t chair = GetApp().GetChairNO();
  // Only a request goes out here. m_bAutoPlay changes in UpdateAutoPlayButton, so another press
  // before that sends the same request again.
  if (m_bAutoPlay) {
    SendGameMessage(static_cast<std::int32_t>(GM_AUTOPLAY_OFF), 4, &chair, 0);
    return;
  }
  const std::uint32_t now = GetTime(), ended = m_dwAutoPlayEndTime;
  // An end time of 0 means there is no cool-down. The unsigned difference stays right when the
  // time counter wraps: ended at 0xFFFFFF00 and now at 0x100 gives 512.
  if (ended != 0 && now - ended < kAutoPlayCoolDown) {
    char line[160];
    // The remaining time is cut to whole seconds and one is added, so the line never says 0: 2500
    // ms left reads as 3 seconds, 1 ms as 1.
    std::snprintf(line, sizeof line, " <z=zv系统通知> #b您还需要%u秒才能再次开启托管功能!\r\n",
                  (ended + kAutoPlayCoolDown - now) / 1000 + 1);
    AppendChatText(line);
    return;
  }
  SendGameMessage(static_cast<std::int32_t>(GM_AUTOPLAY_ON), 4, &chair, 0);
}

void CCardTableView::CancelAutoPlay() {
  // As auto-play is on here, the toggle takes its switch-off path, and the cool-down does not
  // matter.
  if (m_bAutoPlay) ToggleAutoPlay();
}

void CCardTableView::UpdateAutoPlayButton(std::int32_t on) {
  // The flag is stored before anything that can return, so it holds even without a button or a
  // picture. If the picture has no size, the button keeps its old one.
  m_bAutoPlay = on;
  if (!GetApp().IsReplayMode()) GetApp().ShowAutoPlaying(on);
  if (!m_pBtnAutoPlay) return;
  ImageInfo image;
  GetImageInfo(&image, on ? "btn_CancelAutoPlay" : "btn_AutoPlay", 0);
  if (image.width == 0 || image.height == 0) return;
  m_pBtnAutoPlay->SetImage(image, 0);
  m_pBtnAutoPlay->NotifyChanged();
}

void CCardTableView::AutoPlayStep() {
  if (GetApp().IsLookOn() || CurrentChair() != GetApp().GetChairNO()) return;
  // A hidden throw button means there is nothing to throw now, and the count stands still. If the
  // button does not exist, the step goes on.
  if (m_pBtnThrow && !m_pBtnThrow->IsShown()) return;
  // With a period of 2 the first call only counts and the second resets the count and acts. The
  // move itself is the one OnTimeout makes for the current table status.
  if (++m_nAutoPlayTicks < m_nAutoPlayPeriod) return;
  m_nAutoPlayTicks = 0;
  OnTimeout();
}

// ---- the tick -----------------------------------------------------------------------------------

void CCardTableView::StartTick() {
  // An old tick must go before its handle is overwritten, or two would run and the clock would
  // lose two seconds each second.
  if (m_hTableTick) CancelEffect(m_hTableTick);
  const EventRecord tick = MakeEvent(GetId(), 80000105, 0, 0);
  m_hTableTick = StartEventEffect(kTickInterval, -1, &tick);
  ShowObject(m_pClock, true);
  UpdateAutoPlayButton(0);
  if (CPlayerBoard* own = m_pBoards[0]) own->ShowAutoPlay(0);
}

void CCardTableView::StopTick() {
  if (m_hTableTick) CancelEffect(m_hTableTick);
  m_hTableTick = 0;
  ShowObject(m_pClock, false);
  UpdateAutoPlayButton(0);
  if (CPlayerBoard* own = m_pBoards[0]) own->ShowAutoPlay(0);
}

void CCardTableView::OnTimerTick() {
  if (!m_pClock) return;
  CardTableHost& app = GetApp();
  const std::int32_t value = m_pClock->GetValue();
  // A clock at 1 drops to 0 in this branch, and the timeout follows on the next tick, which finds
  // 0. The player thus gets the last second in full.
  if (value >= 1) {
    m_nClockZeroTicks = 0;
    m_pClock->AddValue(-1);
    m_pClock->NotifyChanged();
    CGameDataBase* data = app.GetGameData();
    const std::uint32_t status = data ? data->GetTableStatus() : 0;
    const std::int32_t current = CurrentChair();
    if (status & TS_WAITING_CALL) {
      if (current == app.GetChairNO()) {
        CountDownBid();
      } else if (const std::int32_t seat = GetSeat(current); seat >= 0) {
        if (m_nSeatCountdown[seat] > 0) --m_nSeatCountdown[seat];
      }
    } else if (status & TS_WAITING_PICK_BOTTOM) {
      // The value is read after the decrement above, so both show the same second. `data` is not
      // null here, since without it status would be 0.
      m_nBottomClock = m_pClock->GetValue();
      if (data->GetBankerChair() == app.GetChairNO()) CountDownBottom();
    }
    if (m_bAutoPlay && !app.IsLookOn()) AutoPlayStep();
    return;
  }
  // A negative clock is not counting: it brings neither a timeout nor a heartbeat.
  if (value < 0) return;
  // Testing the count before raising it makes the timeout run once for each time the clock runs
  // out; a clock back at 1 or more resets the count.
  if (m_nClockZeroTicks == 0) OnTimeout();
  ++m_nClockZeroTicks;
  // The first heartbeat goes out on the third tick at zero and then once per period, provided the
  // period is above 3. A period of 10 would give ticks 3, 13 and 23.
  if (m_nClockZeroTicks > 0 && m_nClockZeroTicks % kHeartbeatPeriod == 3)
    SendGameMessage(static_cast<std::int32_t>(GM_HEARTBEAT), 0, nullptr, 0);
}

void CCardTableView::OnTimeout() {
  CardTableHost& app = GetApp();
  const std::int32_t own = app.GetChairNO();
  // Both the tick and AutoPlayStep come here. Each branch below acts only while its own control is
  // still shown, so a choice already made is not made twice.
  if (app.IsLookOn() || CurrentChair() != own) return;
  CGameDataBase* data = app.GetGameData();
  const std::uint32_t status = data ? data->GetTableStatus() : 0;
  if (status & TS_WAITING_CALL) {
    if (Shown(m_pBidBox)) PassBid();
  } else if (status & TS_WAITING_PICK_BOTTOM) {
    if (Shown(m_pTrumpCallBox)) {
      // The suit is set before the confirmation and replaces whatever the player had picked.
      m_nCallSuit = 3;
      ConfirmTrumpCall();
    }
  } else if (status & TS_WAITING_BURY_BOTTOM) {
    if (!Shown(m_pBtnSetBottom)) return;
    // Cards the player had raised are lowered first, or they would go into the bottom on top of
    // the chosen ones.
    LowerAllCards();
    const std::int32_t n = CountCards(own, CP_HAND);
    // The highest indices of the hand are taken: with 25 cards and a bottom of 8 these are 24 down
    // to 17. A hand smaller than the bottom stops the loop at index 0.
    for (std::int32_t k = 0; k < GetBottomCardCount() && n - 1 - k >= 0; ++k) {
      const std::int32_t index = n - 1 - k;
      for (CCardGroup* card : m_pCards) {
        if (card && card->m_nChair == own && card->m_nPlace == CP_HAND && card->m_nIndex == index) {
          card->Raise();
          break;
        }
      }
    }
    // The raised cards go as the bottom a little later; an event to the view
    // rather than a call, so a view gone meanwhile is simply not found.
    const EventRecord later = MakeEvent(GetId(), VIEWEV_SET_BOTTOM_LATER, 0, 0);
    StartWaitEffect(kBuryDelay, &later);
  }
}
