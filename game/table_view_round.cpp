// CPeMkTableView: the round from entering the table to its end. Entering
// (boards, ready marks, the start or the solo wait, the score history),
// the start, the round banner with the reset of the table, the one-second
// tick with the heartbeat, the players' notices, the three looks, the
// clearing between rounds, the points of the current trick and the
// trump-first order of the own hand.
//
// Names of players enter chat lines quoted, so a name never becomes markup.
//
// Sections: helpers / entering and starting / banner and round end / the
// tick and the heartbeat / player notices / looks / captured points /
// reset and clearing / the own hand.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "game/game_score_bar.h"
#include "game/pemk_app.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "cardtable/numeral_words.h"
#include "panels/advert_bar.h"
#include "platform/framework_utils.h"
#include "platform/ksl_log.h"
#include "port/clock.h"
#include "rules/card_functions.h"
#include "rules/table_messages.h"

namespace {

constexpr std::uint32_t kGrey = 8421504;
constexpr std::uint32_t kRed = 255;
constexpr std::uint32_t kDealingStatus = PEMK_STATUS_DEALING;
constexpr std::uint32_t kBottomLookMs = 5000, kScoreLookMs = 4000, kLastTrickLookMs = 3000;
// Each look ends through its own event number, handed to StartLook together with its time, so that
// the end of one look can be told from the end of another.
constexpr EventType kEndBottomLook = 80000120, kEndLastTrickLook = 80000121, kEndScoreLook = 80000122;
constexpr std::int32_t kCapturedStep = 5;
constexpr std::uint32_t kCapturedInterval = 100;
constexpr const char* kScoreBarName = "ScoreBar";
// Keys of the hand's display order from this value on are trumps.
constexpr std::int32_t kTrumpKey = 100;

// The index counts words of four bytes, not bytes. The copy by memcpy allows a record at an
// unaligned address. No length is known here, so callers check it first: word 0 needs 4 bytes,
// word 1 needs 8.
std::int32_t WordAt(const void* record, std::int32_t index) {
  std::int32_t word = 0;
  std::memcpy(&word, static_cast<const std::uint8_t*>(record) + 4 * index, 4);
  return word;
}

// The game's application behind the view's host; none for other hosts.
CPeMkApp* GameAppOf(CardTableHost& host) {
  auto* appHost = dynamic_cast<CAppTableHost*>(&host);
  return appHost ? dynamic_cast<CPeMkApp*>(&appHost->app()) : nullptr;
}

// A look view's flag of every card of the pool in the place (any place for
// -1) cleared; with shownOnly only the cards that show.
void EndLookOf(CCardGroup* const* cards, std::int32_t count, std::int32_t place, bool shownOnly) {
  for (std::int32_t i = 0; i < count; ++i) {
    CCardGroup* card = cards[i];
    // A negative place switches the place test off. With shownOnly, cards whose flag is already
    // clear are left out, which spares their redraw.
    if (!card || (place >= 0 && card->m_nPlace != place) || (shownOnly && !card->m_bInTempView)) continue;
    card->m_bInTempView = 0;
    card->UpdateDisplay();
  }
}

// A look's buttons disabled, the arrow cursor, and the look's end event
// after its time; the wait's handle.
std::uint64_t StartLook(CPeMkTableView& view, std::initializer_list<Button*> buttons, std::uint32_t ms, EventType end) {
  for (Button* button : buttons)
    if (button) button->EnableInput(0);
  view.SetCursor(view.m_hArrowCursor);
  // The end event is addressed to the view itself. It rides on the wait effect, so this call
  // returns at once and the caller keeps the handle of the running wait.
  const EventRecord record = MakeEvent(view.GetId(), end, 0, 0);
  return view.StartWaitEffect(ms, &record);
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

void CPeMkTableView::AppendChatText(const char* text) {
  // Null text is dropped, and so is text for a host that is not a CAppTableHost; callers need not
  // check either.
  if (!text) return;
  if (auto* appHost = dynamic_cast<CAppTableHost*>(&GetApp())) appHost->app().AppendChatText(text);
}

// ---- entering and starting ----------------------------------------------------------------------

void CPeMkTableView::RefreshSeats() { OnGameEntered(); }

// RefreshSeats runs this too, so it may run again at a table already entered. What is added here
// must bear repetition.
void CPeMkTableView::OnGameEntered() {
  CardTableHost& app = GetApp();
  CGameDataBase* data = app.GetGameData();
  BoardPlayer player;
  for (std::int32_t chair = 0; chair < app.GetChairCount(); ++chair) {
    CPlayerBoard* board = BoardOfChair(chair);
    // Of GetPlayer only the answer counts here: a chair without a player, or without a board, is
    // passed over and its board stays as it was. The ready mark goes on after SetPlayer, once the
    // board has its chair.
    if (!board || !app.GetPlayer(chair, player)) continue;
    board->SetPlayer(chair);
    if (data && data->IsChairReady(chair)) board->ShowReady();
  }
  // Three outcomes. With the room bit set and no relaunch, the solo wait shows unless the user
  // looks on or the state flag is set, and the turn controls are then not updated here. In the
  // other cases the turn controls are updated, but not for a looker-on.
  if (app.HasRoomConfigBit1() && !app.IsRelaunched()) {
    if (!app.IsLookOn() && !app.IsStateFlagSet()) ShowSoloWait();
  } else if (!app.IsLookOn()) {
    UpdateTurnControls();
  }
  if (CPeMkApp* game = GameAppOf(app)) {
    const StartData& start = *game->GetStartData();
    game->Tables().SetScoreHistory(start.nScoreHistory, start.nScoreTotal, kChairs, start.base.nBoutCount);
    game->ShowAdvertBar();
  }
}

void CPeMkTableView::OnStartGame() {
  CCardTableView::OnStartGame();
  ShowObject(m_pSlogan, false);
}

void CPeMkTableView::OnGameStarted(const void* record, std::int32_t length) {
  if (!record || length < static_cast<std::int32_t>(sizeof(RequestHead))) return;
  // Start notices are ignored in a match: no chat line and no ready mark.
  if (GetApp().IsMatch()) return;
  RequestHead head{};  // the record may lie at any address
  std::memcpy(&head, record, sizeof head);
  const std::int32_t chair = head.nChairNO;
  // The chair comes from the record, so its range is checked before it picks a name and a board.
  if (chair < 0 || chair >= kChairs) {
    KslLog("table view: a start notice names chair %d, not of the table", chair);
    return;
  }
  AppendChatText(
      FormatText("<c=%u> %s 已经开始\r\n", kGrey, QuoteRichText(GetApp().GetChairDisplayName(chair)).c_str()).c_str());
  if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowReady();
}

// ---- banner and round end -----------------------------------------------------------------------

void CPeMkTableView::ShowRoundBanner() {
  CardTableHost& app = GetApp();
  HideActionControls();
  m_bRoundRunning = 1;
  ShowObject(m_pSlogan, false);
  // A looker-on gets the full clearing first, which parks the cards and hides panels, clock and
  // result boards. For a player the cards are put back by ResetTable below.
  if (app.IsLookOn()) {
    ClearTable();
    ShowObject(m_pResultPanel, false);
    ShowObject(m_pContinueBox, false);
  }
  for (std::int32_t chair = 0; chair < kChairs; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->HideFigure();
  CGameDataBase* data = app.GetGameData();
  // A replay writes no chat line. Otherwise one line is chosen in this order: a match with a
  // knockout round above 0, then the room option that counts in silver, then the plain score.
  // Without game data the last two show 0.
  if (!app.IsReplayMode()) {
    const std::int32_t bout = data ? data->GetBoutCount() : 0;
    const std::int32_t round = app.GetKnockoutRound();
    if (app.IsMatch() && round > 0)
      AppendChatText(FormatText(" <c=%u><size=16>淘汰赛第%s轮\r\n", kRed, NumberToChineseWord(round).c_str()).c_str());
    else if (app.HasRoomOptionBit2())
      AppendChatText(
          FormatText("\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n", bout, data ? data->GetBaseSilver() : 0).c_str());
    else
      AppendChatText(
          FormatText("\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n", bout, data ? data->GetBaseScore() : 0).c_str());
  }
  // The reset has to come before the deal event is set up: it puts the deal index back to 0 and
  // returns the cards to their first state. The base info follows it, so that it is shown on the
  // reset table.
  ResetTable();
  ShowBaseInfo();
  HideSoloWait();
  if (CPeMkGameData* game = GetGameData(); game && game->GetTableData().play.nMatchFlag == 0) ShowBankerMarks();
  // The deal begins through an event after a short wait, not through a direct call from here.
  const EventRecord deal = MakeEvent(GetId(), kStartDealEvent, 0, 0);
  StartWaitEffect(GetMinEffectInterval(), &deal);
  if (data) data->SetTableStatus(kDealingStatus);
  if (app.HasMatchRankingText()) app.RefreshAdvertRanking();
}

void CPeMkTableView::QueueRoundEnd() {
  // The round end goes through the same queue as the throws, so a throw or trick end still being
  // shown finishes first. Without a queue nothing happens here, whereas OnThrow then shows its
  // throw directly.
  if (m_pEventQueue) m_pEventQueue->RunOrQueue(GetId(), kRoundEndEvent, nullptr, 0);
}

// ---- the tick and the heartbeat -----------------------------------------------------------------

void CPeMkTableView::OnTimerTick() {
  // A missing or hidden clock stops everything below: no countdown, no automatic act and no
  // heartbeat.
  if (!m_pClock || !m_pClock->IsShown()) return;
  CardTableHost& app = GetApp();
  const std::int32_t value = m_pClock->GetValue();
  // The tick that brings the clock to 0 does not act yet. From 2, the first tick leaves 1, the
  // second leaves 0, and the third finds 0 and calls AutoAct.
  if (value > 0) {
    m_nClockZeroTicks = 0;
    m_pClock->AddValue(-1);
    m_pClock->NotifyChanged();
    if (m_bAutoPlay && !app.IsLookOn()) AutoPlayStep();
    return;
  }
  if (value < 0) return;
  // The count of ticks at zero makes AutoAct run once for each stay at zero. It is armed again by
  // a tick that finds the clock above 0.
  if (m_nClockZeroTicks == 0) AutoAct();
  ++m_nClockZeroTicks;
  // IsHeartbeatDue moves its time stamp when it answers true, so it stands behind the period test.
  // Asked on other ticks, it would use up the gap without a heartbeat being sent.
  if (m_nClockZeroTicks > 0 && m_nClockZeroTicks % kZeroTickPeriod == kZeroTickPhase && IsHeartbeatDue() &&
      !app.IsLookOn())
    SendGameMessage(static_cast<std::int32_t>(GM_HEARTBEAT), 0, nullptr, 0);
}

bool CPeMkTableView::IsHeartbeatDue() {
  const auto now = static_cast<std::time_t>(port::UnixTime());
  // A stamp of 0 means no heartbeat so far, and the first question gets true. A refusal leaves the
  // stamp alone, so asking often does not push the next heartbeat back.
  if (m_tLastHeartbeat != 0 && now - m_tLastHeartbeat < kHeartbeatGapSeconds) return false;
  m_tLastHeartbeat = now;
  return true;
}

// ---- player notices -----------------------------------------------------------------------------

void CPeMkTableView::OnPlayerOffline(const void* record, std::int32_t length) {
  if (!record || length < 4) return;
  CardTableHost& app = GetApp();
  // The record's first word is a user id, not a chair, and has to be looked up.
  const std::int32_t chair = app.GetUserChairNO(WordAt(record, 0));
  if (chair < 0) return;  // not a player of the table
  // A notice about the own chair is answered to the server instead of being marked on the board. A
  // looker-on sends no answer and marks the chair like any other.
  if (chair == app.GetChairNO() && !app.IsLookOn()) {
    SendGameMessage(static_cast<std::int32_t>(GM_OFFLINE_REPLY), 0, nullptr, 0);
    return;
  }
  if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowOffline(1);
}

void CPeMkTableView::OnPlayerMessage(std::int32_t id, const void* payload, std::int32_t length) {
  if (static_cast<std::uint32_t>(id) != GM_PLAYER_BACK) {
    CCardTableView::OnPlayerMessage(id, payload, length);
    return;
  }
  if (!payload || length < 4) return;
  // Here the first word is the chair itself, unlike in OnPlayerOffline, where it is a user id.
  const std::int32_t chair = WordAt(payload, 0);
  CPlayerBoard* board = BoardOfChair(chair);
  // A chair not marked offline is ignored, so a repeated notice does not set the clock again.
  if (!board || !board->IsOffline()) return;
  board->ShowOffline(0);
  if (!m_pClock) return;
  ShowObject(m_pClock, true);
  // The clock reappears whichever player came back, but its value is reloaded from the seat
  // record's first word only if that player has the turn.
  if (chair != CurrentChair()) return;
  if (const auto* seat = static_cast<const std::int32_t*>(GetSeatRecord(chair))) {
    m_pClock->SetValue(seat[0]);
    m_pClock->NotifyChanged();
  }
}

void CPeMkTableView::OnAllowView(const void* record, std::int32_t length) {
  CCardTableView::OnAllowView(record, length);
  if (!record || length < 8) return;
  // The base class handles the record first. The hand is then put in order only for a looker-on,
  // and only if the record's second word names the chair being watched.
  if (GetApp().IsLookOn() && WordAt(record, 1) == GetApp().GetChairNO()) ArrangeHandTrumpFirst();
}

// The first hand card of the chair that lies face down decides. A chair with no cards in hand
// counts as face up.
bool CPeMkTableView::AreHandCardsFaceUp(std::int32_t chair) const {
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    const CCardGroup* card = m_pCards[i];
    if (card && card->m_nChair == chair && card->m_nPlace == CP_HAND && !card->m_bFaceUp) return false;
  }
  return true;
}

// ---- looks --------------------------------------------------------------------------------------

void CPeMkTableView::ShowBottomCards() {
  if (GetApp().IsLookOn()) return;
  RevealBottomCards();
  m_hBottomView = StartLook(*this, {m_pBtnKanDi}, kBottomLookMs, kEndBottomLook);
}

void CPeMkTableView::ShowScoreCards() {
  if (GetApp().IsLookOn()) return;
  // This look and the last trick's exclude each other: cards still shown from the last trick are
  // put back first, and both buttons are disabled below.
  EndLookOf(m_pCards, kTableCards, CP_LAST_TRICK, true);
  for (std::int32_t i = 0; i < kScoreRow; ++i) {
    CCardGroup* card = m_pScoreCards[i];
    // Slots that are empty or hold a card worth no points stay out of the look.
    if (!card || CardPoints(card->m_nCardId, 0) <= 0) continue;
    card->m_bInTempView = 1;
    card->UpdateDisplay();
  }
  m_hScoreView = StartLook(*this, {m_pBtnKanFen, m_pBtnLastThrow}, kScoreLookMs, kEndScoreLook);
}

void CPeMkTableView::ShowLastTrick() {
  if (GetApp().IsLookOn()) return;
  // The reverse of ShowScoreCards: the whole score row loses its flag, whatever place its cards
  // are in and whether or not they show.
  EndLookOf(m_pScoreCards, kScoreRow, -1, false);
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card || card->m_nPlace != CP_LAST_TRICK) continue;
    // A card whose id or chair is out of range is not shown, even if its place says last trick.
    if (card->m_nCardId < 0 || card->m_nCardId >= kTableCards || card->m_nChair < 0 ||
        card->m_nChair >= m_nPlayerCount)
      continue;
    card->m_bInTempView = 1;
    card->UpdateDisplay();
  }
  m_hLastTrickView = StartLook(*this, {m_pBtnLastThrow, m_pBtnKanFen}, kLastTrickLookMs, kEndLastTrickLook);
}

