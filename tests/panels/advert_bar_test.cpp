// The advert bar: the history table as a table of cases, scrolling, the
// tabs with their automatic return, and the browser stand-in (the page by
// its host, a click opening it outside, caught addresses on the next tick).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "fake_advert_host.h"
#include "panels/advert_bar.h"
#include "panels/host_list.h"
#include "panels/scroll_bar_control.h"
#include "port/files.h"
#include "port/glyphs.h"
#include "port/open_url.h"
#include "port/profile.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/rich_text_fixture.h"

namespace {

using panels_test::FakeAdvertHost;

// The bar's width, which is also the least width of the table's surface, since a table narrower
// than the bar is widened to it.
constexpr std::int32_t kBarWidth = 198;

// Shared setup for the tests: skin images, layout settings and a host list naming example.com are
// in place before a bar exists. Tests change host_ or the ini first and call MakeBar afterwards,
// because the bar takes its first table and its return settings from them.
class AdvertBarTest : public widget_test::RichTextInputTest {
 protected:
  AdvertBarTest() {
    AddImage("btnAdvertTab", 60, 24);
    AddImage("btnScoreTab", 60, 24);
    AddImage("btnDepositTab", 60, 24);
    AddImage("bitHistoryTitle", 20, 22);
    AddImage("jf_line", 2, 16);
    // The sizes the expectations below are built from: 28 for the tab strip, 22 for the header
    // row, 26 for a player row, 70 for a column after the name and 12 for the scroll bar.
    widget_->SetIntSetting(50007, 28);
    widget_->SetIntSetting(50008, 22);
    widget_->SetIntSetting(50009, 26);
    widget_->SetIntSetting(50010, 70);
    widget_->SetIntSetting(50011, 12);
    host_.ini = dir_.path() + "client.ini";
    host_.hostList = dir_.path() + "domain.dat";
    std::string bytes;
    EXPECT_TRUE(EncodeHostList({"example.com"}, DefaultHostListKey(), bytes));
    EXPECT_TRUE(port::WriteWholeFile(host_.hostList, bytes));
  }
  // The bar at the panel's top, 198 wide and 4 x 26 + 28 + 22 + 12 + 1 high.
  CAdvertBar* MakeBar() {
    bar_ = Register(new CAdvertBar(host_));
    bar_->SetSize(kBarWidth, 167);
    // MoveTo takes the centre, so x = 500 + 99 and y = 83.5 put the bar at 500 to 698 across and 0
    // to 167 down. The mouse positions and the browser rectangle in the tests rely on this.
    bar_->MoveTo(500 + kBarWidth / 2.0, 167 / 2.0);
    bar_->Show();
    bar_->LayoutBrowser();
    return bar_;
  }
  void Wait(std::uint32_t ms) {
    // Time passes in steps of 500 ms, so a value between steps is rounded up; the extra tick lets
    // work left over from the last step run.
    for (std::uint32_t t = 0; t < ms; t += 500) Tick(500);
    Tick();
  }
  // How far the table is scrolled: its canvas moves left under the bar, so the distance grows as
  // the view goes right. It needs a bar that has a history canvas.
  std::int32_t Offset() const { return static_cast<std::int32_t>(bar_->GetLeft() - bar_->GetHistoryCanvas()->GetLeft()); }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  // Declared after glyphs_ so that it is destroyed first and the rasterizer outlives its
  // registration.
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  FakeAdvertHost host_;
  CAdvertBar* bar_ = nullptr;
};

TEST_F(AdvertBarTest, TheHistoryTableByRoundsChairsAndRoom) {
  using Row = std::vector<std::string>;
  struct Case {
    const char* what;
    std::int32_t rounds, chairs;
    bool emptyChair1, optionBit2;
    std::vector<Row> cells;
    std::int32_t width;
  };
  std::vector<Row> many = {{"用户名", "总积分"}};
  // Of 35 rounds the newest 30 stay, 35 down to 6.
  for (int k = 35; k >= 6; --k) many[0].push_back("第" + std::to_string(k) + "局");
  for (int chair = 0; chair < 4; ++chair) {
    many.push_back({host_.names[chair], std::to_string(host_.totals[chair])});
    // A score is round x 10 + chair, so a misplaced cell shows: round 35 of chair 0 is 350, round
    // 6 of chair 3 is 63.
    for (int k = 35; k >= 6; --k) many.back().push_back(std::to_string(k * 10 + chair));
  }
  // The width is 110 for the name plus 70 for each further column: 110 + 2 x 70 = 250 with no
  // round, 110 + 31 x 70 = 2280 with 30. In the second case chair 2 moves up a row but keeps its
  // own scores, 22 and 12.
  const Case cases[] = {
      {"no round yet", 0, 4, false, false,
       {{"用户名", "总积分"}, {"甲", "5"}, {"乙", "-5"}, {"丙", "12"}, {"丁", "0"}}, 250},
      {"two rounds, an empty chair closes up, silver room", 2, 4, true, true,
       {{"用户名", "总银子", "第2局", "第1局"}, {"甲", "5", "20", "10"}, {"丙", "12", "22", "12"}, {"丁", "0", "23", "13"}},
       110 + 3 * 70},
      {"35 rounds: 30 columns counting down", 35, 4, false, false, many, 2280},
  };
  for (const Case& c : cases) {
    host_.rounds = c.rounds;
    host_.chairs = c.chairs;
    host_.optionBit2 = c.optionBit2;
    host_.names[1] = c.emptyChair1 ? "" : "乙";
    // One bar serves all the cases, so each refresh must also drop the rows and columns of the
    // case before. It is made here, once the host holds the first case.
    if (!bar_) MakeBar();
    bar_->RefreshScoreHistory();
    EXPECT_EQ(bar_->HistoryCells(), c.cells) << c.what;
    EXPECT_EQ(bar_->GetHistoryCanvas()->GetSurfaceWidth(), std::max(c.width, kBarWidth)) << c.what;
    // Four rows of height at least: 22 + 4 x 26.
    EXPECT_EQ(bar_->GetHistoryCanvas()->GetSurfaceHeight(), 126) << c.what;
  }
}

TEST_F(AdvertBarTest, AnyNameIsDrawnAsTextNeverAsATag) {
  // The opening bracket becomes its full-width form in GBK, and the line break a space. The
  // literal is split because the c after \xBC would otherwise be read as another hex digit.
  EXPECT_EQ(PlainCanvasText("<c=255>甲\n"), "\xA3\xBC" "c=255>甲 ");
  host_.names[0] = "<c=255>x";
  MakeBar();
  EXPECT_EQ(bar_->HistoryCells().at(1).at(0), "<c=255>x");  // kept as the name, drawn plainly
}

TEST_F(AdvertBarTest, ScrollingSnapsAtTheStartAndStopsAtTheEnd) {
  host_.rounds = 35;  // 2280 wide
  MakeBar();
  ASSERT_EQ(Offset(), 0);
  bar_->ScrollRight();
  EXPECT_EQ(Offset(), 100);  // 70, raised to 100
  bar_->ScrollRight();
  EXPECT_EQ(Offset(), 170);
  // The first step gives 170 - 70 = 100, which stands; the second would give 30 and snaps to 0.
  bar_->ScrollLeft();
  bar_->ScrollLeft();
  EXPECT_EQ(Offset(), 0);  // 30 is below 100
  // Forty steps of at least 70 would pass 2800, well beyond the last offset of 2280 - 198 = 2082.
  for (int i = 0; i < 40; ++i) bar_->ScrollRight();
  EXPECT_EQ(Offset(), 2280 - kBarWidth);
  // A refresh scrolls back to the start.
  bar_->RefreshScoreHistory();
  EXPECT_EQ(Offset(), 0);
  // The scroll bar's arrows reach the same operations through events.
  bar_->OnEvent(MakeEvent(bar_->GetId(), EV_SCROLL_RIGHT, 0, 0));
  EXPECT_EQ(Offset(), 100);
}

TEST_F(AdvertBarTest, StartsOnTheHistoryTabAndReturnsByItselfUnlessTheMouseRests) {
  MakeBar();
  EXPECT_EQ(bar_->CurrentTab(), 1);
  EXPECT_EQ(bar_->ReturnsLeft(), 2);
  EXPECT_TRUE(bar_->GetHistoryTab()->IsPushed());
  EXPECT_FALSE(bar_->Browser().View().IsShown());

  input_->OnMouseMove(550, 60, 0);  // on the bar
  Wait(10000);
  EXPECT_EQ(bar_->CurrentTab(), 1) << "the mouse rests on the bar";
  // Off the bar, so the return is no longer held back and the same wait now switches to tab 0, the
  // advert.
  input_->OnMouseMove(100, 400, 0);
  Wait(10000);
  EXPECT_EQ(bar_->CurrentTab(), 0);
  EXPECT_TRUE(bar_->IsAdvertTab());
  EXPECT_TRUE(bar_->GetAdvertTab()->IsPushed());
  EXPECT_TRUE(bar_->Browser().View().IsShown());
  EXPECT_TRUE(bar_->GetPageCanvas()->IsShown());
  EXPECT_FALSE(bar_->GetHistoryCanvas()->IsShown());

  // The user opens the history again and presses the table: it stays.
  bar_->OnEvent(MakeEvent(bar_->GetId(), CAdvertBar::kSelectHistory, 0, 0));
  EXPECT_EQ(bar_->ReturnsLeft(), 1);
  // Pressing the table uses up the remaining returns. The mouse is still away from the bar, so the
  // zero count alone keeps the history open during the wait.
  bar_->OnEvent(MakeEvent(bar_->GetId(), CAdvertBar::kHistoryPressed, 0, 0));
  Wait(10000);
  EXPECT_EQ(bar_->CurrentTab(), 1);
  EXPECT_EQ(bar_->ReturnsLeft(), 0);
}

TEST_F(AdvertBarTest, TheIniSetsDelayAndCount) {
  // Written before the bar is made, which reads them. A count of 0 rules out the return whatever
  // the delay.
  port::WriteProfileString("GAMESET", "AdvertACSencond", "3", host_.ini);
  port::WriteProfileString("GAMESET", "AdvertACMaxCount", "0", host_.ini);
  MakeBar();
  EXPECT_EQ(bar_->ReturnDelay(), 3);
  Wait(12000);
  EXPECT_EQ(bar_->CurrentTab(), 1) << "no automatic return at all";
}

TEST_F(AdvertBarTest, ASeatedPlayerOfARandomTableRoomHasTheAdvertTabOnly) {
  host_.randomTable = true;
  MakeBar();
  EXPECT_EQ(bar_->GetHistoryTab(), nullptr);
  EXPECT_EQ(bar_->GetHistoryCanvas(), nullptr);
  EXPECT_EQ(bar_->CurrentTab(), 0);
  bar_->OnEvent(MakeEvent(bar_->GetId(), CAdvertBar::kSelectHistory, 0, 0));
  bar_->OnEvent(MakeEvent(bar_->GetId(), CAdvertBar::kSelectAdvert, 0, 0));
  // Selecting the advert tab by event leaves the browser hidden in this room; it takes ShowBrowser
  // to bring it up.
  EXPECT_FALSE(bar_->Browser().View().IsShown());
  bar_->ShowBrowser();
  EXPECT_TRUE(bar_->Browser().View().IsShown());
  // Laid out below the tab strip, as wide as the bar: 22 + 4 x 26 + 12 high.
  const port::Rect r = bar_->Browser().View().GetRect();
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.top, 28);
  EXPECT_EQ(r.right - r.left, kBarWidth);
  EXPECT_EQ(r.bottom - r.top, 138);
}

