// The user list: rows rebuilt from the table (players by chair, onlookers,
// blank rows; the random-table rule), columns by room, scrolling by wheel,
// arrows and steps (held to the scrollable range, the position kept past a
// new range), hover and clicks, the user menu's item states, and its
// actions: view permission with its chat line, call, copy, placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/area_widget.h"
#include "engine/widgets/rich_text_quote.h"
#include "fake_list_host.h"
#include "panels/scroll_bar_control.h"
#include "panels/user_list_bar.h"
#include "panels/user_list_block.h"
#include "testing/fake_clipboard.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace widget_test {
namespace {

using panels_test::FakeListHost;
using panels_test::MakeUser;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The bar: 300 x 140 centred on (160, 120): left 10, top 50, right 310,
// bottom 190. Header 20 high, rows 24, scroll bars 12 across: the rows show
// in (10, 70) .. (298, 178), 108 pixels high.
constexpr double kLeft = 10, kTop = 50, kHeader = 20, kRow = 24;

// The fixture puts up a 320 by 480 side panel and a fake table with user 1, the own player, on
// chair 0. Tests set up host_ first and then build a bar from it; seats changed later need a
// refresh event or LayoutRows to reach the rows.
class UserListTest : public WidgetTest {
 protected:
  UserListTest() {
    // These sizes feed the numbers the tests expect: the header is 20 high, a row 24 and the
    // scroll bars 12 across, so a changed image means working out the positions again.
    AddImage("SystemUserListBar", 300, 20);
    AddImage("UserListBlock", 10, 24, 3);
    AddImage("SystemDivide", 2, 16);
    AddImage("bit_LookOn", 16, 16);
    AddImage("ScrollBar_VertBack", 12, 40);
    AddImage("ScrollBar_VertBtn", 12, 20, 3);
    AddImage("ScrollBar_VertPattern", 6, 6);
    AddImage("ScrollBar_VertUpBtn", 12, 12);
    AddImage("ScrollBar_VertDownBtn", 12, 12);
    AddImage("ScrollBar_HorzBack", 40, 12);
    AddImage("ScrollBar_HorzBtn", 20, 12, 3);
    AddImage("ScrollBar_HorzPattern", 6, 6);
    AddImage("ScrollBar_HorzLeftBtn", 12, 12);
    AddImage("ScrollBar_HorzRightBtn", 12, 12);
    panel_ = Register(new AreaWidget);
    panel_->SetName("SubSystem");
    panel_->SetArea(WidgetArea{0, 0, 320, 480});
    host_.Seat(MakeUser(1, "me", 0));
  }

  // The top left corner stays at (10, 50) for any size, since ShowAt gets the centre: 300 by 140
  // gives (10 + 150, 50 + 70) = (160, 120). Seats and room options must be in host_ before the
  // call, as columns are added here and the rows are ready on return.
  CUserListBar* MakeBar(double width = 300, double height = 140) {
    auto* bar = new CUserListBar;
    bar->SetHost(&host_);
    Register(bar);
    AddRoomColumns(*bar, host_.roomOptions);
    bar->SetSize(width, height);
    ShowAt(bar, kLeft + width / 2, kTop + height / 2);
    bar->CreateBlock();
    Tick();
    return bar;
  }
  // Reads the rows from top to bottom as user ids; a blank row gives 0.
  std::vector<std::int32_t> RowIds(const CUserListBar& bar) {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < bar.GetBlock()->RowCount(); ++i) ids.push_back(bar.GetBlock()->GetUserIdAt(i));
    return ids;
  }
  // Players 1 (own, chair 0) and 3 (chair 2); onlookers 10 (of chair 0) and 11 (of chair 2).
  void SeatFour() {
    host_.Seat(MakeUser(3, "three", 2));
    host_.Seat(MakeUser(10, "ten", 0, true));
    host_.Seat(MakeUser(11, "eleven", 2, true));
  }
  // Clicks at a view point with the left or right button.
  void Click(int x, int y, bool right = false) {
    input_->OnMouseMove(x, y, 0);
    if (right) {
      input_->OnRButtonDown(x, y, 0);
      input_->OnRButtonUp(x, y, 0);
    } else {
      input_->OnLButtonDown(x, y, 0);
      input_->OnLButtonUp(x, y, 0);
    }
    Tick();
  }
  // Middle of a row while the list is not scrolled: row 1 is 50 + 20 + 24 + 12 = 106. Row 4 would
  // give 178, the very bottom edge of the visible rows, so clicks on that blank row use y = 170
  // instead.
  static int RowY(int row) { return static_cast<int>(kTop + kHeader + kRow * row + kRow / 2); }

