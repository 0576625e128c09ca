#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "game_fixture.h"
#include "rules/pemk_messages.h"
#include "tests/game/deal_view_fixture.h"
#include "tests/rules/trump_show_records.h"

namespace game_test {
namespace {

constexpr CardId kSmall = 52, kSmall2 = 106, kBig = 53;
constexpr CardId kHeart7 = 2 * 13 + 6, kHeart7b = kHeart7 + 54, kHeart8 = kHeart7 + 1, kHeart8b = kHeart8 + 54;

TrumpShowRecord Show(std::int32_t chair, std::int32_t suit, std::vector<CardId> jokers, std::vector<CardId> cards) {
  return rules_test::MakeShow(chair, suit, jokers, cards);
}

class TrumpShowViewTest : public DealViewTest {
 protected:
  // Chair 0 holds six unknown cards (objects 0..5), the own chair 2 the
  // given ones (from object 20).
  void DealHands(std::initializer_list<std::int32_t> own) {
    Deal(0, {-1, -1, -1, -1, -1, -1});
    Deal(2, own, 20);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(own.size()); ++i) view->m_pCards[20 + i]->m_bFaceUp = 1;
  }
  void Shown(const TrumpShowRecord& show) { view->OnTrumpShown(&show, sizeof show); }
  // The cards on the table: "chair/id/face/index/count" in pool order.
  std::vector<std::string> OnTable() const {
    std::vector<std::string> out;
    for (const CCardGroup* c : view->m_pCards)
      if (c && c->m_nPlace == CP_TRICK)
        out.push_back(std::to_string(c->m_nChair) + "/" + std::to_string(c->m_nCardId) + "/" +
                      std::to_string(c->m_bFaceUp) + "/" + std::to_string(c->m_nIndex) + "/" +
                      std::to_string(c->m_nRowCount));
    return out;
  }
  bool Lit(std::int32_t suit) const { return view->m_apSuitBtns[3 - suit]->IsInputEnabled() != 0; }
};

TEST_F(TrumpShowViewTest, FrameStandsBesideTheOwnHandWithFourDisabledButtons) {
  NewDealView(2);
  view->ShowTrumpBox();
  CanvasObject* frame = view->m_pTrumpCallBox;
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetSurfaceWidth(), 200);
  EXPECT_EQ(frame->GetSurfaceHeight(), 61);
  // W 1000, H 600: small card 68, board 29, large card 132.
  EXPECT_DOUBLE_EQ(frame->GetX(), 10 + 1000 - 166 - 68 - 29);
  EXPECT_DOUBLE_EQ(frame->GetY(), 20 + 600 - 29 - 132 - 50);
  for (std::int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Button* button = view->m_apSuitBtns[i];
    ASSERT_NE(button, nullptr);
    EXPECT_DOUBLE_EQ(button->GetX(), frame->GetLeft() + i * 40 + 20 + 11);
    EXPECT_DOUBLE_EQ(button->GetY(), frame->GetY());
    EXPECT_FALSE(button->IsInputEnabled());
    EXPECT_TRUE(button->IsShown());
  }
  // The three slices: left, the middle stretched to 176 pixels, right; row 0 stays clear.
  EXPECT_EQ(frame->GetPixel(5, 30), 0x332211u);
  EXPECT_EQ(frame->GetPixel(150, 30), 0x665544u);
  EXPECT_EQ(frame->GetPixel(195, 30), 0x998877u);
  EXPECT_EQ(frame->GetPixelAlpha(100, 0), 0);
  // A second showing makes nothing new.
  Button* spade = view->m_apSuitBtns[0];
  view->ShowTrumpBox();
  EXPECT_EQ(view->m_pTrumpCallBox, frame);
  EXPECT_EQ(view->m_apSuitBtns[0], spade);
}

