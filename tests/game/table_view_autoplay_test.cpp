// Auto-play of the game's table view: the switch goes through the server
// (its echo is the notice that changes the button and the board mark), the
// look buttons and a press on the empty table end it, and the own turn is
// played in each phase when the clock runs out or auto-play's tick comes
// round, with the lowest lead, the bury choice and the follow pre-selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cardtable/card_table_requests.h"
#include "engine/core/input_state.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_messages.h"
#include "tests/cardtable/table_view_fixture.h"
#include "tests/tools/round_driver.h"

namespace game_test {
namespace {

constexpr std::int32_t kOwnChair = 1;

// Records the game messages the view sends (the server's side of the
// switch): inner id and payload words.
class RecordingRequests : public CardTableRequests {
 public:
  struct Sent {
    std::uint32_t id;
    std::vector<std::int32_t> words;
    bool operator==(const Sent&) const = default;
  };
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override {
    std::vector<std::int32_t> words(length / 4);
    if (payload && length) std::memcpy(words.data(), payload, words.size() * 4);
    sent.push_back({id, words});
    return 10;
  }
  std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload, std::int32_t*,
                                   std::vector<std::uint8_t>*) override {
    return SendGameMessage(id, length, payload);
  }
  std::int32_t SendAskViewCards() override { return 10; }
  std::int32_t SendAnswerViewCards(std::int32_t, std::int32_t) override { return 10; }
  std::vector<Sent> sent;
};

class AutoPlayHost : public cardtable_test::FakeTableHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  CardTableRequests* GetCardRequests() override { return &requests; }
  CPeMkGameData pemk;
  RecordingRequests requests;
};

// The game's view with the neighbouring operations it calls recorded: the
// lead and follow selections (which raise a fixed card so that a throw has
// something to go), the buttons' refresh, the bury and throw commands. The
// display key is the card's face.
class AutoPlayView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;
  void SelectAutoLead() override {
    calls.push_back("lead");
    std::int32_t two[2] = {-1, -1};
    RaiseCards(two, FindLowestCards(two, 2));
  }
  std::int32_t SelectAutoFollow(std::int32_t) override {
    calls.push_back("follow");
    return 0;
  }
  void UpdateActionButtons() override { calls.push_back("buttons"); }
  void SendBury() override {
    calls.push_back("bury");
    std::int32_t ids[kBottomCards];
    const std::int32_t n = GetRaisedCards(ids);
    buried.assign(ids, ids + n);
  }
  void ThrowRaisedCards() override { calls.push_back("throw"); }
  std::int32_t GetCardDisplayKey(std::int32_t card) const override { return card % 54; }

  std::vector<std::string> calls;
  std::vector<std::int32_t> buried;
};