  FakeListHost host_;
  AreaWidget* panel_ = nullptr;
};

TEST_F(UserListTest, RowsFollowTheTable) {
  struct Case {
    const char* what;
    // Seated in this order after the own player. Onlookers keep it: in the second case 11 comes
    // before 10 although it watches the higher chair, while players are sorted by chair.
    std::vector<UserInfo> others;
    bool random, ownLooks;
    std::vector<std::int32_t> rows;
  };
  const std::vector<Case> cases = {
      {"four chairs, two users: five blank rows", {MakeUser(3, "c", 2)}, false, false, {1, 3, 0, 0, 0, 0, 0}},
      {"players by chair, then onlookers",
       {MakeUser(11, "l", 2, true), MakeUser(4, "d", 3), MakeUser(2, "b", 1), MakeUser(10, "k", 0, true)},
       false,
       false,
       {1, 2, 4, 11, 10, 0, 0}},
      {"random tables, seated: only the own player, every onlooker",
       {MakeUser(3, "c", 2), MakeUser(10, "k", 0, true)},
       true,
       false,
       {1, 10, 0, 0, 0, 0, 0}},
      {"random tables, looking on: every player", {MakeUser(3, "c", 2)}, true, true, {1, 3, 0, 0, 0, 0, 0}},
      {"a full list has no blank rows",
       {MakeUser(2, "b", 1), MakeUser(3, "c", 2), MakeUser(4, "d", 3), MakeUser(10, "k", 0, true),
        MakeUser(11, "l", 1, true), MakeUser(12, "m", 2, true), MakeUser(13, "n", 3, true)},
       false,
       false,
       {1, 2, 3, 4, 10, 11, 12, 13}},
  };
  CUserListBar* bar = MakeBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning in place keeps the address the bar got from SetHost, so one bar serves all cases
    // while its table starts afresh each time.
    host_ = FakeListHost{};
    host_.Seat(MakeUser(1, "me", 0));
    for (const UserInfo& u : c.others) host_.Seat(u);
    host_.randomRoom = c.random;
    host_.lookOn = c.ownLooks;
    bar->OnEvent(MakeEvent(0, CUserListBar::kRefreshUsers, 0, 0));
    EXPECT_EQ(RowIds(*bar), c.rows);
    // Shades alternate 1, 2, 1, 2 from the top, blank rows included, and the block is exactly as
    // high as its rows: seven give 168, eight give 192.
    for (std::int32_t i = 0; i < bar->GetBlock()->RowCount(); ++i) EXPECT_EQ(bar->GetBlock()->Row(i)->shade, i % 2 + 1);
    EXPECT_EQ(bar->GetBlock()->GetHeight(), kRow * static_cast<double>(c.rows.size()));
  }
  EXPECT_EQ(bar->CountRows(), 8);
}

