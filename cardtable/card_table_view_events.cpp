// CCardTableView's event dispatch: the card mouse events of the hands, the
// button and box commands, and the single events of the frame, the phases,
// the timers and the effects.
//
// Sections: dispatch / commands / card mouse / single events.
#include <algorithm>

#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "platform/platform_records.h"

namespace {

// Ranges of the view's events.
constexpr EventType kCardMouseFirst = 80000135;
// Both ends of a range belong to it.
constexpr EventType kCardMouseLast = 80000142;
constexpr EventType kCommandFirst = 80000145;
// OnEvent tests the ranges before its switch, so an event numbered inside one of them never
// reaches the single events.
constexpr EventType kCommandLast = 80000180;
constexpr EventType kAutoPlayEvent = 80000183;

// Single events.
constexpr EventType kLookerEntered = 80000015;
constexpr EventType kLookerLeft = 80000017;
constexpr EventType kMatchScores = 80000022;
constexpr EventType kOwnMatchScore = 80000052;
constexpr EventType kStopTick = 80000053;
constexpr EventType kSettingsToggle = 80000083;
constexpr EventType kApplySound = 80000084;
constexpr EventType kChangeTable = 80000100;
constexpr EventType kRequest201302 = 80000101;
constexpr EventType kTimerTick = 80000105;
constexpr EventType kShuffleDeck = 80000106;
constexpr EventType kShuffleStep = 80000107;
constexpr EventType kShuffleEnd = 80000108;
constexpr EventType kEndBottomView = 80000120;
constexpr EventType kEndLastTrickView = 80000121;
constexpr EventType kEndScoreView = 80000122;
constexpr EventType kDragBidBox = 80000125;
constexpr EventType kDragTrumpCallBox = 80000126;
constexpr EventType kDragTrumpDecideBox = 80000127;
constexpr EventType kDragResultPanel = 80000128;
constexpr EventType kShowPortrait = 80000131;
constexpr EventType kHidePortrait = 80000132;

// The character picture beside the result panel.
constexpr std::int32_t kPortraitWidth = 135;
constexpr std::int32_t kPortraitHeight = 270;
constexpr std::uint32_t kPortraitColourKey = 0xFF00FF;
// Subtracted from the panel's left edge when the portrait is first placed.
constexpr double kPortraitLeftOfPanel = 67;
constexpr int kPortraitImageSize = 3;

// The score-call buttons send the value event - 80000176.
constexpr EventType kScoreCallBase = 80000176;

// The second parameter of input events carries a pointer to the input state. It may be null, so
// the code that uses the result checks it first.
const InputState* InputOf(const EventRecord& record) { return reinterpret_cast<const InputState*>(record.param2); }

}  // namespace

// ---- dispatch ---------------------------------------------------------------------------------------

