/*
 * Checks how the table view turns numbered events into actions. A test builds a new scene, sets
 * cards, widgets, table status or host state by hand, and then calls OnEvent, directly or through
 * the event queue. The outcome is read from the ordered action log in view->calls and from widget,
 * card and queue state. The host outlives a scene, so flashes, ready chairs and the onlooker flag
 * carry over when a test builds a second one. Actions that are timed or queued show up in the log
 * only after Tick has moved the clock on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "rules/pemk_messages.h"
#include "table_scene_fixture.h"

namespace game_test {
namespace {

// Not chair 0, so seat and chair numbers differ: with this value seat 1 is chair 3, and code that
// mixed up the two would give another clock call.
constexpr std::int32_t kOwn = 2;
using Calls = std::vector<std::string>;

class TableViewEventsTest : public TableSceneTest {
 protected:
  // Set in the constructor so that the own chair is known before a test body builds its first
  // scene.
  TableViewEventsTest() { host.ownChair = kOwn; }
  // Goes straight to OnEvent, past the event queue, so the effects can be checked as soon as it
  // returns. The result is OnEvent's own.
  std::uint32_t Send(EventType type, EventParam p1 = 0, EventParam p2 = 0) {
    return view->OnEvent(MakeEvent(view->GetId(), type, p1, p2));
  }
  // Deals `count` cards into the chair's hand (objects from `first` on),
  // laid out in their places.
  void DealHand(std::int32_t chair, std::int32_t count, std::int32_t first = 0) {
    // Card ids run from 10 and places from 0 whatever `first` is, so two hands dealt in one scene
    // would hold the same ids. UpdateDisplay comes last, once chair, seat, place, index and row
    // count are set, because the drag test reads the sprites' positions.
    for (std::int32_t i = 0; i < count; ++i) {
      CCardGroup* card = view->m_pCards[first + i];
      card->m_nChair = chair;
      card->m_nSeat = view->GetSeat(chair);
      card->m_nPlace = CP_HAND;
      card->m_nIndex = i;
      card->m_nRowCount = count;
      card->m_nCardId = 10 + i;
      card->m_bFaceUp = 1;
      card->m_bRaised = 0;
      card->UpdateDisplay();
    }
  }
  // The card travels as a pointer in the first parameter and the input state in the second.
  // Without an input the second parameter is a null pointer, which is enough for presses and
  // hovers here; the drags pass a real one.
  std::uint32_t CardEvent(EventType type, CCardGroup* card, const InputState* input = nullptr) {
    return view->OnEvent(MakeEvent(view->GetId(), type, reinterpret_cast<EventParam>(card),
                                   reinterpret_cast<EventParam>(input)));
  }
  // Looks at the first `count` card objects and returns the hand index of the marked ones, in
  // object order. After DealHand with `first` at 0, object number and index are the same, so a
  // result of {1, 2} means cards 1 and 2.
  std::vector<std::int32_t> InRange(std::int32_t count) const {
    std::vector<std::int32_t> marked;
    for (std::int32_t i = 0; i < count; ++i)
      if (view->m_pCards[i]->m_bSwept) marked.push_back(view->m_pCards[i]->m_nIndex);
    return marked;
  }
  // The fraction of x is cut off, and the other fields keep InputState's defaults.
  static InputState At(double x) {
    InputState input;
    input.x = static_cast<std::int32_t>(x);
    return input;
  }
  // A fatal gtest assertion needs a void function and leaves only that function. On a null button
  // the helper returns early and the calling test goes on.
  static void ShowButton(Button* button, bool shown, bool enabled) {
    ASSERT_NE(button, nullptr);
    if (shown) button->Show();
    else button->Hide();
    button->EnableInput(enabled ? 1 : 0);
  }
};

// Rows that share an event type differ in parameter, onlooker flag or running round, which shows
// what the choice depends on. For example, 80000192 sends a pick with p1 = 1 but a game message
// with p1 = 0, and 80000206 does nothing once a round is running.
TEST_F(TableViewEventsTest, EveryEventReachesItsActionByStatusAndRole) {
  const std::string own = std::to_string(kOwn);
  const struct {
    EventType type;
    EventParam p1;
    bool onlooker;
    std::int32_t roundRunning;
    Calls calls;
  } cases[] = {
      {80000107, 0, false, 0, {"DealNextCard"}},
      {80000108, 0, false, 0, {"OnDealFinished"}},
      {80000111, 0, false, 0, {"TakeBottomIntoHand"}},
      {80000112, 0, false, 0, {"OnAuctionOver"}},
      {80000113, 0, false, 0, {"OnAuctionOver"}},
      {80000124, 0, false, 0, {"ShowRoundResult"}},
      {80000187, 0, false, 0, {"ShowTrumpBox"}},
      {80000192, 1, false, 0, {"SendPick"}},
      {80000192, 0, false, 0, {"SendGameMessage:19840352:" + own}},
      {80000192, 0, true, 0, {"SendGameMessage:19840352:" + own}},
      {80000193, 2, false, 0, {"ShowShapeHint:2"}},
      {80000194, 3, false, 0, {"OnSuitButton:3"}},
      {80000199, 0, false, 0, {"SendGameMessage:19840347:" + own}},
      {80000199, 0, true, 0, {}},
      {80000200, 0, false, 0, {"SendGameMessage:19840351:" + own}},
      {80000200, 0, true, 0, {}},
      {80000201, 0, false, 0, {"SendGameMessage:19840349:" + own}},
      {80000201, 0, true, 0, {}},
      {80000205, 0, false, 0, {"OnReadyCountdownTick"}},
      {80000206, 0, false, 0, {"SendReadyExpired"}},
      {80000206, 0, false, 1, {}},
      {80000169, 0, false, 0, {}},  // no result box shown
      {80000195, 0, false, 0, {}},
      {80000207, 0, false, 0, {}},  // no continue box yet
      {80000004, 0, false, 0, {"OnStartGame"}},
      {80000164, 0, false, 0, {"ThrowRaisedCards"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " p1 " << c.p1 << (c.onlooker ? " onlooker" : ""));
    host.lookOn = c.onlooker;
    NewSceneView();
    view->m_bRoundRunning = c.roundRunning;
    // The result is 1 even in rows where no action follows, so it does not tell whether something
    // was done. The card events further down return 0 instead.
    EXPECT_EQ(Send(c.type, c.p1), 1u);
    EXPECT_EQ(view->calls, c.calls);
  }
}

TEST_F(TableViewEventsTest, ATrickWonKeepsTheTrickOnlyWhileHandsRemain) {
  for (bool handsLeft : {true, false}) {
    SCOPED_TRACE(handsLeft);
    NewSceneView();
    // One card in chair 1's hand is enough to count as hands remaining; the own hand stays empty.
    if (handsLeft) DealHand(1, 1);
    view->m_pClock->Show();
    // The two parameters come back in the log as AddTrickPoints:1:25. The clock has to go in both
    // cases, while the move to the last trick is expected only with a card left.
    Send(80000118, 1, 25);
    EXPECT_FALSE(view->m_pClock->IsShown());
    const Calls expected = handsLeft ? Calls{"ParkFlyingScoreCards", "MoveTrickToLastTrick", "AddTrickPoints:1:25"}
                                     : Calls{"ParkFlyingScoreCards", "AddTrickPoints:1:25"};
    EXPECT_EQ(view->calls, expected);
  }
}

TEST_F(TableViewEventsTest, TheNextTurnMovesTheClockAndReleasesTheQueue) {
  for (bool handsLeft : {true, false}) {
    SCOPED_TRACE(handsLeft);
    NewSceneView();
    // The throw time is what the clock should be given, hence the 25 in ShowClockAt:3:25.
    Table().play.nThrowTime = 25;
    if (handsLeft) DealHand(kOwn, 3);
    view->m_pEventQueue->SetBusy();
    // Any value but 0 will do: it lets the check after the last trick tell a reset clock from an
    // untouched one.
    view->m_pClock->SetValue(9);
    Send(80000119, 1);  // seat 1 of own chair 2: chair 3
    EXPECT_EQ(view->m_pEventQueue->IsBusy(), 0);
    EXPECT_EQ(view->m_pClock->IsShown(), handsLeft);
    if (handsLeft) {
      EXPECT_EQ(view->calls, (Calls{"ShowClockAt:3:25", "UpdateTurnControls"}));
    } else {
      EXPECT_TRUE(view->calls.empty());
      EXPECT_EQ(view->m_pClock->GetValue(), 0);
    }
  }
}

TEST_F(TableViewEventsTest, TheRoundEndRevealsTheBottomThenTheResult) {
  NewSceneView();
  view->m_pBottomTip = view->CreateCanvas(100, 40, 0xFF00FF);
  view->m_pBottomTip->Show();
  view->m_pClock->Show();
  // Marked busy first, so that the check at the end proves the event released the queue.
  view->m_pEventQueue->SetBusy();
  Send(80000123);
  EXPECT_EQ(host.flashes, 1);
  EXPECT_FALSE(view->m_pClock->IsShown());
  EXPECT_FALSE(view->m_pBottomTip->IsShown());
  EXPECT_EQ(view->calls, Calls{"RevealBottomThenResult"});
  EXPECT_EQ(view->m_pEventQueue->IsBusy(), 0);

  host.lookOn = true;  // an onlooker's window does not flash
  NewSceneView();
  Send(80000123);
  // The count belongs to the host and still holds the flash from the first half, so 1 here means
  // that no second one was added.
  EXPECT_EQ(host.flashes, 1);
}

// The server stand-in always fixes a trump, so the redeal comes from a
// scripted result record.
TEST_F(TableViewEventsTest, ARedealResultWaitsForTheStartAndCountsDown) {
  NewSceneView();
  view->m_bRoundRunning = 1;
  GameResult result{};
  // The record is handed over as raw bytes: a zeroed result with a single 32-bit flag written at
  // byte 167 * 4 = 668. The assertion on IsRedealResult confirms that the offset hits the intended
  // field; if the layout of GameResult changes, the test stops there.
  std::uint8_t bytes[sizeof result];
  std::memcpy(bytes, &result, sizeof result);
  const std::int32_t flag = 1;
  std::memcpy(bytes + 167 * 4, &flag, 4);
  ASSERT_TRUE(host.pemk.SetGameResult(bytes, sizeof bytes));
  ASSERT_EQ(host.pemk.IsRedealResult(), 1);
  view->m_pEventQueue->SetBusy();
  // The same event as at a normal round end. The redeal flag alone makes it hide the controls and
  // show the tip instead of revealing the bottom.
  Send(80000123);
  EXPECT_EQ(host.pemk.GetTableStatus(), PEMK_STATUS_REDEAL);
  EXPECT_EQ(view->calls, (Calls{"HideActionControls", "ShowStatusTip"}));
  EXPECT_EQ(view->m_bRoundRunning, 0);
  EXPECT_EQ(view->m_nReadyCountdown, 30);
  EXPECT_EQ(view->m_pEventQueue->IsBusy(), 0);
  view->calls.clear();
  // 190 steps of 10 ms make 1900 ms with no action. The next 30 reach 2200 ms, so the start must
  // fall between those two times. The last 200 steps add 2000 ms, in which exactly one countdown
  // tick is expected. Small steps let timers run close to their due time.
  for (int i = 0; i < 190; ++i) Tick(10);
  EXPECT_TRUE(view->calls.empty());
  for (int i = 0; i < 30; ++i) Tick(10);
  EXPECT_EQ(view->calls, Calls{"OnStartGame"});
  for (int i = 0; i < 200; ++i) Tick(10);
  EXPECT_EQ(view->calls, (Calls{"OnStartGame", "OnReadyCountdownTick"}));
}

TEST_F(TableViewEventsTest, TheResultBoxClosesIntoTheNextGameOrClearsTheTable) {
  const struct {
    const char* what;
    bool seriesOver, onlooker;
    Calls calls;
  } cases[] = {
      {"a player within the series", false, false, {"StartNextGame"}},
      {"the series is over", true, false, {"CloseResultPanel", "ClearTable", "HideActionControls"}},
      {"an onlooker", false, true, {"CloseResultPanel", "ClearTable", "HideActionControls"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.lookOn = c.onlooker;
    NewSceneView();
    view->recordClear = true;
    view->m_pResultPanel = view->CreateCanvas(200, 100, 0xFF00FF);
    view->m_pResultPanel->Show();
    // Written in every row, for a value left by the row before would otherwise still be in the
    // host's result.
    host.pemk.GetGameResult().bMatchOver = c.seriesOver ? 1 : 0;
    std::uint8_t start[16] = {};
    start[12] = 3;  // chair 3 is ready
    host.pemk.MarkChairReady(start);
    Send(80000169);
    EXPECT_EQ(view->calls, c.calls);
    // The rows with three calls are those that clear the table. Only there must chair 3, marked
    // ready beforehand, show its state on the board again.
    if (c.calls.size() == 3) {
      EXPECT_TRUE(view->GameBoardOfChair(3)->m_pStateAnim && view->GameBoardOfChair(3)->m_pStateAnim->IsShown());
    }
    // The ready marks live in the host, not in the view, and would reach the next row.
    host.pemk.ClearChairsStarted();
  }
}

TEST_F(TableViewEventsTest, AQueuedThrowIsShownFromItsCopyAndAnEmptyOneReleasesTheQueue) {
  NewSceneView();
  CardsThrow thrown{};
  thrown.nChairNO = 1;
  thrown.block.nCount = 2;
  // The size covers the header and two card entries of 4 bytes, matching nCount = 2. Chair and
  // count come back as ShowThrow:1:2.
  view->m_pEventQueue->RunOrQueue(view->GetId(), 80000116, &thrown, CARDS_THROW_HEADER_SIZE + 8);
  Tick();
  EXPECT_EQ(view->calls, Calls{"ShowThrow:1:2"});
  EXPECT_EQ(view->m_pEventQueue->IsBusy(), 1);  // the throw display releases it

  // The first throw still holds the queue, so it is moved on by hand before the empty event goes
  // in. That event has no throw to display, so its handler must do the releasing itself.
  view->m_pEventQueue->RunNext();
  view->m_pEventQueue->RunOrQueue(view->GetId(), 80000116, nullptr, 0);
  Tick();
  EXPECT_EQ(view->m_pEventQueue->IsBusy(), 0);
}

TEST_F(TableViewEventsTest, ShapeAnimationsStopAndTheContinueBoxMovesAndStarts) {
  NewSceneView();
  view->m_pAnimSisterPair->Show();
  Send(80000196);
  EXPECT_FALSE(view->m_pAnimSisterPair->IsShown());

  view->m_pContinueBox = view->CreateCanvas(200, 80, 0xFF00FF);
  view->m_pContinueBox->MoveTo(300, 200);
  view->m_pContinueBox->Show();
  InputState drag;
  drag.dx = 7;
  drag.dy = -4;
  // The drag's dx and dy are added to the box's position: 300 + 7 = 307 and 200 - 4 = 196.
  Send(80000207, 0, reinterpret_cast<EventParam>(&drag));
  EXPECT_EQ(view->m_pContinueBox->GetX(), 307);
  EXPECT_EQ(view->m_pContinueBox->GetY(), 196);
  Send(80000208);
  EXPECT_FALSE(view->m_pContinueBox->IsShown());
  // The box closes at once, but the start is not made inside the event; it appears in the log only
  // after the ticks below.
  EXPECT_TRUE(view->calls.empty());
  Tick();
  Tick();
  EXPECT_EQ(view->calls, Calls{"OnStartGame"});
}

TEST_F(TableViewEventsTest, APressOnTheEmptyTableEndsAutoPlay) {
  const struct {
    const char* what;
    bool autoPlay;
    std::uint32_t hovered;
    std::int32_t x;
    bool ends;
  } cases[] = {
      {"empty table", true, 0, 400, true},
      {"on a button or card", true, 99, 400, false},
      {"outside the table", true, 0, 1200, false},
      {"auto-play off", false, 0, 400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewSceneView();
    view->m_bAutoPlay = c.autoPlay;
    InputState press = At(c.x);
    // With y fixed, x alone decides whether the press is on the table: 400 is inside, 1200 is not.
    // A hovered value of 0 stands for nothing under the pointer.
    press.y = 300;
    press.hovered = c.hovered;
    Send(80000130, 0, reinterpret_cast<EventParam>(&press));
    const Calls expected = c.ends ? Calls{"ToggleAutoPlay"} : Calls{};
    EXPECT_EQ(view->calls, expected);
  }
}

// The status is tested by bits, not as a whole: 0x800101 combines 0x101 and 0x800001, so both
// buttons are pressed, the throw first. Bit 0 is common to all three phases and selects none of
// them.
TEST_F(TableViewEventsTest, ARightClickOnACardPressesThePhasesMainButton) {
  const struct {
    const char* what;
    std::uint32_t status;
    bool shown, enabled;
    Calls calls;
  } cases[] = {
      {"throwing", 0x101, true, true, {"ThrowRaisedCards"}},
      {"throw button hidden", 0x101, false, true, {}},
      {"throw button disabled", 0x101, true, false, {}},
      {"burying", 0x800001, true, true, {"SendBury"}},
      {"picking up", 0x2000001, true, true, {"SendPick"}},
      {"burying while throwing", 0x800101, true, true, {"ThrowRaisedCards", "SendBury"}},
      {"no phase", 0x2, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewSceneView();
    DealHand(kOwn, 3);
    Table().play.dwStatus = c.status;
    // All three buttons get the same state, so only the status can decide which one is pressed.
    for (Button* b : {view->m_pBtnThrow, view->m_pBtnMaiDi, view->m_pButtonJd}) ShowButton(b, c.shown, c.enabled);
    EXPECT_EQ(CardEvent(CARDEV_RBUTTON_DOWN, view->m_pCards[1]), 0u);
    EXPECT_EQ(view->calls, c.calls);
  }
  // Auto-play ends first.
  NewSceneView();
  view->m_bAutoPlay = 1;
  Table().play.dwStatus = 0x101;
  ShowButton(view->m_pBtnThrow, true, true);
  CardEvent(CARDEV_RBUTTON_DOWN, view->m_pCards[0]);
  EXPECT_EQ(view->calls, (Calls{"ToggleAutoPlay", "ThrowRaisedCards"}));
}

TEST_F(TableViewEventsTest, APressAnchorsTheSelectionOnTheOwnHand) {
  const struct {
    const char* what;
    bool onlooker;
    std::int32_t chair;
    std::int32_t anchor;
    bool marked;
  } cases[] = {
      {"own hand card", false, kOwn, 2, true},
      {"an onlooker's", true, kOwn, 7, false},
      {"another chair's card", false, 1, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.lookOn = c.onlooker;
    NewSceneView();
    DealHand(c.chair, 4);
    // 7 lies outside the four-card hand, so an anchor that was left alone cannot be mistaken for
    // one that was set to index 2.
    view->m_nSweepAnchor = 7;
    EXPECT_EQ(CardEvent(CARDEV_LBUTTON_DOWN, view->m_pCards[2]), 0u);
    EXPECT_EQ(view->m_nSweepAnchor, c.anchor);
    EXPECT_EQ(view->m_pCards[2]->m_bSwept != 0, c.marked);
  }
  NewSceneView();
  view->m_bAutoPlay = 1;
  DealHand(kOwn, 2);
  CardEvent(CARDEV_LBUTTON_DOWN, view->m_pCards[0]);
  EXPECT_EQ(view->calls, Calls{"ToggleAutoPlay"});
}

TEST_F(TableViewEventsTest, DragsSelectRangesFromTheAnchor) {
  NewSceneView();
  DealHand(kOwn, 6);
  CCardGroup** cards = view->m_pCards;
  // The cards overlap: the part of a card left of the next one shows it.
  const auto centre = [&](int i) { return cards[i]->m_pSprite->GetLeft() + 2; };
  const double leftOfAll = cards[0]->m_pSprite->GetLeft() - 50;
  const double rightOfAll = cards[5]->m_pSprite->GetRight() + 50;

  // A drag that starts with no anchor only sets it.
  view->m_nSweepAnchor = -1;
  InputState at = At(centre(4));
  // The pointer is over card 4, yet the anchor becomes 1, the index of the card that the event
  // names.
  CardEvent(CARDEV_LBUTTON_DRAG, cards[1], &at);
  EXPECT_EQ(view->m_nSweepAnchor, 1);
  EXPECT_TRUE(InRange(6).empty());

  const struct {
    const char* what;
    double x;
    std::vector<std::int32_t> range;
  } steps[] = {
      {"over card 4", centre(4), {1, 2, 3, 4}},
      {"back over card 2", centre(2), {1, 2}},
      {"left of every card", leftOfAll, {0, 1}},
      {"right of every card", rightOfAll, {1, 2, 3, 4, 5}},
  };
  // The steps run on one view and keep anchor 1, so each range has to replace the one before:
  // going back from card 4 to card 2 must unmark 3 and 4. The event names card 1 throughout, and x
  // alone gives the other end. Beyond the hand that end stops at the first or last card, 0 or 5.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    InputState input = At(s.x);
    CardEvent(CARDEV_LBUTTON_DRAG, cards[1], &input);
    EXPECT_EQ(InRange(6), s.range);
  }
  // An onlooker's drag selects nothing.
  host.lookOn = true;
  InputState input = At(centre(3));
  CardEvent(CARDEV_LBUTTON_DRAG, cards[1], &input);
  // These are the marks of the last step above. Had the drag counted, the range would have shrunk
  // to {1, 2, 3}.
  EXPECT_EQ(InRange(6), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(TableViewEventsTest, AHoverSoonAfterARaiseDoesNotHighlight) {
  NewSceneView();
  DealHand(kOwn, 3);
  CCardGroup** cards = view->m_pCards;
  // Set by hand, so that the next event has a highlight to take away even though it gives none to
  // the card entered.
  cards[0]->m_bHover = 1;
  cards[1]->RaiseTimed();
  Tick(100);
  EXPECT_EQ(CardEvent(CARDEV_MOUSE_ENTER, cards[1]), 0u);
  EXPECT_EQ(cards[1]->m_bHover, 0);  // raised 100 ms ago
  EXPECT_EQ(cards[0]->m_bHover, 0);  // the other hover is taken away
  EXPECT_EQ(port::GetCursor(), view->m_hHandCursor);
  // Now 350 ms have passed since the raise and the highlight is allowed, so the limit lies between
  // 100 and 350 ms. Card 2 was not raised and lights up at once, taking the highlight from card 1.
  Tick(250);
  CardEvent(CARDEV_MOUSE_ENTER, cards[1]);
  EXPECT_EQ(cards[1]->m_bHover, 1);
  CardEvent(CARDEV_MOUSE_ENTER, cards[2]);
  EXPECT_EQ(cards[2]->m_bHover, 1);
  EXPECT_EQ(cards[1]->m_bHover, 0);
}

}  // namespace
}  // namespace game_test
