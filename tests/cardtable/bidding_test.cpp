// The table view's bidding: the bid box's values and buttons against what
// they send or refuse, bid notice sequences (cells, pass register, turn,
// flash), the trump decision, the call box, the banker marks and the
// bottom reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "cardtable/bidding_names.h"
#include "cardtable/card_table_view.h"
#include "engine/core/input_state.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "port/glyphs.h"
#include "rules/table_messages.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/cardtable/table_view_fixture.h"

namespace cardtable_test {
namespace {

using namespace bidding_names;

// The refusal names 150 because that is the fixed floor, not the last bid: the cases below expect
// this same text after bids of 140 and of -10.
constexpr const char* kTooLow150 = "分值要大于上次叫分150, 请重新设定";

// The view with the operations of other layers recorded.
class BiddingView : public CCardTableView {
 public:
  using CCardTableView::CCardTableView;
  // The defaulted comparison lets a test check chair and seconds together against one expected
  // Turn.
  struct Turn {
    std::int32_t chair, seconds;
    bool operator==(const Turn&) const = default;
  };
  // Does not call the base, so the recorded turns are the whole effect and a test can count them.
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override { turns.push_back({chair, seconds}); }
  // Counts the call and then runs the real update, because tests also look at the buttons it
  // leaves behind.
  void UpdateTurnControls() override {
    ++turnChanges;
    CCardTableView::UpdateTurnControls();
  }
  void AppendChatText(const char* text) override { chat.emplace_back(text); }
  void PlaySound(const char* name, std::int32_t, const EventRecord*) override { sounds.emplace_back(name); }
  void ShowBidMessage(const char* text) override {
    messages.emplace_back(text);
    CCardTableView::ShowBidMessage(text);
  }
  // This and the two overrides after it write to one list, so a test can check the order across
  // the different operations.
  void LowerAllCards() override { steps.push_back("lower"); }
  void SortOwnHandUnderTrump(std::int32_t card) override { steps.push_back("sort " + std::to_string(card)); }
  std::int32_t RaiseCallCards(std::int32_t suit) override {
    steps.push_back("raise " + std::to_string(suit));
    return 0;
  }
  // Returns whatever card the test has set, whatever the suit; the suit asked for is recorded,
  // which is why that list is mutable in a const method.
  std::int32_t MakeTrumpCard(std::int32_t suit) const override {
    trumpSuitsAsked.push_back(suit);
    return trumpCard;
  }
  // The record and the count both come from the bottom vector, so they cannot disagree. The
  // pointer holds until the test resizes that vector.
  void* GetPlayRecord() override { return bottom.empty() ? nullptr : bottom.data(); }
  std::int32_t GetBottomCardCount() const override { return static_cast<std::int32_t>(bottom.size()); }
  // The type is noted before the base handles the event, so an event the base ignores is still
  // counted.
  std::uint32_t OnEvent(const EventRecord& record) override {
    heard.push_back(record.type);
    return CCardTableView::OnEvent(record);
  }

  std::vector<Turn> turns;
  int turnChanges = 0;
  std::vector<std::string> chat, sounds, messages, steps;
  mutable std::vector<std::int32_t> trumpSuitsAsked;
  std::int32_t trumpCard = 0;  // suit 0, rank 1: the trump rank of the host
  std::vector<std::int32_t> bottom;
  std::vector<EventType> heard;
};

class BiddingTest : public TableViewTest {
 protected:
  BiddingTest() {
    // The box images are one solid colour, which lets CellWritten and the countdown test take any
    // other pixel as something drawn.
    AddImage(kBidBox, 400, 280, 1, 100, kBoxPixel);
    for (const char* name : {kBidLower, kBidRaise, kBidButton, kPassButton}) AddImage(name, 30, 24, 4);
    AddImage(kBidDigits, 12, 20, 10);
    AddImage(kCallBox, 300, 120, 1, 100, kBoxPixel);
    for (const char* name : kCallSuits) AddImage(name, 40, 30, 4);
    AddImage(kCallConfirm, 40, 30, 4);
    // These ids run from 100, while the notices made by Bid carry 900 plus the chair, so a test
    // can tell which of the two was stored.
    for (std::int32_t chair = 0; chair < 4; ++chair) host_.players[chair] = BoardPlayer{"p" + std::to_string(chair), 1, 100 + chair};
    view_ = Register(new BiddingView(host_));
    view_->SetArea(WidgetArea{0, 0, 640, 480});
  }

