// The side panel: the height rules and bar places as a table of cases, the
// bars it builds in each mode and where they land in a real scene, and the
// routing of its events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "panels/chat_box.h"
#include "panels/game_view_base.h"
#include "panels/score_bar_base.h"
#include "panels/input_bar.h"
#include "panels/sub_system.h"
#include "panels/tournament_list.h"
#include "panels/user_list_bar.h"
#include "fake_list_host.h"
#include "fake_sub_system_host.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/rich_text_fixture.h"

namespace {

using panels_test::FakeListHost;
using panels_test::FakeSubSystemHost;
using panels_test::MakeUser;

// ---- the rules as arithmetic -------------------------------------------------------------------

SubSystemLayoutInput Input(WidgetArea area, bool match, std::int32_t chairs, bool randomSeated = false,
                           bool operate = false) {
  SubSystemLayoutInput in;
  in.area = area;
  in.match = match;
  in.chairs = chairs;
  in.randomTableSeated = randomSeated;
  in.hasOperateBar = operate;
  // The same values as the settings the scene fixture below stores, so the heights worked out here
  // hold there as well.
  in.advertTop = 28, in.advertBottom = 22, in.advertRow = 26, in.extra = 5;
  // Picture heights. The operation bar's 30 counts only when hasOperateBar is set.
  in.operateImage = 30, in.matchListImage = 200, in.userRowImage = 20, in.userListImage = 24, in.inputImage = 60;
  return in;
}

TEST(SubSystemLayout, HeightsFollowModeChairsAndSeat) {
  struct Case {
    const char* what;
    SubSystemLayoutInput in;
    std::int32_t advert, userList, chat, operate;
  };
  // 200 wide and 700 high, the size the scene tests use too.
  const WidgetArea area{800, 0, 1000, 700};
  // In a room the chat gets what is left after the advert bar, operation bar, user list and input
  // bar, less 1. In a match it loses just the operation bar, the match list's 200 and the input
  // bar's 60. The advert and user list heights are still computed there, yet do not count.
  const Case cases[] = {
      // 4 x 26 + 28 + 22 + 5 + 1 = 160 (155 + the extra setting).
      {"room, four chairs", Input(area, false, 4), 160, 24 + 5 * 20 + 5, 700 - 160 - 129 - 60 - 1, 0},
      // Fewer chairs than four still reserve four advert rows.
      {"room, two chairs", Input(area, false, 2), 160, 24 + 3 * 20 + 5, 700 - 160 - 89 - 60 - 1, 0},
      {"room, six chairs", Input(area, false, 6), 6 * 26 + 56, 24 + 7 * 20 + 5, 700 - 212 - 169 - 60 - 1, 0},
      // A seated player of a random-table room: two rows; an onlooker there gets chairs + 1.
      {"random table, seated", Input(area, false, 4, true), 160, 24 + 2 * 20 + 5, 700 - 160 - 69 - 60 - 1, 0},
      {"with operation bar", Input(area, false, 4, false, true), 160, 129, 700 - 160 - 30 - 129 - 60 - 1, 30},
      {"match", Input(area, true, 4), 160, 129, 700 - 200 - 60, 0},
      {"match with operation bar", Input(area, true, 4, false, true), 160, 129, 700 - 30 - 200 - 60, 30},
  };
  for (const Case& c : cases) {
    const SubSystemHeights h = ComputeSubSystemHeights(c.in);
    EXPECT_EQ(h.advert, c.advert) << c.what;
    EXPECT_EQ(h.userList, c.userList) << c.what;
    EXPECT_EQ(h.chat, c.chat) << c.what;
    EXPECT_EQ(h.operate, c.operate) << c.what;
  }
}

TEST(SubSystemLayout, PlacesStackFromTopToBottom) {
  struct Case {
    const char* what;
    SubSystemLayoutInput in;
    // Expected {cx, cy, w, h, shown} of the user list, chat box and input bar.
    BarPlace userList, chat, input;
  };
  const Case cases[] = {
      // W = 201 (odd): cx = 800 + 100; the chat box centres at left + (W + 1) / 2.
      {"room", Input({800, 10, 1001, 710}, false, 4), {900, 10 + 64 + 160, 199, 129, true},
       {901, 10 + 700 - 60 - 350 / 2, 201, 350, true}, {900, 710 - 30, 202, 60, true}},
      // Too small for a chat box: hidden, the others placed as usual.
      {"tiny", Input({0, 0, 100, 300}, false, 4), {50, 64 + 160, 98, 129, true}, {50, 0, 100, -50, false},
       {50, 270, 101, 60, true}},
  };
  for (const Case& c : cases) {
    // The last argument is left at its default here, which makes the input bar one wider than the
    // area: 202 for a width of 201. The second case comes to 300 - 160 - 129 - 60 - 1 = -50 for
    // the chat, and a negative height hides it.
    const SubSystemPlaces p = ComputeSubSystemPlaces(c.in.area, ComputeSubSystemHeights(c.in), 0);
    for (auto [got, want] : {std::pair{p.userList, c.userList}, {p.chat, c.chat}, {p.input, c.input}}) {
      EXPECT_EQ(got.shown, want.shown) << c.what;
      // A hidden bar's place has no meaning, so its numbers are not compared.
      if (!want.shown) continue;
      EXPECT_DOUBLE_EQ(got.cx, want.cx) << c.what;
      EXPECT_DOUBLE_EQ(got.cy, want.cy) << c.what;
      EXPECT_EQ(got.width, want.width) << c.what;
      EXPECT_EQ(got.height, want.height) << c.what;
    }
  }
  // The advert bar starts at the top even under an operation bar; the
  // background spans advert + 2 + user list below the operation bar.
  const SubSystemLayoutInput withBar = Input({0, 0, 200, 700}, false, 4, false, true);
  const SubSystemPlaces p = ComputeSubSystemPlaces(withBar.area, ComputeSubSystemHeights(withBar), 0);
  EXPECT_DOUBLE_EQ(p.advert.cy, 80);
  EXPECT_EQ(p.advert.width, 198);
  EXPECT_EQ(p.background.height, 160 + 2 + 129);
  // The halves are whole numbers: 291 / 2 is 145, which puts the centre at 175.
  EXPECT_DOUBLE_EQ(p.background.cy, 30 + (160 + 2 + 129) / 2);
  // The match list bar's centre uses its height before the layout.
  // A score bar sits under the advert bar and pushes the user list and the
  // background down; the input bar may be W wide.
  SubSystemHeights scored = ComputeSubSystemHeights(withBar);
  // Set by hand after the computation, so the chat height in this struct does not allow for the
  // score bar.
  scored.score = 110;
  const SubSystemPlaces s = ComputeSubSystemPlaces(withBar.area, scored, 0, 0);
  // Like the advert bar, the score bar ignores the operation bar above: 160 + 110 / 2, without the
  // 30.
  EXPECT_DOUBLE_EQ(s.score.cy, 160 + 55);
  // The user list does move for the operation bar: half of 129 is 64, then score 110, advert 160
  // and operation bar 30 give 364.
  EXPECT_DOUBLE_EQ(s.userList.cy, 64 + 110 + 160 + 30);
  EXPECT_EQ(s.background.height, 160 + 110 + 129 + 2);
  // The explicit 0 as last argument replaces the default that adds 1 to the width.
  EXPECT_EQ(s.input.width, 200);
  const SubSystemLayoutInput match = Input({0, 0, 200, 700}, true, 4, false, true);
  // The height passed in is 51, not the 200 from the computed heights, and its half is rounded
  // down to 25.
  const SubSystemPlaces m = ComputeSubSystemPlaces(match.area, ComputeSubSystemHeights(match), 51);
  EXPECT_DOUBLE_EQ(m.matchList.cy, 25 + 30);
}

// ---- the panel in a scene ------------------------------------------------------------------------

// Records the hooks the routing reaches.
class RecordingSubSystem : public CSubSystem {
 public:
  using CSubSystem::CSubSystem;
  // These overrides replace the real work by a line in calls, so the routing tests see which hook
  // an event reached without opening pages or capturing windows.
  void TakeScreenshot() override { calls.push_back("shot"); }
  void OpenAdvicePage() override { calls.push_back("advice"); }
  void SendChat(const char* text) override { calls.push_back(std::string("send:") + text); }
  // The flag is appended to the text, which tells a left click (0) from a right click (1) on a
  // face.
  void SetInputText(const char* text, EventParam, std::int32_t send) override {
    calls.push_back("face:" + std::string(text) + std::to_string(send));
  }
  // Records the length alone and never reads the bytes, so the routing test can pass made-up
  // record addresses.
  void ShowPlayerEnter(const NoticeBody& b) override { calls.push_back("enter:" + std::to_string(b.length())); }
  void ShowLookerLeave(const NoticeBody& b) override { calls.push_back("lookerleave:" + std::to_string(b.length())); }
  void ShowSystemNotice(const NoticeBody& b) override { calls.push_back("system:" + std::to_string(b.length())); }
  void ShowLotteryResult(const NoticeBody&) override { calls.push_back("lottery"); }
  void OnMatchWaiting() override { calls.push_back("waiting"); }
  void ShowTableChanged() override { calls.push_back("table"); }
  // A bare object with the advert bar's name is enough for a search by name, and it spares the
  // tests the real bar with its tabs and page.
  SceneObject* CreateAdvertBar() override {
    SceneObject* bar = CreateObject();
    bar->SetName(kAdvertBarName);
    return bar;
  }
  void NavigateAdvertBar(SceneObject*, const char* url) override { calls.push_back(std::string("go:") + url); }
  std::vector<std::string> calls;
};

class SubSystemTest : public widget_test::RichTextInputTest {
 protected:
  // The bars take their heights from these pictures and settings, so everything is stored before a
  // test makes its panel. They yield the heights of the arithmetic tests: advert 4 x 26 + 28 + 22
  // + 5 + 1 = 160, user list 24 + 5 x 20 + 5 = 129.
  SubSystemTest() {
    AddImage("SystemInputBar", 200, 60);
    AddImage("SystemUserListBar", 200, 24);
    AddImage("UserListBlock", 200, 20);
    AddImage("SystemMatchListBar", 200, 200);
    AddImage("bit_SystemBar", 200, 10, 3);
    AddImage("SystemChatBox1", 40, 40);
    AddImage("SystemChatBox2", 40, 40);
    widget_->SetIntSetting(50007, 28);
    widget_->SetIntSetting(50008, 22);
    widget_->SetIntSetting(50009, 26);
    widget_->SetIntSetting(50011, 5);
    host_.lists.Seat(MakeUser(1, "me", 0));
  }
  // Host flags such as match or config24 have to be set before this call, as the bars exist when
  // it returns. A second call makes another panel and moves panel_ to it; the earlier one is not
  // removed here.
  RecordingSubSystem* MakePanel(WidgetArea area) {
    panel_ = Register(new RecordingSubSystem(&host_));
    panel_->SetName(CSubSystem::kName);
    panel_->SetArea(area);
    return panel_;
  }
  // A malloc copy for events whose text the panel takes over and frees. The caller must not free
  // it or use it again after sending.
  char* Heap(const char* text) {
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
  }

