// The game's notice handler: each notice id against the view operation it
// reaches, the side panel's update, the state flag and the game data it
// changes; short records dropped; the forced end's text, box and closed
// table; the chat record voiced first.
#include <gtest/gtest.h>

#include <cstring>

#include "game_fixture.h"
#include "notice_records.h"
#include "rules/pemk_messages.h"
#include "rules/table_messages.h"

namespace game_test {
namespace {

using frame_test::Body;

// Each row sends one notice to a new session and compares the return value and the exact, ordered
// calls on the view and the side panel. A return of 1 means the notice was accepted, even if it
// calls nothing; 0 means it was dropped, and then both lists must be empty. Rows one byte or one
// word below a record's size pin the length checks.
TEST(PeMkTableNotify, EachNoticeReachesItsHandler) {
  struct Case {
    const char* name;
    std::uint32_t id;
    // Writing a word extends the body to the end of that word, so Word(12, 1) gives a 16 byte
    // record with the chair at offset 12, just long enough for the start notice.
    Body body;
    int result;
    // Calls that take a record are logged with its length, so "OnThrow:120" also proves that the
    // full received length is passed on and not cut to the cards it holds.
    std::vector<std::string> view;
    std::vector<std::string> side;
    // Table data refreshes the match list in a match and the score bar otherwise. Rows that leave
    // this out run as an ordinary table.
    bool match = false;
  };
  // The shortened rows are built from the real record sizes, so they stay just under the limit if
  // a record grows.
  const std::size_t kPlay = sizeof(PlayData), kResult = sizeof(GameResult), kTable = sizeof(TableData);
  const std::vector<Case> cases = {
      {"start", NTF_START_GAME, Body().Word(12, 1), 1, {"OnGameStarted:16"}, {}},
      {"start of a chair past the table", NTF_START_GAME, Body().Word(12, 5), 0, {}, {}},
      {"start too short", NTF_START_GAME, Body(15), 0, {}, {}},
      {"game begin", NTF_GAME_BEGIN, RecordBody(BeginRecord()), 1, {"ShowRoundBanner"}, {}},
      {"game begin too short", NTF_GAME_BEGIN, RecordBody(BeginRecord(), kPlay - 1), 0, {}, {}},
      {"game over", NTF_GAME_OVER, RecordBody(ResultRecord()), 1, {"QueueRoundEnd"}, {}},
      {"game over too short", NTF_GAME_OVER, RecordBody(ResultRecord(), kResult - 4), 0, {}, {}},
      {"table data", NTF_TABLE_DATA, RecordBody(TableRecord()), 1, {"ResetTable", "ReloadTable"}, {"UpdateScoreBar"}},
      {"table data in a match", NTF_TABLE_DATA, RecordBody(TableRecord()), 1, {"ResetTable", "ReloadTable"},
       {"UpdateMatchList"}, true},
      {"table data too short", NTF_TABLE_DATA, RecordBody(TableRecord(), kTable - 1), 0, {}, {}},
      {"player offline", NTF_PLAYER_OFFLINE, Body().Word(0, 56), 1, {"OnPlayerOffline:4"}, {}},
      {"player offline empty", NTF_PLAYER_OFFLINE, Body(), 0, {}, {}},
      {"throw", NTF_THROW, RecordBody(ThrowRecord(), kOneCardThrow), 1, {"OnThrow:116"}, {}},
      {"throw longer than its cards", NTF_THROW, RecordBody(ThrowRecord(), 120), 1, {"OnThrow:120"}, {}},
      {"game message", NTF_GAME_MESSAGE, Body(24), 1, {"OnGameMessage:24"}, {}},
      {"trump shown", GM_SHOW_TRUMP, Body(128), 1, {"OnTrumpShown:128"}, {}},
      {"trump fixed", GM_TRUMP_FIXED, Body(12), 1, {"OnTrumpFixed:12"}, {}},
      {"deal finished", GM_DEAL_FINISHED, Body(), 1, {"OnCallPhase"}, {}},
      {"bury phase", GM_BURY_PHASE, Body(), 1, {"OnBuryPhase"}, {}},
      {"bury", GM_BURY, Body(32), 1, {"OnBottomBuried:32"}, {}},
      {"bury too short", GM_BURY, Body(16), 0, {}, {}},
      {"pick bottom", GM_PICK_BOTTOM, Body(), 1, {"OnPickPhase"}, {}},
      {"bottom picked", GM_BOTTOM_PICKED, Body(40).Word(4, 1), 1, {"OnBottomPicked:40"}, {}},
      {"bottom picked too short", GM_BOTTOM_PICKED, Body(36), 0, {}, {}},
      {"pick end", GM_PICK_END, Body(), 1, {"OnPickEnd"}, {}},
      {"throw phase", GM_THROW_PHASE, Body(), 1, {"OnThrowPhase"}, {}},
      {"card sync", GM_CARD_SYNC, Body(1296), 1, {"CheckCardSync:1296"}, {}},
      {"card sync too short", GM_CARD_SYNC, Body(1292), 0, {}, {}},
      {"bury shown is the framework's and changes nothing", GM_BURY_SEEN, Body(8), 1, {}, {}},
      {"a player's chat: voiced, then the side panel", NTF_NOTICE_211200, Body(40), 1, {"OnQuickVoice:40"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call logs grow for the life of a session, so sharing one between rows would mix their
    // calls.
    GameSession s(c.match);
    EXPECT_EQ(s.app.IsMatch(), c.match);
    EXPECT_EQ(s.Notice(c.id, c.body), c.result);
    EXPECT_EQ(s.app.view.calls, c.view);
    EXPECT_EQ(s.app.side.calls, c.side);
  }
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

using frame_test::Body;

// Runs one round through a single session: start, begin, over. The order matters, because the
// begin notice has to clear the ready mark the start notice left, and the over notice has to clear
// the state flag the begin notice set.
TEST(PeMkTableNotify, GameBeginAndOverSetTheFlagAndTheRecords) {
  GameSession s;
  CPeMkGameData& data = *s.app.GetGameData();
  Body start;
  start.Word(12, 3);
  s.Notice(NTF_START_GAME, start);
  // Confirms the mark is really set first; without this the later check for 0 would pass even if
  // nothing had been cleared.
  EXPECT_EQ(data.IsChairReady(3), 1);

  PlayData begin = BeginRecord();
  begin.dwOptions = 0x40000;
  begin.dwStatus = 0x100001;
  // The application's level rank is answered from this field, so a value of 5 here has to come
  // back through GetLevelRank.
  begin.nLevelRankCopy = 5;
  ASSERT_EQ(s.Notice(NTF_GAME_BEGIN, RecordBody(begin)), 1);
  EXPECT_TRUE(s.app.IsStateFlagSet());
  EXPECT_EQ(s.app.GetGameOptions(), 0x40000u);
  EXPECT_EQ(data.IsChairReady(3), 0);  // cleared before the banner
  EXPECT_EQ(data.GetTableStatus(), 0x100001u);
  EXPECT_EQ(s.app.GetLevelRank(), 5);

  GameResult result = ResultRecord();
  // Every chair gets a different amount, 10, 20, 30 and 40, so a score stored under the wrong
  // chair would show. Chair 2 must read 30.
  for (int chair = 0; chair < 4; ++chair) result.card.base.nScoreDelta[chair] = 10 * (chair + 1);
  ASSERT_EQ(s.Notice(NTF_GAME_OVER, RecordBody(result)), 1);
  EXPECT_FALSE(s.app.IsStateFlagSet());
  // The begin record's status 0x100001 does not outlive the round; after the over notice the table
  // status reads 2.
  EXPECT_EQ(data.GetTableStatus(), 2u);
  EXPECT_EQ(data.GetGameResult().card.base.nScoreDelta[2], 30);
  EXPECT_EQ(s.app.Tables().ScoreHistory(2, 0), 30);  // the result hook kept the round
  EXPECT_EQ(s.app.view.calls, (std::vector<std::string>{"OnGameStarted:16", "ShowRoundBanner", "QueueRoundEnd"}));
}

TEST(PeMkTableNotify, TableDataReplacesTheRecord) {
  GameSession s;
  Body table(sizeof(TableData));
  // The values go in by byte offset, so the test also ties the record's layout to the getters: the
  // word at 216 must come back as the trump suit and the one at 236 as the trump rank.
  table.Word(60, 0x101).Word(216, 2).Word(236, 9);
  ASSERT_EQ(s.Notice(NTF_TABLE_DATA, table), 1);
  const TableData& data = s.app.GetGameData()->GetTableData();
  // Comparing all bytes shows that the record is taken over whole and that nothing in the handling
  // alters it afterwards.
  EXPECT_EQ(std::memcmp(&data, table.bytes().data(), sizeof data), 0);
  EXPECT_EQ(s.app.GetTrumpSuit(), 2);
  EXPECT_EQ(s.app.GetTrumpRank(), 9);
}

TEST(PeMkTableNotify, ShortRecordsLeaveTheStateAlone) {
  GameSession s;
  // A copy by value, since a reference would follow the live data and compare equal to itself
  // whatever the notices did.
  const TableData before = s.app.GetGameData()->GetTableData();
  EXPECT_EQ(s.Notice(NTF_GAME_BEGIN, Body(sizeof(PlayData) - 1)), 0);
  EXPECT_EQ(s.Notice(NTF_GAME_OVER, Body(10)), 0);
  EXPECT_EQ(s.Notice(NTF_TABLE_DATA, Body(100)), 0);
  EXPECT_FALSE(s.app.IsStateFlagSet());
  EXPECT_EQ(std::memcmp(&before, &s.app.GetGameData()->GetTableData(), sizeof before), 0);
  EXPECT_TRUE(s.app.view.calls.empty());
}

TEST(PeMkTableNotify, NoticesWithoutATableViewChangeTheData) {
  GameSession s;
  // Without a view the handler must skip the view call but still return 1 and store the data. The
  // throw phase otherwise only calls the view, so here it is accepted with no effect on the
  // status.
  s.app.withView = false;
  PlayData begin = BeginRecord();
  begin.dwStatus = 0x100001;
  EXPECT_EQ(s.Notice(NTF_GAME_BEGIN, RecordBody(begin)), 1);
  EXPECT_EQ(s.Notice(GM_THROW_PHASE, Body()), 1);
  EXPECT_EQ(s.app.GetGameData()->GetTableStatus(), 0x100001u);
}

// The record holds the chair at offset 4, the forced flag at 8, the points at 20 and the silver at
// 24, 28 bytes in all. Amounts arrive negative and are shown with the sign turned, so -300 and -20
// read as 300 and 20. The lowest 32-bit value has no positive counterpart and stays -2147483648.
// With the flag at 0 the text says the player left and names no amounts.
TEST(PeMkTableNotify, ForcedEndTexts) {
  struct Case {
    const char* name;
    Body body;
    std::string confirm;
  };
  const std::vector<Case> cases = {
      {"forced quit", Body().Word(4, 3).Word(8, 1).Word(20, -20).Word(24, -300),
       "confirm:east 已经强行退出，游戏结束。(扣除300两,20分)|10|48|qmf抱歉"},
      {"left", Body().Word(4, 3).Word(8, 0).Size(28), "confirm:east 已经离开，游戏结束。|10|48|qmf抱歉"},
      {"lowest amounts wrap", Body().Word(4, 3).Word(8, 1).Word(20, INT32_MIN).Word(24, 5),
       "confirm:east 已经强行退出，游戏结束。(扣除-5两,-2147483648分)|10|48|qmf抱歉"},
      {"a chair past the table names nobody", Body().Word(4, 77).Size(28), "confirm: 已经离开，游戏结束。|10|48|qmf抱歉"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession s;
    const port::WindowHandle window = s.app.MainWindow()->handle();
    // Counted before the notice, because opening the window may already have raised it; only the
    // increase of one belongs to the forced end.
    const int raises = s.env.backend().RaiseCount(window);
    ASSERT_EQ(s.Notice(NTF_FORCED_END, c.body), 1);
    EXPECT_EQ(s.app.frame->calls, std::vector<std::string>{c.confirm});
    EXPECT_EQ(s.app.m_bEndedByLeave, 1);
    EXPECT_EQ(s.env.backend().RaiseCount(window), raises + 1);
    // A forced end also drops the connection, for a plain leave as well as for a forced quit.
    EXPECT_FALSE(s.app.GetConnection()->IsConnected());
  }
}

TEST(PeMkTableNotify, ForcedEndNameIsQuotedMarkupAndShortRecordsAreDropped) {
  GameSession s;
  // The name is markup for the message box, so each <, > and # must get a # in front to show as
  // typed: <c=255>#r becomes #<c=255#>##r. It is set before the notice because the handler builds
  // the text from the seat's slot.
  std::strcpy(s.app.Tables().PlayerSlot(3)->userName, "<c=255>#r");
  ASSERT_EQ(s.Notice(NTF_FORCED_END, Body().Word(4, 3).Size(28)), 1);
  ASSERT_EQ(s.app.frame->calls.size(), 1u);
  EXPECT_EQ(s.app.frame->calls[0], "confirm:#<c=255#>##r 已经离开，游戏结束。|10|48|qmf抱歉");

  GameSession shortOne;
  // 27 bytes is one short of the record, so no box opens and the ended flag stays 0.
  EXPECT_EQ(shortOne.Notice(NTF_FORCED_END, Body(27)), 0);
  EXPECT_TRUE(shortOne.app.frame->calls.empty());
  EXPECT_EQ(shortOne.app.m_bEndedByLeave, 0);
}

}  // namespace
}  // namespace game_test
