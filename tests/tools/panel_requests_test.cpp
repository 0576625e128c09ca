// The game-server stand-in's answers to the side panel's requests: a call
// reaches only another player of the table, and a view-cards answer only an
// onlooker of the answering player's own chair; both only for the session's
// seated player.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/game_codes.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/panel_requests.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using server_test::Words;
using wire_test::Bytes;

TEST(PanelRequests, CallsAndViewAnswersActForTheSeatedPlayerOnly) {
  GameServerConfig config;
  config.port = 0;
  config.playRounds = false;  // a table that plays rounds answers the card view itself
  config.table.userId = 55, config.table.tableNo = 3, config.table.chairNo = 2;
  config.table.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
  config.table.lookers = {MakeLobbyUser(57, 2, 1, "mine"), MakeLobbyUser(58, 0, 1, "theirs")};
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  Client player;
  ASSERT_TRUE(player.Connect(server.port()));
  auto call = [](std::int32_t user) { return Words(PANEL_REQUEST_SIZE, {{0, 55}, {16, user}, {20, 0}}); };
  auto answer = [](std::int32_t user, std::int32_t allow) {
    return Words(PANEL_REQUEST_SIZE, {{0, 55}, {16, user}, {20, allow}});
  };
  // Before entering nothing is accepted.
  EXPECT_EQ(player.Ask(REQ_CALL_PLAYER, call(56)).code, RSP_OBJECT_NOT_FOUND);
  ASSERT_EQ(player.Ask(REQ_ENTER_GAME, Words(ENTER_REQUEST_SIZE, {{0, 55}, {16, 3}, {20, 2}})).code, RSP_ENTER_NEW);
  struct Case {
    const char* what;
    std::uint32_t request;
    Bytes data;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"call another player", REQ_CALL_PLAYER, call(56), RSP_ACCEPTED},
      {"call oneself", REQ_CALL_PLAYER, call(55), RSP_OBJECT_NOT_FOUND},
      {"call an onlooker", REQ_CALL_PLAYER, call(57), RSP_OBJECT_NOT_FOUND},
      {"call a stranger", REQ_CALL_PLAYER, call(99), RSP_OBJECT_NOT_FOUND},
      {"a call cut short", REQ_CALL_PLAYER, Bytes(PANEL_REQUEST_SIZE - 1, 0), RSP_REQUEST_FAILED},
      {"allow an onlooker of the own chair", REQ_ANSWER_VIEW_CARDS, answer(57, 1), RSP_ACCEPTED},
      {"forbid him again", REQ_ANSWER_VIEW_CARDS, answer(57, 0), RSP_ACCEPTED},
      {"an onlooker of another chair", REQ_ANSWER_VIEW_CARDS, answer(58, 1), RSP_OBJECT_NOT_FOUND},
      {"a player", REQ_ANSWER_VIEW_CARDS, answer(56, 1), RSP_OBJECT_NOT_FOUND},
      {"neither allow nor forbid", REQ_ANSWER_VIEW_CARDS, answer(57, 7), RSP_REQUEST_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client::Outcome o = player.Ask(c.request, c.data);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.code, c.code);
  }
  // An onlooker neither calls nor answers.
  Client looker;
  ASSERT_TRUE(looker.Connect(server.port()));
  ASSERT_EQ(looker.Ask(REQ_ENTER_GAME, Words(ENTER_REQUEST_SIZE, {{0, 57}, {16, 3}, {20, -1}, {56, 1}})).code,
            RSP_ENTER_TABLE);
  EXPECT_EQ(looker.Ask(REQ_CALL_PLAYER, call(56)).code, RSP_OBJECT_NOT_FOUND);
  EXPECT_EQ(looker.Ask(REQ_ANSWER_VIEW_CARDS, answer(58, 1)).code, RSP_OBJECT_NOT_FOUND);
  server.Stop();
}

}  // namespace
