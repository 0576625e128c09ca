// The application as the replay recorder's host: a match recording takes
// the application's match table and players, and a saved match replay
// opened again puts them back into the application's tables, seats the
// recording player, enters replay mode (no upload then) and shows the
// elimination-round board; a replay of another version warns in the
// frame's system box.
#include "frame/app_replay_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_messages.h"
#include "frame/replay_recorders.h"
#include "frame_fixture.h"
#include "port/files.h"

namespace frame_test {
namespace {

// A match table block of four players (user ids first + 0 .. 3, named
// prefix + chair) with its player records, as notice 211150 carries it.
std::vector<std::uint8_t> MatchTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t first,
                                     const std::string& prefix, std::int32_t ownChair) {
  MatchTableBlock block{};
  block.roomId = roomId;
  block.matchId = 9;
  block.tableNo = tableNo;
  block.playerCount = 4;
  block.replayUpload = 1;
  std::vector<std::uint8_t> bytes(sizeof block + 4 * sizeof(MatchPlayerRecord));
  std::memcpy(bytes.data(), &block, sizeof block);
  for (int chair = 0; chair < 4; ++chair) {
    MatchPlayerRecord player{};
    player.userId = chair == ownChair ? 55 : first + chair;
    player.matchScore = 10 * chair;
    CopyReplayText(player.userName, sizeof player.userName, (prefix + std::to_string(chair)).c_str());
    std::memcpy(bytes.data() + sizeof block + chair * sizeof player, &player, sizeof player);
  }
  return bytes;
}

TEST(AppReplayHost, AMatchReplayComesBackIntoTheApplication) {
  FrameSession s(true, 1280, true);
  ASSERT_TRUE(s.app.IsMatch());
  auto notice = [&](const std::vector<std::uint8_t>& bytes) {
    return s.app.GetNotifyHandler()->Dispatch(NTF_ELIMINATION_ROUND, bytes.data(), bytes.size());
  };
  ASSERT_EQ(notice(MatchTable(7, 4, 100, "p", 1)), 1);
  // The notice seats the table's players, the own user on its chair.
  EXPECT_EQ(s.app.GetChairNO(), 1);
  EXPECT_EQ(s.app.GetTableNO(), 4);
  EXPECT_EQ(s.app.GetUserNameByID(102), "p2");
  EXPECT_EQ(s.app.GetUserChairNO(103), 3);
  CReplayHost* host = s.app.GetReplayHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->ShouldUploadReplay(), 1);
  EXPECT_EQ(host->GetGameName(), "FrameTest");
  EXPECT_EQ(host->GetUserID(), 55);

  auto* bar = new CReplayRecorder2(*host);
  s.app.GetGameFrame()->RegisterObject(bar);
  bar->StartRecording();
  bar->WriteTableBlock();
  const std::string data = "round";
  bar->AppendRecord(NTF_TABLE_END_TEXT, data.data(), static_cast<std::uint32_t>(data.size()));
  const std::string path = bar->StopAndSave(1);
  ASSERT_TRUE(port::PathExists(path)) << path;
  EXPECT_EQ(path.rfind(port::ProgramFolder() + "replays/55/", 0), 0u) << "no platform: the program's folder";

  // Another table meanwhile; the replay brings the recorded one back.
  ASSERT_EQ(notice(MatchTable(70, 40, 200, "q", 3)), 1);
  const auto boards = [&] { return std::count(s.frame().calls.begin(), s.frame().calls.end(), "eliminationRound:"); };
  const auto before = boards();
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  EXPECT_EQ(s.app.IsReplayMode(), 1);
  EXPECT_EQ(host->ShouldUploadReplay(), 0);
  EXPECT_EQ(s.app.Tables().matchTable().roomId, 7);
  EXPECT_EQ(s.app.Tables().matchTable().tableNo, 4);
  EXPECT_EQ(s.app.Tables().room().roomId, 7);
  EXPECT_EQ(s.app.GetUserNameByID(102), "p2");
  EXPECT_EQ(s.app.GetUserNameByID(202), "");
  EXPECT_EQ(s.app.Tables().matchPlayer(3).matchScore, 30);
  EXPECT_EQ(s.app.GetChairNO(), 1);
  EXPECT_GT(boards(), before);

  // A replay of another minor version plays after the system box's warning.
  std::string bytes;
  ASSERT_TRUE(port::ReadWholeFile(path, bytes));
  const std::int32_t minor = 3;
  std::memcpy(bytes.data() + 20, &minor, sizeof minor);
  ASSERT_TRUE(port::WriteWholeFile(path, bytes));
  s.frame().calls.clear();
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  ASSERT_FALSE(s.frame().calls.empty());
  EXPECT_EQ(s.frame().calls[0], "message:当前游戏版本:2,2，录像版本:2,3,可能出现无法预料的观看错误!|10|0");
}

}  // namespace
}  // namespace frame_test
