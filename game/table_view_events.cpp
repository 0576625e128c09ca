// CPeMkTableView's command dispatch: the game's own view events (buttons,
// the view's timed and queued steps, the notices' posted events), the table
// cards' mouse events, the close of the result box and the settings taking
// effect. Every other event goes to the card table's dispatch.
//
// Sections: dispatch / queued steps / card mouse / result box / settings /
// requests.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "cardtable/card_connection.h"
#include "cardtable/card_game_app.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/media/music_module.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "game/game_settings.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "game/settings_board.h"
#include "platform/ksl_wire.h"
#include "rules/pemk_messages.h"
#include "rules/pemk_records.h"

namespace {

// The view's own events.
constexpr EventType kDealNext = 80000107;
// The dispatch below gives kDealFinished to OnDealFinished, a separate step from the single cards
// that kDealNext deals.
constexpr EventType kDealFinished = 80000108;
constexpr EventType kTakeBottom = 80000111;
constexpr EventType kAuctionOver = 80000112;
constexpr EventType kPlayStarts = 80000113;
constexpr EventType kShowThrow = 80000116;
constexpr EventType kTrickWon = 80000118;
constexpr EventType kNextTurn = 80000119;
constexpr EventType kRoundEnd = 80000123;
constexpr EventType kRoundResult = 80000124;
constexpr EventType kResultBoxClosed = 80000169;
constexpr EventType kShowTrumpBox = 80000187;
constexpr EventType kPickButtons = 80000192;
constexpr EventType kShapeHint = 80000193;
constexpr EventType kSuitButton = 80000194;
constexpr EventType kStopDun = 80000195;
constexpr EventType kStopSisterPair = 80000196;
constexpr EventType kStopMosquito = 80000197;
constexpr EventType kBuryPhase = 80000199;
constexpr EventType kBottomPicked = 80000200;
constexpr EventType kBuryShown = 80000201;
constexpr EventType kReadyTick = 80000205;
constexpr EventType kReadyExpired = 80000206;
constexpr EventType kDragContinueBox = 80000207;
constexpr EventType kContinue = 80000208;

// The round that nobody showed a trump in is dealt again: the start button's
// event after 2 s, the ready countdown's first tick after 4 s, from 30.
constexpr std::uint32_t kRedealStartMs = 2000;
// Both waits start together at the round's end, so the first tick comes 2 s after the start event,
// not 4 s after it.
constexpr std::uint32_t kRedealCountdownMs = 4000;
constexpr std::int32_t kReadySeconds = 30;

// The phase bits a right click on a card acts in.
constexpr std::uint32_t kBuryingBit = 0x800000;
// Tested against the table status together with the matching button's state; neither is enough
// alone.
constexpr std::uint32_t kPickingBit = 0x2000000;

// The name is used both to start the file and to free it, so the two calls in ApplyGameSet must
// keep sharing it.
constexpr const char* kMusicName = "default";
constexpr std::int32_t kMusicLoops = 10000;

// The event carries the mouse state as a pointer in param2, so this may be used only for events
// that were sent with one, such as the drags.
const InputState* InputOf(const EventRecord& record) { return reinterpret_cast<const InputState*>(record.param2); }

// A null button counts as unusable, which lets the right-click code test buttons that were never
// made.
bool IsUsable(const Button* button) { return button && button->IsShown() && button->IsInputEnabled(); }

// Effects are looked up by the sprite's id and cancelled before the sprite is hidden, so no
// running effect goes on driving a hidden sprite. A null sprite is accepted.
void StopAnimation(Widget& owner, SpriteObject* sprite) {
  if (!sprite) return;
  owner.CancelObjectEffects(sprite->GetId());
  sprite->Hide();
  sprite->NotifyChanged();
}

}  // namespace

// ---- dispatch -----------------------------------------------------------------------------------