std::uint32_t CCardTableView::OnEvent(const EventRecord& record) {
  const EventType type = record.type;
  // Card mouse and command events leave here with their handler's answer. Of the rest, events
  // without a case go to CMainGame, and the handled ones answer 1.
  if (type >= kCardMouseFirst && type <= kCardMouseLast) return OnCardMouse(record);
  if (type >= kCommandFirst && type <= kCommandLast) return OnTableCommand(record);
  if (type == kAutoPlayEvent) return OnAutoPlayEvent(record);
  // Player events carry a UserInfo pointer in the first parameter. A null pointer becomes chair
  // -1, which the handlers receive as it is.
  const auto chairOf = [](EventParam param) {
    const auto* user = reinterpret_cast<const UserInfo*>(param);
    return user ? user->chairNo : -1;
  };
  switch (type) {
    case VIEWEV_ARRANGE_TABLE:
    case VIEWEV_ARRANGE_TABLE2: OnArrangeTable(); break;
    case VIEWEV_START_GAME: OnStartGame(); break;
    case VIEWEV_VIEW_CARDS_ANSWER:
      AnswerViewCards(static_cast<std::int32_t>(record.param1), static_cast<std::int32_t>(record.param2));
      break;
    case VIEWEV_REFRESH_SEATS: RefreshSeats(); break;
    case VIEWEV_REFRESH_SEATS_RESTORE: ReloadTable(); break;
    case VIEWEV_PLAYER_ENTERED: OnPlayerEntered(chairOf(record.param1)); break;
    case kLookerEntered: OnLookerEntered(); break;
    case VIEWEV_PLAYER_LEFT: OnPlayerLeft(chairOf(record.param1)); break;
    case kLookerLeft: OnLookerLeft(); break;
    case VIEWEV_ARRANGE_SOUND: OnArrangeSound(); break;
    case kMatchScores: ShowMatchScores(); break;
    case VIEWEV_REFRESH_OWN_BOARD: RefreshOwnBoard(); break;
    case kOwnMatchScore: ShowOwnMatchScore(); break;
    case kStopTick: StopTick(); break;
    case kSettingsToggle: break;  // the game's settings board answers it
    case kApplySound: ApplySoundSetting(); break;
    case kChangeTable: ChangeTable(); break;
    case kRequest201302: SendRequest201302(); break;
    case kTimerTick: OnTimerTick(); break;
    case kShuffleDeck: StartDeal(); break;  // the deal of the table's own flow
    case kShuffleStep: DealNextCard(); break;
    case kShuffleEnd: OnDealFinished(); break;
    case VIEWEV_SET_BOTTOM_LATER: SetBottom(); break;
    case VIEWEV_BID_PHASE: OpenBidBox(); break;
    case VIEWEV_TRUMP_PHASE: ShowTrumpBox(); break;
    case VIEWEV_BURY_PHASE: OnBottomPhaseEvent(); break;
    case VIEWEV_THROW_PHASE: EnterThrowPhase(); break;
    case kEndBottomView: EndBottomView(); break;
    case kEndLastTrickView: EndLastTrickView(); break;
    case kEndScoreView: EndScoreView(); break;
    case kDragBidBox: DragBy(m_pBidBox, InputOf(record)); break;
    case kDragTrumpCallBox: DragBy(m_pTrumpCallBox, InputOf(record)); break;
    case kDragTrumpDecideBox: DragBy(m_pTrumpDecideBox, InputOf(record)); break;
    case kDragResultPanel: DragBy(m_pResultPanel, InputOf(record)); break;
    case VIEWEV_MATCH_WAIT_OVER: OnMatchWaitOver(); break;
    case VIEWEV_MOUSE_ANY: StopAutoPlayByClick(InputOf(record)); break;
    case kShowPortrait: ShowPortrait(static_cast<std::int32_t>(record.param1)); break;
    case kHidePortrait:
      // The canvas is only hidden, not destroyed, so ShowPortrait can draw on it again.
      if (m_pPortraitCanvas) m_pPortraitCanvas->Hide();
      break;
    default: return CMainGame::OnEvent(record);
  }
  return 1;
}

std::uint32_t CCardTableView::OnAutoPlayEvent(const EventRecord& record) {
  if (record.type == kAutoPlayEvent) ToggleAutoPlay();
  return 1;
}

// ---- commands ---------------------------------------------------------------------------------------

std::uint32_t CCardTableView::OnTableCommand(const EventRecord& record) {
  // The whole command range ends here: numbers without a case are swallowed with the answer 1 and
  // never reach CMainGame.
  switch (record.type) {
    case 80000145: LowerBid(); break;
    case 80000146: RaiseBid(); break;
    case 80000147: OnBidConfirm(); break;
    case 80000148: PassBid(); break;
    case 80000149: OnPickSpades(); break;
    case 80000150: OnPickHearts(); break;
    case 80000151: OnPickClubs(); break;
    case 80000152: OnPickDiamonds(); break;
    case 80000153: ConfirmTrumpCall(); break;
    case 80000161: SetBottom(); break;
    case 80000162: OnExchange(); break;
    case 80000163: OnNotExchange(); break;
    case 80000164:
      // Throwing by button takes the play back from auto play before the cards go out. The hint
      // button below does the same.
      CancelAutoPlay();
      ThrowRaisedCards();
      break;
    case 80000165:
      CancelAutoPlay();
      ThrowHint();
      break;
    case 80000166:
    case 80000167: AskToSeeCards(); break;
    case 80000168: ToggleResultPanel(); break;
    case 80000169: CloseResultPanel(); break;
    // This named event reaches the switch only because its value lies inside the command range;
    // moved out of the range it would need a case in OnEvent.
    case VIEWEV_NEXT_GAME: StartNextGame(); break;
    case 80000171: ShowBottomCards(); break;
    case 80000172: ShowLastTrick(); break;
    case 80000173: ShowScoreCards(); break;
    case 80000174: ToggleAutoPlay(); break;
    case 80000175: host_.CloseMainWindow(); break;
    case 80000177:
    case 80000178:
    // The distance from the base is the value sent: 80000177 gives 1, 80000178 gives 2 and
    // 80000179 gives 3. The button below sends 1 and 0 instead.
    case 80000179: SendBid(0, static_cast<std::int32_t>(record.type - kScoreCallBase)); break;
    case 80000180: SendBid(1, 0); break;
    default: break;  // 80000154 to 80000160 and 80000176 are nobody's
  }
  return 1;
}