class AutoPlayTest : public cardtable_test::TableViewTest {
 protected:
  AutoPlayTest() {
    AddImage("btn_埋底", 70, 30, 4);
    AddImage("btn_CancelAutoPlay", 60, 24, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    AddImage("animation_AutoPlay", 20, 20, 2);
    host.ownChair = kOwnChair;
    host.trumpSuit = 3;
    view = Register(new AutoPlayView(host));
    view->SetArea({0, 0, 1000, 700});
    view->m_pBtnMaiDi = view->CreateButton("btn_埋底", EventRecord{}, nullptr, 0, 0, 0);
    data().SetTrumpSuit(3);
    data().SetLevelRank(6);  // sevens are level cards
    data().SetCurrentChair(kOwnChair);
    TableData& table = data().GetTableData();
    std::fill(std::begin(table.bout.nTrickOrder), std::end(table.bout.nTrickOrder), -1);
  }
  CPeMkGameData& data() { return host.pemk; }
  std::vector<RecordingRequests::Sent>& Sent() { return host.requests.sent; }
  // The own hand: the ids on the first objects of the pool.
  void Hand(const std::vector<std::int32_t>& ids) {
    for (CCardGroup* card : view->m_pCards) {
      if (!card) continue;
      card->m_nPlace = CP_NONE;
      card->m_nChair = -1;
      card->m_bRaised = 0;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CCardGroup* card = view->m_pCards[i];
      card->m_nChair = kOwnChair;
      card->m_nPlace = CP_HAND;
      card->m_nIndex = static_cast<std::int32_t>(i);
      card->m_nCardId = ids[i];
    }
  }
  std::set<std::int32_t> Raised() const {
    std::set<std::int32_t> ids;
    for (const CCardGroup* card : view->m_pCards)
      if (card && card->m_nPlace == CP_HAND && card->m_bRaised) ids.insert(card->m_nCardId);
    return ids;
  }
  static void Shown(Button* button, bool on) {
    ASSERT_NE(button, nullptr);
    if (on)
      button->Show();
    else
      button->Hide();
  }
  // The stand-in relays an auto-play switch to every seat, the sender too.
  void Echo() {
    for (const RecordingRequests::Sent& s : Sent()) {
      if ((s.id == GM_AUTOPLAY_ON || s.id == GM_AUTOPLAY_OFF) && !s.words.empty())
        view->OnPlayerMessage(static_cast<std::int32_t>(s.id), s.words.data(), 4);
    }
    Sent().clear();
  }
  // One second of the turn clock.
  void Second() { view->OnTimerTick(); }

  AutoPlayHost host;
  AutoPlayView* view = nullptr;
};

const RecordingRequests::Sent AutoOn{GM_AUTOPLAY_ON, {kOwnChair}};
const RecordingRequests::Sent AutoOff{GM_AUTOPLAY_OFF, {kOwnChair}};

// Twenty-six cards the automatic bury never takes: twos, threes, fives,
// kings, jokers and a level seven (trump spades, level rank 6).
std::vector<std::int32_t> NeverBuried() {
  return {0, 13, 26, 39, 54, 5, 1, 14, 27, 40, 55, 68, 3, 16, 29, 42, 57, 70, 11, 24, 37, 50, 52, 53, 106, 107};
}

TEST_F(AutoPlayTest, TheSwitchAsksTheServerAndItsEchoTurnsTheButton) {
  view->ToggleAutoPlay();
  EXPECT_EQ(Sent(), (std::vector<RecordingRequests::Sent>{AutoOn}));
  EXPECT_EQ(view->m_bAutoPlay, 0);  // nothing changes before the notice
  Echo();
  EXPECT_EQ(view->m_bAutoPlay, 1);
  EXPECT_TRUE(view->m_pBoards[0]->m_pStatusSprite && view->m_pBoards[0]->m_pStatusSprite->IsShown());

  // Off at once: the game keeps no waiting time between switches.
  view->ToggleAutoPlay();
  Echo();
  EXPECT_EQ(view->m_bAutoPlay, 0);
  view->ToggleAutoPlay();
  EXPECT_EQ(Sent(), (std::vector<RecordingRequests::Sent>{AutoOn}));
}

TEST_F(AutoPlayTest, ADoublePressSendsOnTwiceBeforeTheEcho) {
  const EventRecord press = MakeEvent(view->GetId(), 80000174, 0, 0);
  view->OnEvent(press);
  view->OnEvent(press);
  EXPECT_EQ(Sent(), (std::vector<RecordingRequests::Sent>{AutoOn, AutoOn}));
  Echo();
  EXPECT_EQ(view->m_bAutoPlay, 1);
}

TEST_F(AutoPlayTest, NoticesOfOtherChairsMarkOnlyTheirBoards) {
  const std::int32_t chair = 3;
  view->OnPlayerMessage(static_cast<std::int32_t>(GM_AUTOPLAY_ON), &chair, 4);
  EXPECT_EQ(view->m_bAutoPlay, 0);
  CPlayerBoard* board = view->m_pBoards[view->GetSeat(3)];
  ASSERT_NE(board->m_pStatusSprite, nullptr);
  EXPECT_TRUE(board->m_pStatusSprite->IsShown());
  view->OnPlayerMessage(static_cast<std::int32_t>(GM_AUTOPLAY_OFF), &chair, 4);
  EXPECT_FALSE(board->m_pStatusSprite->IsShown());

  // An onlooker of the own chair sees the mark but gets no button.
  host.lookOn = true;
  view->OnAutoPlayStarted(kOwnChair);
  EXPECT_EQ(view->m_bAutoPlay, 0);
}

TEST_F(AutoPlayTest, LookButtonsAndAPressOnTheEmptyTableEndIt) {
  for (EventType look : {80000171u, 80000172u, 80000173u}) {
    SCOPED_TRACE(look);
    view->OnAutoPlayStarted(kOwnChair);
    view->OnEvent(MakeEvent(view->GetId(), look, 0, 0));
    EXPECT_EQ(Sent(), (std::vector<RecordingRequests::Sent>{AutoOff}));
    Echo();
    EXPECT_EQ(view->m_bAutoPlay, 0);
  }
  // Off already: the look buttons send nothing.
  view->OnEvent(MakeEvent(view->GetId(), 80000172, 0, 0));
  EXPECT_TRUE(Sent().empty());

  view->OnAutoPlayStarted(kOwnChair);
  InputState press{};
  press.x = 500;
  press.y = 300;
  press.hovered = 0;
  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_MOUSE_ANY, 0, reinterpret_cast<EventParam>(&press)));
  EXPECT_EQ(Sent(), (std::vector<RecordingRequests::Sent>{AutoOff}));
  Sent().clear();
  press.x = 1200;  // beside the table
  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_MOUSE_ANY, 0, reinterpret_cast<EventParam>(&press)));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AutoPlayTest, TheOwnTurnInEachPhase) {
  std::vector<std::int32_t> thirty = NeverBuried();
  thirty.insert(thirty.end(), {2, 15, 4, 17});  // fours and sixes of diamonds and clubs
  std::vector<std::int32_t> fiveBuryable = NeverBuried();
  fiveBuryable.pop_back();
  fiveBuryable.insert(fiveBuryable.end(), {25, 2, 15, 4, 17});  // and a club ace
  std::vector<std::int32_t> threeBuryable = NeverBuried();
  threeBuryable.insert(threeBuryable.end(), {2, 15, 4, 8});  // a ten is never buried

  struct Case {
    const char* what;
    std::uint32_t status;
    std::vector<std::int32_t> hand;
    bool buryShown, throwShown, lookOn, autoPlay, lead;
    std::vector<RecordingRequests::Sent> sent;
    std::vector<std::string> calls;
    std::set<std::int32_t> raised;
  };
  const std::vector<std::int32_t> small = {30, 3, 57, 10};
  const Case cases[] = {
      {"calling passes", PEMK_STATUS_CALLING, small, false, false, false, false, true,
       {{GM_TRUMP_FIXED, {kOwnChair}}}, {}, {}},
      {"pick-up declines", PEMK_STATUS_PICKING, small, false, false, false, false, true,
       {{GM_PICK_END, {kOwnChair}}}, {}, {}},
      {"bury of the four that may go", PEMK_STATUS_BURYING, thirty, true, false, false, false, true,
       {}, {"buttons", "bury"}, {2, 15, 4, 17}},
      {"bury takes the four lowest", PEMK_STATUS_BURYING, fiveBuryable, true, false, false, false, true,
       {}, {"buttons", "bury"}, {2, 15, 4, 17}},
      {"bury of three is not sent", PEMK_STATUS_BURYING, threeBuryable, true, false, false, false, true,
       {}, {"buttons"}, {2, 15, 4}},
      {"bury without the button", PEMK_STATUS_BURYING, thirty, false, false, false, false, true, {}, {}, {}},
      {"bury with a hand of 26", PEMK_STATUS_BURYING, NeverBuried(), true, false, false, false, true, {}, {}, {}},
      {"lead of the lowest pair, auto-play asked for", PEMK_STATUS_THROWING, small, false, true, false, false, true,
       {AutoOn}, {"lead", "buttons", "throw"}, {3, 57}},
      {"follow while on", PEMK_STATUS_THROWING, small, false, true, false, true, false,
       {}, {"follow", "buttons", "throw"}, {}},
      {"throw without the button", PEMK_STATUS_THROWING, small, false, false, false, false, true, {}, {}, {}},
      {"onlooker", PEMK_STATUS_THROWING, small, false, true, true, false, true, {}, {}, {}},
      {"no round", PEMK_STATUS_WAITING_START, small, false, true, false, false, true, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hand(c.hand);
    data().SetTableStatus(c.status);
    data().GetTableData().bout.nTrickOrder[0] = c.lead ? -1 : 2;
    Shown(view->m_pBtnMaiDi, c.buryShown);
    Shown(view->m_pBtnThrow, c.throwShown);
    host.lookOn = c.lookOn;
    view->m_bAutoPlay = c.autoPlay ? 1 : 0;
    view->calls.clear();
    Sent().clear();
    view->AutoAct();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(view->calls, c.calls);
    EXPECT_EQ(Raised(), c.raised);
    if (!c.calls.empty() && c.calls.back() == "bury") {
      EXPECT_EQ(std::set<std::int32_t>(view->buried.begin(), view->buried.end()), c.raised);
    }
  }
}

TEST_F(AutoPlayTest, ATurnLostToTheClockIsPlayedOnceThenAutoPlayEverySecondTick) {
  Hand({30, 3, 57, 10});
  data().SetTableStatus(PEMK_STATUS_THROWING);
  Shown(view->m_pBtnThrow, true);
  view->m_pClock->Show();  // the turn clock ticks only while it shows
  view->m_pClock->SetValue(2);
  Second();
  Second();
  EXPECT_TRUE(view->calls.empty());  // the clock still ran
  Second();                          // it reads 0: the turn is played
  EXPECT_EQ(view->calls, (std::vector<std::string>{"lead", "buttons", "throw"}));
  EXPECT_EQ(Sent(), (std::vector<RecordingRequests::Sent>{AutoOn}));
  Second();  // later ticks at 0 do not play again
  EXPECT_EQ(view->calls.size(), 3u);
  Echo();

  // With auto-play on, the next own turn is played two ticks into it.
  view->calls.clear();
  view->m_pClock->SetValue(20);
  view->m_nAutoPlayTicks = 0;
  Second();
  EXPECT_TRUE(view->calls.empty());
  Second();
  EXPECT_EQ(view->calls, (std::vector<std::string>{"lead", "buttons", "throw"}));
  EXPECT_TRUE(Sent().empty());  // on already: nothing asked
  // Another chair's turn is not played.
  view->calls.clear();
  data().SetCurrentChair(2);
  Second();
  Second();
  EXPECT_TRUE(view->calls.empty());
}

TEST_F(AutoPlayTest, LowestCardsByDisplayKey) {
  struct Case {
    std::vector<std::int32_t> hand;
    std::int32_t n;
    std::vector<std::int32_t> list;  // before
    std::vector<std::int32_t> want;  // written
  };
  const Case cases[] = {
      {{30, 3, 57, 10}, 2, {-1, -1}, {3, 57}},   // a pair of the lowest face
      {{30, 3, 10}, 2, {-1, -1}, {3}},           // a single
      {{30, 3, 57, 10}, 1, {-1}, {3}},           // one asked for
      {{30, 3, 57, 10}, 2, {3, -1}, {57}},       // a card in the list is not taken again
      {{}, 2, {-1, -1}, {}},
  };
  for (const Case& c : cases) {
    Hand(c.hand);
    std::vector<std::int32_t> list = c.list;
    const std::int32_t n = view->FindLowestCards(list.data(), c.n);
    EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.begin() + n), c.want);
  }
}