  // Declared before the scope object that refers to it: members are destroyed in reverse order, so
  // the rasterizer outlives its scope.
  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  FakeSubSystemHost host_;
  RecordingSubSystem* panel_ = nullptr;
};

TEST_F(SubSystemTest, RoomModeBuildsTheListsAndStacksThem) {
  MakePanel({440, 0, 640, 700});
  ASSERT_NE(panel_->GetUserListBar(), nullptr);
  ASSERT_NE(panel_->GetChatBox(), nullptr);
  ASSERT_NE(panel_->GetInputBar(), nullptr);
  EXPECT_EQ(panel_->GetMatchListBar(), nullptr);
  EXPECT_EQ(panel_->GetOperateBar(), nullptr);
  // Columns in the room without option 0x4.
  std::vector<std::int32_t> kinds;
  for (const auto& c : panel_->GetUserListBar()->Columns()) kinds.push_back(c.kind);
  // The order is part of the check, as the columns are laid out in sequence; the option 0x4 test
  // below expects a different one.
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 1, 3, 2, 5}));

  // advert 160, user list 24 + 5 x 20 + 5 = 129, input 60: chat 700 - 350 = 350.
  EXPECT_EQ(panel_->GetAdvertBarHeight(), 160);
  EXPECT_EQ(panel_->GetUserListBarHeight(), 129);
  const CChatBox* chat = panel_->GetChatBox();
  EXPECT_EQ(chat->GetHeight(), 350);
  // The chat box has the full width of the area, the input bar one more and the user list two
  // less.
  EXPECT_EQ(chat->GetWidth(), 200);
  EXPECT_DOUBLE_EQ(chat->GetY(), 700 - 60 - 175);
  const CInputBar* input = panel_->GetInputBar();
  EXPECT_EQ(input->GetWidth(), 201);
  EXPECT_DOUBLE_EQ(input->GetY(), 670);
  const CUserListBar* users = panel_->GetUserListBar();
  EXPECT_EQ(users->GetWidth(), 198);
  // Half of 129, rounded down to 64, below the advert bar's 160.
  EXPECT_DOUBLE_EQ(users->GetY(), 64 + 160);

  // A new, too small area hides the chat box; the input bar still follows.
  panel_->SetArea({440, 0, 640, 300});
  // The new height leaves 300 - 160 - 129 - 60 - 1 = -50 for the chat.
  EXPECT_FALSE(panel_->GetChatBox()->IsShown());
  EXPECT_DOUBLE_EQ(panel_->GetInputBar()->GetY(), 270);
}