// ---- card mouse -------------------------------------------------------------------------------------

bool CCardTableView::IsOwnHandCard(const CCardGroup* card) const {
  // The gate for pressing, releasing, dragging and sweeping. A null card answers false, and an
  // onlooker fails even though the chair matches, so watching never changes the hand.
  return card && card->m_nPlace == CP_HAND && card->m_nChair == host_.GetChairNO() && !host_.IsLookOn();
}

// Measures the sprite when the card has one, otherwise the card object itself. The card must not
// be null.
void CCardTableView::CardEdges(const CCardGroup* card, double* left, double* right) {
  const SceneObject* picture = card->m_pSprite ? static_cast<const SceneObject*>(card->m_pSprite) : card;
  *left = picture->GetLeft();
  *right = picture->GetRight();
}

// The first parameter is the card and may be null. Presses, releases and drags on a card that is
// not the player's own answer 0.
std::uint32_t CCardTableView::OnCardMouse(const EventRecord& record) {
  auto* card = reinterpret_cast<CCardGroup*>(record.param1);
  switch (record.type) {
    case CARDEV_LBUTTON_DOWN:
      if (!IsOwnHandCard(card)) return 0;
      // A press on a card of seat 0 anchors a sweep at its index and marks that card at once. For
      // another seat the anchor is cleared to -1, so a stale one cannot serve a later sweep.
      if (card->m_nSeat == 0) {
        m_nSweepAnchor = card->m_nIndex;
        card->m_bSwept = 1;
      } else {
        m_nSweepAnchor = -1;
      }
      return 1;
    case CARDEV_LBUTTON_UP:
      if (!IsOwnHandCard(card)) return 0;
      OnHandCardClicked(card);
      return 1;
    case CARDEV_RBUTTON_DOWN:
      // Needs no card under the pointer, and unlike the throw button it does not cancel auto play.
      ThrowRaisedCards();
      return 1;
    case CARDEV_LBUTTON_DRAG:
      // Sweeping asks for seat 0 on top of ownership, the same condition under which a press sets
      // the anchor.
      if (!IsOwnHandCard(card) || card->m_nSeat != 0) return 0;
      return SweepOver(card, InputOf(record));
    case VIEWEV_RBUTTON: {
      const InputState* input = InputOf(record);
      // Only a right click with nothing hovered asks for a hint. The cards are lowered first, so
      // the search starts with none raised.
      if (input && input->hovered == 0) {
        LowerAllCards();
        FindHint();
      }
      return 1;
    }
    case CARDEV_MOUSE_ENTER:
      // The cursor changes for any card, while HoverCard decides whether the card also gets the
      // hover mark.
      SetCursor(m_hHandCursor);
      return HoverCard(card);
    case CARDEV_MOUSE_LEAVE:
      SetCursor(m_hArrowCursor);
      // Without a card only the cursor is restored.
      if (card) {
        card->m_bHover = 0;
        card->UpdateDisplay();
      }
      return 1;
    default: return 1;  // the end of a card's move is the card's own
  }
}

// Marks the cards between the anchor and the pointer, working the range out afresh on each drag
// event. With the anchor at 3 and the pointer over 7, cards 3 to 7 are marked; pulled back to 5,
// cards 6 and 7 lose the mark again.
std::uint32_t CCardTableView::SweepOver(CCardGroup* dragged, const InputState* input) {
  // A drag without an anchor takes the dragged card as the anchor and marks nothing yet; the range
  // starts with the next drag event.
  if (m_nSweepAnchor == -1) {
    m_nSweepAnchor = dragged->m_nIndex;
    return 1;
  }
  if (!input) return 0;
  const double x = input->x;
  std::int32_t hit = -1;
  double hitDepth = 0;
  std::int32_t highest = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || !IsOwnHandCard(card)) continue;
    // Collected for all own cards, before the pointer test, because the end-of-hand case below
    // needs the last index even when no card is hit.
    highest = std::max(highest, card->m_nIndex);
    double left = 0, right = 0;
    CardEdges(card, &left, &right);
    if (x < left || x > right) continue;
    // Cards overlap, so several can span the same x. The one with the greatest depth value wins:
    // between index 4 at depth 10 and index 5 at depth 11 the hit is 5. The first match is taken
    // whatever its depth.
    if (hit == -1 || card->GetZ() > hitDepth) {
      hit = card->m_nIndex;
      hitDepth = card->GetZ();
    }
  }
  // Past the hand's ends: to its last card on the right, its first on the left.
  if (hit == -1) hit = x > dragged->m_ptTarget.x ? highest : 0;
  // Sorting the two ends lets the sweep run either way: anchor 7 and hit 3 give the same range as
  // anchor 3 and hit 7.
  const std::int32_t from = std::min(m_nSweepAnchor, hit);
  const std::int32_t to = std::max(m_nSweepAnchor, hit);
  for (CCardGroup* card : m_pCards) {
    if (!card || !IsOwnHandCard(card)) continue;
    // Writes 0 as well as 1, which is what unmarks cards when the sweep shrinks or changes
    // direction.
    card->m_bSwept = card->m_nIndex >= from && card->m_nIndex <= to ? 1 : 0;
    card->UpdateDisplay();
  }
  return 1;
}