std::uint32_t CPeMkTableView::OnEvent(const EventRecord& record) {
  // Most of the view's events carry a small number here (a seat, a choice, a suit button). Those
  // that carry a pointer read record.param1 themselves, because this narrowing would cut it.
  const auto p1 = static_cast<std::int32_t>(record.param1);
  const bool onlooker = GetApp().IsLookOn();
  switch (record.type) {
    case CMD_TOGGLE_GAMESET:
      // Without a board the event still counts as handled: a break leads to the return of 1 and
      // never to the base class.
      if (!m_pSetBoard) break;
      if (m_pSetBoard->IsShown()) {
        m_pSetBoard->Hide();
      } else {
        // The board's depth is its background's: moved there with every part.
        m_pSetBoard->ZBy(CGameSetBoard::kBoardDepth - m_pSetBoard->GetZ());
        m_pSetBoard->Show();
      }
      m_pSetBoard->NotifyChanged();
      break;
    case kDealNext: DealNextCard(); break;
    case kDealFinished: OnDealFinished(); break;
    case kTakeBottom: TakeBottomIntoHand(); break;
    case kAuctionOver:
    case kPlayStarts: OnAuctionOver(); break;
    case kShowThrow: RunQueuedThrow(record); break;
    case kTrickWon:
      if (m_pClock) {
        m_pClock->Hide();
        m_pClock->NotifyChanged();
      }
      // Score cards still in flight are parked before the trick is moved and its points are added.
      ParkFlyingScoreCards();
      // After the last trick all hands are empty and the cards stay where they are.
      if (AnyHandLeft()) MoveTrickToLastTrick();
      AddTrickPoints(p1, static_cast<std::int32_t>(record.param2));
      break;
    case kNextTurn: {
      // The event names a seat, while the current chair is kept by chair number, so it is
      // converted first.
      const std::int32_t chair = GetChairAtSeat(p1);
      if (AnyHandLeft()) {
        CPeMkGameData* data = GetGameData();
        // Without game data the turn starts with 0 seconds on the clock.
        SetCurrentChair(chair, data ? data->GetThrowSeconds() : 0);
        if (m_pClock) {
          m_pClock->Show();
          m_pClock->NotifyChanged();
        }
        UpdateTurnControls();
      } else if (m_pClock) {
        m_pClock->Hide();
        m_pClock->SetValue(0);
        m_pClock->NotifyChanged();
      }
      // Reached with or without cards left, so the queue moves on even when no further turn
      // follows.
      RunNextQueued();
      break;
    }
    case kRoundEnd: {
      // The flash calls a player back to the window; an onlooker is not disturbed.
      if (!onlooker) GetApp().FlashMainWindow();
      StopTick();
      HideThrowButtons();
      ShowGameButtons(0);
      if (m_pBottomTip) {
        m_pBottomTip->Clear();
        m_pBottomTip->Hide();
        m_pBottomTip->NotifyChanged();
      }
      CPeMkGameData* data = GetGameData();
      // Two ways to end a round: nobody showed a trump and the cards are dealt again, with no
      // result box, or the bottom is revealed and the result follows. Missing data takes the
      // second way.
      if (data && data->IsRedealResult()) {
        data->SetTableStatus(PEMK_STATUS_REDEAL);
        HideActionControls();
        ShowStatusTip();
        // Cleared before the countdown starts, because kReadyExpired sends its request only while
        // this is 0.
        m_bRoundRunning = 0;
        m_nReadyCountdown = kReadySeconds;
        const EventRecord start = MakeEvent(GetId(), VIEWEV_START_GAME, 0, 0);
        const EventRecord tick = MakeEvent(GetId(), kReadyTick, 0, 0);
        StartWaitEffect(kRedealStartMs, &start);
        StartWaitEffect(kRedealCountdownMs, &tick);
      } else {
        RevealBottomThenResult();
      }
      RunNextQueued();
      break;
    }
    case kRoundResult: ShowRoundResult(); break;
    case kResultBoxClosed: {
      // Two buttons of the box send this event; once the box is hidden a second one is ignored.
      if (!m_pResultPanel || !m_pResultPanel->IsShown()) break;
      CPeMkGameData* data = GetGameData();
      // Missing data counts as a series still going on, so a player then starts the next game.
      // Onlookers, and everyone after the last game, only get the table cleared.
      const bool seriesOver = data && data->GetGameResult().bMatchOver != 0;
      if (!seriesOver && !onlooker) StartNextGame();
      else OnResultBoxClosed();
      break;
    }
    case kShowTrumpBox: ShowTrumpBox(); break;
    case kPickButtons:
      // "button_jd" picks; "button_bj" declines, also sent by an onlooker.
      if (p1 == 1) SendPick();
      else SendOwnChairMessage(GM_PICK_END);
      break;
    case kShapeHint: ShowShapeHint(p1); break;
    case kSuitButton: OnSuitButton(p1); break;
    case kStopDun: StopAnimation(*this, m_pAnimDun); break;
    case kStopSisterPair: StopAnimation(*this, m_pAnimSisterPair); break;
    case kStopMosquito: StopAnimation(*this, m_pAnimMosquito); break;
    case kBuryPhase:
      // Onlookers run the same timed steps to see them, but must not report them for a chair.
      if (!onlooker) SendOwnChairMessage(GM_BURY_PHASE);
      break;
    case kBottomPicked:
      if (!onlooker) SendOwnChairMessage(GM_BOTTOM_PICKED);
      break;
    case kBuryShown:
      if (!onlooker) SendOwnChairMessage(GM_BURY_SEEN);
      break;
    case kReadyTick: OnReadyCountdownTick(); break;
    case kReadyExpired:
      // A countdown that runs out after the next round has begun must not send the request, so the
      // flag is tested when the event arrives.
      if (m_bRoundRunning == 0) SendReadyExpired();
      break;
    case kDragContinueBox: DragBy(m_pContinueBox, InputOf(record)); break;
    case kContinue: {
      if (m_pContinueBox) {
        m_pContinueBox->Hide();
        m_pContinueBox->NotifyChanged();
      }
      const EventRecord start = MakeEvent(GetId(), VIEWEV_START_GAME, 0, 0);
      // A wait of 0 ms puts the start through the same event as the redeal does, instead of
      // calling the start code from inside the button's event.
      StartWaitEffect(0, &start);
      break;
    }
    default: return CCardTableView::OnEvent(record);
  }
  // Reached by each case that breaks; 1 is the answer for an event dealt with here.
  return 1;
}

