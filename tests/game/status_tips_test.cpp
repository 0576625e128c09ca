// The table's phase tips: which picture each status asks for, where it sits,
// and how showing it replaces or hides the last one; and the numeral words.
#include "game/status_tips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cardtable/numeral_words.h"
#include "engine/core/sprite_object.h"
#include "rules/pemk_messages.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace {

// Words exist for 0 to 20 only. The rows step over both edges, to -1 and 21, and INT32_MIN shows
// that the lowest value falls back to "N" too.
TEST(NumeralWords, ZeroToTwentyAndEverythingElse) {
  struct Case {
    std::int32_t n;
    const char* word;
  };
  const Case cases[] = {{0, "零"},  {1, "一"},     {9, "九"},     {10, "十"},   {11, "十一"},
                        {15, "十五"}, {19, "十九"}, {20, "二十"}, {21, "N"},    {-1, "N"},
                        {100, "N"},  {INT32_MIN, "N"}};
  for (const Case& c : cases) EXPECT_EQ(NumberToChineseWord(c.n), c.word) << c.n;
}

TEST(StatusTips, FirstMatchingBitWins) {
  struct Case {
    std::uint32_t status;
    std::int32_t showChair;
    const char* tip;  // none: no tip
  };
  // The rows with two bits fix the order 0x200000, 0x800000, 0x2000000, 0x4000000. Here the chair
  // changes just the first tip: -1 asks for a suit, 2 says to wait.
  const Case cases[] = {
      {0x200001, -1, "请选择花色，进行亮牌"},
      {0x200001, 2, "等待玩家反主"},
      {0x200000 | 0x800000, -1, "请选择花色，进行亮牌"},  // calling before burying
      {0x800001, 3, "等待庄家扣底"},
      {0x800000 | 0x2000000, -1, "等待庄家扣底"},
      {0x2000001, -1, "等待玩家捡底"},
      {0x2000000 | 0x4000000, 0, "等待玩家捡底"},
      {0x4000000, -1, "无人亮主，重新发牌"},
      {0x101, -1, nullptr},
      {0x400001, -1, nullptr},
      {2, 1, nullptr},
      {0, -1, nullptr},
  };
  for (const Case& c : cases) {
    const char* tip = ChooseStatusTip(c.status, c.showChair);
    if (!c.tip)
      EXPECT_EQ(tip, nullptr) << std::hex << c.status;
    else
      EXPECT_STREQ(tip, c.tip) << std::hex << c.status;
  }
}

TEST(StatusTips, PlaceIsTheMiddleOrThreeFifthsDownWhilePicking) {
  const WidgetArea area{10, 20, 811, 621};  // 801 x 601: divisions truncate
  const TipPlace middle = StatusTipPlace(area, 0x200001);
  EXPECT_EQ(middle.x, 10 + 400);
  EXPECT_EQ(middle.y, 20 + 300);
  const TipPlace picking = StatusTipPlace(area, 0x2000001);
  EXPECT_EQ(picking.x, 410);
  // 1803 / 5 truncates to 360, so y is 380.
  EXPECT_EQ(picking.y, 20 + 3 * 601 / 5);
}

class StatusTipShowTest : public widget_test::WidgetTest {
 protected:
  // The two pictures differ in width, so a test can tell which one is showing. The sprite starts
  // with the 200 wide one, so a first Show of the other has to change it.
  StatusTipShowTest() {
    AddImage("请选择花色，进行亮牌", 200, 40, 2);
    AddImage("等待玩家捡底", 120, 30, 3);
    ImageInfo first = Image("请选择花色，进行亮牌");
    tip_ = widget_->CreateSprite(&first);
    InitTableData(&table_);
    SetShowChair(-1);
  }
  // The show record is copied over the bytes of lastThrow. The constructor calls this after
  // InitTableData, which would otherwise overwrite the chair.
  void SetShowChair(std::int32_t chair) {
    TrumpShowRecord show = EmptyTrumpShow();
    show.nChairNO = chair;
    std::memcpy(&table_.play.lastThrow, &show, sizeof show);
  }
  void Show(std::uint32_t status) {
    table_.play.dwStatus = status;
    ShowStatusTip(*widget_, tip_, area_, table_);
  }

  SpriteObject* tip_ = nullptr;
  TableData table_{};
  WidgetArea area_{0, 0, 800, 600};
};

TEST_F(StatusTipShowTest, ATipFadesInAtItsPlaceAndANewPhaseReplacesOrHidesIt) {
  Show(0x2000001);
  EXPECT_TRUE(tip_->IsShown());
  EXPECT_EQ(tip_->GetWidth(), 120);  // the picking tip's own size
  EXPECT_EQ(tip_->GetX(), 400);
  EXPECT_EQ(tip_->GetY(), 360);
  EXPECT_EQ(tip_->GetAlpha(), 0.0);
  // 20 ticks of 31 make 620, enough for the whole fade.
  for (int i = 0; i < 20; ++i) Tick(31);
  EXPECT_DOUBLE_EQ(tip_->GetAlpha(), 1.0);

  Show(0x200001);  // a new phase replaces it at once
  EXPECT_EQ(tip_->GetWidth(), 200);
  EXPECT_EQ(tip_->GetY(), 300);
  EXPECT_EQ(tip_->GetAlpha(), 0.0);

  Show(0x101);  // no tip for play: the one showing goes
  // The Show before left a fade starting from 0. Had it survived the hiding, these five ticks
  // would have raised the alpha checked below.
  for (int i = 0; i < 5; ++i) Tick(31);
  EXPECT_FALSE(tip_->IsShown());
  EXPECT_EQ(tip_->GetAlpha(), 0.0);  // its fade was stopped
}

TEST_F(StatusTipShowTest, WithoutASpriteNothingHappens) {
  // This status has a tip, so the null sprite is the reason nothing is done. The test passes when
  // both calls simply return.
  table_.play.dwStatus = 0x200001;
  ShowStatusTip(*widget_, nullptr, area_, table_);
  PlaceStatusTip(nullptr, area_, 0x200001);
}

}  // namespace
