// The screen tour: the whole client at a local table at the size of the
// display it runs on (CTest runs it at several sizes side by side), played
// as its user would, each stage's screenshot saved and checked. With
// KSL_TOUR_MAXIMISE=1 the window is first restored and maximised again
// with the frame's button. Screenshots and logs stay in
// runs/<case>-<width>x<height>/ of the build tree.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "port/process.h"
#include "tests/whole/tour_play.h"

namespace {

using whole::PlayReport;
using whole::RunOptions;
using whole::TableRun;

constexpr unsigned kEndLimitMs = 20000;
// The advert bar keeps the tab it shows (it would turn to the advert page
// by itself now and then): the side panel of two moments compares.
constexpr const char* kSteadyAdvertBar = "[GAMESET]\r\nAdvertACMaxCount=0\r\n";

class Tour : public ::testing::Test {
 protected:
  void SetUp() override {
    started_ = std::chrono::steady_clock::now();
    options_.maximise = std::getenv("KSL_TOUR_MAXIMISE") && std::string(std::getenv("KSL_TOUR_MAXIMISE")) == "1";
  }
  void TearDown() override {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::printf("%s at %s took %.0f s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                size_.c_str(), seconds);
  }

  // Starts a run in a folder named after the case and the screen's size.
  bool Start(RunOptions options) {
    whole::XDesktop desktop;
    whole::ScreenImage screen;
    std::string why;
    if (!desktop.Open(&why) || !desktop.Capture(screen)) {
      ADD_FAILURE() << "no display: " << why;
      return false;
    }
    size_ = std::to_string(screen.Width()) + "x" + std::to_string(screen.Height());
    options.folder = std::string(WHOLE_RUN_DIR) + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                     "-" + size_;
    std::error_code ignored;
    std::filesystem::remove_all(options.folder, ignored);
    run_ = std::make_unique<TableRun>(
        whole::RunPrograms{LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR}, options);
    const bool started = run_->Start(&why);
    EXPECT_TRUE(started) << why << "\n" << run_->Transcript();
    return started;
  }

  // The logs hold no noise: no image looked up by an empty name, nothing
  // from the sound library (TableRun::LogNoise).
  void ExpectQuietLogs() { EXPECT_EQ(run_->LogNoise(), ""); }

  whole::TourOptions options_;
  std::unique_ptr<TableRun> run_;
  std::string size_;
  std::chrono::steady_clock::time_point started_;
};

// The own chair shows trump with a suit button and becomes the banker: it
// sees the bottom face up and marked in its hand, buries by hand, raises a
// lead and loses it to the clock, sees a follow raised for it, opens the
// user menu's details, and leaves mid-round (refused twice, then
// confirmed), after which every process has ended.
TEST_F(Tour, AsTheBanker) {
  RunOptions options;
  options.deal = whole::BankerTourDeal();
  options.firstTrickPauseMs = options.trickPauseMs = 1500;
  // Clocks that leave a slow machine time to raise cards before they run out.
  options.throwSeconds = 8;
  options.burySeconds = 20;
  options.clientIni = kSteadyAdvertBar;
  ASSERT_TRUE(Start(options));
  const PlayReport played = whole::TourAsBanker(*run_, options_);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  if (run_->ClientRunning()) run_->CloseAndWait(kEndLimitMs);
  ExpectQuietLogs();
}

// Two rounds in a room with score bidding, the second after the first's
// continue button; the logs of both hold no lookup of an empty name.
TEST_F(Tour, BiddingRounds) {
  RunOptions options;
  options.room = RoomKind::kBidding;
  options.rounds = 2;
  options.pairsDeal = true;
  options.trickPauseMs = options.firstTrickPauseMs = 0;
  options.clientIni = kSteadyAdvertBar;
  ASSERT_TRUE(Start(options));
  const PlayReport played = whole::TourBiddingRounds(*run_, options_);
  EXPECT_TRUE(played.Passed()) << played.Describe() << run_->Transcript();
  const int status = run_->CloseAndWait(kEndLimitMs);
  EXPECT_NE(status, port::kProcessRunning) << run_->Transcript();
  ExpectQuietLogs();
}

}  // namespace