TEST_F(TrumpShowViewTest, SuitButtonsLightForTheOwnHandAndSendTheShow) {
  NewDealView(2);
  DealHands({kSmall, kHeart7, kHeart7b, 3});
  view->UpdateSuitButtons();  // no frame yet: nothing to light
  view->ShowTrumpBox();
  view->UpdateSuitButtons();
  EXPECT_TRUE(Lit(2));
  EXPECT_FALSE(Lit(0) || Lit(1) || Lit(3));
  view->OnSuitButton(3);  // no spade pair: nothing goes out
  EXPECT_TRUE(view->messages.empty());
  view->OnSuitButton(2);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(view->messages[0].id, static_cast<std::int32_t>(GM_SHOW_TRUMP));
  ASSERT_EQ(view->messages[0].payload.size(), sizeof(TrumpShowRecord));
  TrumpShowRecord sent;
  std::memcpy(&sent, view->messages[0].payload.data(), sizeof sent);
  EXPECT_EQ(sent.nChairNO, 2);
  EXPECT_EQ(sent.nSuit, 2);
  EXPECT_EQ(sent.nJokerCount, 1);
  EXPECT_EQ(sent.anJokers[0], kSmall);
  EXPECT_EQ(sent.nCardCount, 2);
  EXPECT_EQ(sent.anCards[0], kHeart7);
  EXPECT_EQ(sent.anCards[1], kHeart7b);

  NewDealView(2, true);  // an onlooker sends nothing
  DealHands({kSmall, kHeart7, kHeart7b});
  view->OnSuitButton(2);
  EXPECT_TRUE(view->messages.empty());
}

TEST_F(TrumpShowViewTest, ShowsOutbidsAndTheFixedTrump) {
  NewDealView(2);
  DealHands({kSmall, kSmall2, kHeart8, kHeart8b, kHeart7, kHeart7b, 7});
  view->ShowTrumpBox();
  Table().play.dwStatus = PEMK_STATUS_CALLING;

  // Chair 0 shows a big joker and a pair of hearts: the joker face up, the pair face down here.
  Shown(Show(0, 2, {kBig}, {kHeart7, kHeart7b}));
  EXPECT_EQ(OnTable(), (std::vector<std::string>{"0/53/1/0/3", "0/32/0/1/3", "0/86/0/2/3"}));
  EXPECT_EQ(view->sounds, (std::vector<std::string>{"Snd_auction"}));
  EXPECT_EQ(view->Calls(), (std::vector<std::string>{"ShowStatusTip", "RelayoutHand 0", "RelayoutHand 1",
                                                     "RelayoutHand 2", "RelayoutHand 3", "ArrangeHandTrumpFirst"}));
  EXPECT_EQ(Table().play.lastThrow.nChair, 0);
  EXPECT_TRUE(Lit(2));  // two jokers outbid one
  EXPECT_FALSE(Lit(3));

  // The own outbid: chair 0's cards go back as unknown backs, the own lie face up.
  Shown(Show(2, 2, {kSmall, kSmall2}, {kHeart8, kHeart8b}));
  EXPECT_EQ(OnTable(), (std::vector<std::string>{"2/52/1/0/4", "2/106/1/1/4", "2/33/1/2/4", "2/87/1/3/4"}));
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(view->m_pCards[i]->m_nPlace, CP_HAND);
    EXPECT_EQ(view->m_pCards[i]->m_nCardId, -1);
    EXPECT_EQ(view->m_pCards[i]->m_bFaceUp, 0);
  }
  EXPECT_TRUE(Lit(2));  // the own show grows with the pair of sevens below it
  view->Calls();

  // A fixed trump naming a chair outside the table changes nothing.
  const std::int32_t outside[2] = {0, 4};
  view->OnTrumpFixed(outside, sizeof outside);
  EXPECT_EQ(OnTable().size(), 4u);
  EXPECT_EQ(host.pemk.GetTableStatus(), PEMK_STATUS_CALLING);
  EXPECT_TRUE(view->Calls().empty());

  const std::int32_t fixed[2] = {0, 2};
  view->OnTrumpFixed(fixed, sizeof fixed);
  EXPECT_TRUE(OnTable().empty());
  EXPECT_EQ(view->m_pCards[20]->m_nCardId, kSmall);  // the own cards keep their faces
  EXPECT_EQ(view->m_pCards[20]->m_bFaceUp, 1);
  EXPECT_EQ(Table().play.nFirstChair, 0);
  EXPECT_EQ(host.pemk.GetShowChair(), 2);
  EXPECT_EQ(host.pemk.GetTableStatus(), PEMK_STATUS_TRUMP_FIXED);
  EXPECT_EQ(view->Calls(), (std::vector<std::string>{"ShowBankerMarks", "TakeBottomIntoHand"}));
}