TEST_F(SubSystemTest, MatchModeBuildsOnlyTheMatchListChatAndInput) {
  // The mode decides which bars are built, so it is set before the panel is made.
  host_.match = true;
  MakePanel({440, 0, 640, 700});
  EXPECT_NE(panel_->GetMatchListBar(), nullptr);
  EXPECT_EQ(panel_->GetUserListBar(), nullptr);
  // The recording panel can create an advert bar, so finding none shows that match mode does not
  // ask for it.
  EXPECT_EQ(panel_->FindObjectByName(CSubSystem::kAdvertBarName), nullptr);
  // 440: the advert bar and user list take nothing from the chat in a match.
  EXPECT_EQ(panel_->GetChatBox()->GetHeight(), 700 - 200 - 60);
  EXPECT_EQ(panel_->GetMatchListBar()->GetHeight(), 200);
}

TEST_F(SubSystemTest, RoomOptionFourOrdersTheColumnsBySilver) {
  host_.optionBit2 = true;
  MakePanel({440, 0, 640, 700});
  std::vector<std::int32_t> kinds;
  for (const auto& c : panel_->GetUserListBar()->Columns()) kinds.push_back(c.kind);
  // Compared with the plain room, kind 2 moves up to second place and kind 4 joins the list.
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 2, 1, 4, 3, 5}));
}

