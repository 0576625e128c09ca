// The tournament waiting board and the match result dialog in the frame
// window on a real X display (the suite runs it under Xvfb), read back from
// the window's pixels: every picture is a solid colour of the test skin, so
// a region shows its object's colour only when the object was drawn and the
// window presented. Skipped when no display opens.
//
// The skin is loaded with the scene (LoadSkinPackages): the countdown label
// and the give-up button are made when the scene is built and only from
// pictures the skin already holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/widgets/area_widget.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "frame/match_result.h"
#include "port/audio.h"
#include "port/message_loop.h"
#include "port/presenter.h"
#include "port/files.h"
#include "port/profile.h"
#include "testing/null_audio.h"
#include "tests/support/display_loop.h"
#include "tests/frame/solid_skin.h"
#include "tools/packaging/qmr_writer.h"
#include "tests/support/skip_missing.h"

namespace {

using frame_test::SolidPps;

// The skin's colours, 0xRRGGBB as the picture is read back (none is the
// canvases' colour key 0xFF00FF).
constexpr std::uint32_t kGlyphs = 0xE0C040;
constexpr std::uint32_t kGiveUp = 0x2080D0;
constexpr std::uint32_t kDialog = 0x406030;
constexpr std::uint32_t kClose = 0xC03030;
constexpr std::uint32_t kExchange = 0x30C0A0;
constexpr std::uint32_t kAward = 0x9040C0;

const std::string& TestSkin() {
  static const std::string skin = [] {
    packaging::QmrWriter writer;
    // The countdown's glyph strips: one solid cell per character.
    writer.AddResource("word_waitmatchstart", ".pps", SolidPps(18 * 20, 20, kGlyphs));
    writer.AddResource("digit_waitmatchstart", ".pps", SolidPps(18 * 10, 20, kGlyphs));
    writer.AddResource("btn_giveup", ".pps", SolidPps(120, 40, kGiveUp));
    writer.AddResource("MatchResultDlg", ".pps", SolidPps(400, 300, kDialog));
    writer.AddResource("btn_redcrossEx", ".pps", SolidPps(24, 24, kClose));
    writer.AddResource("btn_ExChange", ".pps", SolidPps(100, 30, kExchange));
    writer.AddResource("btn_Award", ".pps", SolidPps(100, 30, kAward));
    return writer.Build();
  }();
  return skin;
}

// The table view's place: the boards are laid out in its area. Without it
// they would be placed in the frame's own area, which no one sets, and so
// around the view's corner, off the window.
class TableArea : public AreaWidget {
 public:
  void Build() override {}
};

class SkinnedFrame : public CGameFrame {
 public:
  using CGameFrame::CGameFrame;
  void LoadSkinPackages() override { LoadResourcePackageFromMemory(TestSkin().data(), TestSkin().size()); }
  void OnChromeCreated() override { GetMainGameName(new TableArea); }
};

class SkinnedApp : public CGameFrameApp {
 public:
  SkinnedApp() : CGameFrameApp("MatchDisplay", 0, 2, 2) {}
  CGameFrame* CreateGameFrame() override { return new SkinnedFrame(*this); }

 protected:
  void Pause(std::uint32_t) override {}
};

struct Region {
  double left, top, right, bottom;
};

class MatchDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!desktop_.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
    port::QueuedMessage stale;
    while (port::PeekMessage(stale)) {
    }
    // A tournament client (its settings say so before the application reads them).
    port::WriteProfileString("Test", "IsMatch", "1", port::ProgramFolder() + "MatchDisplay.ini");
    app_ = std::make_unique<SkinnedApp>();
    app_->SetSoloMode(true);
    ASSERT_EQ(app_->InitInstance(""), 1);
    // A tournament still signing up, an hour and a bit before its start.
    app_->Tables().SetMatchStage(100);
    app_->Tables().SetMatchSeconds(3725);
    ASSERT_EQ(app_->CreateMainFrame(), 1);
    CGameFrameWnd* wnd = app_->GetFrameWnd();
    const port::Rect area = port::GetWorkArea();
    ASSERT_TRUE(testing_support::LoopUntil([&] {
      return wnd->GetClientWidth() == area.right - area.left && wnd->GetClientHeight() == area.bottom - area.top;
    }));
    frame_ = app_->GetGameFrame();
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override { app_.reset(); }

