// The kinds of room and the ways into a running round, end to end under
// Xvfb: a match of several rounds with the match's waits, a player whose
// client is killed mid-round and started again by the lobby, an onlooker
// who comes in mid-round, a series' last round, and a silver room whose
// limit refuses a start. Each case is its own CTest test (they run side by
// side); screenshots and logs stay in runs/<case>/ of the build tree.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "port/process.h"
#include "tests/whole/round_play.h"

namespace {

using whole::PlayReport;
using whole::RunOptions;
using whole::TableRun;

constexpr unsigned kEndLimitMs = 20000;
constexpr int kMatchRounds = 3;
constexpr int kLookerId = 60;
// A player's clock for a throw while the case waits for a client to come
// back or in: far longer than a slow build needs.
constexpr int kLongThrowSeconds = 30;

std::string CaseFolder(const std::string& suffix = "") {
  const std::string folder =
      std::string(WHOLE_RUN_DIR) + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return folder;
}

class WholeFlows : public ::testing::Test {
 protected:
  void SetUp() override { started_ = std::chrono::steady_clock::now(); }
  void TearDown() override {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::printf("%s took %.0f s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(), seconds);
  }

  TableRun& Start(RunOptions options) {
    options.folder = CaseFolder();
    options.keepErrors = true;
    // Short rounds: few tricks, and no screenshot waits for one (the robots
    // lead at once).
    options.pairsDeal = true;
    options.trickPauseMs = options.firstTrickPauseMs = 0;
    run_ = std::make_unique<TableRun>(Programs(), std::move(options));
    std::string why;
    started_ok_ = run_->Start(&why);
    EXPECT_TRUE(started_ok_) << why << "\n" << run_->Transcript();
    return *run_;
  }
  static whole::RunPrograms Programs() { return {LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR}; }

  // Closes the window as a user would; the lobby, the server and the
  // client all end.
  void CloseAndExpectAllEnded(TableRun& run) {
    const int status = run.CloseAndWait(kEndLimitMs);
    ASSERT_NE(status, port::kProcessRunning) << "the lobby did not end\n" << run.Transcript();
    EXPECT_EQ(status, 0) << run.Transcript();
    EXPECT_FALSE(run.ClientRunning()) << "the client still runs";
    EXPECT_EQ(run.LogNoise(), "");
  }

  std::unique_ptr<TableRun> run_;
  bool started_ok_ = false;
  std::chrono::steady_clock::time_point started_;
};

// Three rounds of a match: each dealt after the match began or after the
// previous result and the end of its wait (the client's 201221), each
// played to its result (the continue box, the last the box with OK); the
// match's end is told, and the client then closes at once.
TEST_F(WholeFlows, PlaysAMatchRoundAfterRound) {
  RunOptions options;
  options.rounds = kMatchRounds;
  options.room = RoomKind::kMatch;
  TableRun& run = Start(options);
  ASSERT_TRUE(started_ok_);
  const PlayReport played = whole::PlayMatch(run, kMatchRounds);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run.Transcript();
  CloseAndExpectAllEnded(run);
}

// The client is killed while its chair is to follow a lead; the lobby
// starts it again, it comes back to the running round, shows it and plays
// on to the result.
TEST_F(WholeFlows, RejoinsARunningRoundAfterItsClientWasKilled) {
  RunOptions options;
  options.throwSeconds = kLongThrowSeconds;
  options.relaunches = 1;
  TableRun& run = Start(options);
  ASSERT_TRUE(started_ok_);
  const PlayReport played = whole::PlayRejoin(run);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run.Transcript();
  CloseAndExpectAllEnded(run);
}

// While the player's client waits for its user to follow a lead, an
// onlooker of that chair comes in and sees the running round.
TEST_F(WholeFlows, AnOnlookerComesInMidRound) {
  RunOptions options;
  options.throwSeconds = kLongThrowSeconds;
  options.lookerId = kLookerId;
  TableRun& player = Start(options);
  ASSERT_TRUE(started_ok_);
  const int port = player.ServerPort();
  ASSERT_GT(port, 0) << player.Transcript();
  RunOptions watching;
  watching.folder = CaseFolder("-onlooker");
  watching.keepErrors = true;
  watching.lookerId = kLookerId;
  watching.joinPort = port;
  watching.watchedChair = TableRun::kOwnChair;
  TableRun onlooker(Programs(), watching);
  const PlayReport played = whole::PlayLookIn(player, onlooker);
  EXPECT_TRUE(played.Passed()) << played.Describe() << player.Transcript() << "--- onlooker\n" << onlooker.Transcript();
  CloseAndExpectAllEnded(onlooker);
  CloseAndExpectAllEnded(player);
}

// The table's series is one game long: after its result box (OK) the
// start button comes back, and it deals the next round.
TEST_F(WholeFlows, TheStartButtonComesBackAfterTheSeriesLastRound) {
  RunOptions options;
  options.seriesRounds = 1;
  options.rounds = 2;
  TableRun& run = Start(options);
  ASSERT_TRUE(started_ok_);
  const PlayReport played = whole::PlaySeriesEnd(run);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run.Transcript();
  CloseAndExpectAllEnded(run);
}

// A silver room where the player brings less than the room's least: the
// start is refused with the room's box, and no round is dealt.
TEST_F(WholeFlows, ASilverRoomRefusesAStartBelowItsLeast) {
  RunOptions options;
  options.room = RoomKind::kSilver;
  TableRun& run = Start(options);
  ASSERT_TRUE(started_ok_);
  const PlayReport played = whole::PlaySilverRefusal(run);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run.Transcript();
  CloseAndExpectAllEnded(run);
}

}  // namespace
