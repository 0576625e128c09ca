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
#include "frame/replay_recorders.h"
#include "replay_test_host.h"
#include "testing/fake_clock.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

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

class ReplayBarDisplayTest : public testing_support::EngineWindowTest<> {
 protected:
  void SetUp() override {
    host_.platformDir = ProgramDir() + "platform/";
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("replay", port::Rect{40, 40, 40 + kWidth, 40 + kHeight}));
    window_->InitEngine(new testing_support::EmptyRoot);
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
  void AddImage(const std::string& name, std::int32_t w, std::int32_t h, std::vector<std::uint32_t> colours) {
    testing_support::AddSolidImage(*paint_, name, w, h, colours);
  }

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