TEST_F(SubSystemTest, EventsAreRoutedAndAllCountAsHandled) {
  MakePanel({440, 0, 640, 700});
  struct Case {
    EventType type;
    EventParam p1;
    EventParam p2;
    const char* call;  // the hook reached, or "" when none records
  };
  // The small numbers passed as records are not real addresses, so routing must not touch the
  // record before the hook gets it. With p2 = 0 the player's record is given its fixed 320 bytes,
  // while the onlooker's 40 comes from p2. The panel under test is in room mode, which is why the
  // match data finds no bar.
  const Case cases[] = {
      {EV_SYSBAR_SCREENSHOT, 0, 0, "shot"},
      {EV_SYSBAR_COMPLAIN, 0, 0, "advice"},
      // Records without a length have their fixed size; others their payload's.
      {FMSG_PLAYER_ENTER, 7, 0, "enter:320"},
      {FMSG_LOOKER_LEAVE, 9, 40, "lookerleave:40"},
      {FMSG_TABLE_CHANGED, 0, 0, "table"},
      {FMSG_MATCH_WAIT, 0, 0, "waiting"},
      {FMSG_LOTTERY_RESULT, 0, 0, "lottery"},
      {FMSG_SERVER_TEXT, 1, 17, "system:17"},
      {FMSG_FACE_CLICKED, reinterpret_cast<EventParam>("#abcd"), 0, "face:#abcd0"},
      {FMSG_FACE_RIGHT_CLICKED, reinterpret_cast<EventParam>("#abcd"), 0, "face:#abcd1"},
      {FMSG_MATCH_DATA, 0, 0, ""},         // no match list bar: skipped
      {12345, 0, 0, ""},                   // unknown
      {FMSG_CHAT_MESSAGE, 0, 0, ""},
  };
  for (const Case& c : cases) {
    panel_->calls.clear();
    // The result is 1 even for the unknown event and for events that reach no hook.
    EXPECT_EQ(panel_->OnEvent(MakeEvent(panel_->GetId(), c.type, c.p1, c.p2)), 1u) << c.type;
    if (*c.call) {
      EXPECT_EQ(panel_->calls, std::vector<std::string>{c.call}) << c.type;
    } else {
      EXPECT_TRUE(panel_->calls.empty()) << c.type;
    }
  }
  // This request goes on to the host with the user's id and not to one of the recorded hooks.
  panel_->OnEvent(MakeEvent(panel_->GetId(), CMatchListBar::kAskUserDetail, 42, 0));
  EXPECT_EQ(host_.details, std::vector<std::int32_t>{42});
}