// Answers 0 when the card cannot take the mark or already has it, and 1 otherwise, even if the
// delay below withholds the mark.
std::uint32_t CCardTableView::HoverCard(CCardGroup* card) {
  // Onlookers see the mark too: only the hand, the seat and the chair count.
  if (!card || card->m_nPlace != CP_HAND || card->m_nSeat != 0 || card->m_nChair != host_.GetChairNO() ||
      card->m_bHover)
    return 0;
  // Clears the mark on the chair's other hand cards first, so it does not stay on two of them when
  // the pointer passes from one to the next.
  for (CCardGroup* other : m_pCards) {
    if (!other || other == card || !other->m_bHover || other->m_nPlace != CP_HAND ||
        other->m_nChair != host_.GetChairNO())
      continue;
    other->m_bHover = 0;
    other->UpdateDisplay();
  }
  // A card raised a moment ago stays unmarked until more than kHoverAfterRaiseMs has passed. The
  // mark is then set by a later enter event, as nothing here waits for it.
  if (GetTime() - card->m_dwRaiseTime > kHoverAfterRaiseMs) card->m_bHover = 1;
  card->UpdateDisplay();
  return 1;
}

// ---- single events ----------------------------------------------------------------------------------

void CCardTableView::StopAutoPlayByClick(const InputState* input) {
  // The final call is a toggle, so without the test of m_bAutoPlay a click on the empty table
  // would turn auto play on. Clicks with something hovered are left alone.
  if (!m_bAutoPlay || !input || input->hovered != 0) return;
  const port::Rect table = GetTableRect();
  // The right and bottom edges are outside: on a table from 0 to 800, x 799 counts and x 800 does
  // not.
  if (input->x < table.left || input->x >= table.right || input->y < table.top || input->y >= table.bottom) return;
  ToggleAutoPlay();
}

// Moves by the input's offsets, not to a position, so the box keeps its place under the pointer. A
// box that does not exist or a missing input state is ignored.
void CCardTableView::DragBy(SceneObject* box, const InputState* input) {
  if (!box || !input) return;
  box->MoveBy(input->dx, input->dy);
  box->NotifyChanged();
}

void CCardTableView::ShowPortrait(std::int32_t figure) {
  // Placing and linking happen only when the canvas is created; later calls just redraw the
  // picture.
  if (!m_pPortraitCanvas) {
    m_pPortraitCanvas = CreateCanvas(kPortraitWidth, kPortraitHeight, kPortraitColourKey);
    if (!m_pPortraitCanvas) return;
    if (m_pResultPanel) {
      m_pPortraitCanvas->MoveTo(m_pResultPanel->GetLeft() - kPortraitLeftOfPanel, m_pResultPanel->GetY());
      m_pPortraitCanvas->SetZ(m_pResultPanel->GetZ());
      // The links let the portrait follow the panel's moves, depth and change notices, so dragging
      // the panel through DragBy needs no code for the portrait.
      m_pResultPanel->AddChild(m_pPortraitCanvas, LINK_MOVE | LINK_Z | LINK_NOTIFY);
    }
  }
  ImageInfo picture;
  const std::string name = host_.GetCharacterImage(figure, kPortraitImageSize);
  // An empty name skips the lookup and leaves the picture without a description, which the drawing
  // below tests.
  if (!name.empty()) GetImageInfo(&picture, name.c_str(), 0);
  // Cleared before the picture is known to be usable, so a figure without one shows an empty
  // canvas and not the previous figure.
  m_pPortraitCanvas->Clear();
  if (picture.desc) m_pPortraitCanvas->DrawImage(picture, 0, 0, -1, -1, 0, 1.0);
  m_pPortraitCanvas->Show();
  m_pPortraitCanvas->NotifyChanged();
}

