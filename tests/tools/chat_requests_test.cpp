// The game-server stand-in's chat echo: a chat request from a session at a
// table comes back to every session of that table as the chat-line notice,
// with the session's own user as the sender and the text with its line end,
// ended inside its field; requests from nobody at a table or without a text
// go nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "frame/frame_messages.h"
#include "platform/game_codes.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/chat_requests.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using server_test::EnterTable;
using server_test::WordOf;
using server_test::Words;
using wire_test::Bytes;

static_assert(CHAT_LINE_NOTICE == NTF_NOTICE_211200, "the notice the client's side panel writes as a chat line");

// A chat request claiming to come from `claimed`, its text field filled
// with `text` (not ended when it fills the field).
Bytes Chat(std::int32_t claimed, const std::string& text) {
  Bytes b = Words(CHAT_REQUEST_SIZE, {{0, claimed}});
  std::memcpy(b.data() + CHAT_REQUEST_TEXT_AT, text.data(), std::min(text.size(), CHAT_REQUEST_TEXT_SIZE));
  return b;
}

// The next chat-line notice the client gets; false when none comes.
bool NextChatLine(Client& client, wire_test::Notify& n, std::uint32_t waitMs = 2000) {
  while (client.TakeNotice(n, waitMs))
    if (n.messageId == CHAT_LINE_NOTICE) return true;
  return false;
}

class ChatRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.port = 0;
    config_.playRounds = false;
    config_.table.userId = 55, config_.table.tableNo = 3, config_.table.chairNo = 2;
    config_.table.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
    config_.table.lookers = {MakeLobbyUser(57, 2, 1, "watcher")};
    server_ = std::make_unique<GameServer>(config_);
    ASSERT_TRUE(server_->Start());
    for (Client* c : {&me_, &north_, &watcher_}) ASSERT_TRUE(c->Connect(server_->port()));
  }
  void TearDown() override {
    if (server_) server_->Stop();
  }

  GameServerConfig config_;
  std::unique_ptr<GameServer> server_;
  Client me_, north_, watcher_;
};

TEST_F(ChatRequests, AChatGoesToTheWholeTableAsTheSessionsUser) {
  // Before entering a table nobody may chat.
  EXPECT_EQ(me_.Ask(REQ_CHAT, Chat(55, "hello")).code, RSP_OBJECT_NOT_FOUND);
  ASSERT_EQ(me_.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_EQ(north_.Ask(REQ_ENTER_GAME, EnterTable(56, 0)).code, RSP_ENTER_NEW);
  ASSERT_EQ(watcher_.Ask(REQ_ENTER_GAME, EnterTable(57, 2, true)).code, RSP_ENTER_TABLE);

  const std::string full(CHAT_REQUEST_TEXT_SIZE, 'x');
  struct Case {
    const char* what;
    Client* from;
    Bytes data;
    std::uint32_t code;
    std::int32_t sender;  // 0: no echo
    std::string text;
  } cases[] = {
      {"a player", &me_, Chat(55, "你好 <b>"), RSP_ACCEPTED, 55, "你好 <b>"},
      {"an onlooker", &watcher_, Chat(57, "gg"), RSP_ACCEPTED, 57, "gg"},
      {"another's identity claimed", &north_, Chat(55, "not me"), RSP_ACCEPTED, 56, "not me"},
      {"a text filling its field", &me_, Chat(55, full), RSP_ACCEPTED, 55, full},
      {"a longer record, no terminator anywhere", &me_, Bytes(CHAT_REQUEST_SIZE + 64, 'a'), RSP_ACCEPTED, 55,
       std::string(CHAT_REQUEST_TEXT_SIZE, 'a')},
      {"an empty text", &me_, Chat(55, ""), RSP_ACCEPTED, 0, ""},
      {"cut short", &me_, Bytes(CHAT_REQUEST_SIZE - 1, 'a'), RSP_REQUEST_FAILED, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.from->Ask(REQ_CHAT, c.data).code, c.code);
    for (Client* to : {&me_, &north_, &watcher_}) {
      wire_test::Notify n;
      if (c.sender == 0) {
        EXPECT_FALSE(NextChatLine(*to, n, 200));
        continue;
      }
      ASSERT_TRUE(NextChatLine(*to, n));
      ASSERT_EQ(n.data.size(), CHAT_LINE_NOTICE_SIZE);
      EXPECT_EQ(WordOf(n.data, 0), c.sender);
      EXPECT_EQ(WordOf(n.data, 4), 3);
      EXPECT_EQ(WordOf(n.data, 8), CHAT_LINE_KIND_CHAT);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(n.data.data() + CHAT_LINE_TEXT_AT)), c.text + "\r\n");
    }
  }
}

TEST_F(ChatRequests, TheClientsOwnChatRequestIsEchoedWithoutAResponse) {
  ASSERT_EQ(me_.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  // The client sends its chat one way.
  me_.Ask(REQ_CHAT, Chat(55, "one way"), false, 200);
  wire_test::Notify n;
  ASSERT_TRUE(NextChatLine(me_, n));
  EXPECT_EQ(WordOf(n.data, 0), 55);
  EXPECT_STREQ(reinterpret_cast<const char*>(n.data.data() + CHAT_LINE_TEXT_AT), "one way\r\n");
  EXPECT_FALSE(NextChatLine(north_, n, 200)) << "north never entered the table";
}

}  // namespace