// The rows show 300 - 12 = 288 pixels across, the rest being the vertical scroll bar. The sideways
// range is what does not fit: 418 - 288 = 130 for options 0 and 498 - 288 = 210 for 0x4.
TEST_F(UserListTest, ColumnsDependOnTheRoomAndFillTheVisibleWidth) {
  struct Case {
    std::int32_t options;
    std::vector<std::int32_t> kinds;
    std::int32_t total;
  };
  const Case cases[] = {
      {0, {USERLIST_COL_NAME, USERLIST_COL_SCORE, USERLIST_COL_LEVEL, USERLIST_COL_SILVER, USERLIST_COL_WATCHED}, 418},
      {0x4,
       {USERLIST_COL_NAME, USERLIST_COL_SILVER, USERLIST_COL_SCORE, USERLIST_COL_WEALTH, USERLIST_COL_LEVEL,
        USERLIST_COL_WATCHED},
       498},
  };
  for (const Case& c : cases) {
    host_.roomOptions = c.options;
    CUserListBar* bar = MakeBar();
    std::vector<std::int32_t> kinds;
    for (const UserListColumn& column : bar->Columns()) kinds.push_back(column.kind);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(bar->GetTotalWidth(), c.total);
    EXPECT_EQ(bar->GetHorizontalBar()->GetMaxPosition(), c.total - 288);
  }
  // Narrower than the visible width: the columns grow to it, nothing to
  // scroll sideways.
  CUserListBar* wide = MakeBar(600, 140);
  // Room options are still 0x4, whose columns need 498. The bar shows 600 - 12 = 588, so the
  // columns gain 90 pixels in all and the header surface grows with them.
  EXPECT_EQ(wide->GetTotalWidth(), 588);
  EXPECT_EQ(wide->GetHeader()->GetSurfaceWidth(), 588);
  EXPECT_EQ(wide->GetHorizontalBar()->GetMaxPosition(), 0);
  wide->OnEvent(MakeEvent(0, EV_SCROLL_RIGHT, 0, 0));
  EXPECT_EQ(wide->GetHorizontalBar()->GetPosition(), 0);
}

TEST_F(UserListTest, WheelArrowsAndStepsScrollWithinTheRange) {
  for (std::int32_t id : {2, 3, 4}) host_.Seat(MakeUser(id, "p", id - 1));
  for (std::int32_t id : {10, 11, 12, 13, 14}) host_.Seat(MakeUser(id, "l", 0, true));
  CUserListBar* bar = MakeBar();  // 9 rows: 216 high, 108 shown, 108 to scroll
  CUserListBlock* block = bar->GetBlock();
  CScrollBarCtrl* vbar = bar->GetVerticalBar();
  ASSERT_EQ(vbar->GetMaxPosition(), 108);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::int32_t vertical, horizontal;
  };
  auto send = [bar](EventType type) { return [bar, type] { bar->OnEvent(MakeEvent(0, type, 0, 0)); }; };
  auto wheel = [this](int x, int y, int delta) {
    return [this, x, y, delta] {  // a press gives the part the focus the wheel goes to
      Click(x, y);
      input_->OnMouseWheel(x, y, static_cast<std::int16_t>(delta), 0);
      Tick();
    };
  };
  // Each step starts where the one before it stopped, so the order matters. A step is one row: 96
  // + 24 = 120 is past the end and is held at 108, and the wheel up then gives 108 - 24 = 84.
  const std::vector<Step> steps = {
      {"wheel down over the rows: one row", wheel(100, RowY(1), -120), 24, 0},
      {"down arrow", send(EV_SCROLL_DOWN), 48, 0},
      {"down", send(EV_SCROLL_DOWN), 72, 0},
      {"down", send(EV_SCROLL_DOWN), 96, 0},
      {"down: held at range - page", send(EV_SCROLL_DOWN), 108, 0},
      {"down at the end: stays", send(EV_SCROLL_DOWN), 108, 0},
      {"wheel up over the header", wheel(100, 60, 120), 84, 0},
      {"right arrow: 10 pixels", send(EV_SCROLL_RIGHT), 84, 10},
      {"left", send(EV_SCROLL_LEFT), 84, 0},
      {"left at 0: stays", send(EV_SCROLL_LEFT), 84, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(vbar->GetPosition(), s.vertical);
    EXPECT_EQ(bar->GetHorizontalBar()->GetPosition(), s.horizontal);
    // The block moves against the scroll position: at 84 its top is 70 - 84 = -14. The header has
    // to shift sideways by the same amount as the rows, or its titles would leave their columns.
    EXPECT_EQ(block->GetTop(), kTop + kHeader - s.vertical);
    EXPECT_EQ(block->GetLeft(), kLeft - s.horizontal);
    EXPECT_EQ(bar->GetHeader()->GetLeft(), kLeft - s.horizontal);
  }
  // A rebuild with fewer rows keeps the position past the new range; the
  // next step comes back inside it.
  send(EV_SCROLL_DOWN)();
  // Emptying the five onlooker slots leaves four players, filled up with three blank rows.
  for (std::int32_t slot = 0; slot < 5; ++slot) host_.lookers[slot] = UserInfo{};
  bar->LayoutRows();  // 7 rows: 168 high, 60 to scroll
  EXPECT_EQ(vbar->GetPosition(), 108);
  EXPECT_EQ(block->GetTop(), kTop + kHeader - 108);
  // One row up from 108 would be 84, still past the new end, so the position lands on 60.
  send(EV_SCROLL_UP)();
  EXPECT_EQ(vbar->GetPosition(), 60);
}