// ---- queued steps -------------------------------------------------------------------------------

void CPeMkTableView::RunNextQueued() {
  // Steps that finish at once call this themselves; the view may have no queue, and then nothing
  // happens.
  if (m_pEventQueue) m_pEventQueue->RunNext();
}

// The queue's copy of the throw is the view's: it is read into a whole
// record (a short copy is filled up with no cards) and freed. Without a
// copy there is nothing to show and the queue goes on.
void CPeMkTableView::RunQueuedThrow(const EventRecord& record) {
  auto* data = reinterpret_cast<void*>(record.param1);
  const auto size = static_cast<std::size_t>(record.param2);
  // Either a null pointer or a size of 0 means no throw. Freeing is still right in both cases,
  // since free does nothing on null.
  if (!data || size == 0) {
    std::free(data);
    RunNextQueued();
    return;
  }
  CardsThrow thrown{};
  // Zero-initialising would leave 0 in the card slots, so they are set to -1 before the copy
  // overwrites as much as it holds.
  std::fill(std::begin(thrown.block.nCards), std::end(thrown.block.nCards), -1);
  // The smaller size wins: a longer copy is cut to the record, a shorter one leaves the prepared
  // tail in place.
  std::memcpy(&thrown, data, std::min(size, sizeof thrown));
  std::free(data);
  // The queue is not advanced here, unlike in the empty case above.
  ShowThrow(&thrown);
}

// Looks at every player's hand, not just the own one; the first card found ends the search.
bool CPeMkTableView::AnyHandLeft() const {
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair)
    if (CountCards(chair, CP_HAND) > 0) return true;
  return false;
}

// ---- card mouse ---------------------------------------------------------------------------------