  static std::vector<std::uint8_t> Bid(std::int32_t chair, std::int32_t pass, std::int32_t value) {
    // Ten words, 40 bytes. The sender's id is word 0, the chair word 3, the pass flag word 4 and
    // the score word 5, which therefore starts at byte 20.
    const std::int32_t words[10] = {900 + chair, 7, 3, chair, pass, value, 0, 0, 0, 0};
    std::vector<std::uint8_t> bytes(sizeof words);
    std::memcpy(bytes.data(), words, sizeof words);
    return bytes;
  }
  void Notice(std::int32_t chair, std::int32_t pass, std::int32_t value) {
    const auto bytes = Bid(chair, pass, value);
    view_->OnBid(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  void Decided(std::int32_t banker, std::int32_t caller, std::int32_t card) {
    const TrumpDecidedNotice notice{banker, caller, card};
    view_->OnTrumpDecided(&notice, sizeof notice);
  }
  // Any pixel of the chair's cell that is not the box image's.
  bool CellWritten(std::int32_t chair) const {
    const port::Rect cell = view_->GetBidCellRect(0, chair);
    // The background is read from the box itself near its corner, so nothing may be drawn at (2,
    // 2) or the comparison loses its meaning.
    const std::uint32_t background = view_->m_pBidBox->GetPixel(2, 2);
    for (std::int32_t y = cell.top; y < cell.bottom; ++y)
      for (std::int32_t x = cell.left; x < cell.right; ++x)
        if (view_->m_pBidBox->GetPixel(x, y) != background) return true;
    return false;
  }
  // A button that was never made counts as disabled, so an expectation of false also holds without
  // a box; tests that need the button check the pointer or an enabled state as well.
  static bool Enabled(const Button* button) { return button && button->GetSprite()->IsInputEnabled() != 0; }

  static constexpr std::uint32_t kBoxPixel = 0xFF30C030;
  BiddingView* view_ = nullptr;
  ksl_testing::FakeGlyphRasterizer glyphs_;
  // Declared after glyphs_ so that it is destroyed first and the rasterizer outlives its
  // installation. Both are ready before the constructor body builds the view.
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

// ---- the box's values and actions ----

TEST_F(BiddingTest, BoxValuesAndActionsGiveTheShownValueTheRequestOrTheRefusal) {
  enum Action { kRaise, kLower, kConfirm, kPass };
  struct Case {
    const char* name;
    std::int32_t lastBid;  // a bid notice first (the box shows it + 10); below -1000: none
    std::vector<Action> actions;
    std::int32_t shown;
    std::vector<std::int32_t> sent;  // value of each bid request, -1 for a pass
    const char* refusal;
    bool lookOn = false;
  };
  // Scores move in tens. A bid of 280 shows 290, the first raise gives 300 and the second changes
  // nothing. A bid of -20 would show -10 and is held at 0, from where a lower jumps to 100. A
  // confirm with less than 100 on show leaves 100 there and is still refused, since the score must
  // be above 150.
  const Case cases[] = {
      {"raise stops at 300", 280, {kRaise, kRaise}, 300, {}, nullptr},
      {"lower stops at 100", -1001, {kLower, kLower}, 100, {}, nullptr},
      {"150 is refused with the fixed floor", 140, {kConfirm}, 150, {}, kTooLow150},
      {"160 is sent", 150, {kConfirm}, 160, {160}, nullptr},
      {"155 only through a notice, refused as off step", 145, {kConfirm}, 155, {}, kBidNotStep},
      {"a bid of -20 shows 0, a raise 10", -20, {kRaise}, 10, {}, nullptr},
      {"from 0 a lower gives 100", -20, {kLower}, 100, {}, nullptr},
      {"10 is clamped to 100 then refused", -10, {kConfirm}, 100, {}, kTooLow150},
      {"the pass button sends a pass", 200, {kPass}, 210, {-1}, nullptr},
      {"an onlooker sends and refuses nothing", 200, {kConfirm, kPass}, 210, {}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.lookOn = c.lookOn;
    // All cases run on one view and one host, so the requests and messages of the previous case
    // must go before the next one is judged.
    host_.requests.bids.clear();
    view_->messages.clear();
    // The limit is -1000 rather than 0 because negative bids are real inputs here. Without a
    // notice the value is set to 110 by hand, so the first lower reaches 100 and the second has to
    // stay there.
    if (c.lastBid > -1000)
      Notice(1, 0, c.lastBid);
    else
      view_->m_nBidValue = 110;
    for (Action a : c.actions) {
      switch (a) {
        case kRaise: view_->RaiseBid(); break;
        case kLower: view_->LowerBid(); break;
        case kConfirm: view_->OnBidConfirm(); break;
        case kPass: view_->PassBid(); break;
      }
    }
    EXPECT_EQ(view_->m_nBidValue, c.shown);
    // The second case sends no notice, so its digits belong to the box that the first case's
    // notice opened; the order of the cases matters here.
    ASSERT_NE(view_->m_pBidDigits, nullptr);
    EXPECT_EQ(view_->m_pBidDigits->GetValue(), c.shown);
    std::vector<std::int32_t> sent;
    for (const BidRequest& bid : host_.requests.bids) {
      // A pass becomes -1, so bids and passes can be compared in one list, in the order they were
      // sent.
      sent.push_back(bid.nPass ? -1 : bid.nValue);
      // The identity is checked on passes as well as on bids.
      EXPECT_EQ(bid.head.nUserID, 501);
      EXPECT_EQ(bid.head.nRoomID, 7);
      EXPECT_EQ(bid.head.nTableNO, 3);
      EXPECT_EQ(bid.head.nChairNO, 0);
    }
    EXPECT_EQ(sent, c.sent);
    // Comparing the whole list also proves that the refusal was shown once and nothing else with
    // it.
    if (c.refusal)
      EXPECT_EQ(view_->messages, std::vector<std::string>{c.refusal});
    else
      EXPECT_TRUE(view_->messages.empty());
  }
}

TEST_F(BiddingTest, ButtonsServeTheOwnTurnAndComeBackAfterAFailedOrRefusedBid) {
  Notice(1, 0, 150);  // chair 0 bids next
  ASSERT_TRUE(Enabled(view_->m_pBidBtn));
  // Two answers other than kBidAccepted. After either one the player must be able to try again, so
  // both buttons have to be on.
  for (const std::int32_t answer : {10100, 222051}) {
    host_.requests.answer = answer;
    // 200 is above the floor and on a step of ten, so the bid passes the view's own checks and the
    // outcome depends on the answer alone.
    view_->m_nBidValue = 200;
    view_->OnBidConfirm();
    EXPECT_TRUE(Enabled(view_->m_pBidBtn)) << answer;
    EXPECT_TRUE(Enabled(view_->m_pPassBtn)) << answer;
  }
  host_.requests.answer = kBidAccepted;
  view_->OnBidConfirm();
  EXPECT_FALSE(Enabled(view_->m_pBidBtn));
  EXPECT_FALSE(Enabled(view_->m_pPassBtn));
  // Two failed requests and the accepted one. The last confirm sets no value of its own, so the
  // score on show must still have been good enough to send after the refusals.
  EXPECT_EQ(host_.requests.bids.size(), 3u);
}

// ---- bid notices ----

TEST_F(BiddingTest, NoticesWriteCellsKeepTheRegisterAndHandTheTurnToTheNextLowerChair) {
  Notice(2, 0, 120);  // the first notice opens the box in the middle of the area
  ASSERT_NE(view_->m_pBidBox, nullptr);
  EXPECT_TRUE(view_->m_pBidBox->IsShown());
  // GetX and GetY give the box's middle here: half of the 640 x 480 area is (320, 240).
  EXPECT_EQ(view_->m_pBidBox->GetX(), 320);
  EXPECT_EQ(view_->m_pBidBox->GetY(), 240);
  EXPECT_TRUE(CellWritten(2));
  EXPECT_FALSE(CellWritten(1));
  // The turn goes down by one chair, from 2 to 1, with 40 seconds. Chair 1 is not the own chair,
  // so the buttons stay off and the window does not flash.
  EXPECT_EQ(view_->turns.back(), (BiddingView::Turn{1, 40}));
  EXPECT_FALSE(Enabled(view_->m_pBidBtn));
  EXPECT_EQ(host_.flashes, 0);

  Notice(1, 1, 0);  // chair 1 passes: the own chair 0 is next
  EXPECT_TRUE(view_->HasPassed(1));
  // The register keeps the id from the notice, 900 + 1, and not the 101 of the host's player list.
  EXPECT_EQ(view_->m_mapPassed.at(1), 901);
  EXPECT_TRUE(CellWritten(1));
  EXPECT_EQ(view_->turns.back(), (BiddingView::Turn{0, 40}));
  EXPECT_EQ(host_.flashes, 1);
  EXPECT_TRUE(Enabled(view_->m_pBidBtn));
  EXPECT_TRUE(Enabled(view_->m_pPassBtn));
  EXPECT_EQ(view_->sounds, (std::vector<std::string>{kSoundBid, kSoundPass}));
  // The bid of 120 had put 130 on show. The pass carries a score of 0, which would have given 10
  // if it had been taken as a bid.
  EXPECT_EQ(view_->m_nBidValue, 130);  // a pass leaves the proposed score

  // Everyone passes: the last notice still writes its cell, the turn stays.
  for (std::int32_t chair : {0, 3, 2}) Notice(chair, 1, 0);
  // Chair 1 passed earlier, so all four chairs are in the register by now and the repeated notice
  // for chair 1 finds nobody to give the turn to.
  const auto turns = view_->turns.size();
  EXPECT_TRUE(CellWritten(0) && CellWritten(3));
  Notice(1, 1, 0);
  EXPECT_EQ(view_->turns.size(), turns);
  // Still the one flash from when the own chair got its turn; the passes that followed added none.
  EXPECT_EQ(host_.flashes, 1);

  // The box goes with the banker marks; the next deal's first notice opens it empty.
  view_->ShowBankerMarks();
  EXPECT_FALSE(view_->m_pBidBox->IsShown());
  Notice(3, 0, 110);
  EXPECT_TRUE(view_->m_pBidBox->IsShown());
  EXPECT_TRUE(view_->m_mapPassed.empty());
  EXPECT_TRUE(CellWritten(3));
  // These three cells were written in the deal before, so finding them blank shows that the box
  // was painted afresh and not just shown again.
  for (std::int32_t chair : {0, 1, 2}) EXPECT_FALSE(CellWritten(chair)) << chair;
}

TEST_F(BiddingTest, ArrangingTheTableEndsTheBidding) {
  Notice(1, 1, 0);
  // Puts 250 on show, so that the 100 expected at the end can only come from a reset.
  Notice(0, 0, 240);
  ASSERT_TRUE(view_->HasPassed(1));
  view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_ARRANGE_TABLE, 0, 0));
  EXPECT_TRUE(view_->m_mapPassed.empty());
  EXPECT_FALSE(view_->m_pBidBox->IsShown());
  EXPECT_EQ(view_->m_pBidDigits->GetValue(), 100);
}

TEST_F(BiddingTest, ANoticeOfAChairOutsideTheTableOrTooShortChangesNothing) {
  // The values just outside 0 to 3 on both sides, and one far away. This needs a new view, because
  // the checks at the end rely on no box having been made yet.
  for (const std::int32_t chair : {-1, 4, 1000}) Notice(chair, 0, 150);
  const auto bytes = Bid(1, 0, 150);
  // 20 bytes are five whole words, up to the pass flag; the score would be the next four.
  view_->OnBid(bytes.data(), 20);  // ends before the score
  // The length is that of a full notice, so the null pointer has to be caught by itself and not
  // through the length.
  view_->OnBid(nullptr, 40);
  EXPECT_EQ(view_->m_pBidBox, nullptr);
  EXPECT_TRUE(view_->turns.empty());
  EXPECT_TRUE(view_->sounds.empty());
}

TEST_F(BiddingTest, ThePhaseEventOpensTheBoxWithButtonsOnlyForTheChairWhoseTurnItIs) {
  // The case with enabled buttons comes first, so the later two prove that opening the box
  // switches the buttons off and does not merely leave them off.
  for (const auto& [current, lookOn, enabled] : {std::tuple{0, false, true}, {1, false, false}, {0, true, false}}) {
    host_.data.current = current;
    host_.lookOn = lookOn;
    // Gives the register an entry each time, otherwise finding it empty after the event would
    // prove nothing.
    view_->MarkPassed(2, 902);
    view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_BID_PHASE, 0, 0));
    ASSERT_NE(view_->m_pBidBox, nullptr);
    EXPECT_TRUE(view_->m_pBidBox->IsShown());
    EXPECT_TRUE(view_->m_mapPassed.empty());
    EXPECT_EQ(Enabled(view_->m_pBidBtn), enabled) << current << lookOn;
  }
}

TEST_F(BiddingTest, TheBoxIsMadeOnceAndDragsWithItsButtons) {
  view_->OpenBidBox();
  CanvasObject* box = view_->m_pBidBox;
  Button* raise = view_->m_pBidRaiseBtn;
  ASSERT_NE(raise, nullptr);
  // Offsets are from the box's top left corner. A 400 x 280 box centred at (320, 240) starts at
  // (120, 100), so this button stands at (275, 300).
  EXPECT_EQ(raise->GetX(), box->GetLeft() + 155);
  EXPECT_EQ(raise->GetY(), box->GetTop() + 200);
  view_->CreateBidBox();
  view_->OpenBidBox();
  // Buttons and box are kept by plain pointer, so a second creation would show up as a different
  // address here.
  EXPECT_EQ(view_->m_pBidBox, box);
  EXPECT_EQ(view_->m_pBidRaiseBtn, raise);

  InputState drag;
  drag.dx = 25;
  drag.dy = -12;
  // The event carries the address of a local, which is fine because OnEvent is called directly and
  // drag outlives the call.
  view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_BID_BOX_DRAG, 0, reinterpret_cast<EventParam>(&drag)));
  // The drag moves the middle by its deltas: 320 + 25 is 345 and 240 - 12 is 228. The buttons and
  // digits must keep their offsets to the moved box.
  EXPECT_EQ(box->GetX(), 345);
  EXPECT_EQ(box->GetY(), 228);
  EXPECT_EQ(raise->GetX(), box->GetLeft() + 155);
  EXPECT_EQ(view_->m_pBidDigits->GetY(), box->GetTop() + 197);
  // The buttons reach the view by their events.
  view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_BID_RAISE, 0, 0));
  // No bid has come in, so the box stands at 100 and one raise gives 110.
  EXPECT_EQ(view_->m_nBidValue, 110);
}