// ---- captured points ----------------------------------------------------------------------------

void CPeMkTableView::AddCapturedCard(std::int32_t cardId) {
  const std::int32_t points = CardPoints(cardId, 0);
  CPeMkGameData* data = GetGameData();
  if (points == 0 || !data) return;
  BoutState& bout = data->GetTableData().bout;
  // The stored count is used as an array index, so it is clamped first; a negative count starts
  // again at place 0.
  const std::int32_t count = std::clamp(bout.nTrickPointCount, 0, PEMK_POINT_CARDS);
  // When the list is full the points are left out along with the card, so that the sum still
  // matches the listed cards.
  if (count >= PEMK_POINT_CARDS) {
    KslLog("table view: scoring card %d beyond the trick's %d places, not counted", cardId, PEMK_POINT_CARDS);
    return;
  }
  // List, sum and count change together. With 2 cards worth 15 listed, a card worth 10 goes to
  // place 2, the sum becomes 25 and the count 3.
  bout.nTrickPointCards[count] = cardId;
  bout.nTrickPoints += points;
  bout.nTrickPointCount = count + 1;
  ShowCapturedPoints();
}

void CPeMkTableView::ShowCapturedPoints() {
  CPeMkGameData* data = GetGameData();
  if (!data || data->GetTableData().bout.nTrickPointCount <= 0 || !m_pScoreNumber) return;
  // A count still running from the card before is stopped first, so that two counts do not drive
  // the same number. The new target is the trick's whole sum, not just the points added last.
  m_pScoreNumber->StopCountEffect();
  // A number hidden since the trick before counts up from nothing.
  if (!m_pScoreNumber->IsShown()) m_pScoreNumber->SetValue(0);
  m_pScoreNumber->StartCountEffect(data->GetTableData().bout.nTrickPoints, kCapturedStep, kCapturedInterval, nullptr);
  ShowObject(m_pScoreNumber, true);
}

