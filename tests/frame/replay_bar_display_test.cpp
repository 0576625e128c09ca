// The replay bar in the engine window on a real X display (the suite runs
// it under Xvfb): before a replay is loaded the board shows its picture
// and the play button its disabled look; with a replay loaded the play
// button is enabled, and seeking fills the progress slider up to the
// played share, all read back from the window's pixels. Skipped when no
// display opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/game_core.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/area_widget.h"
#include "frame/replay_recorders.h"
#include "port/audio.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "port/window_sdl.h"
#include "replay_test_host.h"
#include "testing/fake_clock.h"
#include "testing/null_audio.h"
#include "tests/support/display_window.h"
#include "tests/support/temp_dir.h"

namespace replay_test {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 200;
// Colours as the window shows them (0xRRGGBB); images hold 0xAARRGGBB.
constexpr std::uint32_t kBoard = 0x404040;
constexpr std::uint32_t kButton = 0x2060A0;
constexpr std::uint32_t kButtonDisabled = 0x808080;
constexpr std::uint32_t kTrack = 0x00C0C0;
constexpr std::uint32_t kFill = 0xE0A000;

class EmptyRoot : public AreaWidget {
 public:
  void Build() override {}
};

class ReplayBarDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    host_.platformDir = dir_.path() + "platform/";
    std::string error;
    backend_ = port::CreateSdlWindowBackend("x11", &error);
    if (!backend_) GTEST_SKIP() << "no X display: " << error;
    scope_ = std::make_unique<port::ScopedWindowBackend>(*backend_);
    window_ = std::make_unique<CKestrionWnd>();
    ASSERT_TRUE(window_->Create("replay", port::WS_VISIBLE | port::WS_CAPTION, port::Rect{40, 40, 40 + kWidth, 40 + kHeight}));
    ASSERT_TRUE(LoopUntil([&] { return window_->GetClientWidth() == kWidth && window_->GetClientHeight() == kHeight; }));
    window_->InitEngine(new EmptyRoot);
    paint_ = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    ASSERT_NE(paint_, nullptr);
    // Buttons: normal, hover, pressed, disabled.
    AddImage("Rep_bitBoard", 400, 40, {0xFF000000 | kBoard});
    for (const char* name :
         {"Rep_btnPlay", "Rep_btnStop", "Rep_btnReset", "Rep_btnPreStep", "Rep_btnNextStep", "Rep_btnOpenFile"})
      AddImage(name, 30, 20, {0xFF000000 | kButton, 0xFF000000 | kButton, 0xFF000000 | kButton,
                              0xFF000000 | kButtonDisabled});
    AddImage("Rep_Rrogressbar", 100, 8, {0xFF000000 | kTrack, 0xFF000000 | kFill});
    AddImage("GameIcon", 16, 16, {0xFFC03030});
  }
  void TearDown() override {
    window_.reset();
    scope_.reset();
    backend_.reset();
    port::SetProgramFolder(folder_);
  }

  void AddImage(const std::string& name, std::int32_t w, std::int32_t h, std::vector<std::uint32_t> colours) {
    testing_support::AddSolidImage(*paint_, name, w, h, colours);
  }
  bool LoopUntil(const std::function<bool()>& condition) { return testing_support::LoopUntil(condition); }
  bool Shows(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    return testing_support::WindowShows(*window_, x, y, colour);
  }

  testing_support::TempDir dir_;
  std::string folder_;
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  std::unique_ptr<port::WindowBackend> backend_;
  std::unique_ptr<port::ScopedWindowBackend> scope_;
  std::unique_ptr<CKestrionWnd> window_;
  PaintModule* paint_ = nullptr;
  FakeReplayHost host_;
};

TEST_F(ReplayBarDisplayTest, TheBarShowsItsStateInTheWindow) {
  auto* bar = new CReplayRecorder(host_);
  window_->GetRoot()->RegisterObject(bar);
  bar->MoveTo(kWidth / 2, kHeight / 2);  // board 120 .. 520, 80 .. 120
  bar->Show();
  bar->NotifyChanged();
  // Play at x 150, the slider's track 265 .. 365 on the middle line.
  const std::int32_t y = kHeight / 2;
  EXPECT_TRUE(LoopUntil([&] {
    return Shows(130, 85, kBoard) && Shows(150, y, kButtonDisabled) && Shows(300, y, kTrack);
  }));
  EXPECT_TRUE(Shows(490, y, kButton));  // opening a file is always possible

  // A recorded game of four seconds, saved and opened: its first notice
  // plays, the slider stays empty.
  std::string path;
  {
    ksl_testing::FakeClock clock;
    port::ScopedClock clockScope(clock);
    bar->StartRecording();
    bar->WriteTableBlock();
    for (std::uint32_t i = 0; i < 5; ++i) {
      bar->AppendRecord(222150 + i, "x", 1);
      clock.Advance(1000);
    }
    path = bar->StopAndSave(1);
  }
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  EXPECT_TRUE(LoopUntil([&] { return Shows(150, y, kButton); }));
  EXPECT_TRUE(Shows(300, y, kTrack));

  // Seeking to 2.5 s plays up to the notice of 2 s: half the slider fills.
  bar->SeekTime(2500);
  EXPECT_TRUE(LoopUntil([&] { return Shows(290, y, kFill); }));
  EXPECT_TRUE(Shows(270, y, kFill));
  EXPECT_TRUE(Shows(340, y, kTrack));
  EXPECT_TRUE(Shows(130, 85, kBoard));
}

}  // namespace
}  // namespace replay_test