TEST_F(TrumpShowViewTest, TheBankersNoticeHandsItTheBottom) {
  const struct {
    const char* what;
    std::size_t length;
    TrumpFixedNotice notice;
    std::vector<CardId> bottom;  // the table's bottom after the notice
  } cases[] = {
      {"the banker's notice", sizeof(TrumpFixedNotice), {2, 2, {3, 60, 107, 41}}, {3, 60, 107, 41}},
      {"another seat's", sizeof(TrumpFixedNotice), {0, 0, {-1, -1, -1, -1}}, {-1, -1, -1, -1}},
      {"ids outside the decks are unknown", sizeof(TrumpFixedNotice), {2, 2, {3, 108, -7, 41}}, {3, -1, -1, 41}},
      {"a notice of the chairs only leaves it", 8, {2, 2, {1, 2, 3, 4}}, {9, 10, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewDealView(2);
    DealHands({kSmall, kHeart7});
    const CardId before[4] = {9, 10, 11, 12};
    std::copy(std::begin(before), std::end(before), Table().play.nBottomCards);
    view->OnTrumpFixed(&c.notice, static_cast<std::int32_t>(c.length));
    EXPECT_EQ(std::vector<CardId>(Table().play.nBottomCards, Table().play.nBottomCards + 4), c.bottom);
    EXPECT_EQ(view->Calls(), (std::vector<std::string>{"ShowBankerMarks", "TakeBottomIntoHand"}));
  }
}

TEST_F(TrumpShowViewTest, ShortAndHostileShowNoticesAreSurvived) {
  NewDealView(2, true);
  DealHands({kSmall, kHeart7, kHeart7b});
  TrumpShowRecord hostile = Show(2, 9, {kBig}, {kHeart7});
  hostile.nJokerCount = 1 << 30;
  hostile.nCardCount = -7;
  hostile.anJokers[1] = 5000;
  view->OnTrumpShown(&hostile, sizeof hostile - 1);  // short: nothing
  EXPECT_TRUE(view->sounds.empty());
  view->OnTrumpShown(nullptr, 128);
  EXPECT_TRUE(view->sounds.empty());
  view->OnTrumpShown(&hostile, sizeof hostile);
  // Stored within what a show holds; an unknown id lies as a back; the onlooker sees no faces but jokers.
  EXPECT_EQ(Table().play.lastThrow.nShortCount, 2);
  EXPECT_EQ(Table().play.lastThrow.nLongCount, 0);
  EXPECT_EQ(OnTable(), (std::vector<std::string>{"2/53/1/0/2", "2/-1/1/1/2"}));
  view->OnTrumpFixed(nullptr, 0);
  view->OnTrumpFixed(&hostile, 4);
  EXPECT_EQ(OnTable().size(), 2u);
  // The onlooker gets the shown cards back face down.
  const std::int32_t fixed[2] = {2, 2};
  view->OnTrumpFixed(fixed, sizeof fixed);
  EXPECT_TRUE(OnTable().empty());
  for (std::int32_t i = 20; i < 22; ++i) {
    EXPECT_EQ(view->m_pCards[i]->m_bFaceUp, 0);
    EXPECT_EQ(view->m_pCards[i]->m_nCardId, -1);
  }
}

TEST(TrumpShowNotices, TheHandlerDropsShortRecords) {
  const struct {
    std::uint32_t id;
    std::size_t length;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {GM_SHOW_TRUMP, 127, 0, {}},
      {GM_SHOW_TRUMP, 128, 1, {"OnTrumpShown:128"}},
      {GM_TRUMP_FIXED, 7, 0, {}},
      {GM_TRUMP_FIXED, 8, 1, {"OnTrumpFixed:8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.length);
    GameSession s;
    EXPECT_EQ(s.Notice(c.id, std::vector<std::uint8_t>(c.length)), c.result);
    EXPECT_EQ(s.app.view.calls, c.calls);
  }
}

}  // namespace
}  // namespace game_test
