// What the application makes of the start replies and of the query-leave
// reply, against the game-server stand-in: a start refused for the silver
// the user carries shows the box of the room, and the room options word a
// query-leave reply carries is the one the quit rules read.
#include <gtest/gtest.h>

#include <cstring>

#include "frame_fixture.h"
#include "platform/game_codes.h"

namespace frame_test {
namespace {

constexpr std::int32_t kSafeBoxOption = 0x4;
constexpr std::int32_t kSafeBoxConfig = 0x1000000;
constexpr std::int32_t kAltStartConfigs = 0xC0;

// The refusal's record: the user's silver in word 2, the limit in word 3.
std::vector<std::uint8_t> SilverRecord(std::int32_t silver, std::int32_t limit) {
  const std::int32_t words[4] = {55, 7, silver, limit};
  std::vector<std::uint8_t> bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

TEST(StartReplies, ASilverRefusalShowsTheBoxOfTheRoom) {
  const struct {
    const char* what;
    std::int32_t options, configs;
    bool inputBar;
    std::uint32_t reply;
    std::int32_t silver, limit;
    std::vector<std::string> calls;
  } cases[] = {
      {"too little, no safe box", 0, kAltStartConfigs, true, RSP_SILVER_BELOW_MIN, 400, 1000,
       {"confirm:对不起，您的银子不够啦！|0|48|qmf没钱"}},
      {"too much, no safe box", 0, kAltStartConfigs, true, RSP_SILVER_ABOVE_MAX, 1500, 1000,
       {"confirm:客官，您的银子也太多了，快去存起来吧！|0|48|qmf财神"}},
      {"too little, the safe box offered", kSafeBoxOption, kAltStartConfigs | kSafeBoxConfig, true,
       RSP_SILVER_BELOW_MIN, 400, 1000,
       {"message:本房间最少需携带银子1000两\r\n您只携带了400两\r\n仍少了600两,是否从保险箱划银？|0|49"}},
      {"too much, the safe box offered", kSafeBoxOption, kAltStartConfigs | kSafeBoxConfig, true,
       RSP_SILVER_ABOVE_MAX, 1500, 1000,
       {"message:本房间最多可携带银子1000两\r\n您携带了1500两\r\n仍超了500两,是否将银子存入保险箱？|0|49"}},
      {"a safe-box room without an input bar", kSafeBoxOption, kAltStartConfigs | kSafeBoxConfig, false,
       RSP_SILVER_BELOW_MIN, 400, 1000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LobbySeating seating = TestSeating();
    seating.roomOptions = c.options;
    seating.roomConfigs = c.configs;
    ServedClient client(seating);
    RecordingFrame* frame = client.app.frame;
    SceneObject* inputBar = nullptr;
    if (c.inputBar) {
      inputBar = new AreaWidget;
      frame->RegisterObject(inputBar);
      inputBar->SetName(FRAME_INPUT_BAR_NAME);
    }
    client.server->Script(REQ_START_GAME_ALT, Answer(c.reply, SilverRecord(c.silver, c.limit)));
    std::string text;
    EXPECT_EQ(client.app.GetConnection()->StartGameAlt(text), 0);
    EXPECT_EQ(frame->calls, c.calls);
    if (!frame->oks.empty()) {
      // Yes runs the input bar's quick set to the room's limit.
      EXPECT_EQ(frame->oks[0].target, inputBar->GetId());
      EXPECT_EQ(frame->oks[0].type, FMSG_INPUT_BAR_QUICK_SET);
      EXPECT_EQ(frame->oks[0].param1, static_cast<EventParam>(c.limit));
    }
  }
}

// A refusal record too short for the amounts offers nothing, and logs why.
TEST(StartReplies, AShortRefusalInASafeBoxRoomOffersNothing) {
  LobbySeating seating = TestSeating();
  seating.roomOptions = kSafeBoxOption;
  seating.roomConfigs = kAltStartConfigs | kSafeBoxConfig;
  ServedClient client(seating);
  auto* inputBar = new AreaWidget;
  client.app.frame->RegisterObject(inputBar);
  inputBar->SetName(FRAME_INPUT_BAR_NAME);
  client.server->Script(REQ_START_GAME_ALT, Answer(RSP_SILVER_BELOW_MIN, {1, 2, 3}));
  std::string text;
  EXPECT_EQ(client.app.GetConnection()->StartGameAlt(text), 0);
  EXPECT_TRUE(client.app.frame->calls.empty());
}

// The query-leave reply's first word becomes the room options word: here it
// names a keep-playing room (0x4000), so a player who used both force-quit
// requests is told to play on.
TEST(StartReplies, TheQueryLeaveReplysRoomOptionsAreKept) {
  ServedClient client(TestSeating());
  EXPECT_EQ(client.app.GetRoomOptions(), 0);
  client.server->Script(REQ_QUERY_LEAVE, Answer(RSP_QUERY_LEAVE_OK, {0x00, 0x40, 0x00, 0x00}));
  client.app.SetStateFlag(true);
  client.app.QuitState().count = 2;
  client.app.MainWindow()->Send(port::WM_CLOSE);
  EXPECT_EQ(client.app.GetRoomOptions(), 0x4000);
  EXPECT_TRUE(client.app.MainWindow()->IsCreated());
  ASSERT_EQ(client.app.frame->calls.size(), 1u);
  EXPECT_EQ(client.app.frame->calls[0].rfind("message:生命不息，战斗不止，请继续游戏。", 0), 0u);
}

}  // namespace
}  // namespace frame_test