TEST_F(UserListTest, HoverAndClicksActOnUserRowsOnly) {
  SeatFour();  // rows: 1, 3, 10, 11, blank, blank, blank
  CUserListBar* bar = MakeBar();
  CUserListBlock* block = bar->GetBlock();
  struct Step {
    const char* what;
    InputAction input;
    std::int32_t hovered;
  };
  // y = 170 falls in row 4, (170 - 70) / 24 rounded down, which is the first blank one; y = 300 is
  // below the bar, whose bottom is 190.
  const std::vector<Step> steps = {
      {"over row 1", Move(100, RowY(1)), 1},
      {"over row 2", Move(100, RowY(2)), 2},
      {"over a blank row: the hover stays", Move(100, 170), 2},
      {"out of the list", Move(100, 300), -1},
  };
  Tick();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.input(*input_);
    Tick();
    EXPECT_EQ(block->HoveredRow(), s.hovered);
    for (std::int32_t i = 0; i < block->RowCount(); ++i) EXPECT_EQ(block->Row(i)->hover, i == s.hovered ? 1 : 0);
  }
  Click(100, 170);        // a blank row: no details
  Click(100, 170, true);  // no menu
  EXPECT_TRUE(host_.shownDetails.empty());
  EXPECT_FALSE(block->Menu().IsShown());
  Click(100, RowY(1));
  EXPECT_THAT(host_.shownDetails, ElementsAre(std::pair{3, 1}));
  EXPECT_EQ(block->SelectedRow(), 1);
  // A right click selects the row as well, and the menu's items act on that selection.
  Click(100, RowY(2), true);
  EXPECT_TRUE(block->Menu().IsShown());
  EXPECT_EQ(block->SelectedRow(), 2);
  EXPECT_EQ(block->Menu().Caption(CUserListBlock::kItemName), "ten");
  EXPECT_EQ(block->Menu().Caption(CUserListBlock::kItemSilver), "银子：1000两");
  EXPECT_EQ(block->Menu().Caption(CUserListBlock::kItemScore), "积分：100分");
  EXPECT_EQ(block->Menu().Caption(CUserListBlock::kItemLevel), "级别：Lv");
}

TEST_F(UserListTest, MenuItemsAreEnabledByWhoIsAskedAboutAndWhen) {
  SeatFour();
  struct Case {
    const char* what;
    std::int32_t row;  // 0 own, 1 player 3, 2 onlooker of the own chair, 3 onlooker of chair 2
    bool gameRunning, ownLooks, allowed;
    // Expected states. A seated player can call anyone but himself. Viewing also needs a running
    // game and an onlooker of the own chair. The caption offers to forbid only when viewing is
    // enabled and already allowed; otherwise it offers to allow.
    bool call, view;
    const char* viewCaption;
  };
  const Case cases[] = {
      {"own row", 0, true, false, false, false, false, "允许旁观看牌"},
      {"another player", 1, true, false, false, true, false, "允许旁观看牌"},
      {"onlooker of the own chair in a game", 2, true, false, false, true, true, "允许旁观看牌"},
      {"the same, already allowed", 2, true, false, true, true, true, "禁止旁观看牌"},
      {"the same outside a game", 2, false, false, true, true, false, "允许旁观看牌"},
      {"onlooker of another chair", 3, true, false, false, true, false, "允许旁观看牌"},
      {"asked by an onlooker", 2, true, true, false, false, false, "允许旁观看牌"},
  };
  CUserListBar* bar = MakeBar();
  CUserListBlock* block = bar->GetBlock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.gameRunning = c.gameRunning;
    host_.lookOn = c.ownLooks;
    host_.answerResult = 1;
    block->ClearViewPermissions();
    if (c.allowed) {
      // The permission is given through the menu command, which acts on the selected row, here
      // onlooker 10. The row under test is selected only afterwards.
      block->SelectRow(2);
      block->OnEvent(MakeEvent(block->GetId(), CUserListBlock::kViewCards, 0, 0));
    }
    block->SelectRow(c.row);
    block->ShowUserMenu(1, 100, 100);
    EXPECT_EQ(block->Menu().IsEnabled(CUserListBlock::kItemCall), c.call);
    EXPECT_EQ(block->Menu().IsEnabled(CUserListBlock::kItemViewCards), c.view);
    EXPECT_EQ(block->Menu().Caption(CUserListBlock::kItemViewCards), c.viewCaption);
    block->ShowUserMenu(0, 0, 0);
  }
}