TEST_F(BiddingTest, TheEndOfTheBiddingGivesTheTurnAndHidesTheClockFromTheOwnBanker) {
  // The own chair is 0. The clock is hidden when the own chair is the banker and the user really
  // plays it; an onlooker at the same chair keeps the clock.
  for (const auto& [banker, lookOn, clockShown] : {std::tuple{0, false, false}, {0, true, true}, {2, false, true}}) {
    host_.data.banker = banker;
    host_.data.current = banker;
    host_.lookOn = lookOn;
    // The notice is empty, so the turn expected next comes from the host's data set above.
    view_->OnBidFinished(nullptr, 0);
    EXPECT_EQ(view_->turns.back(), (BiddingView::Turn{banker, 20}));
    EXPECT_EQ(view_->m_pClock->IsShown() != 0, clockShown) << banker << lookOn;
  }
  EXPECT_EQ(view_->turnChanges, 3);
}

// ---- trump decision ----

TEST_F(BiddingTest, TheTrumpDecisionWritesItsLineGivesTheBankerTheBottomAndRunsTheNextPhase) {
  // The name contains markup characters, so the chat line comes out right only if the name is
  // quoted before it is put between the line's own tags.
  host_.players[2].name = "<b>Wu#";
  view_->bottom = {5, 60, 7, 80};
  // Four objects are placed at the bottom to receive the four ids above; the reveal fills objects
  // by their place.
  for (std::int32_t i = 0; i < 4; ++i) view_->m_pCards[200 + i]->m_nPlace = CP_BOTTOM;
  host_.data.status = TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM;

  // Banker and caller differ on purpose: the chat line must name the caller, chair 2, while the
  // turn and the bottom go to the banker, chair 0.
  Decided(0, 2, 17);
  ASSERT_EQ(view_->chat.size(), 1u);
  EXPECT_EQ(view_->chat[0], " <z=zv系统通知> 叫主：<c=255>" + QuoteRichText("<b>Wu#") + "<>\r\n");
  // Only the first and last steps are fixed: the hand is lowered before anything else and sorted
  // under the new trump at the end.
  EXPECT_EQ(view_->steps.front(), "lower");
  EXPECT_EQ(view_->steps.back(), "sort 17");
  EXPECT_EQ(view_->turns.back(), (BiddingView::Turn{0, 20}));
  EXPECT_TRUE(view_->m_pClock->IsShown());
  std::vector<std::int32_t> shown;
  for (std::int32_t i = 0; i < 4; ++i) shown.push_back(view_->m_pCards[200 + i]->m_nCardId);
  EXPECT_EQ(shown.size(), 4u);
  // It is enough here that each object got a card; which card goes where is checked in the bottom
  // reveal test.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), -1), 0);

  // The phase of the table 500 ms later: burying.
  for (int i = 0; i < 40; ++i) Tick(11);
  // 40 ticks of 11 make 440 ms, just short of the 500; the 20 after that bring it to 660, and the
  // event must have come exactly once.
  EXPECT_EQ(std::count(view_->heard.begin(), view_->heard.end(), VIEWEV_BURY_PHASE), 0);
  for (int i = 0; i < 20; ++i) Tick(11);
  EXPECT_EQ(std::count(view_->heard.begin(), view_->heard.end(), VIEWEV_BURY_PHASE), 1);

  // The system chose; another banker gets no bottom; an unknown caller gets no line.
  for (auto* card : view_->m_pCards) if (card) card->m_nCardId = -1;
  // The ids were wiped just before, so the -1 expected below shows that banker 1's bottom was not
  // revealed to chair 0.
  Decided(1, -1, 17);
  EXPECT_EQ(view_->chat.back(), " <z=zv系统通知> 叫主：<c=255>系统<>\r\n");
  EXPECT_EQ(view_->m_pCards[200]->m_nCardId, -1);
  // Chair 9 does not exist, so the line is left out, but the notice itself still counts: the turn
  // goes to banker 1 as usual.
  Decided(1, 9, 17);
  EXPECT_EQ(view_->chat.size(), 2u);
  EXPECT_EQ(view_->turns.back(), (BiddingView::Turn{1, 20}));
  // A banker outside the table: the notice is dropped.
  const auto turns = view_->turns.size();
  // 4 is the first number past the last chair. Unlike an unknown caller, an unknown banker stops
  // the whole notice, so neither a turn nor a line is added.
  Decided(4, -1, 17);
  EXPECT_EQ(view_->turns.size(), turns);
  EXPECT_EQ(view_->chat.size(), 2u);
}