  // The share of the region's pixels (every second one each way, 2 pixels
  // inside its edges) that show the colour.
  double Share(const Region& r, std::uint32_t colour) {
    port::Presenter* presenter = app_->GetFrameWnd()->GetPresenter();
    if (!presenter) return 0.0;
    int seen = 0, all = 0;
    for (auto y = static_cast<std::int32_t>(r.top) + 2; y < static_cast<std::int32_t>(r.bottom) - 2; y += 2)
      for (auto x = static_cast<std::int32_t>(r.left) + 2; x < static_cast<std::int32_t>(r.right) - 2; x += 2) {
        ++all;
        if (testing_support::ShowsColour(*presenter, x, y, colour, 2)) ++seen;
      }
    return all ? static_cast<double>(seen) / all : 0.0;
  }
  std::string Seen(double x, double y) {
    std::uint32_t seen = 0;
    app_->GetFrameWnd()->GetPresenter()->ReadPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), &seen);
    char text[16];
    std::snprintf(text, sizeof text, "%06x", seen & 0xFFFFFF);
    return text;
  }
  bool Fills(const Region& r, std::uint32_t colour, double atLeast) { return Share(r, colour) >= atLeast; }
  static Region Of(const SceneObject& o) { return {o.GetLeft(), o.GetTop(), o.GetRight(), o.GetBottom()}; }

  testing_support::X11Desktop desktop_;  // outlives the app's windows
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  std::unique_ptr<SkinnedApp> app_;
  CGameFrame* frame_ = nullptr;
};

TEST_F(MatchDisplayTest, TheWaitingBoardShowsTheCountdownAndTheGiveUpButton) {
  ASSERT_NE(frame_->m_pCountdownLabel, nullptr) << "no countdown label: the skin was not there when the scene was built";
  ASSERT_NE(frame_->m_pBtnGiveUp, nullptr);
  const Region label = Of(*frame_->m_pCountdownLabel);
  // Nothing of the board before it is shown.
  EXPECT_LT(Share(label, kGlyphs), 0.05);
  frame_->ShowMatchWaitBoard();
  ASSERT_TRUE(frame_->m_pCountdownLabel->IsShown());
  ASSERT_TRUE(frame_->m_pBtnGiveUp->IsShown());
  const Region countdown = Of(*frame_->m_pCountdownLabel);
  const Region giveUp = Of(*frame_->m_pBtnGiveUp);
  ASSERT_GT(countdown.right - countdown.left, 8.0);
  // The glyph cells cover a good part of the label (the text leaves gaps);
  // the button is solid.
  EXPECT_TRUE(testing_support::LoopUntil([&] { return Fills(countdown, kGlyphs, 0.15) && Fills(giveUp, kGiveUp, 0.9); }))
      << "countdown " << Share(countdown, kGlyphs) << ", give-up " << Share(giveUp, kGiveUp);
}

TEST_F(MatchDisplayTest, TheResultDialogShowsItsPictureAndTheFittingButton) {
  struct Case {
    const char* what;
    std::int32_t awardId;
    std::uint32_t shown, hidden;
  };
  const Case cases[] = {
      {"no award: exchange", 0, kExchange, kAward},
      {"an award: award", 12, kAward, kExchange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchResultRecord record{};
    record.userId = app_->GetUserID();
    record.place = 3;
    record.awardId = c.awardId;
    frame_->ShowMatchResult(record);
    ASSERT_NE(frame_->m_pResultDlg, nullptr);
    ASSERT_TRUE(frame_->m_pResultDlg->IsShown());
    const CanvasObject& dialog = *frame_->m_pResultDlg;
    Button* button = c.awardId > 0 ? frame_->m_pBtnAward : frame_->m_pBtnExchange;
    ASSERT_NE(button, nullptr);
    ASSERT_NE(frame_->m_pBtnResultClose, nullptr);
    Button* other = c.awardId > 0 ? frame_->m_pBtnExchange : frame_->m_pBtnAward;
    EXPECT_TRUE(button->IsShown());
    EXPECT_FALSE(other->IsShown());
    // The dialog's upper band (above the text and the place) is its own picture.
    const Region band{dialog.GetLeft(), dialog.GetTop(), dialog.GetLeft() + 120, dialog.GetTop() + 12};
    const Region shown = Of(*button), close = Of(*frame_->m_pBtnResultClose);
    EXPECT_TRUE(testing_support::LoopUntil([&] {
      return Fills(band, kDialog, 0.9) && Fills(shown, c.shown, 0.9) && Fills(close, kClose, 0.9) &&
             Share(Of(dialog), c.hidden) == 0.0;
    })) << "at " << band.left << "," << band.top << " seen " << Seen(band.left + 10, band.top + 6) << "; dialog " << Share(band, kDialog) << ", button " << Share(shown, c.shown) << ", close "
        << Share(close, kClose) << ", other " << Share(Of(dialog), c.hidden) << " button at " << shown.left << ","
        << shown.top << " seen " << Seen(button->GetX(), button->GetY()) << " dialog " << dialog.GetLeft() << ","
        << dialog.GetTop() << "-" << dialog.GetRight() << "," << dialog.GetBottom() << " other at "
        << other->GetX() << "," << other->GetY() << " z " << button->GetZ() << " " << other->GetZ();
    // Put away (a shown dialog keeps its result), the window shows it no more.
    frame_->m_pResultDlg->Hide();
    frame_->m_pResultDlg->NotifyChanged();
    EXPECT_TRUE(testing_support::LoopUntil([&] { return Share(band, kDialog) < 0.05; }));
  }
}

}  // namespace
