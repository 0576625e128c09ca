// The game-server stand-in's quit requests: the leave question, a force-quit
// request passed to the other player and his answer passed back, the robots'
// refusal when no other client sits at the table, and the claims, each only
// for the session's seated player.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/game_codes.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/quit_requests.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using server_test::EnterTable;
using server_test::WordOf;
using server_test::Words;
using wire_test::Bytes;

// Seats user 55 on chair 2 and user 56 on chair 0 of table 3, with 57 watching chair 2. Port 0
// lets the system pick a free port, so each client must ask server.port() for the real one.
// playRounds keeps its default here: the robots' test waits for a round to run and depends on
// that.
GameServerConfig TwoPlayers() {
  GameServerConfig config;
  config.port = 0;
  config.table.userId = 55, config.table.tableNo = 3, config.table.chairNo = 2;
  // This value must come back unchanged as the first word of each accepted leave answer, to the
  // player and to the onlooker alike; the tests repeat it as a literal, so change them together.
  config.table.roomOptions = 0x4004;
  config.table.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
  config.table.lookers = {MakeLobbyUser(57, 2, 1, "watcher")};
  return config;
}

// The reason starts at byte 20 and is copied with its ending zero, so strlen(reason) + 1 must fit
// in FORCE_QUIT_REQUEST_SIZE - 20 bytes. An empty reason copies the zero alone. The sender is
// fixed as 55, so only that user's client should send the record.
Bytes ForceQuit(const char* reason) {
  Bytes b = Words(FORCE_QUIT_REQUEST_SIZE, {{0, 55}});
  std::memcpy(b.data() + 20, reason, std::strlen(reason) + 1);
  return b;
}