// ---- reset and clearing -------------------------------------------------------------------------

void CPeMkTableView::ResetTrickState() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  BoutState& bout = data->GetTableData().bout;
  const std::int32_t chairs = std::clamp(m_nPlayerCount, 0, kChairs);
  for (std::int32_t i = 0; i < chairs; ++i) {
    bout.nTrickOrder[i] = -1;
    ThrowBlock& block = bout.throws[i];
    std::memset(&block, 0, sizeof block);
    // Zeroing is not enough for card lists, since 0 lies within the range of card ids; -1 marks an
    // empty place. The same holds for chairs, where 0 is a real one.
    std::fill(std::begin(block.nCards), std::end(block.nCards), -1);
  }
  bout.nLeadSuit = -1;
  bout.nDealPos = 0;
  for (std::int32_t i = 0; i < chairs; ++i) bout.dwChairStatus[i] = 0;
  bout.nThrowCount = 0;
  bout.nTrickPoints = 0;
  bout.nTrickWinner = -1;
  std::fill(std::begin(bout.nTrickPointCards), std::end(bout.nTrickPointCards), -1);
  bout.nTrickPointCount = 0;
  std::fill(std::begin(bout.nDefenderPointCards), std::end(bout.nDefenderPointCards), -1);
  bout.nDefenderPointCount = 0;
  for (std::int32_t chair = 0; chair < chairs; ++chair) {
    auto* seat = static_cast<ChairState*>(GetAppSeatRecord(chair));
    if (!seat) continue;
    std::memset(seat, 0, sizeof *seat);
    std::fill(std::begin(seat->nPointCards), std::end(seat->nPointCards), -1);
  }
}

