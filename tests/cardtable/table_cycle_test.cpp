// The table's game cycle: the tick on the fake clock, auto-play and its
// cool-down, start requests and their failures, the reset and clearing, the
// short looks, the shuffle and the default deal.
#include <algorithm>

#include "engine/core/sprite_object.h"
#include "tests/cardtable/table_cycle_fixture.h"

namespace cardtable_test {
namespace {

using Actions = std::vector<std::string>;

// ---- the tick ----

TEST_F(TableCycleTest, TickTableOfClockRoleAutoPlayAndPhase) {
  // A case sets the clock, the role and the phase, lets some seconds pass and compares the full
  // list of actions. Counting down takes a tick per second, and the action comes on the tick that
  // finds the clock at 0. From clock 2, ticks one and two count down, tick three acts and tick
  // four does nothing more. Heartbeats start with the third tick at 0, so that case has none.
  const struct {
    const char* what;
    std::int32_t clock;
    bool lookOn;
    bool autoPlay;
    std::uint32_t status;
    std::int32_t current;
    bool throwShown;
    int seconds;
    Actions actions;
    int heartbeats;
    std::int32_t clockAfter;
  } cases[] = {
      {"at 0: acts once, heartbeats on the 3rd, 13th, 23rd", 0, false, false, TS_WAITING_CALL, 0, true, 23,
       {"timeout", "pass"}, 3, 0},
      {"onlooker at 0 never acts", 0, true, false, TS_WAITING_CALL, 0, true, 13, {"timeout"}, 2, 0},
      {"another chair's time out", 0, false, false, TS_WAITING_CALL, 2, true, 2, {"timeout"}, 0, 0},
      {"counts down, then acts at 0", 2, false, false, TS_WAITING_CALL, 0, true, 4,
       {"bid-countdown", "bid-countdown", "timeout", "pass"}, 0, 0},
      {"auto-play acts every second tick", 5, false, true, TS_WAITING_THROW, 0, true, 4, {"timeout", "timeout"}, 0, 1},
      {"auto-play waits while the throw button hides", 5, false, true, TS_WAITING_THROW, 0, false, 4, {}, 0, 1},
      {"auto-play off the own turn", 5, false, true, TS_WAITING_THROW, 1, true, 4, {}, 0, 1},
      {"onlooker counts down only", 5, true, true, TS_WAITING_THROW, 0, true, 4, {}, 0, 1},
      {"call box answers spades", 1, false, false, TS_WAITING_PICK_BOTTOM, 0, true, 2,
       {"timeout", "confirm3"}, 0, 0},
      {"stopped clock", -1, false, false, TS_WAITING_CALL, 0, true, 12, {}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder and the host outlive the cases and have to be set again, while the action list
    // starts empty with the new view.
    requests_.messages.clear();
    table_.lookOn = c.lookOn;
    table_.data.status = c.status | TS_PLAYING_GAME;
    table_.data.current = c.current;
    // The own chair is 0, so the user is not the banker here and the countdown for the bottom
    // cards stays out of the lists.
    table_.data.banker = 1;
    RecordingView* view = NewView();
    // Both boxes are shown in all the cases, so the phase decides whether the time out passes the
    // bid or confirms a suit.
    view->m_pBidBox = view->CreateCanvas(8, 8, 0xFF00FF);
    view->m_pBidBox->Show();
    view->m_pTrumpCallBox = view->CreateCanvas(8, 8, 0xFF00FF);
    view->m_pTrumpCallBox->Show();
    if (c.throwShown) view->m_pBtnThrow->Show();
    // Starting the tick switches auto-play off, so the flag has to be set after it.
    view->StartTick();
    view->m_pClock->SetValue(c.clock);
    view->m_bAutoPlay = c.autoPlay ? 1 : 0;
    Tick();
    Seconds(c.seconds);
    EXPECT_EQ(view->actions, c.actions);
    EXPECT_EQ(requests_.Count(GM_HEARTBEAT), c.heartbeats);
    EXPECT_EQ(view->m_pClock->GetValue(), c.clockAfter);
    view->StopTick();
    EXPECT_FALSE(view->m_pClock->IsShown());
    // After the stop the number of actions must stay the same, even over three more seconds.
    const auto before = view->actions.size();
    Seconds(3);
    EXPECT_EQ(view->actions.size(), before) << "the stopped tick still ran";
  }
}

TEST_F(TableCycleTest, TickCountsOtherSeatsDownNotBelowZeroAndTheCallBoxForTheBanker) {
  table_.data.status = TS_WAITING_CALL | TS_PLAYING_GAME;
  table_.data.current = 1;
  RecordingView* view = NewView();
  // One second is left and three pass: the first tick brings the seat to 0 and the others must
  // leave it there.
  view->m_nSeatCountdown[1] = 1;
  view->StartTick();
  view->m_pClock->SetValue(9);
  Tick();
  Seconds(3);
  EXPECT_EQ(view->m_nSeatCountdown[1], 0);
  // It is chair 1's turn and the own clock has not run out, so nothing is done for the user.
  EXPECT_TRUE(view->actions.empty());

  table_.data.status = TS_WAITING_PICK_BOTTOM | TS_PLAYING_GAME;
  // The phase changes while the tick is running, without a restart. Now the own chair is the
  // banker, so the two seconds give two countdowns of the bottom clock.
  table_.data.banker = 0;
  Seconds(2);
  EXPECT_EQ(view->m_nBottomClock, 4);
  EXPECT_EQ(view->actions, (Actions{"bottom-countdown", "bottom-countdown"}));
}

TEST_F(TableCycleTest, StartingTheTickForcesAutoPlayOffAndAResetCancelsIt) {
  RecordingView* view = NewView();
  view->m_bAutoPlay = 1;
  view->StartTick();
  EXPECT_EQ(view->m_bAutoPlay, 0);
  EXPECT_TRUE(view->m_pClock->IsShown());
  // The host is told about the change exactly once, with 0.
  EXPECT_EQ(table_.autoPlaying, (std::vector<std::int32_t>{0}));
  // At 0 the next tick would call the time out, so an empty list after five seconds shows that the
  // reset has cancelled the tick.
  view->m_pClock->SetValue(0);
  view->ResetTable();
  Seconds(5);
  EXPECT_TRUE(view->actions.empty());
}

TEST_F(TableCycleTest, BuryTimeOutRaisesTheLastCardsAndSetsTheBottomHalfASecondLater) {
  table_.data.status = TS_WAITING_BURY_BOTTOM | TS_PLAYING_GAME;
  RecordingView* view = NewView();
  // Six cards with a bottom of four: the last four, indices 2 to 5, are the ones to rise.
  DealTo(view, 0, {1, 2, 3, 4, 5, 6}, 0);
  view->m_pBtnSetBottom->Show();
  view->m_pClock->SetValue(0);
  // Calls the tick directly, so the cards are raised at once and the time until the bottom is set
  // can be measured from here.
  view->OnTimerTick();
  std::vector<std::int32_t> raised;
  for (std::int32_t i = 0; i < 6; ++i)
    if (view->m_pCards[i]->m_bRaised) raised.push_back(view->m_pCards[i]->m_nIndex);
  EXPECT_EQ(raised, (std::vector<std::int32_t>{2, 3, 4, 5}));
  Tick();
  // 470 ms is still short of the half second; the 40 ms further down take it to 510 and past it.
  Tick(470);
  EXPECT_EQ(view->actions, (Actions{"timeout"}));
  Tick(40);
  EXPECT_EQ(view->actions, (Actions{"timeout", "set-bottom"}));

  // Without the set-bottom button nothing rises.
  view->actions.clear();
  view->m_pBtnSetBottom->Hide();
  // The time out acts on the first tick at 0. Without clearing this count the second call would do
  // nothing for that reason, and the hidden button would not be tested.
  view->m_nClockZeroTicks = 0;
  view->OnTimerTick();
  Tick(600);
  EXPECT_EQ(view->actions, (Actions{"timeout"}));
}

// ---- auto-play ----

TEST_F(TableCycleTest, AutoPlayCoolDownEdges) {
  // A new request has to wait until 5000 ms after the end. The seconds shown follow (5000 -
  // passed) / 1000 + 1 in whole numbers: 0 ms gives 6, 3200 ms gives 1 + 1 = 2, and 4999 ms gives
  // 0 + 1 = 1. At exactly 5000 ms the request goes out.
  const struct {
    std::uint32_t afterEnd;  // ms since auto-play ended (none: never ended)
    bool ended;
    const char* line;        // the refusal, or none when the request goes out
  } cases[] = {
      {0, false, nullptr},
      {0, true, " <z=zv系统通知> #b您还需要6秒才能再次开启托管功能!\r\n"},
      {3200, true, " <z=zv系统通知> #b您还需要2秒才能再次开启托管功能!\r\n"},
      {4999, true, " <z=zv系统通知> #b您还需要1秒才能再次开启托管功能!\r\n"},
      {5000, true, nullptr},
      {60000, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afterEnd);
    RecordingView* view = NewView();
    requests_.messages.clear();
    // Ends auto-play for the own chair 0, which starts the waiting time. The case that skips this
    // must not be made to wait, although no time has passed.
    if (c.ended) view->OnAutoPlayEnded(0);
    // Drops whatever the ending itself may have written, so that the refusal is the one line left
    // to compare.
    view->chat.clear();
    clock_.Advance(c.afterEnd);
    view->ToggleAutoPlay();
    if (c.line) {
      EXPECT_EQ(view->chat, (std::vector<std::string>{c.line}));
      EXPECT_TRUE(requests_.messages.empty());
    } else {
      EXPECT_TRUE(view->chat.empty());
      ASSERT_EQ(requests_.messages.size(), 1u);
      EXPECT_EQ(requests_.messages[0].id, GM_AUTOPLAY_ON);
      EXPECT_EQ(requests_.messages[0].words, (std::vector<std::int32_t>{0}));
    }
  }
}

// A click sends a request, and the flag follows the server's message. Code that needs the current
// state must therefore not take a sent request for a change.
TEST_F(TableCycleTest, AutoPlayChangesOnlyWithTheEchoAndAClickOrThrowEndsIt) {
  RecordingView* view = NewView();
  view->ToggleAutoPlay();
  EXPECT_EQ(view->m_bAutoPlay, 0) << "the flag waits for the echo";
  auto echo = Envelope(GM_AUTOPLAY_ON, 100, {0});
  view->OnGameMessage(echo.data(), static_cast<std::int32_t>(echo.size()));
  EXPECT_EQ(view->m_bAutoPlay, 1);
  // Width 60 belongs to btn_CancelAutoPlay, so the button now offers the way out.
  EXPECT_EQ(view->m_pBtnAutoPlay->GetWidth(), 60);
  EXPECT_EQ(table_.autoPlaying.back(), 1);

  requests_.messages.clear();
  // A click on the empty table (no object under the mouse, inside the view).
  InputState click;
  click.x = (view->GetTableRect().left + view->GetTableRect().right) / 2;
  click.y = (view->GetTableRect().top + view->GetTableRect().bottom) / 2;
  // The event carries a pointer to the local click, which is fine because OnEvent handles it
  // before returning.
  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_MOUSE_ANY, 0, reinterpret_cast<EventParam>(&click)));
  view->CancelAutoPlay();
  // The click and the direct call send one request each: no echo has come in between, so the flag
  // is still on both times.
  EXPECT_EQ(requests_.Ids(), (std::vector<std::uint32_t>{GM_AUTOPLAY_OFF, GM_AUTOPLAY_OFF}));
  echo = Envelope(GM_AUTOPLAY_OFF, 100, {0});
  view->OnGameMessage(echo.data(), static_cast<std::int32_t>(echo.size()));
  EXPECT_EQ(view->m_bAutoPlay, 0);
  EXPECT_EQ(view->m_dwAutoPlayEndTime, view->GetTime());
  requests_.messages.clear();
  // With the flag off there is nothing to cancel, so no request may go out.
  view->CancelAutoPlay();
  EXPECT_TRUE(requests_.messages.empty());
}

// ---- start and change of table ----

TEST_F(TableCycleTest, StartRequestByRoomAndItsFailures) {
  // A refusal normally shows the text in a box, closes the client and brings the button back.
  // Config 0xC0 is the bits 0x80 and 0x40 together; with both set the other request is used and a
  // refusal stays silent. 0x40 alone counts as an ordinary room. In solo mode a refusal shows no
  // box and closes nothing.
  const struct {
    const char* what;
    std::uint32_t configs;
    bool solo;
    int result;
    const char* request;
    int boxes;
    int closes;
    bool button;
  } cases[] = {
      {"success", 0, false, 1, "start", 0, 0, false},
      {"refused: box, then the client closes", 0, false, 0, "start", 1, 1, true},
      {"refused in a changing-table room", 0xC0, false, 0, "alt", 0, 0, true},
      {"only one of the two bits", 0x40, false, 0, "start", 1, 1, true},
      {"refused alone", 0, true, 0, "start", 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    table_.starts.clear();
    table_.closes = 0;
    table_.roomConfigs = c.configs;
    table_.solo = c.solo;
    table_.startResult = c.result;
    table_.startText = "桌子已满";
    table_.data.status = TS_WAITING_START;
    // Bit 2 stands for chair 2, which is seat 2 as seen from the own chair 0; the last check of
    // the loop looks for its ready picture.
    table_.data.ready = 0b0100;
    RecordingView* view = NewView();
    view->m_pBtnStartGame->Show();
    view->OnEvent(MakeEvent(view->GetId(), VIEWEV_START_GAME, 0, 0));
    EXPECT_EQ(table_.starts, (std::vector<std::string>{c.request}));
    EXPECT_EQ(static_cast<int>(boxes_.size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes_[0], "桌子已满");
    }
    EXPECT_EQ(table_.closes, c.closes);
    EXPECT_EQ(view->m_pBtnStartGame->IsShown(), c.button);
    EXPECT_TRUE(view->m_pSlogan->IsShown());
    // The sprite is made when it is first shown, so the pointer is tested before it is used.
    EXPECT_TRUE(view->m_pBoards[2]->m_pStateAnim && view->m_pBoards[2]->m_pStateAnim->IsShown());
  }
}

TEST_F(TableCycleTest, TheStartButtonComesWithTheSloganAndStartsTheViewsOwnIdleKick) {
  RecordingView* view = NewView();
  // Both are hidden first, so that seeing them afterwards is due to ShowStartButton.
  view->m_pBtnStartGame->Hide();
  view->m_pSlogan->Hide();
  view->ShowStartButton();
  EXPECT_TRUE(view->m_pBtnStartGame->IsShown());
  EXPECT_TRUE(view->m_pSlogan->IsShown());
  EXPECT_EQ(view->idleTimers, 1);
  view->ShowStartButton();  // each showing starts it again
  EXPECT_EQ(view->idleTimers, 2);
}

// The server accepted the start (a reply of the start requests): the
// button goes, the slogan stays, and no idle kick is left pending.
TEST_F(TableCycleTest, AnAcceptedStartHidesTheButtonAndEndsTheIdleKick) {
  RecordingView* view = NewView();
  view->m_pBtnStartGame->Show();
  view->m_pSlogan->Hide();
  const EventRecord kick = MakeEvent(view->GetId(), 80000102, 0, 0);
  // Puts a real pending effect of 60 seconds into the view, which OnStartAccepted has to end. A
  // task id of 0 means that none is pending.
  view->m_qwIdleTask = view->StartWaitEffect(60000, &kick);
  view->OnStartAccepted();
  EXPECT_FALSE(view->m_pBtnStartGame->IsShown());
  EXPECT_TRUE(view->m_pSlogan->IsShown());
  EXPECT_EQ(view->m_qwIdleTask, 0u);
}

// An entry into a running game (view event 80000012): every taken chair's
// board shows its player; while a game runs, a player tells the table he is
// back.
TEST_F(TableCycleTest, AnEntryIntoARunningGameShowsThePlayersAndAPlayerAnswers) {
  const struct {
    const char* what;
    std::uint32_t status;
    bool lookOn;
    int replies;
  } cases[] = {
      {"a player in a running game", TS_PLAYING_GAME | TS_WAITING_THROW, false, 1},
      {"an onlooker", TS_PLAYING_GAME | TS_WAITING_THROW, true, 0},
      {"no game running", TS_WAITING_START, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    requests_.messages.clear();
    table_.lookOn = c.lookOn;
    table_.data.status = c.status;
    RecordingView* view = NewView();
    view->OnEvent(MakeEvent(view->GetId(), VIEWEV_REFRESH_SEATS_RESTORE, 0, 0));
    // Goes through GetSeat because the boards are ordered by seat, not by chair.
    for (std::int32_t chair = 0; chair < 4; ++chair) EXPECT_EQ(view->BoardAt(view->GetSeat(chair))->m_nChair, chair);
    EXPECT_EQ(requests_.Count(GM_OFFLINE_REPLY), c.replies);
  }
}

TEST_F(TableCycleTest, NoStartRequestForAnOnlookerARunningGameOrATableClosedByALeave) {
  // One obstacle at a time: onlooker, running game, table closed by a leave. In these cases the
  // button goes too, though no request was made.
  const struct {
    bool lookOn, playing, endedByLeave;
  } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
  for (const auto& c : cases) {
    table_.starts.clear();
    table_.lookOn = c.lookOn;
    table_.endedByLeave = c.endedByLeave;
    table_.data.status = c.playing ? TS_PLAYING_GAME : TS_WAITING_START;
    RecordingView* view = NewView();
    view->m_pBtnStartGame->Show();
    view->OnStartGame();
    EXPECT_TRUE(table_.starts.empty());
    EXPECT_FALSE(view->m_pBtnStartGame->IsShown());
  }
}

// ---- reset, clearing and buttons ----

TEST_F(TableCycleTest, ResetTakesCardsOutAndClearsTheRoundAndClearParksThem) {
  RecordingView* view = NewView();
  // Ids 3 and 4 go into slots 10 and 11 of chair 1. The values set below it are marks that the
  // reset has to wipe out.
  DealTo(view, 1, {3, 4}, 10);
  view->m_dwAutoPlayEndTime = 99;
  // A word in the middle of chair 2's record, to show that the reset clears more than the start of
  // the record and more than the own chair's.
  view->seatRecords[2][3] = 17;
  view->m_aHint[0] = 5;
  view->ResetTable();
  EXPECT_EQ(view->m_pCards[10]->m_nPlace, CP_NONE);
  // After the reset the index equals the card's slot again, here 10 instead of the hand index 0,
  // and the id is -1 for no card.
  EXPECT_EQ(view->m_pCards[10]->m_nIndex, 10);
  EXPECT_EQ(view->m_pCards[11]->m_nCardId, -1);
  EXPECT_EQ(view->m_dwAutoPlayEndTime, 0u);
  EXPECT_EQ(view->seatRecords[2][3], 0);
  EXPECT_EQ(view->m_aHint[0], 0);

  view->m_pBtnAutoPlay->Show();
  view->ClearTable();
  // Clearing leaves the cards parked, a different place from the one the reset gives them.
  EXPECT_EQ(view->m_pCards[10]->m_nPlace, CP_PARKED);
  EXPECT_FALSE(view->m_pBtnAutoPlay->IsShown());
}

TEST_F(TableCycleTest, GameButtonsByRoleBankerAndWatchedHand) {
  // The first button needs a player who is the banker, the auto-play button any player, and the
  // ask button an onlooker who cannot see the hand and is not in a room with random tables. A show
  // value of 0 and a replay hide all three.
  const struct {
    const char* what;
    bool lookOn, randomRoom, faceUp, replay;
    std::int32_t banker;
    std::int32_t show;
    bool kanDi, autoPlay, ask;
  } cases[] = {
      {"banker", false, false, false, false, 0, 1, true, true, false},
      {"not the banker", false, false, false, false, 2, 1, false, true, false},
      {"end of game", false, false, false, false, 0, 0, false, false, false},
      {"onlooker of a hidden hand", true, false, false, false, 0, 1, false, false, true},
      {"onlooker of a shown hand", true, false, true, false, 0, 1, false, false, false},
      {"onlooker, random tables", true, true, false, false, 0, 1, false, false, false},
      {"replay shows none", false, false, false, true, 0, 1, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table_.lookOn = c.lookOn;
    table_.randomRoom = c.randomRoom;
    table_.replay = c.replay;
    table_.data.banker = c.banker;
    table_.data.status = TS_PLAYING_GAME;
    RecordingView* view = NewView();
    DealTo(view, 0, {7}, 0);
    // DealTo lays the card face down. Turning up this one card of chair 0 is what makes the hand
    // count as shown to an onlooker.
    view->m_pCards[0]->m_bFaceUp = c.faceUp;
    view->ShowGameButtons(c.show);
    EXPECT_EQ(view->m_pBtnKanDi->IsShown(), c.kanDi);
    EXPECT_EQ(view->m_pBtnAutoPlay->IsShown(), c.autoPlay);
    EXPECT_EQ(view->m_pBtnAskCardView->IsShown(), c.ask);
  }
}

TEST_F(TableCycleTest, ShortLooksEndByThemselves) {
  RecordingView* view = NewView();
  // One card on the bottom and one in the last trick, so that the two looks can be followed
  // separately.
  CCardGroup* bottom = view->m_pCards[0];
  bottom->m_nPlace = CP_BOTTOM;
  bottom->m_nCardId = 5;
  CCardGroup* last = view->m_pCards[1];
  last->m_nPlace = CP_LAST_TRICK;
  last->m_nCardId = 9;
  last->m_nChair = 2;

  view->OnEvent(MakeEvent(view->GetId(), 80000171, 0, 0));
  EXPECT_TRUE(bottom->m_bFaceUp);
  view->OnEvent(MakeEvent(view->GetId(), 80000172, 0, 0));
  EXPECT_TRUE(last->m_bInTempView);
  // Both buttons are locked while the last trick is on view, and the first is checked to be free
  // again afterwards.
  EXPECT_FALSE(view->m_pBtnLastThrow->IsInputEnabled());
  EXPECT_FALSE(view->m_pBtnKanFen->IsInputEnabled());
  Tick();
  // The last trick is shown for three seconds: at 2995 ms it is still there, 20 ms later it has
  // gone. The bottom cards stay for five, so they are still up at 3015 ms and down after another
  // 2000.
  Tick(2995);
  EXPECT_TRUE(last->m_bInTempView);
  Tick(20);
  EXPECT_FALSE(last->m_bInTempView);
  EXPECT_TRUE(view->m_pBtnLastThrow->IsInputEnabled());
  EXPECT_TRUE(bottom->m_bFaceUp);
  Tick(2000);
  EXPECT_FALSE(bottom->m_bFaceUp);

  // The same call that would show a player the bottom cards must leave them face down for an
  // onlooker.
  table_.lookOn = true;
  view->ShowBottomCards();
  EXPECT_FALSE(bottom->m_bFaceUp) << "an onlooker has no looks";
}

// ---- shuffle and deal ----

TEST_F(TableCycleTest, ShuffleShowsPlaysHidesAndThenStartsTheDeal) {
  RecordingView* view = NewView();
  // The deal hangs on the end of the animation: the sprite is shown, plays, hides, and then
  // StartDeal is called.
  view->StartShuffle();
  EXPECT_TRUE(view->m_pShuffleAnim->IsShown());
  Tick();
  Tick(60);
  EXPECT_TRUE(view->actions.empty());
  // Waits for the deal in small steps, for at most 40 x 15 = 600 ms, so a shuffle that does not
  // end fails the check below instead of hanging the test.
  for (int i = 0; i < 40 && view->actions.empty(); ++i) Tick(15);
  EXPECT_EQ(view->actions, (Actions{"deal"}));
  EXPECT_FALSE(view->m_pShuffleAnim->IsShown());
  // The default deal: every card to the deck, then 64 steps 45 ms apart.
  EXPECT_EQ(view->m_pCards[200]->m_nPlace, CP_DECK);
  EXPECT_EQ(view->m_pCards[200]->m_nIndex, 200);
  EXPECT_EQ(view->m_pCards[200]->m_nRowCount, CCardTableView::kMaxCards);
  for (int i = 0; i < 40; ++i) Tick(45);
  const int steps = view->dealSteps;
  // 40 steps of the clock at 45 ms should give about 40 deal steps; the check allows two fewer for
  // the start.
  EXPECT_GE(steps, 38);
  // Together that makes 100 intervals, more than the 64 steps of a deal, so a count of exactly 64
  // shows that the dealing stops by itself.
  for (int i = 0; i < 60; ++i) Tick(45);
  EXPECT_EQ(view->dealSteps, 64);
}

TEST_F(TableCycleTest, WithoutTheShuffleSpriteNoDealStarts) {
  RecordingView* view = NewView();
  // Without the sprite there is no end of an animation to wait for, so no deal may follow, even
  // after two seconds, and the null pointer must do no harm.
  view->m_pShuffleAnim = nullptr;
  view->StartShuffle();
  for (int i = 0; i < 20; ++i) Tick(100);
  EXPECT_TRUE(view->actions.empty());
}

TEST_F(TableCycleTest, ThrowPhaseStartsTheTickAndShowsTheButtons) {
  table_.data.status = TS_PLAYING_GAME | TS_WAITING_THROW;
  table_.data.banker = 0;
  RecordingView* view = NewView();
  // Starts from a value other than 0, so that the check at the end can see the phase clearing the
  // count.
  view->m_nAutoPlayTicks = 1;
  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_THROW_PHASE, 0, 0));
  EXPECT_TRUE(view->m_pClock->IsShown());
  // The handle is not 0 while the table's tick is running.
  EXPECT_NE(view->m_hTableTick, 0u);
  EXPECT_EQ(view->actions, (Actions{"turn"}));
  // The banker is the own chair 0, which is what this button depends on.
  EXPECT_TRUE(view->m_pBtnKanDi->IsShown());
  EXPECT_EQ(view->m_nAutoPlayTicks, 0);
}

}  // namespace
}  // namespace cardtable_test