TEST_F(UserListTest, AllowingAndForbiddingWatchersWritesQuotedChatLines) {
  host_ = FakeListHost{};
  // Both names contain characters that rich text could read as marks, a colour tag and a #, so the
  // chat line is right only if they are quoted.
  host_.Seat(MakeUser(1, "me<c=255>", 0));
  host_.Seat(MakeUser(10, "#ten", 0, true));
  host_.gameRunning = true;
  CUserListBar* bar = MakeBar();
  CUserListBlock* block = bar->GetBlock();
  // Right click on the onlooker, then a click on the menu's item.
  Click(100, RowY(1), true);
  ASSERT_TRUE(block->Menu().IsShown());
  double x = 0, y = 0;
  // The first round goes through the mouse, using the centre of the item; the second sends the
  // command straight to the block.
  ASSERT_TRUE(block->Menu().ItemCentre(CUserListBlock::kItemViewCards, x, y));
  Click(static_cast<int>(x), static_cast<int>(y));
  EXPECT_FALSE(block->Menu().IsShown());
  EXPECT_TRUE(block->IsViewAllowed(10));
  const std::string head = " <c=2906200>" + QuoteRichText("me<c=255>");
  const std::string tail = QuoteRichText("#ten") + "看牌 \r\n";
  ASSERT_EQ(host_.chat.size(), 1u);
  EXPECT_EQ(host_.chat[0], head + "允许" + tail);

  block->SelectRow(1);
  block->ShowUserMenu(1, 100, 100);
  EXPECT_EQ(block->Menu().Caption(CUserListBlock::kItemViewCards), "禁止旁观看牌");
  // The same command works as a switch: 10 is allowed now, so this forbids it, and the answers
  // list holds a 1 followed by a 0.
  block->OnEvent(MakeEvent(block->GetId(), CUserListBlock::kViewCards, 0, 0));
  EXPECT_FALSE(block->IsViewAllowed(10));
  EXPECT_EQ(host_.chat.back(), head + "禁止" + tail);
  EXPECT_THAT(host_.answers, ElementsAre(std::pair{10, 1}, std::pair{10, 0}));

  // An answer that did not go out changes nothing and says nothing.
  host_.answerResult = 0;
  // Row 1 is still selected and 10 is forbidden, so this would allow him if the answer went out.
  block->OnEvent(MakeEvent(block->GetId(), CUserListBlock::kViewCards, 0, 0));
  EXPECT_FALSE(block->IsViewAllowed(10));
  EXPECT_EQ(host_.chat.size(), 2u);
  // A table update empties the permissions.
  host_.answerResult = 1;
  block->OnEvent(MakeEvent(block->GetId(), CUserListBlock::kViewCards, 0, 0));
  ASSERT_TRUE(block->IsViewAllowed(10));
  bar->OnEvent(MakeEvent(0, CUserListBar::kResetViewPermissions, 0, 0));
  EXPECT_FALSE(block->IsViewAllowed(10));
}

