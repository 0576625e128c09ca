// The whole client under Xvfb against a game server that misbehaves on
// purpose (the stand-in's --stall-at and --flood): a silent server is
// noticed and the disconnect box shown; a flood is survived while the
// client draws and its memory stays bounded; a stop signal ends the client
// within two seconds whatever the server does, mid-round (the table left as
// a confirmed force-quit leaves it) and in the start-up's wait, which the
// user may also end by closing the wait window; nothing is left behind. Screenshots and logs stay in runs/<case>/ of the build.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "port/process.h"
#include "tests/whole/round_play.h"
#include "tests/whole/table_checks.h"
#include "tests/whole/table_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using whole::ScreenImage;
using whole::ScreenRect;
using whole::TableRun;

constexpr unsigned kEndLimitMs = 20000;
constexpr unsigned kPollMs = 50;
constexpr unsigned kLookLimitMs = 30000;  // a state the screen must come to (polled)
constexpr long kStopLimitMs = 2000;     // a stop signal to the client's end
constexpr long kMemoryBoundKb = 100 * 1024;  // a flood may cost at most this much
constexpr int kFloodSeconds = 6;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class WholeMisbehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::string(WHOLE_RUN_DIR) + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    // A short path of its own: the window channels are sockets named in it.
    std::string runtime = (std::filesystem::temp_directory_path() / "kslrt-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(runtime.data()));
    runtime_ = runtime + "/";
  }
  void TearDown() override {
    run_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }

  whole::RunOptions Options(std::vector<std::string> serverOptions, std::string clientIni = "") {
    whole::RunOptions options{folder_, "", 0};
    options.serverOptions = std::move(serverOptions);
    options.clientIni = std::move(clientIni);
    options.runtimeFolder = runtime_;
    return options;
  }
  void Start(whole::RunOptions options) {
    run_ = std::make_unique<TableRun>(whole::RunPrograms{LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR},
                                      std::move(options));
    std::string why;
    ASSERT_TRUE(run_->Start(&why)) << why << "\n" << run_->Transcript();
  }

  // Captures the screen until the check passes (bounded) and saves the
  // last picture as NAME.png; the check's failure, "" once it passed.
  template <class Check>
  std::string Look(const std::string& name, Check check) {
    const auto start = Clock::now();
    ScreenImage image;
    std::string why = "the screen could not be captured";
    while (MsSince(start) < kLookLimitMs) {
      if (run_->desktop().Capture(image)) why = check(image);
      if (why.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    image.Save(folder_ + name + ".png");
    return why;
  }

  // Sends the stop signal to the client; how long it took to end (-1: it
  // did not end within the limit).
  long long StopClient() {
    const auto start = Clock::now();
    kill(run_->clientPid(), SIGTERM);
    while (run_->ClientRunning() && MsSince(start) < kEndLimitMs)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return run_->ClientRunning() ? -1 : MsSince(start);
  }

  // Every process has ended (the client with this status) and the runtime
  // folder is empty again.
  void ExpectNothingLeft(int clientStatus = 0) {
    const int status = run_->WaitEnded(kEndLimitMs);
    ASSERT_NE(status, port::kProcessRunning) << "the lobby did not end\n" << run_->Transcript();
    const std::string log = run_->LobbyLog();
    EXPECT_NE(log.find("client ended with status " + std::to_string(clientStatus)), std::string::npos) << log;
    EXPECT_NE(log.find("game server stopped"), std::string::npos) << log;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored))
      ADD_FAILURE() << "left behind: " << entry.path();
  }

  std::string folder_, runtime_;
  std::unique_ptr<TableRun> run_;
};

// Half a frame and then silence: past the frame limit (1 s here) the
// client shows its disconnect box, says why in its log, and still closes
// cleanly.
TEST_F(WholeMisbehaviour, ShowsTheDisconnectAfterSilence) {
  ASSERT_NO_FATAL_FAILURE(Start(Options({"--stall-at", "entered"}, "[Network]\r\nFrameTimeout=1\r\n")));
  const whole::TableChecks checks(run_->window());
  int x = 0, y = 0;
  EXPECT_EQ(Look("disconnect", [&](const ScreenImage& image) { return checks.MessageBox(image, x, y); }), "")
      << run_->Transcript();
  const std::string log = run_->ClientLog();
  EXPECT_NE(log.find("a frame stayed incomplete for 1 s"), std::string::npos) << log;
  EXPECT_NE(log.find("connection to the game server was lost"), std::string::npos) << log;
  EXPECT_TRUE(run_->ClientRunning());
  EXPECT_NE(run_->CloseAndWait(kEndLimitMs), port::kProcessRunning) << run_->Transcript();
  ExpectNothingLeft();
}