TEST_F(SubSystemTest, HeapTextsAreTakenOverAndTheQuickListHidden) {
  MakePanel({440, 0, 640, 700});
  // Both heap texts are freed by the panel (the sanitizer build sees a leak otherwise).
  panel_->OnEvent(MakeEvent(panel_->GetId(), FMSG_CHAT_SUBMIT, reinterpret_cast<EventParam>(Heap("hi")), 0));
  panel_->OnEvent(MakeEvent(panel_->GetId(), FMSG_ADVERT_TEXT, reinterpret_cast<EventParam>(Heap("http://a.b/")), 0));
  // A submit without a text must do nothing: the list of calls below has no entry for it.
  panel_->OnEvent(MakeEvent(panel_->GetId(), FMSG_CHAT_SUBMIT, 0, 0));
  // The event carries the list's id as its second parameter, which is how the panel knows what to
  // hide. The phrase is a literal, so unlike the two heap texts it must not be freed.
  SceneObject* list = panel_->CreateObject();
  list->Show();
  panel_->OnEvent(MakeEvent(panel_->GetId(), FMSG_QUICK_CHAT_PICKED, reinterpret_cast<EventParam>("phrase"),
                            list->GetId()));
  // A picked phrase is sent at once, by the same hook as a typed line.
  EXPECT_EQ(panel_->calls, (std::vector<std::string>{"send:hi", "go:http://a.b/", "send:phrase"}));
  EXPECT_FALSE(list->IsShown());
}

TEST_F(SubSystemTest, TheSafeBoxButtonNeedsTheRoomsConfiguration) {
  // Without the configuration first: the scene then holds no such button.
  for (bool config : {false, true}) {
    // Set before the panel is made, because the button is created, or left out, while the bars are
    // built.
    host_.config24 = config;
    MakePanel({440, 0, 640, 700});
    EXPECT_NE(panel_->FindObjectByName(CSubSystem::kFaceButtonName), nullptr);
    // The comparison with config covers both rounds: no button in the first, a button in the
    // second.
    EXPECT_EQ(panel_->FindObjectByName(CSubSystem::kSafeBoxButtonName) != nullptr, config) << config;
    auto* face = dynamic_cast<Button*>(panel_->FindObjectByName(CSubSystem::kFaceButtonName));
    ASSERT_NE(face, nullptr);
  }
}

TEST_F(SubSystemTest, StartWelcomesWithTheTableOrOnlyTheRoom) {
  struct Case {
    bool randomTable, lookOn;
    bool withTable;
  };
  // The table is left out in one case, a random table room entered as a player. An onlooker there
  // still gets it.
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    host_.randomTable = c.randomTable;
    host_.lookOn = c.lookOn;
    // Cleared before the panel is built, so the count of one below also shows that building writes
    // nothing to the chat.
    host_.lists.chat.clear();
    MakePanel({440, 0, 640, 700});
    panel_->Start();
    ASSERT_EQ(host_.lists.chat.size(), 1u);
    const std::string& line = host_.lists.chat[0];
    // The room's name is quoted: its '<' cannot open a tag.
    EXPECT_NE(line.find("<s=180,c=10715996,e=b>"), std::string::npos) << line;
    // The host's room name contains this bracketed text; finding it unchanged would mean the name
    // went in unquoted.
    EXPECT_EQ(line.find("<房>"), std::string::npos) << line;
    EXPECT_EQ(line.find("第4桌") != std::string::npos, c.withTable) << line;
  }
  // One download for each of the three starts.
  EXPECT_EQ(host_.downloads, 3);
}

// ---- notices and the own chat ------------------------------------------------------------------