TEST_F(UserListTest, CallingAndCopyingActOnTheSelectedRow) {
  SeatFour();
  CUserListBar* bar = MakeBar();
  CUserListBlock* block = bar->GetBlock();
  auto choose = [block](std::int32_t row, EventType command) {
    block->SelectRow(row);
    block->ShowUserMenu(1, 50, 50);
    block->OnEvent(MakeEvent(block->GetId(), command, 0, 0));
  };
  choose(1, CUserListBlock::kCallPlayer);
  EXPECT_THAT(host_.calls, ElementsAre(3));
  ASSERT_EQ(host_.callNotices.size(), 1u);
  const CallPlayerRecord& r = host_.callNotices[0];
  // In order: caller 1 in room 7 at table 3 on chair 0 calls user 3 on chair 2. The two 3s are
  // different things, a table and a user.
  EXPECT_THAT(std::vector<std::int32_t>({r.callerId, r.roomId, r.tableNo, r.callerChair, r.calledId, r.calledChair}),
              ElementsAre(1, 7, 3, 0, 3, 2));
  EXPECT_FALSE(block->Menu().IsShown());
  // No refresh follows, so the rows stay 1, 3, 10, 11 and the later picks of rows 1 and 3 still
  // mean users 3 and 11.
  host_.randomRoom = true;
  choose(1, CUserListBlock::kCallPlayer);  // random tables: nothing beyond closing the menu
  choose(5, CUserListBlock::kCallPlayer);  // a blank row: nothing
  EXPECT_EQ(host_.calls.size(), 1u);
  EXPECT_FALSE(block->Menu().IsShown());

  ksl_testing::FakeClipboard clipboard;
  port::ScopedClipboard scope(clipboard);
  choose(3, CUserListBlock::kCopyName);
  EXPECT_THAT(clipboard.copies, ElementsAre("eleven"));
  clipboard.available = false;
  choose(1, CUserListBlock::kCopyName);  // refused: nothing copied
  EXPECT_THAT(clipboard.copies, ElementsAre("eleven"));
  choose(1, CUserListBlock::kDetails);
  EXPECT_THAT(host_.shownDetails, ElementsAre(std::pair{3, 1}));
}

TEST_F(UserListTest, TheMenuStaysInsideTheSidePanel) {
  SeatFour();
  CUserListBar* bar = MakeBar();
  CUserListBlock* block = bar->GetBlock();
  block->SelectRow(1);
  block->ShowUserMenu(1, 20, 80);
  const double mw = block->Menu().GetWidth(), mh = block->Menu().GetHeight();
  ASSERT_GT(mw, 0);
  ContentWidget* menu = block->Menu().Object();
  // GetX and GetY are the centre, so half the menu's size is added: a menu 100 wide would get 20 +
  // 50 + 1 = 71, its left edge just right of the point.
  EXPECT_EQ(menu->GetX(), std::trunc(20 + std::trunc((mw + 1) / 2) + 1));  // below and right of the point
  EXPECT_EQ(menu->GetY(), std::trunc(80 + std::trunc((mh + 1) / 2) + 1));
  block->ShowUserMenu(1, 300, 400);  // near the panel's right and bottom edges
  EXPECT_EQ(menu->GetRight(), 320);
  EXPECT_EQ(menu->GetBottom(), 480);
  // An x of -1 stands for no point, and the y of 10 then plays no part. The menu's centre, not its
  // edge, lies 10 pixels left of the block's right side.
  block->ShowUserMenu(1, -1, 10);  // no point: at the block's top right
  EXPECT_EQ(menu->GetX(), block->GetRight() - 10);
  EXPECT_EQ(menu->GetTop(), block->GetTop());
}

TEST(BoundedField, CutsTextFieldsOnWholeCharacters) {
  struct Case {
    const char* field;
    std::size_t size, bytes;
    const char* shown;
  };
  // The shown text stays one byte under the limit: with 10, seven letters and two dots make 9;
  // with 12, nine letters and two dots make 11. Counting a Chinese character as two bytes, four of
  // them and one dot also make 9.
  const Case cases[] = {
      {"Lv", 16, 10, "Lv"},
      {"ABCDEFGHIJKL", 16, 10, "ABCDEFG.."},
      {"六个汉字名字", 16, 10, "六个汉字."},
      {"ABCDEFGHIJKLMNOPQRS", 16, 12, "ABCDEFGHI.."},  // a field without its zero ends at its size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    char field[32] = {};
    // strlen leaves the zero out, and the array starts zeroed, so a short text ends inside the
    // field. The last case copies 16 of its 19 letters and fills the field to its size with no
    // zero in it.
    std::memcpy(field, c.field, std::min(std::strlen(c.field), c.size));
    EXPECT_EQ(BoundedField(field, c.size, c.bytes), c.shown);
  }
}

}  // namespace
}  // namespace widget_test
