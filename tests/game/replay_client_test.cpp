// Replays in the game's client: with the lobby's recording flag the table
// view gets a recorder, a whole round played on the game-server stand-in's
// table (in-process) is recorded from its notices and saved when it ends,
// and the saved file plays back in the same client, which enters replay
// mode with the recorded table and players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frame/replay_bar.h"
#include "game/pemk_table_view.h"
#include "game_fixture.h"
#include "port/files.h"
#include "tests/tools/round_driver.h"

namespace game_test {
namespace {

using round_test::FakeServer;
using round_test::SeatClient;
using round_test::SentNotice;

constexpr std::uint32_t kSession = 1;

// The game's application answers the framework's recording switch with 0;
// this one answers as the framework does (the lobby's flag 0x20000), which
// opens the recording path.
struct RecordingPeMkApp : TestPeMkApp {
  std::int32_t HasLaunchFlagBit17() const override {
    return records ? CGameFrameApp::HasLaunchFlagBit17() : TestPeMkApp::HasLaunchFlagBit17();
  }
  bool records = true;
};

// The game's client with its own frame and table view, started as the
// framework does (command line, room words, main window), then given the
// table's launch data.
struct RecordingClient {
  explicit RecordingClient(std::int32_t launchFlags, bool records = true) {
    app.records = records;
    seating = frame_test::TestSeating();
    seating.launchFlags = launchFlags;
    app.gameFrame = true;
    app.SetSoloMode(true);
    LobbyStandIn lobby(seating, key);
    EXPECT_EQ(app.CGameFrameApp::InitInstance(""), 1);
    EXPECT_TRUE(ParseLobbyCommandLine(lobby.CommandLine(), 0, app.CommandLine()));
    const LobbyCommandLine& line = app.CommandLine();
    app.Tables().PresetRoomWords(line.roomOptions, line.roomConfigs, line.launchFlags);
    EXPECT_EQ(app.CreateMainFrame(), 1);
    const std::string launch = BuildLaunchData(seating);
    EXPECT_EQ(app.OnLaunchData(launch.data(), launch.size()), 1);
  }
  ~RecordingClient() { app.ExitInstance(); }
  CReplayBar* Recorder() {
    CPeMkTableView* view = app.GetPeMkTableView();
    return view ? view->m_pRecorder : nullptr;
  }

  frame_test::FrameEnvironment env;
  LobbySeating seating;
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE]{};
  RecordingPeMkApp app;
};

TEST(ReplayClient, TheRecordingFlagAloneMakesTheRecorderOfARecordingApplication) {
  const struct {
    std::int32_t flags;
    bool records;
    bool recorder;
  } cases[] = {{0, true, false},     {0x40000, true, false}, {0x20000, true, true},
               {0x60000, true, true}, {0x20000, false, false}, {-1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << (c.records ? " recording" : " the game's own"));
    RecordingClient client(c.flags, c.records);
    CReplayBar* recorder = client.Recorder();
    EXPECT_EQ(recorder != nullptr, c.recorder);
    // A live game's recorder stays hidden.
    if (recorder) {
      EXPECT_FALSE(recorder->IsShown());
    }
  }
}

TEST(ReplayClient, AServedRoundIsRecordedSavedAndPlaysBack) {
  RecordingClient client(0x20000);
  CReplayBar* recorder = client.Recorder();
  ASSERT_NE(recorder, nullptr);

  // One round on the stand-in's table, the own chair played by a script.
  FakeServer server;
  RoundSettings settings;
  settings.robotDelayMs = 0;
  settings.seed = 11;
  RoundTable table(client.seating, settings, server);
  SeatClient own(table, kSession, SessionSeat{client.seating.userId, client.seating.tableNo, client.seating.chairNo, false});
  own.Enter();
  PeMkRobot brain{5};
  ASSERT_EQ(own.Ask(REQ_START_GAME, own.Identity()).code, RSP_ACCEPTED);
  ASSERT_TRUE(round_test::RunTableUntil(table, server, brain, {&own}, [&] { return table.state().rounds == 1; }, 40000));

  // Its notices reach the client as they would from the server.
  const std::vector<SentNotice> notices = server.Of(kSession);
  std::vector<std::uint32_t> kept;
  const std::set<std::uint32_t> recorded = {NTF_GAME_MESSAGE, NTF_BID,       NTF_BID_FINISHED,  NTF_CALL_TRUMP,
                                            NTF_TRUMP_DECIDED, NTF_GAME_NOTICE_A, NTF_THROW, NTF_GAME_NOTICE_D,
                                            NTF_GAME_NOTICE_B, NTF_GAME_NOTICE_C};
  bool started = false;
  for (const SentNotice& n : notices) {
    client.app.GetNotifyHandler()->Dispatch(n.id, n.data.data(), n.data.size());
    if (n.id == NTF_GAME_BEGIN) started = true;
    if (started && (n.id == NTF_GAME_BEGIN || n.id == NTF_GAME_OVER || recorded.count(n.id))) kept.push_back(n.id);
    if (n.id == NTF_GAME_OVER) started = false;
    if (n.id == NTF_GAME_BEGIN) {
      EXPECT_TRUE(recorder->IsRecording());
    }
  }
  ASSERT_GE(kept.size(), 3u);
  ASSERT_EQ(kept.back(), NTF_GAME_OVER);
  EXPECT_GT(std::count(kept.begin(), kept.end(), NTF_THROW), 20);
  EXPECT_FALSE(recorder->IsRecording());

  // Saved under the user's and the title's folder (the program's, with no
  // platform installed).
  const std::string folder = port::ProgramFolder() + "replays/55/" + client.seating.title + "/";
  const std::vector<port::FoundFile> files = port::FindFiles(folder + "*.zvrep");
  ASSERT_EQ(files.size(), 1u);
  const std::string path = folder + files[0].name;
  const std::string eastName = client.app.GetUserNameByID(56);
  ASSERT_FALSE(eastName.empty());

  // Played back: the client enters replay mode, the recorded table and
  // players are back, and the records are those kept, in order.
  CopyReplayText(client.app.Tables().PlayerSlot(3)->userName, sizeof(UserInfo::userName), "other");
  ASSERT_EQ(recorder->OpenReplayFile(path), 1);
  EXPECT_EQ(client.app.IsReplayMode(), 1);
  EXPECT_EQ(client.app.GetUserNameByID(56), eastName);
  EXPECT_EQ(client.app.GetUserID(), client.seating.userId);
  EXPECT_EQ(client.app.GetChairNO(), client.seating.chairNo);
  const ReplayHeaderInfo header = recorder->GetHeader();
  EXPECT_EQ(header.gameName, "pemk");
  EXPECT_EQ(header.recordCount, static_cast<std::int32_t>(kept.size()));
  std::vector<std::uint32_t> played;
  const std::uint8_t* stream = recorder->GetBufferData();
  for (std::int32_t at = recorder->GetFirstRecordOffset(); at + 12 <= recorder->Stream().Size();) {
    ReplayRecordHeader record;
    std::memcpy(&record, stream + at, sizeof record);
    played.push_back(record.noticeId);
    at += 12 + static_cast<std::int32_t>(record.length);
  }
  EXPECT_EQ(played, kept);
  // The whole game plays through the client's notice handler, recording nothing.
  while (recorder->PlayNext() != CReplayBar::kNoRecord) {
  }
  EXPECT_EQ(recorder->GetIndex(), header.recordCount);
  EXPECT_FALSE(recorder->IsRecording());
}

}  // namespace
}  // namespace game_test