TEST(QuitRequests, AForceQuitGoesToTheOtherPlayerAndHisAnswerBack) {
  GameServer server(TwoPlayers());
  ASSERT_TRUE(server.Start());
  Client me, north;
  ASSERT_TRUE(me.Connect(server.port()));
  ASSERT_TRUE(north.Connect(server.port()));
  // Not seated yet: nothing is passed on.
  EXPECT_EQ(me.Ask(REQ_FORCE_QUIT, ForceQuit("x")).code, RSP_OBJECT_NOT_FOUND);
  ASSERT_EQ(me.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_EQ(north.Ask(REQ_ENTER_GAME, EnterTable(56, 0)).code, RSP_ENTER_NEW);
  // The leave question before a round: leaving breaks nothing; the room's
  // options come with the answer.
  Client::Outcome query = me.Ask(REQ_QUERY_LEAVE, Words(32, {{0, 55}}));
  // Before a round the plain RSP_ACCEPTED means nothing is lost by leaving. The same question
  // during a round gets RSP_QUERY_LEAVE_OK, as the next test shows, so the two codes must not be
  // merged.
  EXPECT_EQ(query.code, RSP_ACCEPTED);
  EXPECT_EQ(WordOf(query.data, 0), 0x4004);

  // The multi-byte text shows that the reason is passed on byte for byte, since EXPECT_STREQ below
  // compares the raw bytes up to the ending zero.
  EXPECT_EQ(me.Ask(REQ_FORCE_QUIT, ForceQuit("急事")).code, RSP_ACCEPTED);
  wire_test::Notify n;
  // Other notices may be queued ahead of the one wanted, so the loop drops them. It also ends when
  // TakeNotice gives up, which turns a lost notice into a failed assertion instead of a hang.
  bool got = false;
  while (!got && north.TakeNotice(n)) got = n.messageId == REQ_FORCE_QUIT;
  ASSERT_TRUE(got);
  EXPECT_EQ(WordOf(n.data, 0), 55);
  EXPECT_STREQ(reinterpret_cast<const char*>(n.data.data() + 20), "急事");

  struct Case {
    const char* what;
    // The connection that sends the record; the same answer can be right from one session and
    // refused from another.
    Client* from;
    Bytes data;
    std::uint32_t code;
    std::int32_t noticeFlag;  // -1: no notice to the asking player
  };
  // The word at 16 names the player who asked and the word at 20 the answer: 1 agrees, 0 refuses,
  // and 3 fails as RSP_REQUEST_FAILED. A well-formed answer to the sender himself or to the absent
  // 99 is RSP_OBJECT_NOT_FOUND instead.
  const Case cases[] = {
      {"agree", &north, Words(ANSWER_QUIT_REQUEST_SIZE, {{0, 56}, {16, 55}, {20, 1}}), RSP_ACCEPTED, 1},
      {"refuse", &north, Words(ANSWER_QUIT_REQUEST_SIZE, {{0, 56}, {16, 55}, {20, 0}}), RSP_ACCEPTED, 0},
      {"neither", &north, Words(ANSWER_QUIT_REQUEST_SIZE, {{16, 55}, {20, 3}}), RSP_REQUEST_FAILED, -1},
      {"to oneself", &me, Words(ANSWER_QUIT_REQUEST_SIZE, {{16, 55}, {20, 1}}), RSP_OBJECT_NOT_FOUND, -1},
      {"to nobody connected", &north, Words(ANSWER_QUIT_REQUEST_SIZE, {{16, 99}, {20, 1}}), RSP_OBJECT_NOT_FOUND, -1},
      {"cut short", &north, Bytes(ANSWER_QUIT_REQUEST_SIZE - 1, 0), RSP_REQUEST_FAILED, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.from->Ask(REQ_ANSWER_QUIT, c.data).code, c.code);
    if (c.noticeFlag < 0) continue;
    bool answered = false;
    while (!answered && me.TakeNotice(n)) answered = n.messageId == REQ_ANSWER_QUIT;
    ASSERT_TRUE(answered);
    // The notice keeps the request's layout: who answered at 0, who had asked at 16, and the
    // answer at 20.
    EXPECT_EQ(WordOf(n.data, 0), 56);
    EXPECT_EQ(WordOf(n.data, 16), 55);
    EXPECT_EQ(WordOf(n.data, 20), c.noticeFlag);
  }
  server.Stop();
}

// User 56 is in the table's description but has no connection, so the server answers in his place.
// The refusal hangs on robotsAgreeQuit being left unset; with it set the robots agree, as the room
// kinds test shows.
TEST(QuitRequests, RobotsRefuseWhenNoOtherClientSits) {
  GameServer server(TwoPlayers());
  ASSERT_TRUE(server.Start());
  Client me;
  ASSERT_TRUE(me.Connect(server.port()));
  ASSERT_EQ(me.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  EXPECT_EQ(me.Ask(REQ_FORCE_QUIT, ForceQuit("")).code, RSP_ACCEPTED);
  wire_test::Notify n;
  bool answered = false;
  while (!answered && me.TakeNotice(n)) answered = n.messageId == REQ_ANSWER_QUIT;
  ASSERT_TRUE(answered);
  EXPECT_EQ(WordOf(n.data, 0), 56);
  EXPECT_EQ(WordOf(n.data, 20), 0);
  // Once a round runs, leaving would break it.
  ASSERT_EQ(me.Ask(REQ_START_GAME, Words(32, {{0, 55}, {4, 1}, {8, 3}, {12, 2}})).code, RSP_ACCEPTED);
  // The accepted start does not by itself show that the round has left kWaitingStart. Asking
  // before it has could still get the answer for an idle table.
  ASSERT_TRUE(server.WaitForRound([](const RoundState& s) { return s.phase != RoundPhase::kWaitingStart; }, 5000));
  EXPECT_EQ(me.Ask(REQ_QUERY_LEAVE, Words(32, {{0, 55}})).code, RSP_QUERY_LEAVE_OK);
  server.Stop();
}

TEST(QuitRequests, ClaimsAnswerTheSeatedPlayerOnly) {
  GameServer server(TwoPlayers());
  ASSERT_TRUE(server.Start());
  Client me, looker;
  ASSERT_TRUE(me.Connect(server.port()));
  ASSERT_TRUE(looker.Connect(server.port()));
  ASSERT_EQ(me.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_EQ(looker.Ask(REQ_ENTER_GAME, EnterTable(57, 2, true)).code, RSP_ENTER_TABLE);
  struct Case {
    const char* what;
    Client* from;
    std::uint32_t request;
    Bytes data;
    std::uint32_t code;
    std::int32_t word0;  // the answer's first word, -1: not checked
  };
  // A claim's kind is the word at 56: 0 and 1 are known, 2 is not. The 59-byte record ends one
  // byte before that word is complete (56 + 4 = 60), so it fails as malformed. Rewards are bounded
  // on both sides: 500 passes, while 0 and STAND_IN_MAX_REWARD + 1 fail. The onlooker is refused
  // the claims but may still ask the leave question.
  const Case cases[] = {
      {"relief configuration", &me, REQ_GET_RELIEF_CONFIG, Words(320, {{20, 7}}), RSP_ACCEPTED, 7},
      {"relief", &me, REQ_CLAIM_RELIEF, Words(104, {{56, 0}}), RSP_ACCEPTED, STAND_IN_RELIEF_AMOUNT},
      {"relief, second form", &me, REQ_CLAIM_RELIEF_EX, Words(136, {{56, 1}}), RSP_ACCEPTED, STAND_IN_RELIEF_AMOUNT},
      {"an unknown kind", &me, REQ_CLAIM_RELIEF, Words(104, {{56, 2}}), RSP_OBJECT_NOT_FOUND, -1},
      {"a claim cut short", &me, REQ_CLAIM_RELIEF, Bytes(59, 0), RSP_REQUEST_FAILED, -1},
      {"a reward", &me, REQ_GET_SILVER_REWARD, Words(192, {{20, 500}}), RSP_ACCEPTED, -1},
      {"too large a reward", &me, REQ_GET_SILVER_REWARD, Words(192, {{20, STAND_IN_MAX_REWARD + 1}}),
       RSP_REWARD_FAILED, -1},
      {"no reward", &me, REQ_GET_SILVER_REWARD, Words(192, {{20, 0}}), RSP_REWARD_FAILED, -1},
      {"201302", &me, REQ_201302, Words(32, {}), RSP_ACCEPTED, -1},
      {"an onlooker's relief", &looker, REQ_CLAIM_RELIEF, Words(104, {{56, 0}}), RSP_OBJECT_NOT_FOUND, -1},
      {"an onlooker's 201302", &looker, REQ_201302, Words(32, {}), RSP_OBJECT_NOT_FOUND, -1},
      {"an onlooker's leave question", &looker, REQ_QUERY_LEAVE, Words(32, {}), RSP_ACCEPTED, 0x4004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client::Outcome o = c.from->Ask(c.request, c.data);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.code, c.code);
    // The data is read just for rows that expect a word, so a refusal need not carry any.
    if (c.word0 >= 0) {
      EXPECT_EQ(WordOf(o.data, 0), c.word0);
    }
  }
  server.Stop();
}

}  // namespace
