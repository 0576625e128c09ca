// The whole client end to end under Xvfb: the lobby stand-in starts the
// game-server stand-in and the client; the test presses start by synthetic
// X input, watches the stages the server signals, checks the screen at
// each, and closes the window as a user would. Every process must end, and
// the stand-ins must have seen the client leave. Screenshots and logs stay
// in the run folder of each case (runs/<case>/ in the build tree).
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>

#include "port/process.h"
#include "tests/whole/round_play.h"
#include "tests/whole/table_checks.h"

namespace {

using whole::PlayReport;
using whole::TableRun;

constexpr unsigned kEndLimitMs = 20000;

class WholeClient : public ::testing::Test {
 protected:
  void Start(const std::string& dropAt = "") {
    const std::string folder = std::string(WHOLE_RUN_DIR) + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    run_ = std::make_unique<TableRun>(whole::RunPrograms{LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR},
                                      whole::RunOptions{folder, dropAt, 2, true, true});
    std::string why;
    ASSERT_TRUE(run_->Start(&why)) << why << "\n" << run_->Transcript();
  }

  // Closes the window; the lobby, the server and the client all end.
  void CloseAndExpectAllEnded(bool serverSawLeave, int* boxesAnswered = nullptr,
                              std::vector<whole::TableRun::AnsweredBox>* boxes = nullptr) {
    const int client = run_->clientPid();
    const int status = run_->CloseAndWait(kEndLimitMs, boxesAnswered, boxes);
    ASSERT_NE(status, port::kProcessRunning) << "the lobby did not end\n" << run_->Transcript();
    EXPECT_EQ(status, 0) << run_->Transcript();
    const std::string log = run_->LobbyLog();
    EXPECT_NE(log.find("client ended with status 0"), std::string::npos) << log;
    EXPECT_NE(log.find("game server stopped"), std::string::npos) << log;
    EXPECT_NE(kill(client, 0), 0) << "the client still runs";
    if (serverSawLeave) {
      EXPECT_TRUE(run_->WaitStage("left", 0)) << run_->Transcript();
    }
    ExpectQuietLogs();
  }

  // The logs hold what went on, not noise (TableRun::LogNoise).
  void ExpectQuietLogs() { EXPECT_EQ(run_->LogNoise(), ""); }

  std::unique_ptr<TableRun> run_;
};

// The table before any round; closing the window ends everything.
TEST_F(WholeClient, ShowsTheTableAndClosesCleanly) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const PlayReport played = whole::PlayTable(*run_);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  CloseAndExpectAllEnded(true);
}

// The server drops every connection (once the cards are dealt when rounds
// can be played, else at the table): the client shows its disconnect text,
// stays alive and closes cleanly when asked.
TEST_F(WholeClient, ShowsTheDisconnectAndClosesCleanly) {
  ASSERT_NO_FATAL_FAILURE(Start(WHOLE_ROUND ? "dealt" : "entered"));
  const PlayReport played = whole::PlayDisconnect(*run_, WHOLE_ROUND);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  CloseAndExpectAllEnded(false);
}

// A whole round: start pressed by its skin picture, the cards dealt, a
// robot's trump shown, a trick's four throws, the continue box with the amounts,
// its continue button dealing the next round; the window is closed in that
// round, its boxes answered. The client's auto-play plays for the user.
// Needs the game's table scene (KSL_WHOLE_ROUND).
using WholeRound = WholeClient;
TEST_F(WholeRound, PlaysARoundToItsResult) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const PlayReport played = whole::PlayRound(*run_);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  CloseAndExpectAllEnded(true);
}

// Closing the window once the cards are dealt: the client asks before it
// leaves a running round (two force-quit requests, which the robots
// refuse, then the confirmation); its user answers each box with OK and
// closes again. The server sees the leave before the round is over, and
// every process ends.
TEST_F(WholeRound, LeavesMidRoundWhenClosed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const PlayReport played = whole::PlayStart(*run_);
  ASSERT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  int boxes = 0;
  std::vector<whole::TableRun::AnsweredBox> shown;
  CloseAndExpectAllEnded(true, &boxes, &shown);
  EXPECT_EQ(boxes, 3) << run_->Transcript();
  // The confirmation shows the seconds before it closes by itself; the
  // reason boxes count nothing down.
  const whole::TableChecks checks(run_->window());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i + 1));
    EXPECT_EQ(checks.Countdown(shown[i].screen, shown[i].x, shown[i].y).empty(), i == 2)
        << checks.Countdown(shown[i].screen, shown[i].x, shown[i].y);
  }
  EXPECT_EQ(run_->Stages().find("over"), std::string::npos) << "the round ended before the user left\n"
                                                            << run_->Transcript();
}

}  // namespace