void CPeMkTableView::ResetTable() {
  // Set before ResetTrickState runs below, which takes from it the number of chairs to clear.
  m_nPlayerCount = kChairs;
  m_nSweepAnchor = -1;
  m_nDealIndex = 0;
  m_bSelectionChanged = 0;
  m_dwAutoPlayEndTime = 0;
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card) continue;
    card->Reset();
    // Index and row count are written after Reset and before the redraw, so that the card is drawn
    // with its pool position and the size of its row.
    card->m_nIndex = i;
    card->m_nRowCount = kTableCards;
    card->UpdateDisplay();
  }
  for (std::int32_t i = 0; i < kScoreRow; ++i) {
    for (CCardGroup* card : {static_cast<CCardGroup*>(m_pScoreCards[i]), static_cast<CCardGroup*>(m_apFlyingScoreCards[i])}) {
      if (!card) continue;
      card->Reset();
      card->m_nIndex = i;
      card->m_nRowCount = kScoreRow;
      card->UpdateDisplay();
    }
  }
  for (std::int32_t chair = 0; chair < kChairs; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->ClearForRound();
  ResetTrickState();
  if (m_hTableTick) CancelEffect(m_hTableTick);
  // The handle is zeroed after the cancel, so that a later reset does not cancel a tick that is
  // already gone.
  m_hTableTick = 0;
}