// ---- banker marks ----

TEST_F(BiddingTest, BankerMarksFollowTheRuleOptionAndStandAloneMode) {
  struct Case {
    const char* name;
    bool team;  // ShowBankerTeam, else ShowBankerMarks
    std::uint32_t rules;
    bool solo, lookOn;
    std::int32_t banker;
    std::vector<std::int32_t> marks;  // by chair, every board marked before
  };
  // Partners sit two chairs apart. With banker 3 the partner is chair 1, which is cleared, while
  // chairs 0 and 2 keep their old marks. In stand-alone mode the own chair 0 takes the banker's
  // part, so chair 2 is cleared instead. ShowBankerMarks, in contrast, rewrites all four boards.
  const Case cases[] = {
      {"team: the banker marked, the partner cleared", true, 0, false, false, 3, {1, 0, 1, 1}},
      {"team in stand-alone mode: the own chair", true, 0, true, false, 3, {1, 1, 0, 1}},
      {"team for an onlooker: nothing", true, 0, false, true, 3, {1, 1, 1, 1}},
      {"team, one against three: no board touched", true, CardTableHost::kRuleOneAgainstThree, false, false, 0,
       {1, 1, 1, 1}},
      {"marks: the banker only", false, 0, false, false, 2, {0, 0, 1, 0}},
      {"marks in stand-alone mode: the own chair only", false, 0, true, false, 2, {1, 0, 0, 0}},
      {"marks without a banker: none", false, 0, false, false, -1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.rules = c.rules;
    host_.solo = c.solo;
    host_.lookOn = c.lookOn;
    host_.data.banker = c.banker;
    // Starting from marked boards tells a board that was cleared from one that was left alone;
    // from 0 the two would look the same.
    for (std::int32_t chair = 0; chair < 4; ++chair) view_->m_pBoards[chair]->m_bBanker = 1;
    if (c.team)
      view_->ShowBankerTeam();
    else
      view_->ShowBankerMarks();
    std::vector<std::int32_t> marks;
    for (std::int32_t chair = 0; chair < 4; ++chair) marks.push_back(view_->m_pBoards[chair]->m_bBanker);
    EXPECT_EQ(marks, c.marks);
  }
}

// ---- call box ----

TEST_F(BiddingTest, TheCallBoxChoosesPushesAndSendsItsCall) {
  host_.rules = CardTableHost::kRuleOneAgainstThree;
  view_->ShowTrumpBox();
  ASSERT_NE(view_->m_pTrumpCallBox, nullptr);
  EXPECT_TRUE(view_->m_pTrumpCallBox->IsShown());
  EXPECT_EQ(view_->m_pTrumpCallBox->GetLeft(), 0);

  view_->ConfirmTrumpCall();  // nothing chosen: spades
  // Suits are numbered opposite to the buttons: spades are suit 3 on button 0 and hearts suit 2 on
  // button 1.
  EXPECT_EQ(view_->trumpSuitsAsked.back(), 3);
  EXPECT_EQ(view_->m_nCallSuit, 3);
  ASSERT_EQ(host_.requests.calls.size(), 1u);
  const CallRequest& call = host_.requests.calls[0];
  // The card is the one MakeTrumpCard returns, 0 here, and -1 stands for no second card.
  EXPECT_EQ(call.nCard, 0);
  EXPECT_EQ(call.nRank, 1);
  EXPECT_EQ(call.nCount, 1);
  EXPECT_EQ(call.nSecondCard, -1);
  EXPECT_EQ(call.head.nUserID, 501);

  view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_PICK_SPADES, 0, 0));
  view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_PICK_HEARTS, 0, 0));
  // A later pick replaces the earlier one, so the first button must come up again when the second
  // goes down.
  EXPECT_EQ(view_->m_nCallSuit, 2);
  EXPECT_FALSE(view_->m_apSuitBtns[0]->IsPushed());
  EXPECT_TRUE(view_->m_apSuitBtns[1]->IsPushed());
  // Each pick lowers the hand, sorts it under the suit's trump card and then raises the callable
  // cards. The sort shows 0 both times because the override returns the same card for each suit.
  // The confirm before the picks added no step.
  EXPECT_EQ(view_->steps, (std::vector<std::string>{"lower", "sort 0", "raise 3", "lower", "sort 0", "raise 2"}));
  view_->OnEvent(MakeEvent(view_->GetId(), VIEWEV_CALL_CONFIRM, 0, 0));
  EXPECT_EQ(view_->trumpSuitsAsked.back(), 2);
  EXPECT_EQ(host_.requests.calls.size(), 2u);

  // The own banker: the call box goes and its buttons are released.
  host_.data.banker = 0;
  view_->ShowBankerTeam();
  EXPECT_FALSE(view_->m_pTrumpCallBox->IsShown());
  // The hearts button was still down from the pick above, so its release can be seen here.
  EXPECT_FALSE(view_->m_apSuitBtns[1]->IsPushed());
}