// Chat lines at full rate for some seconds: the client keeps drawing (the
// speaker's chat bubble shows line after line all along), its memory stays
// within the bound, and afterwards it shows the table and closes cleanly.
TEST_F(WholeMisbehaviour, SurvivesAFloodWhileDrawing) {
  ASSERT_NO_FATAL_FAILURE(Start(Options({"--flood", "chat:" + std::to_string(kFloodSeconds) + "@entered"})));
  const long restKb = run_->ClientResidentKb();
  // The top of the table: the first robot's board and its chat bubble.
  const ScreenRect bubble = run_->window().Part(0.0, 0.0, 0.75, 0.3);
  ScreenImage last;
  int changes = 0, looks = 0;
  long peakKb = restKb;
  const auto start = Clock::now();
  while (MsSince(start) < kFloodSeconds * 1000 && run_->ClientRunning()) {
    ScreenImage now;
    if (looks == kFloodSeconds * 5) {
      ScreenImage whole;
      if (run_->desktop().Capture(whole)) whole.Save(folder_ + "during-flood.png");
    }
    if (run_->desktop().CaptureRect(bubble, now)) {
      ++looks;
      if (last.Width() && now.Differs(last, now.Bounds(), 8) > 0) ++changes;
      last = std::move(now);
    }
    peakKb = std::max(peakKb, run_->ClientResidentKb());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(run_->ClientRunning()) << run_->Transcript();
  EXPECT_GE(changes, looks / 2) << "the chat bubble stood still during the flood (" << changes << " changes in "
                                << looks << " looks)";
  EXPECT_LT(peakKb - restKb, kMemoryBoundKb) << "at rest " << restKb << " KB, at most " << peakKb << " KB";
  whole::TableChecks table(run_->window());
  EXPECT_EQ(Look("after-flood", [&](const ScreenImage& image) { return table.Table(image); }), "");
  EXPECT_NE(run_->CloseAndWait(kEndLimitMs), port::kProcessRunning) << run_->Transcript();
  ExpectNothingLeft();
}

// Mid-round, with a server that has gone silent: the stop signal ends the
// client within two seconds, the server sees it leave the table, and
// nothing is left behind.
TEST_F(WholeMisbehaviour, StopSignalLeavesMidRoundInTime) {
  ASSERT_NO_FATAL_FAILURE(Start(Options({"--stall-at", "dealt"})));
  const whole::PlayReport played = whole::PlayStart(*run_);
  ASSERT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  const long long ms = StopClient();
  EXPECT_GE(ms, 0) << "the client did not end\n" << run_->Transcript();
  EXPECT_LT(ms, kStopLimitMs) << run_->Transcript();
  EXPECT_TRUE(run_->WaitStage("left", kEndLimitMs)) << "the server did not see the client leave\n" << run_->Transcript();
  EXPECT_NE(run_->ClientLog().find("leaves the table without asking"), std::string::npos) << run_->Transcript();
  ExpectNothingLeft();
}

// The client in its start-up's version check, which a silent server never
// answers, its wait window on the screen.
void WaitInTheStartUp(std::unique_ptr<TableRun>& run, whole::RunOptions options) {
  run = std::make_unique<TableRun>(whole::RunPrograms{LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR},
                                   std::move(options));
  std::string why;
  ASSERT_TRUE(run->desktop().Open(&why)) << why;
  ASSERT_TRUE(run->Launch(&why)) << why;
  ASSERT_TRUE(run->WaitForClientWindow(kEndLimitMs, &why)) << why << "\n" << run->Transcript();
}

// The stop signal there ends the client within two seconds (the start-up
// given up, so with status 1).
TEST_F(WholeMisbehaviour, StopSignalEndsTheStartUpInTime) {
  ASSERT_NO_FATAL_FAILURE(WaitInTheStartUp(run_, Options({"--stall-at", "connected"})));
  const long long ms = StopClient();
  EXPECT_GE(ms, 0) << "the client did not end\n" << run_->Transcript();
  EXPECT_LT(ms, kStopLimitMs) << run_->Transcript();
  const std::string log = run_->ClientLog();
  EXPECT_EQ(log.find("entered table"), std::string::npos) << log;
  EXPECT_NE(log.find("the start-up stops"), std::string::npos) << log;
  ExpectNothingLeft(1);
}

// So does the user closing its wait window (the desktop's close request,
// answered while the client waits).
TEST_F(WholeMisbehaviour, ClosingTheWaitWindowEndsTheStartUp) {
  ASSERT_NO_FATAL_FAILURE(WaitInTheStartUp(run_, Options({"--stall-at", "connected"})));
  const auto start = Clock::now();
  EXPECT_NE(run_->CloseAndWait(kEndLimitMs), port::kProcessRunning) << run_->Transcript();
  EXPECT_LT(MsSince(start), kStopLimitMs) << run_->Transcript();
  const std::string log = run_->ClientLog();
  EXPECT_NE(log.find("a window was closed while the client waited"), std::string::npos) << log;
  EXPECT_NE(log.find("the start-up stops"), std::string::npos) << log;
  ExpectNothingLeft(1);
}

}  // namespace