void CPeMkTableView::ClearTable() {
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card) continue;
    // Only the place changes: unlike ResetTable, this leaves the card's index and row count as
    // they are.
    card->m_nPlace = CP_PARKED;
    card->UpdateDisplay();
  }
  for (std::int32_t chair = 0; chair < kChairs; ++chair) {
    if (CPlayerBoard* board = BoardOfChair(chair)) {
      board->HideStateAnimation();
      board->ClearForRound();
    }
  }
  // The casts give the list one common element type, which a braced list in a range loop needs.
  for (SceneObject* object : {static_cast<SceneObject*>(m_pContinueBox), m_pResultPanel,
                              static_cast<SceneObject*>(m_pInfoPanel), static_cast<SceneObject*>(m_pScoreNumber),
                              static_cast<SceneObject*>(m_pClock)})
    ShowObject(object, false);
  HideThrowButtons();
  ShowGameButtons(0);
  GetApp().HideResultBoards();
  GetApp().HideMatchBoards();
  ShowObject(m_pBidBox, false);
  ShowObject(m_pBottomTip, false);
  // The bar is found by name. If it is absent or of another type, the scores are simply not reset.
  if (auto* bar = dynamic_cast<CPeMkScoreBar*>(FindObjectByName(kScoreBarName))) bar->ResetScores();
  HideActionControls();
}