TEST_F(BiddingTest, NoCallGoesOutForAnOnlookerAfterALeaveOrWithACardThatCannotCall) {
  struct Case {
    const char* name;
    bool lookOn, ended;
    std::int32_t card;
  };
  const Case cases[] = {
      {"onlooker", true, false, 0}, {"ended by a leave", false, true, 0}, {"not of the trump rank", false, false, 5},
      {"no card", false, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.lookOn = c.lookOn;
    host_.endedByLeave = c.ended;
    // Each case tries both ways to a call, directly with the card and through the confirm, which
    // gets the same card from MakeTrumpCard.
    view_->SendTrumpCall(c.card, 1, -1);
    view_->trumpCard = c.card;
    view_->ConfirmTrumpCall();
  }
  // Checked once after the loop: the list is not cleared between cases, so a single call from any
  // of them would show.
  EXPECT_TRUE(host_.requests.calls.empty());
}

// ---- bottom reveal ----

TEST_F(BiddingTest, TheBottomRevealFillsTheBottomObjectsInOrderAndNoMore) {
  // The indexes have a gap, so the reveal has to look for bottom-placed objects and cannot count
  // on a fixed block.
  const std::int32_t objects[] = {10, 40, 41};  // three bottom-placed objects
  for (std::int32_t i : objects) {
    view_->m_pCards[i]->m_nPlace = CP_BOTTOM;
    // 99 is a marker that none of the id lists below contains, so an untouched object can be
    // recognised.
    view_->m_pCards[i]->m_nCardId = 99;
  }
  // The array holds a card but the count is 0, and the next call has a count but no array; neither
  // may change an object.
  std::int32_t none[1] = {3};
  view_->ShowBottomCards(none, 0);
  view_->ShowBottomCards(nullptr, 4);
  for (std::int32_t i : objects) EXPECT_EQ(view_->m_pCards[i]->m_nCardId, 99);

  std::int32_t ids[4] = {2, 9, 5, 7};
  view_->ShowBottomCards(ids, 4);
  // The expected order comes from the view's own sort, so this test checks that the reveal uses
  // that order without fixing what the order is.
  std::int32_t sorted[4] = {2, 9, 5, 7};
  view_->SortByCardOrder(sorted, 4);
  for (std::int32_t k = 0; k < 3; ++k) {
    const CCardGroup* card = view_->m_pCards[objects[k]];
    EXPECT_EQ(card->m_nCardId, sorted[k]);
    EXPECT_EQ(card->m_nIndex, k);
    // Four ids meet three objects. The last id in order is dropped, yet the row count stays 4, the
    // number of ids given.
    EXPECT_EQ(card->m_nRowCount, 4);
    EXPECT_EQ(card->m_nChair, -1);
    EXPECT_EQ(card->m_nSeat, -1);
  }
  std::int32_t two[2] = {1, 3};
  view_->ShowBottomCards(two, 2);
  // Two ids for three objects: the one left over must lose its earlier card and not keep showing
  // it.
  EXPECT_EQ(view_->m_pCards[41]->m_nCardId, -1);
}

// The banker's bury turn: btnSetBottom shows, and takes clicks only once the
// raised cards make a whole bottom; nobody else gets it.
TEST_F(BiddingTest, TheBuryButtonShowsOnTheOwnBuryTurnAndTakesAWholeBottom) {
  struct Case {
    const char* name;
    std::int32_t banker;
    bool lookOn;
    std::uint32_t status;
    std::size_t bottom;  // cards the bottom takes; none are raised
    bool shown, enabled;
  };
  const Case cases[] = {
      {"whole bottom", 0, false, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM, 0, true, true},
      {"cards still to raise", 0, false, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM, 2, true, false},
      {"another banker", 1, false, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM, 0, false, false},
      {"an onlooker", 0, true, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM, 0, false, false},
      {"not the bury phase", 0, false, TS_PLAYING_GAME, 0, false, false},
  };
  for (const Case& c : cases) {
    // The cases share one button, so it is hidden and disabled first; otherwise a case that
    // expects no button could see the one shown by the case before.
    view_->m_pBtnSetBottom->Hide();
    view_->m_pBtnSetBottom->EnableInput(0);
    host_.ownChair = 0;
    host_.data.banker = c.banker;
    host_.lookOn = c.lookOn;
    host_.data.status = c.status;
    // The ids are filler and just their number counts. With no card raised, a bottom of 0 is
    // complete and a bottom of 2 lacks two cards.
    view_->bottom.assign(c.bottom, 7);
    view_->UpdateBuryButton();
    EXPECT_EQ(view_->m_pBtnSetBottom->IsShown(), c.shown) << c.name;
    EXPECT_EQ(Enabled(view_->m_pBtnSetBottom), c.enabled) << c.name;
  }
}

// ---- the own countdown and the score gain ----

TEST_F(BiddingTest, TheOwnCountdownPassesOnceItRunsOut) {
  host_.ownChair = 0;
  Notice(1, 0, 150);  // chair 0 bids next
  // The countdown is kept by seat and not by chair, so the own chair has to be converted first; a
  // negative seat would index outside the array.
  const std::int32_t seat = view_->GetSeat(0);
  ASSERT_GE(seat, 0);
  view_->m_nSeatCountdown[seat] = 1;
  view_->CountDownBid();  // 1 -> 0: still the user's to decide
  EXPECT_TRUE(host_.requests.bids.empty());
  view_->CountDownBid();  // below 0: a pass goes out
  ASSERT_EQ(host_.requests.bids.size(), 1u);
  // A single request, and it is a pass: running out of time never sends the score on show.
  EXPECT_EQ(host_.requests.bids[0].nPass, 1);
}

// The banker's countdown in the call box: drawn in its corner, never below
// 0, each second over the last one (the area is painted again first).
TEST_F(BiddingTest, TheCallBoxShowsTheBankersCountdownNeverBelowZero) {
  host_.rules = CardTableHost::kRuleOneAgainstThree;
  view_->m_nBottomClock = 5;
  view_->CountDownBottom();  // no box yet: nothing drawn, nothing breaks
  view_->ShowTrumpBox();
  ASSERT_NE(view_->m_pTrumpCallBox, nullptr);
  const port::Rect area = view_->GetCallClockRect();
  EXPECT_GT(area.left, 150);  // the right half of the 300-pixel box
  EXPECT_LE(area.right, 300);
  const std::uint32_t background = view_->m_pTrumpCallBox->GetPixel(2, 2);
  // Reads the pixels anew at each call, so the same lambda serves before and after each countdown
  // step.
  const auto written = [&] {
    std::int32_t n = 0;
    for (std::int32_t y = area.top; y < area.bottom; ++y)
      for (std::int32_t x = area.left; x < area.right; ++x)
        n += view_->m_pTrumpCallBox->GetPixel(x, y) != background ? 1 : 0;
    return n;
  };
  // Opening the box draws no number by itself, so what is counted later comes from
  // CountDownBottom.
  EXPECT_EQ(written(), 0);
  view_->CountDownBottom();
  EXPECT_GT(written(), 0);
  // Already below 0 before the step, so the value must be brought back up to 0, and that 0 is
  // drawn as well.
  view_->m_nBottomClock = -4;
  view_->CountDownBottom();
  EXPECT_EQ(view_->m_nBottomClock, 0);
  EXPECT_GT(written(), 0);
}

TEST_F(BiddingTest, TheScoreGainShowsAtItsSeatsPlace) {
  struct Case {
    std::int32_t chairs, seat;
    port::Point at;
  };
  // The view's area is 640 x 480 at (0, 0).
  const Case cases[] = {
      {4, 0, {390, 360}}, {4, 1, {160, 270}}, {4, 2, {390, 120}}, {4, 3, {480, 270}},
      {3, 0, {320, 360}}, {3, 1, {160, 250}}, {3, 2, {480, 250}}, {3, 3, {0, 0}},
      {4, 4, {0, 0}},     {4, -1, {0, 0}},    {2, 0, {0, 0}},
  };
  const std::int32_t kept = view_->m_nPlayerCount;
  // With four chairs, seats 0 and 2 are 70 right of the middle (320, 240) and 120 below or above
  // it; seats 1 and 3 are 160 to the left and right and 30 below. With three chairs, seat 0 is
  // centred and the sides are 10 below the middle. A seat without a place, or a table of two,
  // gives (0, 0).
  for (const Case& c : cases) {
    view_->m_nPlayerCount = c.chairs;
    const port::Point at = view_->GetScoreGainPos(c.seat);
    EXPECT_EQ(at.x, c.at.x) << c.chairs << " chairs, seat " << c.seat;
    EXPECT_EQ(at.y, c.at.y) << c.chairs << " chairs, seat " << c.seat;
  }
  // The real player count is put back before ShowScoreGain, which works with the view's actual
  // table again.
  view_->m_nPlayerCount = kept;
  view_->ShowScoreGain(1, 15);
  ASSERT_NE(view_->m_pScoreGainCanvas, nullptr);
  EXPECT_TRUE(view_->m_pScoreGainCanvas->IsShown());
  view_->ShowScoreGain(1, 0);  // nothing to show: only the event follows
}

}  // namespace
}  // namespace cardtable_test