TEST_F(SubSystemTest, OwnChatIsCutGuardedAndOfferedToCommands) {
  // The plain class, not the recording one, so the real SendChat runs and its result shows in
  // host_.sent.
  auto* panel = Register(new CSubSystem(&host_));
  panel->SetArea({440, 0, 640, 700});
  clock_.Advance(10000);
  struct Step {
    std::uint32_t after;  // ms since the previous step
    bool privileged;
    std::string text;
    const char* sent;  // nullptr: nothing goes out
  };
  // All steps share one clock and one panel. The first line goes out at 10000 cut to 60
  // characters; at 11999 the gap is 1999 ms and the line is held; at 12000 it is 2000 and passes.
  // The privileged line follows with no gap at all. The last two steps wait long enough, so the
  // guard is not what stops them.
  const Step steps[] = {
      {0, false, std::string(61, 'a'), "60a"},
      {1999, false, "early", nullptr},  // inside the guard
      {1, false, "late", "late"},
      {0, true, "boss", "boss"},        // the privileged are never held
      {2000, false, "/cmd", nullptr},   // consumed by the command hook
      {2000, false, "", nullptr},
  };
  for (const Step& s : steps) {
    clock_.Advance(s.after);
    host_.ownPrivileged = s.privileged;
    host_.sent.clear();
    // A fresh heap copy per step, since the panel frees the text even when nothing is sent.
    panel->OnEvent(MakeEvent(panel->GetId(), FMSG_CHAT_SUBMIT, reinterpret_cast<EventParam>(Heap(s.text.c_str())), 0));
    if (!s.sent) {
      EXPECT_TRUE(host_.sent.empty()) << s.text;
    } else {
      ASSERT_EQ(host_.sent.size(), 1u) << s.text;
      // The entry 60a is shorthand for sixty letters a; other entries are compared as they stand.
      EXPECT_EQ(host_.sent[0], std::string(s.sent) == "60a" ? std::string(60, 'a') : std::string(s.sent));
    }
  }
}

TEST_F(SubSystemTest, NoticesGoToTheChatAndTheSpentRecordIsWiped) {
  auto* panel = Register(new CSubSystem(&host_));
  panel->SetArea({440, 0, 640, 700});
  // Drops whatever making the panel may have written, so the final comparison sees the notices
  // alone.
  host_.lists.chat.clear();
  std::vector<std::uint8_t> user(kUserRecordSize, 0);
  const std::int32_t id = 7, table = 2;
  std::memcpy(user.data(), &id, 4);
  // Offset 140 holds the table counted from 0, so this 2 becomes table 3 in the line.
  std::memcpy(user.data() + 140, &table, 4);
  panel->OnEvent(MakeEvent(panel->GetId(), FMSG_PLAYER_LEAVE, reinterpret_cast<EventParam>(user.data()), 0));
  // The panel writes into the sender's buffer: after the notice the whole record is zero, so a
  // caller must not count on its contents once the event is handled.
  EXPECT_EQ(user, std::vector<std::uint8_t>(kUserRecordSize, 0));
  std::vector<std::uint8_t> boss(kUserRecordSize, 0);
  const std::int32_t bossId = 9;
  std::memcpy(boss.data(), &bossId, 4);
  // User 9 arrives as an onlooker without a line, which the list below proves by holding two
  // entries for three events.
  panel->OnEvent(MakeEvent(panel->GetId(), FMSG_LOOKER_ENTER, reinterpret_cast<EventParam>(boss.data()), 0));
  panel->OnEvent(MakeEvent(panel->GetId(), FMSG_TABLE_CHANGED, 0, 0));
  EXPECT_EQ(host_.lists.chat,
            (std::vector<std::string>{" <c=255>u7离开第3桌 \r\n", " <c=255>您已经被换到第4桌\r\n"}));
}

TEST_F(SubSystemTest, TheAdviceButtonAsksTheLobbyForTheGamesPage) {
  auto* panel = Register(new CSubSystem(&host_));
  panel->OnEvent(MakeEvent(panel->GetId(), EV_SYSBAR_COMPLAIN, 0, 0));
  // With an empty service host the press does nothing, rather than asking for an address without a
  // host. The host is set later on the same panel, so it is read at each press.
  EXPECT_TRUE(host_.lobby.empty());  // no service host set: no page
  host_.adviceHost = "service.example";
  panel->OnEvent(MakeEvent(panel->GetId(), EV_SYSBAR_COMPLAIN, 0, 0));
  EXPECT_EQ(host_.lobby, std::vector<std::string>{"1:http://service.example/advice.aspx?gameid=42"});
}

