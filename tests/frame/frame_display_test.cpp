// The frame window on a real X display (the suite runs it under Xvfb) with a
// test skin: the chrome the frame scene draws (title bar, sides, bottom)
// shows in the window's picture at the work area's size and again at the fit
// size after a restore. Skipped when no display opens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "port/audio.h"
#include "port/presenter.h"
#include "port/window.h"
#include "testing/null_audio.h"
#include "tests/support/display_loop.h"
#include "tests/frame/solid_skin.h"
#include "tools/packaging/qmr_writer.h"
#include "tests/support/skip_missing.h"

namespace {

using frame_test::SolidPps;

// The skin's colours, 0xRRGGBB as the picture is read back.
constexpr std::uint32_t kTop = 0x2040C0;
constexpr std::uint32_t kLeft = 0xC02040;
constexpr std::uint32_t kRight = 0x40C020;
constexpr std::uint32_t kBottom = 0xC0C020;

const std::string& TestSkin() {
  static const std::string skin = [] {
    packaging::QmrWriter writer;
    writer.AddResource("Frame_Top", ".pps", SolidPps(16, 25, kTop));
    // The sides and the bottom are drawn once in their own size (the top is
    // tiled): as long as the largest screen.
    writer.AddResource("Frame_Left", ".pps", SolidPps(3, 1200, kLeft));
    writer.AddResource("Frame_Right", ".pps", SolidPps(3, 1200, kRight));
    writer.AddResource("Frame_Bottom", ".pps", SolidPps(2000, 3, kBottom));
    return writer.Build();
  }();
  return skin;
}

class SkinnedFrame : public CGameFrame {
 public:
  using CGameFrame::CGameFrame;
  void LoadSkinPackages() override { LoadResourcePackageFromMemory(TestSkin().data(), TestSkin().size()); }
};

class SkinnedApp : public CGameFrameApp {
 public:
  SkinnedApp() : CGameFrameApp("FrameDisplay", 0, 2, 2) {}
  CGameFrame* CreateGameFrame() override { return new SkinnedFrame(*this); }

 protected:
  void Pause(std::uint32_t) override {}
};

class FrameDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!desktop_.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
  }
  void TearDown() override { app_.reset(); }
  static bool LoopUntil(const std::function<bool()>& condition) { return testing_support::LoopUntil(condition); }
  bool Shows(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    port::Presenter* presenter = app_->GetFrameWnd()->GetPresenter();
    return presenter && testing_support::ShowsColour(*presenter, x, y, colour, 2);
  }
  std::string Seen(std::int32_t w, std::int32_t h) {
    std::string out;
    const std::int32_t points[4][2] = {{w / 2, 12}, {1, h / 2}, {w - 2, h / 2}, {w / 2, h - 2}};
    for (const auto& p : points) {
      std::uint32_t seen = 0;
      app_->GetFrameWnd()->GetPresenter()->ReadPixel(p[0], p[1], &seen);
      char text[32];
      std::snprintf(text, sizeof text, "%06x ", seen & 0xFFFFFF);
      out += text;
    }
    return out;
  }
  // The four borders at their places for a client of w x h.
  bool ShowsChrome(std::int32_t w, std::int32_t h) {
    return Shows(w / 2, 12, kTop) && Shows(1, h / 2, kLeft) && Shows(w - 2, h / 2, kRight) &&
           Shows(w / 2, h - 2, kBottom);
  }

  testing_support::X11Desktop desktop_;  // outlives the app's windows
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  std::unique_ptr<SkinnedApp> app_;
};

TEST_F(FrameDisplayTest, ChromeShowsAtTheWorkAreaAndAtTheFitSize) {
  app_ = std::make_unique<SkinnedApp>();
  app_->SetSoloMode(true);
  ASSERT_EQ(app_->InitInstance(""), 1);
  ASSERT_EQ(app_->CreateMainFrame(), 1);
  CGameFrameWnd* wnd = app_->GetFrameWnd();
  ASSERT_NE(wnd, nullptr);
  const port::Rect area = port::GetWorkArea();
  const std::int32_t w = area.right - area.left, h = area.bottom - area.top;
  ASSERT_TRUE(LoopUntil([&] { return wnd->GetClientWidth() == w && wnd->GetClientHeight() == h; }));
  EXPECT_TRUE(LoopUntil([&] { return ShowsChrome(w, h); })) << Seen(w, h);

  CGameFrame* frame = app_->GetGameFrame();
  ASSERT_NE(frame, nullptr);
  frame->OnEvent(MakeEvent(frame->GetId(), 80000093, 0, 0));  // the title's double click
  const std::int32_t fitW = frame->GetFitWidth(), fitH = frame->GetFitHeight();
  ASSERT_TRUE(LoopUntil([&] { return wnd->GetClientWidth() == fitW && wnd->GetClientHeight() == fitH; }));
  EXPECT_TRUE(LoopUntil([&] { return ShowsChrome(fitW, fitH); })) << Seen(fitW, fitH);
}

}  // namespace