TEST_F(AdvertBarTest, ThePageNamesItsHostAndOpensOutsideOnlyOnAClick) {
  std::vector<std::string> opened;
  // The opener records addresses instead of starting a browser. It refers to the local list, so it
  // has to be removed before the test ends.
  port::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  MakeBar();
  bar_->LoadAdvertPage();
  EXPECT_EQ(bar_->Browser().View().CurrentPage(), host_.advertUrl);
  bar_->OnEvent(MakeEvent(bar_->GetId(), CAdvertBar::kOpenPage, 0, 0));
  EXPECT_TRUE(opened.empty()) << "the page is hidden behind the history tab";
  bar_->SelectAdvertTab();
  bar_->OnEvent(MakeEvent(bar_->GetId(), CAdvertBar::kOpenPage, 0, 0));
  EXPECT_EQ(opened, std::vector<std::string>{host_.advertUrl});

  // A refused address leaves the page; a caught one loads on the next tick.
  bar_->Navigate("http://evil.net/");
  EXPECT_EQ(bar_->Browser().View().CurrentPage(), host_.advertUrl);
  // The host is on the list, so the address is accepted, but it is loaded a tick later, rewritten
  // to http with the user's id added as uid.
  bar_->Navigate("zvnold://example.com/rank");
  EXPECT_EQ(bar_->Browser().View().CurrentPage(), host_.advertUrl);
  Tick();
  EXPECT_EQ(bar_->Browser().View().CurrentPage(), "http://example.com/rank?uid=77");
  bar_->ClickLink("刷新排名");
  bar_->RefreshBrowser();
  EXPECT_EQ(bar_->Browser().View().CurrentPage(), "http://example.com/rank?uid=77");
  port::SetUrlOpener(nullptr);

  // Stand-alone: the shop page.
  host_.solo = true;
  bar_->LoadAdvertPage();
  EXPECT_EQ(bar_->Browser().View().CurrentPage(), "http://shop.example.com/");
}

}  // namespace
