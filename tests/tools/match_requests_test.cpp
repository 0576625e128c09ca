// The game-server stand-in's match side over the wire: the user-details
// answer (the asked user's detail record, only for the session's own user
// and only for a user of the table), and match notices sent on command, by
// a test through GameServer and by the program's --notice option.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/game_codes.h"
#include "tests/tools/game_server_process.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/match_requests.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using server_test::EnterTable;
using server_test::WordOf;
using server_test::Words;
using wire_test::Bytes;

constexpr std::uint32_t kDetailSize = 32;

Bytes AskDetail(std::int32_t own, std::int32_t asked) { return Words(kDetailSize, {{0, 1}, {4, own}, {8, asked}}); }

GameServerConfig TableConfig() {
  GameServerConfig config;
  config.port = 0;
  config.playRounds = false;
  config.table.userId = 55, config.table.tableNo = 3, config.table.chairNo = 2;
  UserInfo north = MakeLobbyUser(56, 0, 0, "north");
  north.imageId = 7;
  // A name that fills its field with no end: the record must still end it.
  UserInfo east = MakeLobbyUser(58, 1, 0, "");
  std::memset(east.userName, 'e', sizeof east.userName);
  config.table.otherPlayers = {north, east};
  config.table.lookers = {MakeLobbyUser(57, 2, 1, "watcher")};
  return config;
}

TEST(MatchRequests, UserDetailsAnswerTableUsersOnlyForTheOwnSession) {
  GameServer server(TableConfig());
  ASSERT_TRUE(server.Start());
  Client player;
  ASSERT_TRUE(player.Connect(server.port()));
  // Before entering, nobody's details are given.
  ASSERT_TRUE(player.Ask(REQ_GET_USER_DETAIL, AskDetail(55, 56), false).ok);
  ASSERT_EQ(player.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);

  struct Case {
    const char* what;
    Bytes record;
    std::int32_t shownUser;  // 0: refused, no notice
    std::int32_t character;
    std::string name;
  };
  const Case cases[] = {
      {"another player", AskDetail(55, 56), 56, 7, "north"},
      {"an onlooker", AskDetail(55, 57), 57, -1, "watcher"},
      {"oneself", AskDetail(55, 55), 55, -1, "me"},
      {"a name filling its field", AskDetail(55, 58), 58, -1, std::string(31, 'e')},
      {"a stranger", AskDetail(55, 99), 0, 0, ""},
      {"user id 0", AskDetail(55, 0), 0, 0, ""},
      {"a negative user id", AskDetail(55, -56), 0, 0, ""},
      {"asked in another user's name", AskDetail(56, 57), 0, 0, ""},
      {"cut before the asked user", Bytes(11, 0), 0, 0, ""},
      {"empty", Bytes{}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(player.Ask(REQ_GET_USER_DETAIL, c.record, false).ok);
    // A refusal sends nothing: the next notice is the answer to a good ask.
    if (c.shownUser == 0) {
      ASSERT_TRUE(player.Ask(REQ_GET_USER_DETAIL, AskDetail(55, 56), false).ok);
    }
    wire_test::Notify n;
    ASSERT_TRUE(player.TakeNotice(n));
    EXPECT_EQ(n.messageId, kUserDetailNotice);
    ASSERT_EQ(n.data.size(), kUserDetailRecordSize);
    EXPECT_EQ(WordOf(n.data, 0), c.shownUser ? c.shownUser : 56);
    if (c.shownUser == 0) continue;
    if (c.character >= 0) {
      EXPECT_EQ(WordOf(n.data, 16), c.character);
    }
    EXPECT_EQ(n.data[20 + 31], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(n.data.data() + 20)), c.name);
  }
  // The first ask, before entering, left nothing behind either.
  wire_test::Notify extra;
  EXPECT_FALSE(player.TakeNotice(extra, 200));
  server.Stop();
}

TEST(MatchRequests, NoticesOnCommandReachEnteredSessionsOnly) {
  GameServer server(TableConfig());
  ASSERT_TRUE(server.Start());
  Client seated, outside;
  ASSERT_TRUE(seated.Connect(server.port()));
  ASSERT_TRUE(outside.Connect(server.port()));
  ASSERT_EQ(seated.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_TRUE(server.WaitForSessions(2, 5000));
  const Bytes body = Words(24, {{0, 55}, {8, 4}, {16, -1}});
  ASSERT_TRUE(server.SendNoticeToSeated(211242, body));
  wire_test::Notify n;
  ASSERT_TRUE(seated.TakeNotice(n));
  EXPECT_EQ(n.messageId, 211242u);
  EXPECT_EQ(n.data, body);
  EXPECT_FALSE(outside.TakeNotice(n, 200));
  server.Stop();
  EXPECT_FALSE(server.SendNoticeToSeated(211242, body));
}

TEST(MatchRequests, ProgramSendsConfiguredNoticesAfterTheEnterReply) {
  server_test::GameServerProcess server;
  std::string why;
  // Malformed notices stop the program at start.
  for (const char* bad : {"211242", ":00", "211242:0", "211242:zz", "-1:00", "x:00"}) {
    SCOPED_TRACE(bad);
    server_test::GameServerProcess refused;
    EXPECT_FALSE(refused.Start({"--no-rounds", "--notice", bad}, &why, 2000));
  }
  ASSERT_TRUE(server.Start({"--no-rounds", "--notice", "211242:3700000000000000", "--notice", "211203:"}, &why))
      << why;
  Client c;
  ASSERT_TRUE(c.Connect(server.port()));
  wire_test::Notify n;
  EXPECT_FALSE(c.TakeNotice(n, 200));  // nothing before entering
  ASSERT_EQ(c.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_TRUE(c.TakeNotice(n));
  EXPECT_EQ(n.messageId, 211242u);
  EXPECT_EQ(n.data, (Bytes{0x37, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(c.TakeNotice(n));
  EXPECT_EQ(n.messageId, 211203u);
  EXPECT_TRUE(n.data.empty());
}

}  // namespace
