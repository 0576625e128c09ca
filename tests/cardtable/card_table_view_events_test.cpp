// The table view's event dispatch: commands, phase and timer events to
// their operations (a view that records them), the box drags and the
// character picture; the own hand under mouse sequences (presses, clicks,
// sweeps past the hand's ends, hovers right after a raise, right clicks);
// auto-play ended by a click on the empty table; the game-message sender.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardtable/card_codes.h"
#include "cardtable/card_connection.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "tests/cardtable/table_view_fixture.h"
#include "tests/support/fake_connection.h"

namespace cardtable_test {
namespace {

using testing_support::FakeConnection;
using testing_support::ScriptedReply;

// Replaces one void operation with no parameters by a log entry of its own name, taken from the
// code with #name, so the strings the cases expect are the method names themselves. The override
// keyword stops the build if the base no longer has such a virtual method, which keeps a renamed
// operation from slipping out of the log.
#define RECORD(name) \
  void name() override { calls.push_back(#name); }

// Keeps the inherited OnEvent, so the real dispatch runs, and cuts it off at the operations: the
// base bodies are not called and change no state. ToggleAutoPlay, for one, leaves m_bAutoPlay as
// the test set it. What is not overridden here, such as the hover marks, the sweep and the
// character picture, still runs for real and is checked through the fields.
class RecordingTableView : public CCardTableView {
 public:
  using CCardTableView::CCardTableView;
  RECORD(OnStartGame)
  RECORD(SetBottom)
  RECORD(OnExchange)
  RECORD(OnNotExchange)
  RECORD(ThrowRaisedCards)
  RECORD(ThrowHint)
  RECORD(AskToSeeCards)
  RECORD(ChangeTable)
  RECORD(RaiseBid)
  RECORD(LowerBid)
  RECORD(OnBidConfirm)
  RECORD(PassBid)
  RECORD(OnPickSpades)
  RECORD(OnPickHearts)
  RECORD(OnPickClubs)
  RECORD(OnPickDiamonds)
  RECORD(ConfirmTrumpCall)
  RECORD(ToggleAutoPlay)
  RECORD(CancelAutoPlay)
  RECORD(OnTimerTick)
  RECORD(ApplySoundSetting)
  RECORD(ToggleResultPanel)
  RECORD(ShowBottomCards)
  RECORD(ShowScoreCards)
  RECORD(ShowLastTrick)
  RECORD(StartDeal)
  RECORD(DealNextCard)
  RECORD(OnDealFinished)
  RECORD(EnterThrowPhase)
  RECORD(OpenBidBox)
  RECORD(ShowTrumpBox)
  RECORD(OnBottomPhaseEvent)
  RECORD(EndBottomView)
  RECORD(EndLastTrickView)
  RECORD(EndScoreView)
  RECORD(OnMatchWaitOver)
  RECORD(CloseResultPanel)
  RECORD(ShowMatchScores)
  RECORD(ShowOwnMatchScore)
  RECORD(StopTick)
  RECORD(LowerAllCards)
  RECORD(FindHint)
  RECORD(StartNextGame)
  void AnswerViewCards(std::int32_t asker, std::int32_t allow) override {
    // The arguments go into the entry, so a case also proves which event parameter became which
    // argument: p1 70 and p2 1 must give "AnswerViewCards 70 1", and a swap would show.
    calls.push_back("AnswerViewCards " + std::to_string(asker) + " " + std::to_string(allow));
  }
  // Answers a fixed 10 and sends nothing. In the button table the bid events still answer 1, so
  // this value is not what the dispatch hands back.
  std::int32_t SendBid(std::int32_t giveUp, std::int32_t value) override {
    calls.push_back("SendBid " + std::to_string(giveUp) + " " + std::to_string(value));
    return 10;
  }
  // Logs the place in the hand, not the card id. DealOwn makes the two equal, so the number also
  // names the pool slot.
  void OnHandCardClicked(CCardGroup* card) override { calls.push_back("OnHandCardClicked " + std::to_string(card->m_nIndex)); }
  // Hands over the log and leaves it empty through the swap, so the next case in a loop starts
  // from nothing without a separate clear.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  std::vector<std::string> calls;
};
#undef RECORD

// The table host with the card connection, the notices handed back and
// the closes asked for.
class ConnectedHost : public FakeTableHost {
 public:
  // Null stands for a table with no connection. SendGameMessage has to check for it, and the last
  // message test switches withConnection off to reach that path.
  CardTableRequests* GetCardRequests() override { return withConnection ? &connection : nullptr; }
  // Copies the bytes, so the test can compare them after the sender has returned, whatever became
  // of its buffer. The data must hold at least length bytes.
  void DispatchNotice(std::uint32_t id, const void* data, std::uint32_t length) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    notices.push_back({id, std::vector<std::uint8_t>(bytes, bytes + length)});
  }
  void CloseMainWindow() override { ++closes; }

  FakeConnection<CCardConnection> connection;
  bool withConnection = true;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> notices;
  int closes = 0;
};

// Seats the player at chair 2 rather than 0, so a mix-up of chair and seat shows: the own hand
// lies at seat 0 but carries chair 2.
class TableEventsTest : public TableViewTest {
 protected:
  // The chair and the connection's application are set before the view is built on this host.
  // view_ and rec_ point to the same object, so helpers of the base fixture act on the recording
  // view as well.
  TableEventsTest() {
    events_.ownChair = 2;
    events_.connection.SetApp(&identity_);
    view_ = rec_ = Register(new RecordingTableView(events_));
    rec_->SetArea({0, 0, 640, 480});
    // Drops anything SetArea may have caused to be logged, so a test sees the calls of its own
    // events.
    rec_->calls.clear();
  }
  // Chair 2 (the own) holds n cards face up at seat 0, laid out.
  void DealOwn(std::int32_t n, std::int32_t chair = 2) {
    // Slot, hand index and card id are one number here, which lets the cases name a card by a
    // single figure. UpdateDisplay comes last, once chair, seat, index and row count are in place,
    // because the sweep cases read the sprites' edges afterwards.
    for (std::int32_t i = 0; i < n; ++i) {
      CCardGroup* card = rec_->m_pCards[i];
      card->m_nChair = chair;
      card->m_nSeat = rec_->GetSeat(chair);
      card->m_nPlace = CP_HAND;
      card->m_nIndex = i;
      card->m_nRowCount = n;
      card->m_nCardId = i;
      card->m_bFaceUp = 1;
      card->UpdateDisplay();
    }
  }
  CCardGroup* Card(std::int32_t i) { return rec_->m_pCards[i]; }
  std::uint32_t Mouse(EventType type, CCardGroup* card, InputState* input = nullptr) {
    // Card events carry the card in p1 and the input state in p2. They go straight to OnEvent
    // without a hit test, so a case can pair a card with an x that lies off it. Hover cases pass
    // no input at all.
    return rec_->OnEvent(MakeEvent(rec_->GetId(), type, reinterpret_cast<EventParam>(card),
                                   reinterpret_cast<EventParam>(input)));
  }
  std::uint32_t Event(EventType type, EventParam p1 = 0, EventParam p2 = 0) {
    return rec_->OnEvent(MakeEvent(rec_->GetId(), type, p1, p2));
  }
  // Walks the pool and sorts by hand index at the end, so the result does not depend on which
  // slots hold the hand. Cards that have left the hand are skipped even if their mark is still
  // set.
  std::vector<std::int32_t> Swept() {
    std::vector<std::int32_t> out;
    for (CCardGroup* card : rec_->m_pCards)
      if (card && card->m_nPlace == CP_HAND && card->m_bSwept) out.push_back(card->m_nIndex);
    std::sort(out.begin(), out.end());
    return out;
  }

  testing_support::FixedRequestHost identity_;
  ConnectedHost events_;
  RecordingTableView* rec_ = nullptr;
};

TEST_F(TableEventsTest, ButtonsAndBoxesReachTheirOperations) {
  // The lists are compared in order: 80000164 and 80000165 must end auto-play before they throw.
  // An empty list is an event that is accepted but reaches none of the recorded operations. Some
  // operations have two events, such as 80000174 and 80000183 for ToggleAutoPlay. The bid events
  // differ in their arguments alone: 80000179 sends value 3, and 80000180 gives up with value 0.
  const struct {
    EventType type;
    std::vector<std::string> calls;
  } cases[] = {
      {80000145, {"LowerBid"}},
      {80000146, {"RaiseBid"}},
      {80000147, {"OnBidConfirm"}},
      {80000148, {"PassBid"}},
      {80000149, {"OnPickSpades"}},
      {80000152, {"OnPickDiamonds"}},
      {80000153, {"ConfirmTrumpCall"}},
      {80000161, {"SetBottom"}},
      {80000163, {"OnNotExchange"}},
      {80000164, {"CancelAutoPlay", "ThrowRaisedCards"}},
      {80000165, {"CancelAutoPlay", "ThrowHint"}},
      {80000166, {"AskToSeeCards"}},
      {80000167, {"AskToSeeCards"}},
      {80000168, {"ToggleResultPanel"}},
      {80000169, {"CloseResultPanel"}},
      {80000170, {"StartNextGame"}},
      {80000171, {"ShowBottomCards"}},
      {80000172, {"ShowLastTrick"}},
      {80000173, {"ShowScoreCards"}},
      {80000174, {"ToggleAutoPlay"}},
      {80000177, {"SendBid 0 1"}},
      {80000179, {"SendBid 0 3"}},
      {80000180, {"SendBid 1 0"}},
      {80000154, {}},
      {80000160, {}},
      {80000176, {}},
      {80000183, {"ToggleAutoPlay"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The answer is 1 even for the events with an empty list, so a 0 here would mean that the
    // dispatch no longer knows the event.
    EXPECT_EQ(Event(c.type), 1u);
    EXPECT_EQ(rec_->Take(), c.calls);
  }
}

TEST_F(TableEventsTest, FrameworkPhaseAndTimerEventsReachTheirOperations) {
  // The parameters matter for 80000007, where they become the two arguments of AnswerViewCards.
  // VIEWEV_SET_BOTTOM_LATER ends in the same SetBottom as button event 80000161, so both ways in
  // must stay joined.
  const struct {
    EventType type;
    EventParam p1, p2;
    std::vector<std::string> calls;
  } cases[] = {
      {80000004, 0, 0, {"OnStartGame"}},
      {80000007, 70, 1, {"AnswerViewCards 70 1"}},
      {80000007, 71, 0, {"AnswerViewCards 71 0"}},
      {80000022, 0, 0, {"ShowMatchScores"}},
      {80000052, 0, 0, {"ShowOwnMatchScore"}},
      {80000053, 0, 0, {"StopTick"}},
      {80000083, 0, 0, {}},  // the settings toggle is the game's
      {80000084, 0, 0, {"ApplySoundSetting"}},
      {80000100, 0, 0, {"ChangeTable"}},
      {80000105, 0, 0, {"OnTimerTick"}},
      {80000106, 0, 0, {"StartDeal"}},
      {80000107, 0, 0, {"DealNextCard"}},
      {80000108, 0, 0, {"OnDealFinished"}},
      {CCardTableView::VIEWEV_SET_BOTTOM_LATER, 0, 0, {"SetBottom"}},
      {80000109, 0, 0, {"OpenBidBox"}},
      {80000110, 0, 0, {"ShowTrumpBox"}},
      {80000111, 0, 0, {"OnBottomPhaseEvent"}},
      {80000112, 0, 0, {"EnterThrowPhase"}},
      {80000120, 0, 0, {"EndBottomView"}},
      {80000121, 0, 0, {"EndLastTrickView"}},
      {80000122, 0, 0, {"EndScoreView"}},
      {80000129, 0, 0, {"OnMatchWaitOver"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Event(c.type, c.p1, c.p2), 1u);
    EXPECT_EQ(rec_->Take(), c.calls);
  }
}

TEST_F(TableEventsTest, TheCloseCommandClosesTheMainWindow) {
  EXPECT_EQ(Event(80000175), 1u);
  EXPECT_EQ(events_.closes, 1);
}

TEST_F(TableEventsTest, BoxesFollowTheirDragAndThePictureShowsBesideTheResultPanel) {
  // The view is given a plain canvas as its bid box and a placed object as its result panel. The
  // drag and the picture need a position from them, not their real contents.
  auto* bid = Register(new CanvasObject);
  bid->SetSize(50, 40);
  bid->MoveTo(100, 100);
  bid->Show();
  SceneObject* panel = Place(300, 200, 200, 160);
  rec_->m_pBidBox = bid;
  rec_->m_pResultPanel = panel;
  InputState input;
  // A drag moves the box by the input's deltas, not to the mouse position: from 100, 100 with 7
  // and -3 it comes to 107, 97.
  input.dx = 7;
  input.dy = -3;
  EXPECT_EQ(Event(80000125, 0, reinterpret_cast<EventParam>(&input)), 1u);
  EXPECT_DOUBLE_EQ(bid->GetX(), 107);
  EXPECT_DOUBLE_EQ(bid->GetY(), 97);
  EXPECT_EQ(Event(80000126, 0, reinterpret_cast<EventParam>(&input)), 1u);  // no call box: nothing

  // The image must be there before the event, since the canvas takes its size, 135 by 270, from
  // it. Parameter 4 of the event leads to this picture.
  AddImage("figure4_3", 135, 270);
  EXPECT_EQ(Event(80000131, 4), 1u);
  CanvasObject* picture = rec_->m_pPortraitCanvas;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 135);
  EXPECT_EQ(picture->GetHeight(), 270);
  // 67 is half of 135 cut to a whole number. The test reads the panel's own edge, so it still
  // holds if the panel is placed elsewhere.
  EXPECT_DOUBLE_EQ(picture->GetX(), panel->GetLeft() - 67);
  EXPECT_DOUBLE_EQ(picture->GetY(), panel->GetY());
  EXPECT_TRUE(picture->IsShown());
  EXPECT_EQ(Event(80000132), 1u);
  EXPECT_FALSE(picture->IsShown());
  // Shown again after being hidden, the picture must be the same canvas. A new one each time would
  // leave the old objects in the scene.
  EXPECT_EQ(Event(80000131, 4), 1u);
  EXPECT_EQ(rec_->m_pPortraitCanvas, picture) << "made once";
}

// ---- the own hand under the mouse ----

struct MouseStep {
  EventType type;
  std::int32_t card;  // index of the card under the event
  // Where x lies: 0 at the card's own visible strip, -1 left of the hand,
  // +1 right of the hand.
  std::int32_t where;
};

TEST_F(TableEventsTest, MouseSequencesOverTheOwnHand) {
  // Each case gives one answer per step, then the swept indices and the calls after the last step.
  // A sweep runs from the anchor to the card under x and is worked out anew on each drag: down on
  // 2, drag to 7, back to 3 leaves 2 and 3. Past an end of the hand it reaches the last card
  // there, so down on 3 and a drag to the right gives 3 to 9. A drag without a press takes its
  // card as anchor and sweeps from the next drag on.
  const struct {
    const char* name;
    bool lookOn;
    std::int32_t handChair;
    std::vector<MouseStep> steps;
    std::vector<std::uint32_t> answers;
    std::vector<std::int32_t> swept;
    std::vector<std::string> calls;
  } cases[] = {
      {"click", false, 2, {{CARDEV_LBUTTON_DOWN, 4, 0}, {CARDEV_LBUTTON_UP, 4, 0}}, {1, 1}, {4},
       {"OnHandCardClicked 4"}},
      {"sweep right past the last card", false, 2, {{CARDEV_LBUTTON_DOWN, 3, 0}, {CARDEV_LBUTTON_DRAG, 3, +1}}, {1, 1},
       {3, 4, 5, 6, 7, 8, 9}, {}},
      {"sweep left past the first card", false, 2, {{CARDEV_LBUTTON_DOWN, 6, 0}, {CARDEV_LBUTTON_DRAG, 6, -1}}, {1, 1},
       {0, 1, 2, 3, 4, 5, 6}, {}},
      {"sweep onto a card's strip", false, 2,
       {{CARDEV_LBUTTON_DOWN, 2, 0}, {CARDEV_LBUTTON_DRAG, 2, 0}, {CARDEV_LBUTTON_DRAG, 5, 0}}, {1, 1, 1},
       {2, 3, 4, 5}, {}},
      {"sweep back shrinks the selection", false, 2,
       {{CARDEV_LBUTTON_DOWN, 2, 0}, {CARDEV_LBUTTON_DRAG, 7, 0}, {CARDEV_LBUTTON_DRAG, 3, 0}}, {1, 1, 1}, {2, 3},
       {}},
      {"a drag begun outside the hand only sets the anchor", false, 2,
       {{CARDEV_LBUTTON_DRAG, 5, +1}, {CARDEV_LBUTTON_DRAG, 8, 0}}, {1, 1}, {5, 6, 7, 8}, {}},
      {"an onlooker's press, drag and click change nothing", true, 2,
       {{CARDEV_LBUTTON_DOWN, 4, 0}, {CARDEV_LBUTTON_DRAG, 4, +1}, {CARDEV_LBUTTON_UP, 4, 0}}, {0, 0, 0}, {}, {}},
      {"another chair's cards refuse", false, 1, {{CARDEV_LBUTTON_DOWN, 4, 0}, {CARDEV_LBUTTON_UP, 4, 0}}, {0, 0}, {},
       {}},
      {"a right press on a card throws", false, 2, {{CARDEV_RBUTTON_DOWN, 4, 0}}, {1}, {}, {"ThrowRaisedCards"}},
      {"the end of a move is the card's", false, 2, {{CARDEV_ARRIVED, 4, 0}}, {1}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The ten slots are used again by each case, and DealOwn does not touch m_bSwept, so the pool
    // is cleared before the new deal.
    for (CCardGroup* card : rec_->m_pCards) card->Remove();
    events_.lookOn = c.lookOn;
    DealOwn(10, c.handChair);
    // -1 means that no sweep has begun. Without this reset the case that starts with a drag would
    // sweep from the anchor an earlier case left behind.
    rec_->m_nSweepAnchor = -1;
    rec_->calls.clear();
    std::vector<std::uint32_t> answers;
    for (const MouseStep& step : c.steps) {
      CCardGroup* card = Card(step.card);
      InputState input;
      // Five units beyond the outer edges of cards 0 and 9 count as off the hand, which needs the
      // ten cards dealt above. Four units in from a card's left edge lies on the strip its right
      // neighbour leaves uncovered.
      input.x = step.where < 0   ? static_cast<std::int32_t>(Card(0)->m_pSprite->GetLeft()) - 5
                : step.where > 0 ? static_cast<std::int32_t>(Card(9)->m_pSprite->GetRight()) + 5
                                 : static_cast<std::int32_t>(card->m_pSprite->GetLeft()) + 4;
      answers.push_back(Mouse(step.type, card, &input));
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(Swept(), c.swept);
    EXPECT_EQ(rec_->calls, c.calls);
  }
}

TEST_F(TableEventsTest, AHoverMarksTheCardUnlessItWasJustRaised) {
  DealOwn(6);
  Card(2)->RaiseTimed();
  // Read straight after the raise, so the 300 ms limit is measured from the same clock the view
  // uses.
  const std::uint32_t raisedAt = rec_->GetTime();
  EXPECT_EQ(Mouse(CARDEV_MOUSE_ENTER, Card(2)), 1u);
  EXPECT_EQ(Card(2)->m_bHover, 0) << "within 300 ms of its raise";
  EXPECT_EQ(Mouse(CARDEV_MOUSE_LEAVE, Card(2)), 1u);
  // Advances by what is still missing to 301 ms, one past the limit: if 0 ms have gone by it ticks
  // 301, if 16 have, 285. The assertion after it makes sure the limit was really crossed before
  // the hover is tried again.
  Tick(301 - (rec_->GetTime() - raisedAt));
  ASSERT_GT(rec_->GetTime() - raisedAt, 300u);
  EXPECT_EQ(Mouse(CARDEV_MOUSE_ENTER, Card(2)), 1u);
  EXPECT_EQ(Card(2)->m_bHover, 1);
  // A second enter on the marked card answers 0, as nothing changes. The refused hover above
  // answered 1 although it set no mark, so the answer does not tell whether a card is marked.
  EXPECT_EQ(Mouse(CARDEV_MOUSE_ENTER, Card(2)), 0u) << "already marked";
  EXPECT_EQ(Mouse(CARDEV_MOUSE_ENTER, Card(4)), 1u);
  EXPECT_EQ(Card(2)->m_bHover, 0) << "one card at a time";
  EXPECT_EQ(Card(4)->m_bHover, 1);
  EXPECT_EQ(Mouse(CARDEV_MOUSE_LEAVE, Card(4)), 1u);
  EXPECT_EQ(Card(4)->m_bHover, 0);

  events_.lookOn = true;  // the onlooker of the chair sees the mark too
  EXPECT_EQ(Mouse(CARDEV_MOUSE_ENTER, Card(5)), 1u);
  EXPECT_EQ(Card(5)->m_bHover, 1);
}

TEST_F(TableEventsTest, ARightClickOnTheTableLowersAndHintsButNotOverAnObject) {
  InputState input;
  EXPECT_EQ(Event(VIEWEV_RBUTTON, 0, reinterpret_cast<EventParam>(&input)), 1u);
  EXPECT_EQ(rec_->Take(), (std::vector<std::string>{"LowerAllCards", "FindHint"}));
  // Any id other than 0 means an object lies under the mouse. The event is still answered with 1,
  // but neither operation runs.
  input.hovered = 77;
  EXPECT_EQ(Event(VIEWEV_RBUTTON, 0, reinterpret_cast<EventParam>(&input)), 1u);
  EXPECT_TRUE(rec_->Take().empty());
}

TEST_F(TableEventsTest, AClickOnTheEmptyTableEndsAutoPlayAndOneOnAButtonDoesNot) {
  // Three conditions must hold together: auto-play on, the point inside the 640 by 480 area and no
  // object hovered. Each later row breaks exactly one of them, so a dropped check fails the row
  // named after it.
  const struct {
    const char* name;
    std::int32_t autoPlay;
    std::int32_t x, y;
    std::uint32_t hovered;
    bool ends;
  } cases[] = {
      {"empty table", 1, 320, 240, 0, true},
      {"over a button", 1, 320, 240, 55, false},
      {"outside the table", 1, 700, 240, 0, false},
      {"without auto-play", 0, 320, 240, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case. The recorded ToggleAutoPlay does not switch it off, so the view
    // would otherwise keep the value of the row before.
    rec_->m_bAutoPlay = c.autoPlay;
    InputState input;
    input.x = c.x;
    input.y = c.y;
    input.hovered = c.hovered;
    EXPECT_EQ(Event(VIEWEV_MOUSE_ANY, 0, reinterpret_cast<EventParam>(&input)), 1u);
    EXPECT_EQ(rec_->Take(), c.ends ? std::vector<std::string>{"ToggleAutoPlay"} : std::vector<std::string>{});
  }
}

// ---- game messages ----

TEST_F(TableEventsTest, AWaitingGameMessageDispatchesItsReplyAsANotice) {
  const std::vector<std::uint8_t> reply = {7, 0, 0, 0, 56, 0, 0, 0, 0x44, 0xBE, 0x2E, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
  // The reply is scripted before the send, because the sender waits for it inside the call. The 4
  // is the size of the chair number in bytes, and the closing 1 asks for an answer.
  events_.connection.Script(ScriptedReply::Answer(RSP_ACCEPTED, reply));
  const std::int32_t chair = 2;
  EXPECT_EQ(rec_->SendGameMessage(GM_AUTOPLAY_ON, 4, &chair, 1), static_cast<std::int32_t>(RSP_ACCEPTED));
  ASSERT_EQ(events_.notices.size(), 1u);
  EXPECT_EQ(events_.notices[0].first, NTF_GAME_MESSAGE);
  // The reply reaches the host whole and unchanged. The sender itself returns just the response
  // code.
  EXPECT_EQ(events_.notices[0].second, reply);

  // With 0 as the last argument nothing is awaited, so the return is 0 and not a response code.
  EXPECT_EQ(rec_->SendGameMessage(GM_HEARTBEAT, 0, nullptr, 0), 0) << "sent, no answer awaited";
  EXPECT_FALSE(events_.connection.Last().wait);
  events_.connection.Script(ScriptedReply::TimeOut());
  EXPECT_EQ(rec_->SendGameMessage(GM_AUTOPLAY_OFF, 4, &chair, 1), static_cast<std::int32_t>(RSP_SEND_FAILED));
  EXPECT_EQ(events_.notices.size(), 1u) << "a reply that never came dispatches nothing";
  events_.withConnection = false;
  // A missing connection gives the same code as a timeout, so a caller cannot tell the two apart
  // by the return value.
  EXPECT_EQ(rec_->SendGameMessage(GM_HEARTBEAT, 0, nullptr, 0), static_cast<std::int32_t>(RSP_SEND_FAILED));
}

}  // namespace
}  // namespace cardtable_test
