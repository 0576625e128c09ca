// The notice dispatcher: each notice's handler against a table of (id, body,
// state) -> (result, frame calls, chat lines, messages the table view and
// the side panel hear), then the handlers that change the user tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>

#include "engine/core/sprite_object.h"
#include "frame/request_boxes.h"
#include "frame/system_info_box.h"
#include "frame_fixture.h"
#include "port/open_url.h"
#include "tests/cardtable/log_capture.h"

namespace frame_test {
namespace {

// Sends server notices to the dispatcher and checks what comes out: the return value, the recorded
// frame calls, the chat lines, the events the two children hear and the state left in the user
// tables. A FrameSession supplies the application with a RecordingFrame, so a box that would open
// is compared as a line of text. The later tests call CGameFrame's methods by their qualified
// names, which goes past the recording overrides, and then look up the real boxes by object id. In
// the notice tests user 55 is the own player "me", 56 is "east" in chair 3 and 70 is the onlooker
// "watcher".
struct NoticeCase {
  const char* name;
  std::uint32_t id;
  Body body;
  bool gameRunning;
  int result;
  std::vector<std::string> calls;
  std::vector<std::string> chat;
  std::vector<EventType> main;
  std::vector<EventType> side;  // chat lines aside
};

// Keeps the other events in their order. Chat lines reach the side panel as FMSG_CHAT_TEXT events
// and are compared by their text through ChatLines(), so leaving them in would make a chat row
// list them twice.
std::vector<EventType> WithoutChat(const std::vector<EventType>& types) {
  std::vector<EventType> out;
  for (EventType t : types)
    if (t != FMSG_CHAT_TEXT) out.push_back(t);
  return out;
}

TEST(TableNotify, EachNoticeReachesItsReceivers) {
  // Word and Text take a byte offset, and Size cuts the body. In the table end row the text starts
  // at byte 8 and the body is cut to 11 bytes, so 3 letters survive: "ove". Open hours keep the
  // count at 8, the starts from 28 and the ends from 60, as hour * 100 + minute: 830 and 1205
  // become 8点30分 ~ 12点05分. There is room for (60 - 28) / 4 = 8 starts, so a count of 9 is refused.
  // With a count of 2 the second end lies at bytes 64 to 67, past a 64-byte body.
  const std::vector<NoticeCase> cases = {
      {"unknown id changes nothing", 201211, Body(40), false, 1, {}, {}, {}, {}},
      {"211202 is taken and does nothing", NTF_NOTICE_211202, Body(), false, 1, {}, {}, {}, {}},
      {"call to another user: line, no sound", NTF_CALL_PLAYER, Body().Word(0, 56).Word(16, 70), false, 1, {},
       {" east呼叫 <c=32768>watcher\n"}, {}, {}},
      {"call with a short body fails", NTF_CALL_PLAYER, Body(19), false, 0, {}, {}, {}, {}},
      {"quit refused", NTF_QUIT_ANSWER, Body().Word(0, 56).Word(16, 55).Word(20, 0), false, 1, {},
       {" <c=2906200>east拒绝me的退出请求 \r\n"}, {}, {}},
      {"server text to both children", NTF_SERVER_TEXT, Body().Text(0, "hello"), false, 1, {}, {},
       {FMSG_SERVER_TEXT}, {FMSG_SERVER_TEXT}},
      {"chat to the side panel", NTF_CHAT, Body(64), false, 1, {}, {}, {}, {FMSG_CHAT_MESSAGE}},
      {"silver not enough", NTF_SILVER_NOT_ENOUGH, Body().Word(0, 56), false, 1,
       {"confirm:east的银子不够了，这一桌游戏结束。|5|1"}, {}, {}, {}},
      {"player bouts limit", NTF_PLAYER_BOUTS_LIMIT, Body().Word(0, 56).Word(12, 9), false, 1,
       {"confirm:east的总局数超出限制(9局)，这一桌游戏结束。|30|1"}, {}, {}, {}},
      {"open hours without periods", NTF_OUT_OF_OPEN_HOURS, Body(12), false, 1,
       {"confirm:已超出限定时间，不能继续游戏。|60|1"}, {}, {}, {}},
      {"open hours with two periods", NTF_OUT_OF_OPEN_HOURS,
       Body().Word(8, 2).Word(28, 830).Word(32, 1400).Word(60, 1205).Word(64, 2359), false, 1,
       {"confirm:已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点30分 ~ 12点05分\r\n14点00分 ~ 23点59分\r\n|60|1"},
       {}, {}, {}},
      {"open hours count past the record is refused", NTF_OUT_OF_OPEN_HOURS, Body(200).Word(8, 9), false, 0, {}, {},
       {}, {}},
      {"open hours periods past the body are refused", NTF_OUT_OF_OPEN_HOURS, Body(64).Word(8, 2), false, 0, {}, {},
       {}, {}},
      {"table end text cut at the body's end", NTF_TABLE_END_TEXT, Body(8).Text(8, "over").Size(11), false, 1,
       {"confirm:ove|60|1"}, {}, {}, {}},
      {"sign-up failed without text", NTF_SIGN_UP_FAILED, Body(20), false, 1, {"board:报名失败,请重试!"}, {}, {}, {}},
      {"sign-up failed with the server's text", NTF_SIGN_UP_FAILED, Body().Text(16, "full"), false, 1, {"board:full"},
       {}, {}, {}},
      {"withdraw failed without text", NTF_WITHDRAW_FAILED, Body(16), false, 1, {"board:退赛失败,请重试!"}, {}, {}, {}},
      {"elimination full", NTF_ELIMINATION_FULL, Body().Word(8, 4), false, 1, {},
       {" <z=zv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前4名晋级者。\r\n"}, {}, {}},
      {"game timeout", NTF_GAME_TIMEOUT, Body(), false, 1, {}, {" <z=zv系统通知>#r 游戏超时，本局结束!\r\n"}, {}, {}},
      {"idle bouts for the own chair", NTF_IDLE_BOUTS, Body().Word(0, 55).Word(4, 2).Word(8, 3), false, 1,
       {"confirm:您已经连续3局未参与本桌游戏了，请您换张桌子！|5|1"}, {}, {}, {}},
      {"idle bouts for another user", NTF_IDLE_BOUTS, Body().Word(0, 56).Word(4, 3).Word(8, 3), false, 1, {}, {}, {},
       {}},
      {"game result: message and link", NTF_GAME_RESULT, Body().Text(32, "done|http://x.test/r"), false, 1,
       {"confirmEx:done|http://x.test/r|60"}, {}, {}, {}},
      {"match over", NTF_MATCH_OVER, Body(8), false, 1, {"event27:8"}, {}, {}, {FMSG_MATCH_OVER}},
      {"wait value to both", NTF_NOTICE_211242, Body().Word(8, 5), false, 1, {}, {}, {FMSG_MATCH_WAIT_VALUE},
       {FMSG_MATCH_WAIT_VALUE}},
      {"211900 side panel first", NTF_NOTICE_211900, Body(8), false, 1, {}, {}, {FMSG_NOTICE_211900},
       {FMSG_NOTICE_211900}},
      {"lottery state", NTF_NOTICE_214100, Body(8), false, 1, {}, {}, {FMSG_LOTTERY_STATE}, {FMSG_LOTTERY_STATE}},
      {"idle kick to the table view", NTF_IDLE_KICK, Body(40), false, 1, {}, {}, {FMSG_IDLE_KICK_NOTICE}, {}},
      {"quit request opens the answer box", NTF_QUIT_REQUEST, Body(24), false, 1, {"quitRequest:24"}, {}, {}, {}},
      {"user scores with a count past the body", NTF_USER_SCORES, Body(72).Word(0, 2), false, 0, {}, {}, {}, {}},
      {"match players count past the record", NTF_MATCH_PLAYERS, Body(24).Word(4, 101), false, 0, {}, {}, {}, {}},
      {"silver change: the table view, then the side panel", NTF_NOTICE_211600,
       Body(20).Word(4, 3).Word(8, 1).Word(16, 500), false, 1, {}, {}, {FMSG_SILVER_NOTICE}, {FMSG_SILVER_NOTICE}},
      {"chair names to both children", NTF_NOTICE_211910, Body(4 * 52).Text(3 * 52, "east2"), false, 1, {}, {},
       {FMSG_CHAIR_NAMES}, {FMSG_CHAIR_NAMES}},
      {"match players: the ranking read again, once each", NTF_MATCH_PLAYERS, Body(24), false, 1, {}, {},
       {FMSG_MATCH_DATA}, {FMSG_MATCH_DATA}},
      {"random table with too many players", NTF_RANDOM_TABLE, Body(2000).Word(8, 9), false, 0, {}, {}, {}, {}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each row, because notices change the user tables and add to the
    // recordings; with a shared one a row's outcome would depend on the rows before it.
    FrameSession s;
    // Each row passes false; what happens to seat changes while the flag is true is checked in
    // SeatChangesWaitWhileAGameRuns.
    s.app.SetStateFlag(c.gameRunning);
    // A result of 0 marks a body that was refused, being too short or holding a count that does
    // not fit. An unknown id gives 1, the same as a handled notice, so the result alone cannot
    // tell those two apart; HasHandler can.
    EXPECT_EQ(s.Notice(c.id, c.body), c.result);
    // Whole lists are compared, so an unexpected box fails the row just as a missing one does.
    EXPECT_EQ(s.frame().calls, c.calls);
    EXPECT_EQ(s.frame().side->ChatLines(), c.chat);
    EXPECT_EQ(s.frame().main->Types(), c.main);
    EXPECT_EQ(WithoutChat(s.frame().side->Types()), c.side);
  }
}

TEST(TableNotify, NamesInChatLinesAreQuotedMarkup) {
  FrameSession s;
  // Chair 3's slot belongs to user 56, the caller in word 0, so this name becomes the first one in
  // the chat line.
  std::strcpy(s.app.Tables().PlayerSlot(3)->userName, "<c=255>#r");
  s.Notice(NTF_CALL_PLAYER, Body().Word(0, 56).Word(16, 55));
  ASSERT_EQ(s.frame().side->ChatLines().size(), 1u);
  // Each <, > and # of the name gets a # in front, so "<c=255>#r" turns into "#<c=255#>##r" and
  // cannot act as markup. The <c=32768> before the second name is the line's own tag and has to
  // stay unquoted.
  EXPECT_EQ(s.frame().side->ChatLines()[0], " #<c=255#>##r呼叫 <c=32768>me\n");
}

TEST(TableNotify, RefusedQuitAnswerClearsThePendingRequest) {
  FrameSession s;
  // A nonzero tick marks a request as pending; zero is the cleared state the last check expects.
  s.app.QuitState().tick = 1234;
  s.Notice(NTF_QUIT_ANSWER, Body().Word(0, 56).Word(16, 55).Word(20, 1));
  EXPECT_EQ(s.app.QuitState().tick, 1234u);  // agreed: kept
  // Word 20 carries the answer, 1 for agreed and 0 for refused. The refusal has to come second:
  // sent first, it would clear the tick and leave nothing for the agreed answer to keep.
  s.Notice(NTF_QUIT_ANSWER, Body().Word(0, 56).Word(16, 55).Word(20, 0));
  EXPECT_EQ(s.app.QuitState().tick, 0u);
}

TEST(TableNotify, PlayerLeftFreesTheChairAndTellsTheChildren) {
  FrameSession s;
  // Read from the session, so the test does not depend on how many players the fixture seats.
  const std::int32_t before = s.app.Tables().table().playerCount;
  EXPECT_EQ(s.Notice(NTF_PLAYER_LEFT, Body().Word(0, 56).Word(4, 3).Word(28, 3).Word(32, 0)), 1);
  EXPECT_EQ(s.app.Tables().FindUser(56), nullptr);
  EXPECT_EQ(s.app.Tables().table().playerCount, before - 1);
  EXPECT_EQ(s.frame().main->Types(), std::vector<EventType>{FMSG_PLAYER_LEAVE});
  // The order is part of the check: the side panel hears of the leave before it is told to refresh
  // its users.
  EXPECT_EQ(s.frame().side->Types(), (std::vector<EventType>{FMSG_PLAYER_LEAVE, FMSG_REFRESH_USERS}));
  EXPECT_TRUE(s.frame().calls.empty());  // another chair: no box
}

TEST(TableNotify, SeatChangesWaitWhileAGameRuns) {
  FrameSession s;
  s.app.SetStateFlag(true);
  // The notice still returns 1 while the flag is set, although user 56 keeps the chair. A caller
  // cannot learn from the result that nothing was changed.
  EXPECT_EQ(s.Notice(NTF_PLAYER_LEFT, Body().Word(0, 56).Word(4, 3).Word(28, 3).Word(32, 0)), 1);
  EXPECT_NE(s.app.Tables().FindUser(56), nullptr);
  Body seated(136);
  seated.Word(0, 57).Word(16, 1).Text(36, "north");
  EXPECT_EQ(s.Notice(NTF_PLAYER_SEATED, seated), 1);
  EXPECT_EQ(s.app.Tables().FindUser(57), nullptr);
}

TEST(TableNotify, PlayerSeatedFillsTheChairOnceAndCapsTheCount) {
  FrameSession s;
  const std::int32_t before = s.app.Tables().table().playerCount;
  // The seated record has the user id at 0, the chair at 16 and the name at 36.
  Body seated(136);
  seated.Word(0, 57).Word(16, 1).Text(36, "north");
  EXPECT_EQ(s.Notice(NTF_PLAYER_SEATED, seated), 1);
  ASSERT_NE(s.app.Tables().FindUser(57), nullptr);
  EXPECT_STREQ(s.app.Tables().Player(1)->userName, "north");
  EXPECT_EQ(s.app.Tables().table().playerCount, before + 1);
  EXPECT_EQ(s.Notice(NTF_PLAYER_SEATED, seated), 1);  // the chair is taken now: the count stays
  EXPECT_EQ(s.app.Tables().table().playerCount, before + 1);
  // One byte below 136 the record is refused with 0. The chair 9 notice after it has the full size
  // and returns 1, yet nobody is seated.
  EXPECT_EQ(s.Notice(NTF_PLAYER_SEATED, Body(135).Word(0, 57)), 0);
  EXPECT_EQ(s.Notice(NTF_PLAYER_SEATED, Body(136).Word(0, 58).Word(16, 9)), 1);  // no such chair
  EXPECT_EQ(s.app.Tables().FindUser(58), nullptr);
}

TEST(TableNotify, UserScoresCutTheTitleToItsField) {
  FrameSession s;
  // A 20-byte head is followed by 52 bytes for each user, so a count of 1 in word 0 needs 72
  // bytes. The entry starts at 20 with the user id, then come the score at 28, silver at 32, level
  // at 36 and title at 40. The 31 letters fill bytes 40 to 70.
  Body body(20 + 52);
  body.Word(0, 1).Word(20, 56).Word(28, 700).Word(32, 9000).Word(36, 4).Text(40, std::string(31, 'T'));
  EXPECT_EQ(s.Notice(NTF_USER_SCORES, body), 1);
  const UserInfo* user = s.app.Tables().FindUser(56);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->score, 700);
  EXPECT_EQ(user->silver, 9000);
  EXPECT_EQ(user->level, 4);
  // The field keeps 15 letters and the ending zero; copying the title without a limit would write
  // past it.
  EXPECT_EQ(std::string(user->levelTitle), std::string(15, 'T'));
}

TEST(TableNotify, LookerLeaveFreesTheSlotOnlyWithASidePanel) {
  for (bool children : {true, false}) {
    SCOPED_TRACE(children ? "with children" : "without children");
    FrameSession s(children);
    EXPECT_EQ(s.Notice(NTF_LOOKER_LEAVE, Body().Word(0, 70)), 1);
    // The left side is true once user 70 is gone, so this one line expects a freed slot with
    // children and a kept one without them. The result is 1 both times.
    EXPECT_EQ(s.app.Tables().FindUser(70) == nullptr, children);
  }
}

TEST(TableNotify, TableNoticeTextIsKeptAndCopiedToTheSidePanel) {
  FrameSession s;
  EXPECT_EQ(s.Notice(NTF_NOTICE_211400, Body().Text(32, "welcome")), 1);
  EXPECT_EQ(s.app.m_strTableNotice, "welcome");
  // An assertion, because heard[0] on an empty list would be undefined behaviour.
  ASSERT_EQ(s.frame().side->heard.size(), 1u);
  EXPECT_EQ(s.frame().side->heard[0], (Heard{FMSG_ADVERT_TEXT, "welcome"}));
  // The text starts at byte 32, so a body of 31 bytes cannot reach it and is refused.
  EXPECT_EQ(s.Notice(NTF_NOTICE_211400, Body(31)), 0);
}

// The game's result whose words are all -1 (no text a font has, no link)
// still closes the connection, opens its box and leaves its text in the log.
TEST(TableNotify, AGameResultOfNothingButOnesIsLoggedAndBoxed) {
  FrameSession s;
  // The capture has to exist before the notice is sent, or the logged line would be missed.
  cardtable_test::LogCapture log;
  Body ones(96);
  // 24 words of -1 make 96 bytes of 0xFF. The text starts at byte 32, which leaves 64 such bytes
  // and no | among them, so the expected call has a message of 64 characters and an empty link.
  for (std::size_t at = 0; at < 96; at += 4) ones.Word(at, -1);
  EXPECT_EQ(s.Notice(NTF_GAME_RESULT, ones), 1);
  EXPECT_FALSE(s.app.GetConnection()->IsConnected());
  EXPECT_EQ(s.frame().calls, std::vector<std::string>{"confirmEx:" + std::string(64, '\xFF') + "||60"});
  EXPECT_TRUE(log.Has("notice 211410: the game's result closes the connection")) << log.Text();
}

TEST(TableNotify, ForcedEndDropsTheDelayedClose) {
  FrameSession s;
  ASSERT_NE(s.app.GetFrameWnd(), nullptr);
  EXPECT_EQ(s.Notice(NTF_FORCED_END, Body()), 1);
  EXPECT_EQ(s.app.GetFrameWnd()->m_bCloseAllowed, 0);
}

TEST(TableNotify, LastNoticeIsRecordedWithoutItsBody) {
  FrameSession s;
  CTableNotify& notify = *s.app.GetNotifyHandler();
  // The body is null while the length is 77: the id and the length are kept as given, and
  // recording them must not read the body.
  notify.SetLastNotice(NTF_CHAT, nullptr, 77);
  std::int32_t words[4];
  notify.GetLastNoticeWords(words);
  EXPECT_EQ(words[0], static_cast<std::int32_t>(NTF_CHAT));
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(words[2], 77);
}

TEST(TableNotify, EveryListedIdHasAHandler) {
  // The ids are plain numbers, so the list does not move along when an NTF_ constant is changed.
  const std::uint32_t ids[] = {60031, 201200, 201210, 201212, 201213, 210530, 211000, 211010, 211011, 211020,
                               211025, 211028, 211030, 211110, 211120, 211130, 211132, 211134, 211136, 211137,
                               211138, 211150, 211170, 211190, 211191, 211199, 211200, 211201, 211202, 211203,
                               211204, 211205, 211206, 211210, 211220, 211230, 211241, 211242, 211243, 211400,
                               211410, 211430, 211440, 211510, 211600, 211700, 211800, 211900, 211910, 211920,
                               214100, 214101, 214102, 214103};
  // Stops the build when an id is dropped from the list or added without changing the count.
  static_assert(sizeof ids / sizeof ids[0] == 54);
  for (std::uint32_t id : ids) EXPECT_TRUE(CTableNotify::HasHandler(id)) << id;
  // 201211 lies between the listed 201210 and 201212, so a lookup that accepted a range of ids
  // would fail here.
  EXPECT_FALSE(CTableNotify::HasHandler(201211));
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// The result box's link: opened by its OK before leaving, http and https only,
// signed only for the configured hosts.
TEST(ResultLink, OpensWebPagesOnlyAndSignsOnlyConfiguredHosts) {
  struct LinkCase {
    const char* link;
    const char* opened;  // empty: nothing opened
  };
  // The configured host's link gains a query with the own user id 55; the other host's link, query
  // included, is opened unchanged.
  const LinkCase cases[] = {
      {"http://signed.test/r", "http://signed.test/r?uid=55&sign="},
      {"https://other.test/r?a=1", "https://other.test/r?a=1"},
      {"file:///etc/passwd", ""},
      {"", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.link);
    FrameSession s;
    // The opener may run on a URL worker thread, so the list it fills is guarded.
    std::mutex lock;
    std::vector<std::string> opened;
    // The opener is not tied to the session and captures locals by reference, so it has to be
    // taken out before they go out of scope.
    port::SetUrlOpener([&](const std::string& url) {
      std::lock_guard<std::mutex> hold(lock);
      opened.push_back(url);
      return true;
    });
    s.app.Link()->AllowSignedHost("signed.test");
    RecordingFrame& frame = s.frame();
    // The qualified name skips RecordingFrame's override, which would only write the call down and
    // open no box.
    frame.CGameFrame::ShowConfirmBoxEx("done", c.link, 1, 60, 1, nullptr, "查看成绩", "退出");
    CSystemInfoBox* box = nullptr;  // the newest box
    // The call hands back no box, so the ids are searched. The last match is the newest box as
    // long as ids are given out in rising order and stay below 20000.
    for (ObjectId id = 1; id < 20000; ++id)
      if (auto* b = dynamic_cast<CSystemInfoBox*>(frame.FindObjectById(id))) box = b;
    ASSERT_NE(box, nullptr);
    box->OnEvent(MakeEvent(box->GetId(), SYSBOX_OK, 0, 0));
    // Has to come before the comparison: until the workers are joined, the link may not have been
    // opened yet.
    s.app.Link()->JoinUrlWorkers();
    port::SetUrlOpener(nullptr);
    // An empty expected link has to become an empty list; {c.opened} would give a list with one
    // empty string.
    EXPECT_EQ(opened, *c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// The frame's boxes: centred in the view, each above the earlier ones, the
// confirmation's answers coming back to the frame as its two records.
TEST(FrameBoxes, StackCentredAndAnswerWithTheFramesRecords) {
  FrameSession s;
  RecordingFrame& frame = s.frame();
  auto newest = [&] {
    CSystemInfoBox* box = nullptr;
    for (ObjectId id = 1; id < 20000; ++id)
      if (auto* b = dynamic_cast<CSystemInfoBox*>(frame.FindObjectById(id))) box = b;
    return box;
  };
  const std::int32_t before = frame.GetIntSetting(CGameFrame::kBoxCounterSetting);
  const EventRecord ok = MakeEvent(frame.GetId(), 0x7501, 0, 0);
  frame.CGameFrame::ShowMessageBox("一", &ok, nullptr, 0, 0, nullptr);
  CSystemInfoBox* first = newest();
  frame.CGameFrame::ShowConfirmBox("二", 0, 1, nullptr);
  CSystemInfoBox* second = newest();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, first);
  // Each box raises the counter by one and lies 2 higher: from a counter of 0 the two boxes get
  // 90002 and 90004.
  EXPECT_EQ(first->GetZ(), 90000 + 2.0 * (before + 1));
  EXPECT_EQ(second->GetZ(), 90000 + 2.0 * (before + 2));
  EXPECT_EQ(second->GetX(), frame.GetViewWidth() / 2);
  EXPECT_EQ(second->GetY(), frame.GetViewHeight() / 2);
  EXPECT_NE(second->GetCancelButton(), nullptr);
  EXPECT_EQ(first->GetCancelButton(), nullptr);

  // Answered once: a second click after Cancel is ignored.
  second->OnEvent(MakeEvent(second->GetId(), SYSBOX_CANCEL, 0, 0));
  EXPECT_TRUE(second->IsAnswered());
  second->OnEvent(MakeEvent(second->GetId(), SYSBOX_OK, 0, 0));
  // The boxes were opened through qualified calls, which record nothing, so an empty list means
  // that neither Cancel nor the late OK led to a recorded frame call.
  EXPECT_EQ(frame.calls, std::vector<std::string>{});
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A quit request from a known player slides in at the lower right above
// the other boxes; one from a stranger opens nothing.
TEST(FrameBoxes, QuitRequestSlidesInOnlyForAKnownPlayer) {
  FrameSession s;
  RecordingFrame& frame = s.frame();
  auto count = [&] {
    int n = 0;
    for (ObjectId id = 1; id < 20000; ++id)
      if (dynamic_cast<CQuitRequestBox*>(frame.FindObjectById(id))) ++n;
    return n;
  };
  const std::int32_t known = s.app.GetUserID();
  ASSERT_NE(s.app.Tables().FindUser(known), nullptr);
  // Hides the fixture's Body builder inside this test. The user id is at 0 and the message at 20,
  // after the padding.
  struct Body {
    std::int32_t userId;
    char pad[16];
    char message[12];
  };
  const Body stranger{known + 1000, {}, "走了"};
  frame.CGameFrame::ShowQuitRequest(&stranger, sizeof stranger);
  EXPECT_EQ(count(), 0);
  frame.CGameFrame::ShowQuitRequest(&stranger, 3);  // too short for the user id
  EXPECT_EQ(count(), 0);
  // Read after the refused requests, so the height check holds whether or not those moved the
  // counter.
  const std::int32_t before = frame.GetIntSetting(CGameFrame::kBoxCounterSetting);
  const Body mine{known, {}, "走了"};
  frame.CGameFrame::ShowQuitRequest(&mine, sizeof mine);
  ASSERT_EQ(count(), 1);
  CQuitRequestBox* box = nullptr;
  for (ObjectId id = 1; id < 20000 && !box; ++id) box = dynamic_cast<CQuitRequestBox*>(frame.FindObjectById(id));
  // Quit requests rise by 10 for each count where the other boxes rise by 2: from a counter of 0
  // this one gets 90010, above a plain box's 90002.
  EXPECT_EQ(box->GetZ(), 90000 + 10.0 * (before + 1));
  EXPECT_GT(box->GetTop(), frame.GetViewHeight() - 1);  // starts below the view
}

TEST(FrameBoxes, AutoPlayOffFirstLeavesTheAnimationHidden) {
  FrameSession s;
  RecordingFrame& frame = s.frame();
  frame.CGameFrame::ShowAutoPlaying(0);
  SpriteObject* sprite = nullptr;
  // The animation is recognised by its height of 52000. Finding it at all shows that switching off
  // first still creates it.
  for (ObjectId id = 1; id < 20000 && !sprite; ++id)
    if (auto* o = dynamic_cast<SpriteObject*>(frame.FindObjectById(id)); o && o->GetZ() == 52000) sprite = o;
  ASSERT_NE(sprite, nullptr);
  EXPECT_FALSE(sprite->IsShown());
  frame.CGameFrame::ShowAutoPlaying(1);
  // The pointer found earlier is used again, so the second call has to show the same sprite and
  // not a new one.
  EXPECT_TRUE(sprite->IsShown());
}

}  // namespace
}  // namespace frame_test
