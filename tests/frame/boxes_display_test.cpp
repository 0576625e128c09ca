// The frame's boxes in the main window on a real X display (the suite runs
// it under Xvfb), read back from the window's pixels: a system box with a
// picture and a countdown shows its frame, picture and button at the view's
// centre and is gone once the countdown has run out; a quit request slides
// in from below to the lower right corner with the asking player's picture.
// Skipped when no display opens.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/button.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "frame/request_boxes.h"
#include "frame/system_info_box.h"
#include "port/audio.h"
#include "port/message_loop.h"
#include "port/presenter.h"
#include "testing/null_audio.h"
#include "tests/support/display_loop.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace {

// Colours as the window shows them (0xRRGGBB); images hold 0xAARRGGBB.
constexpr std::uint32_t kFrame = 0x3060A0;
constexpr std::uint32_t kCentre = 0xE0E8D0;
constexpr std::uint32_t kOk = 0x20A040;
constexpr std::uint32_t kCancel = 0xA02040;
constexpr std::uint32_t kPicture = 0xD09020;

class BoxApp : public CGameFrameApp {
 public:
  BoxApp() : CGameFrameApp("BoxesDisplay", 0, 2, 2) {}

 protected:
  void Pause(std::uint32_t) override {}
};

class BoxesDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!desktop_.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
    // What an earlier test's window left in this thread's queue goes first.
    port::QueuedMessage stale;
    while (port::PeekMessage(stale)) {
    }
    app_ = std::make_unique<BoxApp>();
    app_->SetSoloMode(true);
    ASSERT_EQ(app_->InitInstance(""), 1);
    ASSERT_EQ(app_->CreateMainFrame(), 1);
    CGameFrameWnd* wnd = app_->GetFrameWnd();
    const port::Rect area = port::GetWorkArea();
    ASSERT_TRUE(testing_support::LoopUntil([&] {
      return wnd->GetClientWidth() == area.right - area.left && wnd->GetClientHeight() == area.bottom - area.top;
    }));
    auto* paint = dynamic_cast<PaintModule*>(wnd->GetCore().GetModule(MODULE_ID_PAINT));
    ASSERT_NE(paint, nullptr);
    const auto add = [&](const char* name, std::int32_t w, std::int32_t h, std::vector<std::uint32_t> colours) {
      for (std::uint32_t& c : colours) c |= 0xFF000000u;
      testing_support::AddSolidImage(*paint, name, w, h, colours);
    };
    for (const char* name : {"系统信息框模板", "系统通知框模板"}) add(name, 60, 60, {kFrame, kCentre});
    add("系统信息框_确定", 40, 20, {kOk, kOk, kOk, kOk});
    add("系统信息框_取消", 40, 20, {kCancel, kCancel, kCancel, kCancel});
    add("系统信息框_关闭", 12, 12, {kCancel, kCancel, kCancel, kCancel});
    add("同意", 40, 20, {kOk, kOk, kOk, kOk});
    add("拒绝", 40, 20, {kCancel, kCancel, kCancel, kCancel});
    add("头像", 32, 32, {kPicture});
    add("系统通知框_头像背景", 36, 36, {kFrame});
    frame_ = app_->GetGameFrame();
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override { app_.reset(); }
  bool Shows(double x, double y, std::uint32_t colour) {
    port::Presenter* presenter = app_->GetFrameWnd()->GetPresenter();
    return presenter &&
           testing_support::ShowsColour(*presenter, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour, 2);
  }

  testing_support::X11Desktop desktop_;  // outlives the app's windows
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  std::unique_ptr<BoxApp> app_;
  CGameFrame* frame_ = nullptr;
};

TEST_F(BoxesDisplayTest, ASystemBoxWithPictureAndCountdownShowsAndAnswersByItself) {
  // The frame's message box, as ShowMessageBox opens it.
  CSystemInfoBox* box = frame_->OpenSystemBox("倒计时结束后自动确定", nullptr, nullptr, 1, 0x10, "头像", nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetIcon(), nullptr);
  ASSERT_NE(box->GetOkButton(), nullptr);
  const ObjectId id = box->GetId();
  // At the view's centre: the frame at its corner, the picture at the
  // left, the OK button below the text.
  const double left = box->GetLeft(), top = box->GetTop();
  const double iconX = box->GetIcon()->GetX(), iconY = box->GetIcon()->GetY();
  const double okX = box->GetOkButton()->GetX(), okY = box->GetOkButton()->GetY();
  EXPECT_NEAR(box->GetX(), frame_->GetViewWidth() / 2, 1.0);
  EXPECT_LT(iconX, okX);
  EXPECT_TRUE(testing_support::LoopUntil([&] {
    return Shows(left + 2, top + 2, kFrame) && Shows(iconX, iconY, kPicture) && Shows(okX, okY, kOk);
  }));
  // One second to count, then the answer: the box is gone from the window.
  EXPECT_TRUE(testing_support::LoopUntil([&] { return frame_->FindObjectById(id) == nullptr; }));
  EXPECT_TRUE(testing_support::LoopUntil([&] { return !Shows(okX, okY, kOk) && !Shows(iconX, iconY, kPicture); }));
}

TEST_F(BoxesDisplayTest, AQuitRequestSlidesInAtTheLowerRight) {
  auto* box = new CQuitRequestBox;
  frame_->RegisterObject(box);
  const EventRecord ok = MakeEvent(frame_->GetId(), 0x7401, 0, 0);
  const EventRecord cancel = MakeEvent(frame_->GetId(), 0x7402, 0, 0);
  box->SetRequest("east", "让我先走吧", "头像", &ok, &cancel, 30);
  frame_->FlashIfInactive(box);
  const std::int32_t vw = frame_->GetViewWidth(), vh = frame_->GetViewHeight();
  const std::int32_t w = static_cast<std::int32_t>(box->GetWidth()), h = static_cast<std::int32_t>(box->GetHeight());
  // It starts below the view and ends 4 pixels inside the lower right corner.
  EXPECT_GT(box->GetTop(), vh - 1.0);
  ASSERT_TRUE(testing_support::LoopUntil([&] {
    return std::abs(box->GetX() - (vw - w / 2 - 4)) < 0.5 && std::abs(box->GetY() - (vh - h / 2 - 4)) < 0.5;
  })) << box->GetX() << ", " << box->GetY() << " not " << vw - w / 2 - 4 << ", " << vh - h / 2 - 4;
  ASSERT_NE(box->GetIcon(), nullptr);
  ASSERT_NE(box->GetOkButton(), nullptr);
  ASSERT_NE(box->GetCancelButton(), nullptr);
  const SceneObject* icon = box->GetIcon();
  EXPECT_TRUE(testing_support::LoopUntil([&] {
    return Shows(icon->GetX(), icon->GetY(), kPicture) &&
           Shows(box->GetOkButton()->GetX(), box->GetOkButton()->GetY(), kOk) &&
           Shows(box->GetCancelButton()->GetX(), box->GetCancelButton()->GetY(), kCancel) &&
           Shows(box->GetRight() - 2, box->GetBottom() - 2, kFrame);
  }));
  // The picture's frame lies just behind it: seen around the picture.
  EXPECT_TRUE(Shows(icon->GetLeft() - 1, icon->GetY(), kFrame));
}

}  // namespace
