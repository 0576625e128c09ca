// The game's side panel: the bars stacked by match mode and window state as
// a table of cases, the panel in a scene (its own chat box, score bar and
// quick phrases, the welcome line, the score cards' points), and the
// splitter bar folding and unfolding the panel in the game's frame.
#include "game/pemk_bars_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chat_vocabulary.h"
#include "game/game_score_bar.h"
#include "game/pemk_game_frame.h"
#include "game_fixture.h"
#include "panels/chat_text_view.h"
#include "panels/input_bar.h"
#include "panels/tournament_list.h"
#include "panels/user_list_bar.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/rich_text_fixture.h"
#include "tests/panels/fake_sub_system_host.h"

namespace game_test {
namespace {

// ---- the stacking as arithmetic ---------------------------------------------------------------------

struct Rect {
  double cx, cy;
  std::int32_t w, h;
  bool operator==(const Rect&) const = default;
};
Rect Of(const BarPlace& p) { return {p.cx, p.cy, p.width, p.height}; }
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.cx << ", " << r.cy << ", " << r.w << " x " << r.h << ")";
}

// A panel of 250 pixels at x 800; settings 50008 = 10, 50009 = 20,
// 50011 = 5; user rows 22 high under a 24-pixel head; an advert bar of 100,
// a match list of 300 and an input bar of 40.
PeMkBarInput Input(bool match, bool maximized, std::int32_t windowWidth, std::int32_t height) {
  PeMkBarInput in;
  in.match = match;
  in.maximized = maximized;
  in.smallWindow = windowWidth <= 800;
  in.windowWidth = windowWidth;
  in.panelWidth = 250;
  in.panelHeight = height;
  in.advertBottom = 10, in.advertRow = 20, in.extra = 5;
  in.userRow = 22, in.userListImage = 24;
  in.advert = 100, in.matchList = 300, in.input = 40;
  return in;
}

TEST(PeMkBarLayout, BarsStackByMatchWindowAndPanelTop) {
  struct Case {
    const char* what;
    bool match, maximized;
    std::int32_t windowWidth, top, height;
    std::int32_t rows;
    Rect advert, score, userList, background, matchList, chat, input;
    bool chatShown;
  };
  const Rect none{};
  const Case cases[] = {
      // score 10 + 4 x 20 + 1 = 91; 2 rows: 2 x 22 + 24 + 5 = 73; chat 700 - 100 - 91 - 73 - 40 - 1 = 395.
      {"restored", false, false, 1050, 40, 700, 2,
       {925, 90, 248, 100}, {925, 185, 248, 91}, {925, 267, 248, 73}, {925, 173, 250, 266}, none,
       {925, 503, 250, 395}, {925, 720, 250, 40}, true},
      // Maximised on a wide screen: score + 5 + 20 = 116 (1920 - 250 > 1600); 4 rows = 117.
      {"maximised wide", false, true, 1920, 40, 700, 4,
       {925, 90, 248, 100}, {925, 198, 248, 116}, {925, 314, 248, 117}, {925, 207, 250, 335}, none,
       {925, 537, 250, 326}, {925, 720, 250, 40}, true},
      // Maximised but at most 800 pixels wide: 2 rows; no 20 (800 - 250).
      {"maximised small", false, true, 800, 40, 700, 2,
       {925, 90, 248, 100}, {925, 188, 248, 96}, {925, 272, 248, 73}, {925, 175, 250, 271}, none,
       {925, 505, 250, 390}, {925, 720, 250, 40}, true},
      // Maximised at 1850: 1600 exactly is not more than 1600.
      {"maximised at the wide edge", false, true, 1850, 40, 700, 4,
       {925, 90, 248, 100}, {925, 188, 248, 96}, {925, 294, 248, 117}, {925, 197, 250, 315}, none,
       {925, 527, 250, 346}, {925, 720, 250, 40}, true},
      // A match: the match list under the (absent) operate bar, the chat box the rest.
      {"match", true, false, 1050, 40, 700, 2,
       none, none, none, none, {925, 190, 250, 300},
       {925, 520, 250, 360}, {925, 720, 250, 40}, true},
      // A top above 30: bars from y = 32; the chat box still ends on the input bar.
      {"high panel", false, false, 1050, 10, 700, 2,
       {925, 82, 248, 100}, {925, 177, 248, 91}, {925, 259, 248, 73}, {925, 154, 250, 288}, none,
       {925, 484, 250, 373}, {925, 690, 250, 40}, true},
      // No room: 300 - 100 - 91 - 73 - 40 - 1 < 0 hides the chat box.
      {"no room for the chat", false, false, 1050, 40, 300, 2,
       {925, 90, 248, 100}, {925, 185, 248, 91}, {925, 267, 248, 73}, {925, 173, 250, 266}, none,
       {}, {925, 320, 250, 40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PeMkBarInput in = Input(c.match, c.maximized, c.windowWidth, c.height);
    EXPECT_EQ(PeMkUserListRows(in), c.rows);
    SubSystemHeights h;
    h.advert = in.advert;
    h.score = PeMkScoreBarHeight(in);
    h.userList = PeMkUserListBarHeight(in);
    h.matchList = in.matchList;
    h.input = in.input;
    h.chat = PeMkChatBoxHeight(in);
    const SubSystemPlaces p = ComputePeMkBarPlaces({800, c.top, 1050, c.top + c.height}, h, in.matchList);
    if (c.match) {
      EXPECT_EQ(Of(p.matchList), c.matchList);
    } else {
      EXPECT_EQ(Of(p.advert), c.advert);
      EXPECT_EQ(Of(p.score), c.score);
      EXPECT_EQ(Of(p.userList), c.userList);
      EXPECT_EQ(Of(p.background), c.background);
    }
    EXPECT_EQ(p.chat.shown, c.chatShown);
    if (c.chatShown) {
      EXPECT_EQ(Of(p.chat), c.chat);
    }
    EXPECT_EQ(Of(p.input), c.input);
  }
}

// ---- the panel in a scene ---------------------------------------------------------------------------

class FixedWindow : public CPeMkBarsWindow {
 public:
  bool IsWindowMaximized() override { return maximized; }
  std::int32_t GetWindowWidth() override { return width; }
  bool IsSmallWindow() override { return width <= 800; }
  bool maximized = false;
  std::int32_t width = 1050;
};

class BarsViewTest : public widget_test::RichTextInputTest {
 protected:
  BarsViewTest() {
    AddImage("SystemInputBar", 250, 40);
    AddImage("SystemUserListBar", 250, 24);
    AddImage("UserListBlock", 250, 22);
    AddImage("SystemMatchListBar", 250, 300);
    AddImage("bit_SystemBar", 250, 10, 3);
    AddImage("SystemChatBox1", 40, 30);
    AddImage("SystemChatBox2", 40, 20);
    AddImage("ScoreBarBg", 240, 100);
    widget_->SetIntSetting(50007, 30);
    widget_->SetIntSetting(50008, 10);
    widget_->SetIntSetting(50009, 20);
    widget_->SetIntSetting(50011, 5);
    widget_->SetIntSetting(50018, 72);
    host_.lists.Seat(panels_test::MakeUser(1, "me", 0));
  }
  CPeMkBarsView* MakePanel(WidgetArea area) {
    panel_ = Register(new CPeMkBarsView(&host_, &window_));
    panel_->SetName(CSubSystem::kName);
    panel_->SetArea(area);
    return panel_;
  }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  panels_test::FakeSubSystemHost host_;
  FixedWindow window_;
  CPeMkBarsView* panel_ = nullptr;
};

TEST_F(BarsViewTest, RoomModeStacksTheGamesBarsByTheWindow) {
  MakePanel({800, 40, 1050, 740});
  auto* score = dynamic_cast<CPeMkScoreBar*>(panel_->GetScoreBar());
  ASSERT_NE(score, nullptr);
  ASSERT_NE(dynamic_cast<CPeMkChatBox*>(panel_->GetChatBox()), nullptr);
  const std::int32_t advert = panel_->GetAdvertBarHeight();
  EXPECT_EQ(score->GetHeight(), 91);
  EXPECT_DOUBLE_EQ(score->GetY(), 40 + advert + 45);
  EXPECT_EQ(panel_->GetUserListBar()->GetHeight(), 2 * 22 + 24 + 5);
  EXPECT_EQ(panel_->GetChatBox()->GetHeight(), 700 - advert - 91 - 73 - 40 - 1);
  EXPECT_EQ(panel_->GetInputBar()->GetWidth(), 250);
  EXPECT_DOUBLE_EQ(panel_->GetInputBar()->GetY(), 720);

  // Maximised: four rows, a taller score bar; the chat box gives way.
  window_.maximized = true;
  panel_->SetArea({800, 40, 1050, 740});
  EXPECT_EQ(panel_->GetUserListBar()->GetHeight(), 4 * 22 + 24 + 5);
  EXPECT_EQ(score->GetHeight(), 96);
  EXPECT_EQ(panel_->GetChatBox()->GetHeight(), 700 - advert - 96 - 117 - 40 - 1);

  // The chat box's text area keeps the game's margins.
  CChatTextView* view = panel_->GetChatBox()->GetView();
  ASSERT_NE(view, nullptr);
  const auto h = static_cast<std::int32_t>(panel_->GetChatBox()->GetHeight());
  EXPECT_EQ(view->GetBoxHeight(), h - 17);
  EXPECT_EQ(view->GetBoxWidth(), 250 - 12);
}

TEST_F(BarsViewTest, MatchModeHasNoAdvertScoreOrUserList) {
  host_.match = true;
  MakePanel({800, 40, 1050, 740});
  EXPECT_EQ(panel_->GetScoreBar(), nullptr);
  EXPECT_EQ(panel_->GetUserListBar(), nullptr);
  EXPECT_EQ(panel_->FindObjectByName(CSubSystem::kAdvertBarName), nullptr);
  ASSERT_NE(panel_->GetMatchListBar(), nullptr);
  EXPECT_DOUBLE_EQ(panel_->GetMatchListBar()->GetY(), 40 + 150);
  EXPECT_EQ(panel_->GetChatBox()->GetHeight(), 700 - 300 - 40);
  port::Point at{-1, -1};
  EXPECT_EQ(panel_->AddScoreCard(11, &at), 0);
  EXPECT_EQ(at, (port::Point{-1, -1}));
}

TEST_F(BarsViewTest, QuickPhrasesAreTheGamesInOrder) {
  MakePanel({800, 40, 1050, 740});
  const std::vector<std::string> want(std::begin(QuickVoicePhrases), std::end(QuickVoicePhrases));
  EXPECT_EQ(panel_->GetInputBar()->QuickChatPhrases(), want);
}

TEST_F(BarsViewTest, StartGreetsWithTheTable) {
  MakePanel({800, 40, 1050, 740});
  panel_->Start();
  ASSERT_FALSE(host_.lists.chat.empty());
  EXPECT_NE(host_.lists.chat.front().find(" 欢迎来到 <s=180,c=10715996,e=b>"), std::string::npos);
  EXPECT_NE(host_.lists.chat.front().find(" 第4桌\r\n"), std::string::npos);
  EXPECT_EQ(host_.downloads, 1);
}

TEST_F(BarsViewTest, ScoreCardsFlyToTheirPlaceInWindowCoordinates) {
  MakePanel({800, 40, 1050, 740});
  CPeMkScoreBar* bar = panel_->GetPeMkScoreBar();
  ASSERT_NE(bar, nullptr);
  port::Point slot{};
  ASSERT_GE(bar->FindSlot(11, &slot), 0);  // the king of diamonds
  port::Point at{};
  EXPECT_EQ(panel_->AddScoreCard(11, &at), 1);
  EXPECT_EQ(at.x, slot.x + 36 + static_cast<std::int32_t>(bar->GetLeft()));
  EXPECT_EQ(at.y, slot.y + static_cast<std::int32_t>(bar->GetTop()));
  EXPECT_EQ(bar->GetCapturedPoints(), 0);  // still flying
  panel_->ShowScoreCard(11);
  EXPECT_EQ(bar->GetCapturedPoints(), 10);
  // A card without points has no place.
  EXPECT_EQ(panel_->AddScoreCard(52, &at), 0);
}

TEST_F(BarsViewTest, AChosenPhraseGoesIntoAnEditThatHoldsTextElseIsSent) {
  host_.ownPrivileged = true;  // no pause between own lines
  MakePanel({800, 40, 1050, 740});
  panel_->SetInputText(QuickVoicePhrases[2], 0, 0);
  EXPECT_EQ(host_.sent, (std::vector<std::string>{QuickVoicePhrases[2]}));
  panel_->SetInputText("#加油", 0, 1);  // forced: into the edit
  EXPECT_GT(panel_->GetInputBar()->GetInputElementCount(), 0);
  EXPECT_EQ(host_.sent.size(), 1u);
}

TEST_F(BarsViewTest, RelayedChatLinesAndAmuletNoticesReachTheChatBox) {
  MakePanel({800, 40, 1050, 740});
  CChatTextView* view = panel_->GetChatBox()->GetView();
  ASSERT_NE(view, nullptr);
  // The relay lends the record for the call (a buffer of its own, not the
  // heap's to free): a server's text of kind 2 at byte 36.
  std::vector<std::uint8_t> line(36 + 512, 0);
  line[8] = 2;
  const std::string text = "server says hello\r\n";
  std::copy(text.begin(), text.end(), line.begin() + 36);
  const std::int32_t before = view->GetElementCount();
  panel_->OnEvent(MakeEvent(0, FMSG_NOTICE_211200, reinterpret_cast<EventParam>(line.data()), line.size()));
  EXPECT_GT(view->GetElementCount(), before);
  // An amulet notice without members writes nothing, and stays its own.
  std::vector<std::uint8_t> amulet(4 + 64, 0);
  amulet[0] = 1;
  const std::int32_t after = view->GetElementCount();
  panel_->OnEvent(MakeEvent(0, FMSG_NOTICE_211900, reinterpret_cast<EventParam>(amulet.data()), amulet.size()));
  EXPECT_EQ(view->GetElementCount(), after);
}

// ---- the splitter bar in the game's frame ----------------------------------------------------------

TEST(PeMkSplitterBar, TheArrowFoldsThePanelAndUnfoldsItToTheDefaultWidth) {
  GameSession s(false, true);
  auto* frame = dynamic_cast<CPeMkGameFrame*>(s.app.GetGameFrame());
  ASSERT_NE(frame, nullptr);
  auto* bar = dynamic_cast<CPeMkSplitterBar*>(frame->GetSplitter());
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(dynamic_cast<CPeMkBarsView*>(frame->GetSubSystem()), nullptr);
  const std::int32_t full = frame->GetDefaultSidePanelWidth();
  const auto panel = [&] {
    WidgetArea a{};
    frame->GetSubSystemScreenRect(&a);
    return a;
  };
  const auto panelWidth = [&] { return panel().right - panel().left; };
  EXPECT_EQ(panelWidth(), full);
  frame->SetSidePanelWidth(180);  // a width of the user's own
  frame->Build();
  const EventRecord press = MakeEvent(bar->GetId(), SPLITTER_ARROW_PRESSED, 0, 0);
  bar->OnEvent(press);
  EXPECT_TRUE(bar->IsCollapsed());
  EXPECT_EQ(panel().left, frame->GetViewWidth());  // folded away beyond the window's edge
  bar->OnEvent(press);
  EXPECT_FALSE(bar->IsCollapsed());
  EXPECT_EQ(panelWidth(), full);  // the default, not the width it had
}

}  // namespace
}  // namespace game_test