std::uint32_t CPeMkTableView::OnCardMouse(const EventRecord& record) {
  auto* card = reinterpret_cast<CCardGroup*>(record.param1);
  const std::int32_t own = GetApp().GetChairNO();
  // A null card gives false here, so the branches guarded by this flag may use the pointer freely.
  const bool inOwnHand = card && card->m_nPlace == CP_HAND && card->m_nChair == own;
  switch (record.type) {
    case CARDEV_LBUTTON_DOWN:
      // A click on any card, not only an own one, ends automatic play.
      if (m_bAutoPlay) ToggleAutoPlay();
      if (inOwnHand && card->m_nSeat == 0 && !GetApp().IsLookOn()) {
        // Remembers where a sweep began; later drag events are handed to SweepOver. The anchor is
        // set only for a player's own hand at seat 0.
        m_nSweepAnchor = card->m_nIndex;
        card->m_bSwept = 1;
      } else if (inOwnHand && card->m_nSeat != 0) {
        m_nSweepAnchor = -1;
      }
      return 0;
    case CARDEV_RBUTTON_DOWN: {
      // The phase's main button.
      if (m_bAutoPlay) ToggleAutoPlay();
      CPeMkGameData* data = GetGameData();
      // Read once for all three tests; without data it is 0 and the click does nothing more.
      const std::uint32_t status = data ? data->GetTableStatus() : 0;
      if ((status & TS_WAITING_THROW) && IsUsable(m_pBtnThrow)) ThrowRaisedCards();
      if ((status & kBuryingBit) && IsUsable(m_pBtnMaiDi)) SendBury();
      if ((status & kPickingBit) && IsUsable(m_pButtonJd)) SendPick();
      return 0;
    }
    case CARDEV_LBUTTON_DRAG:
      // A drag over anything but the own hand at seat 0 is swallowed, so it neither sweeps nor
      // reaches the base class.
      if (!IsOwnHandCard(card) || card->m_nSeat != 0) return 0;
      return SweepOver(card, InputOf(record));
    case CARDEV_MOUSE_ENTER:
      // The cursor is set only on first entering; a card already hovered keeps it. HoverCard runs
      // for other cards too.
      if (inOwnHand && card->m_nSeat == 0 && !card->m_bHover) SetCursor(m_hHandCursor);
      HoverCard(card);
      return 0;
    default: return CCardTableView::OnCardMouse(record);
  }
}

// ---- result box ---------------------------------------------------------------------------------

void CPeMkTableView::OnResultBoxClosed() {
  // The panel and the table are cleared first, even without data; the ready marks come afterwards
  // so that they show on the cleared table.
  CloseResultPanel();
  ClearTable();
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  for (std::int32_t chair = 0; chair < GetApp().GetChairCount(); ++chair)
    if (data->IsChairReady(chair))
      if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowReady();
}

// ---- settings -----------------------------------------------------------------------------------

void CPeMkTableView::ApplyGameSet() {
  const PeMkGameSet* set = GetGameSet();
  MusicModule* music = GetMusicModule();
  if (!set || !music) return;
  const bool effects = set->nSoundEffect != 0;
  // With effects off and music on the calls run: mute, unmute, play, mute. With effects on only
  // this first call touches the mute.
  music->SetMuted(!effects);
  // The music is started or stopped even while the effects are muted.
  if (!effects) music->SetMuted(false);
  if (set->nMusic != 0) {
    // Settings may be applied many times; a channel 0 that is already active is left alone so the
    // tune does not start over.
    if (music->IsChannelActive(0) == 0) music->PlayFile(kMusicName, kMusicLoops, nullptr);
  } else {
    music->FreeSound(kMusicName);
  }
  if (!effects) music->SetMuted(true);
}

// ---- requests -----------------------------------------------------------------------------------

void CPeMkTableView::SendOwnChairMessage(std::uint32_t id) {
  // The message body is just the own chair number, taken at the moment of sending.
  const std::int32_t chair = GetApp().GetChairNO();
  SendGameMessage(static_cast<std::int32_t>(id), sizeof chair, &chair, 0);
}

// Only a host of type CAppTableHost leads to a connection; with any other host, or before a
// connection exists, nothing is sent.
void CPeMkTableView::SendReadyExpired() {
  auto* host = dynamic_cast<CAppTableHost*>(&GetApp());
  CCardConnection* connection = host ? host->app().GetCardConnection() : nullptr;
  if (!connection) return;
  ReadyExpiredRequest request{GetApp().GetRoomID(), GetApp().GetTableNO(), GetApp().GetUserID(),
                              GetApp().GetChairNO()};
  std::string text;
  // Passed by address, so it needs a variable of its own rather than a sizeof in the call.
  std::uint32_t length = sizeof request;
  std::uint32_t code = 0;
  std::uint8_t* reply = nullptr;
  connection->ProcoessRequest(text, REQ_READY_EXPIRED, &length, &request, &code, &reply, 1);
  // The reply's content is not used, but its buffer belongs to this caller and is released here.
  KslMessage_FreeData(reply);
}