TEST_F(AutoPlayTest, LowestCardByStrength) {
  // Trump suit 3, sevens are level cards.
  struct Case {
    const char* what;
    std::vector<std::int32_t> hand;
    std::int32_t want;
  };
  const Case cases[] = {
      {"a plain eight below a five and a level seven", {3, 5, 6}, 6},
      {"the trump suit's eight below its three", {40, 45}, 45},
      {"a plain card below the trump suit's", {45, 19}, 19},
      {"two copies: the first object", {60, 6}, 60},
      {"empty slots are skipped", {-1, 52, -1, 53}, 52},
      {"no card", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hand(c.hand);
    EXPECT_EQ(view->FindLowestCard(), c.want);
  }
}

TEST_F(AutoPlayTest, FollowPreselectionRaisesTheEnginesHint) {
  // A single heart seven led by chair 2; the hand holds one heart.
  TableData& table = data().GetTableData();
  table.bout.nTrickOrder[0] = 2;
  ThrowBlock& lead = table.bout.throws[0];
  lead.nShape = lead.nShapeCopy = 1;
  lead.nCount = 1;
  std::fill(std::begin(lead.nCards), std::end(lead.nCards), -1);
  lead.nCards[0] = 31;
  Hand({20, 28, 51});
  view->PreselectFollow();
  EXPECT_EQ(Raised(), (std::set<std::int32_t>{28}));

  // Nothing on an empty trick.
  Hand({20, 28, 51});
  table.bout.nTrickOrder[0] = -1;
  view->PreselectFollow();
  EXPECT_TRUE(Raised().empty());
}

// ---- against the stand-in's table ---------------------------------------------------------------------

// The view's game messages as its session sends them to the stand-in's
// table; the notices the table sends the session come back to the view.
class SessionRequests : public RecordingRequests {
 public:
  explicit SessionRequests(round_test::SeatClient& client) : client_(client) {}
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override {
    RecordingRequests::SendGameMessage(id, length, payload);
    const auto* p = static_cast<const std::uint8_t*>(payload);
    return static_cast<std::int32_t>(client_.Message(id, round_test::Bytes(p, p + length)).code);
  }

 private:
  round_test::SeatClient& client_;
};

class StandInHost : public AutoPlayHost {
 public:
  CardTableRequests* GetCardRequests() override { return session.get(); }
  std::int32_t GetUserChairNO(std::int32_t user) const override {
    for (std::int32_t chair = 0; table && chair < 4; ++chair)
      if (table->UserOf(chair) == user) return chair;
    return -1;
  }
  std::unique_ptr<SessionRequests> session;
  const RoundTable* table = nullptr;
};

class AutoPlayStandInTest : public cardtable_test::TableViewTest {
 protected:
  static constexpr std::uint32_t kSession = 1;
  static constexpr std::int32_t kUser = 55, kTable = 3;

  AutoPlayStandInTest() {
    AddImage("btn_埋底", 70, 30, 4);
    AddImage("btn_CancelAutoPlay", 60, 24, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    AddImage("animation_AutoPlay", 20, 20, 2);
    seating_.userId = kUser;
    seating_.tableNo = kTable;
    seating_.chairNo = kOwnChair;
    settings_.robotDelayMs = 0;
    settings_.seed = 5;
    table_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    client_ = std::make_unique<round_test::SeatClient>(*table_, kSession,
                                                       SessionSeat{kUser, kTable, kOwnChair, false});
    client_->Enter();
    host.ownChair = kOwnChair;
    host.userId = kUser;
    host.session = std::make_unique<SessionRequests>(*client_);
    host.table = table_.get();
    view = Register(new AutoPlayView(host));
    view->SetArea({0, 0, 1000, 700});
  }
  // The table runs its timed steps until the phase comes (or nothing is left).
  bool RunUntil(RoundPhase phase) {
    for (int i = 0; i < 20000 && table_->state().phase != phase; ++i)
      if (!server_.RunNext()) break;
    return table_->state().phase == phase;
  }
  // The game messages the table sent the session reach the view.
  void Deliver() {
    for (; delivered_ < server_.sent.size(); ++delivered_) {
      const round_test::SentNotice& n = server_.sent[delivered_];
      if (n.session == kSession && n.id == NTF_GAME_MESSAGE)
        view->OnGameMessage(n.data.data(), static_cast<std::int32_t>(n.data.size()));
    }
  }

  LobbySeating seating_;
  RoundSettings settings_;
  round_test::FakeServer server_;
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<round_test::SeatClient> client_;
  StandInHost host;
  AutoPlayView* view = nullptr;
  std::size_t delivered_ = 0;
};

TEST_F(AutoPlayStandInTest, TheTableEchoesTheSwitchAndTakesTheAutomaticPass) {
  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  ASSERT_TRUE(RunUntil(RoundPhase::kDealing));

  // Two presses before the echo: the table relays both, the view is on.
  view->ToggleAutoPlay();
  view->ToggleAutoPlay();
  Deliver();
  EXPECT_EQ(view->m_bAutoPlay, 1);
  EXPECT_EQ(table_->state().refused, 0);

  // The deal is done (the deal's own message), the calling opens; the own
  // turn passes automatically and the table takes it.
  ASSERT_EQ(client_->Message(GM_DEAL_FINISHED, round_test::ToBytes(kOwnChair)).code, RSP_ACCEPTED);
  ASSERT_TRUE(RunUntil(RoundPhase::kCalling));
  host.pemk.SetTableStatus(PEMK_STATUS_CALLING);
  view->AutoAct();
  EXPECT_EQ(table_->state().refused, 0);
  EXPECT_TRUE(RunUntil(RoundPhase::kBuryWait) || table_->state().phase > RoundPhase::kCalling);

  // A look button ends auto-play through the table as well.
  view->OnEvent(MakeEvent(view->GetId(), 80000171, 0, 0));
  Deliver();
  EXPECT_EQ(view->m_bAutoPlay, 0);
  EXPECT_EQ(table_->state().refused, 0);
}

}  // namespace
}  // namespace game_test