TEST_F(SubSystemTest, TheScreenshotGoesToTheTempFolderAndIsReportedHonestly) {
  auto* panel = Register(new CSubSystem(&host_));
  host_.folder = dir_.path();
  for (bool works : {true, false}) {
    host_.captureWorks = works;
    host_.captured.clear();
    host_.lists.chat.clear();
    panel->OnEvent(MakeEvent(panel->GetId(), EV_SYSBAR_SCREENSHOT, 0, 0));
    // The capture is attempted in both rounds; what differs is the report in the chat.
    ASSERT_EQ(host_.captured.size(), 1u);
    // rfind with position 0 can match at the start alone, so this is a prefix test. The rest of
    // the name depends on the current time and is left open.
    EXPECT_EQ(host_.captured[0].rfind(dir_.path() + "temp/cards_1_", 0), 0u) << host_.captured[0];
    EXPECT_NE(host_.captured[0].find(".jpg@75"), std::string::npos);
    ASSERT_EQ(host_.lists.chat.size(), 1u);
    // A failed capture still gets its one chat line, but without a link to the folder.
    EXPECT_EQ(host_.lists.chat[0].find("url_text") != std::string::npos, works);
  }
}

// ---- the view base with a score bar -------------------------------------------------------------

class NamedScoreBar : public CScoreBarBase {
 public:
  // Gives the bar its name on creation, before the view lays it out or starts it.
  void OnCreated() override { SetName(kName); }
  void Layout() override { calls.push_back("layout"); }
  void Start() override { calls.push_back("start"); }
  void UpdateScores() override { calls.push_back("scores"); }
  void UpdateMatchScores() override { calls.push_back("match"); }
  void Refresh() override { calls.push_back("refresh"); }
  std::vector<std::string> calls;
};

class ScoredView : public CGameViewBase {
 public:
  using CGameViewBase::CGameViewBase;
  // The view calls this while it builds. The bar is registered in the scene before it is returned,
  // and the kept pointer lets the test read its calls.
  CScoreBarBase* CreateScoreBar() override {
    bar = new NamedScoreBar;
    RegisterObject(bar);
    return bar;
  }
  NamedScoreBar* bar = nullptr;
};

TEST_F(SubSystemTest, TheViewPutsItsScoreBarUnderTheAdvertBar) {
  // Seated at a random table, the user list shrinks to two rows, as the numbers below expect.
  host_.randomTable = true;  // seated: the view still names the table
  auto* view = Register(new ScoredView(&host_));
  view->SetName(CSubSystem::kName);
  view->SetArea({440, 0, 640, 700});
  ASSERT_NE(view->bar, nullptr);
  ASSERT_EQ(view->GetScoreBar(), view->bar);
  // 4 x 26 + 5 + 1 whatever the chairs.
  EXPECT_EQ(view->GetScoreBarHeight(), 110);
  EXPECT_EQ(view->bar->GetWidth(), 198);
  EXPECT_EQ(view->bar->GetHeight(), 110);
  // Directly under the advert bar: 160 plus half of its own 110.
  EXPECT_DOUBLE_EQ(view->bar->GetY(), 160 + 55);
  // The user list (two rows: 24 + 40 + 5 = 69) moves down by the score
  // bar; the input bar is W wide.
  EXPECT_DOUBLE_EQ(view->GetUserListBar()->GetY(), 34 + 110 + 160);
  // The plain panel makes its input bar 201 wide for the same area.
  EXPECT_EQ(view->GetInputBar()->GetWidth(), 200);

  // Removes the calls recorded while the view was built, such as its layouts, so the list below
  // holds those of the next four lines.
  view->bar->calls.clear();
  view->Start();
  view->UpdateScoreBar();
  view->UpdateMatchList();
  view->RefreshScoreBar();
  EXPECT_EQ(view->bar->calls, (std::vector<std::string>{"start", "scores", "match", "refresh"}));
  ASSERT_EQ(host_.lists.chat.size(), 1u);
  // CSubSystem would welcome this player with the room alone, so the view has its own rule here.
  EXPECT_NE(host_.lists.chat[0].find("第4桌"), std::string::npos);
}

TEST_F(SubSystemTest, TheViewsBaseScoreBarAndMatchModeHaveNoScoreBar) {
  // In a room the base class supplies no score bar of its own, and in a match there is none
  // either.
  for (bool match : {false, true}) {
    host_.match = match;
    auto* view = Register(new CGameViewBase(&host_));
    view->SetArea({440, 0, 640, 700});
    EXPECT_EQ(view->GetScoreBar(), nullptr) << match;
    // These calls carry no expectation; they have to return normally although there is no score
    // bar to pass them to.
    view->UpdateScoreBar();
    view->RefreshScoreBar();
    view->Start();
  }
}

}  // namespace