// ---- the own hand -------------------------------------------------------------------------------

void CPeMkTableView::ArrangeHandTrumpFirst() {
  const std::int32_t own = GetApp().GetChairNO();
  struct Entry {
    CCardGroup* card;
    std::int32_t key;
  };
  // Sized for the whole pool, and the loop adds at most one entry for each pool card, so the count
  // cannot run past the end.
  Entry hand[kTableCards];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND) continue;
    hand[count++] = {card, GetCardDisplayKey(card->m_nCardId)};
  }
  if (count == 0) return;
  // Highest key first puts the trumps in front. The stable sort keeps cards with equal keys in
  // pool order, so arranging an unchanged hand again does not swap them.
  std::stable_sort(hand, hand + count, [](const Entry& a, const Entry& b) { return a.key > b.key; });
  CPeMkGameData* data = GetGameData();
  // One empty slot parts the trumps from the rest, except when the trump suit is 0. Without game
  // data the gap is kept.
  const std::int32_t gap = data && data->GetTrumpSuit() == 0 ? 0 : 1;
  // Each card stands in its own slot of the row, the place its every redraw
  // (a raise, a hover, a mark) gives it again, so that a card never leaves
  // its neighbours when it is redrawn alone.
  for (std::int32_t n = 0; n < count; ++n) {
    CCardGroup* card = hand[n].card;
    // With gap 1 and keys 120, 105, 100, 40 and 12, the first three are trumps and take slots 0, 1
    // and 2; the others take 4 and 5, leaving slot 3 empty. A hand without trumps starts at slot
    // 1. ShowThrow calls this again after an own throw, and the new numbers close the holes the
    // thrown cards left.
    card->m_nIndex = hand[n].key >= kTrumpKey ? n : n + gap;
    card->UpdateDisplay();
  }
}
