// The safe box on a real X display (run under Xvfb): the safe box, its take
// dialog and the protection keypad open at once in the engine window, each
// found by its pixels in the window's surface at its depth; a click through
// the display on a digit key enters one digit. Skipped when no display
// opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/input_module.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/area_widget.h"
#include "engine/widgets/button.h"
#include "panels/num_keypad_dlg.h"
#include "panels/safe_box_dlg.h"
#include "panels/take_deposit_dlg.h"
#include "safe_box_fixture.h"
#include "tests/support/display_window.h"
#include "tests/support/sdl_mouse.h"
#include "tests/support/skip_missing.h"

namespace panels_test {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// Pixel words 0xAARRGGBB of the images, and what the surface shows of them (0xRRGGBB).
constexpr std::uint32_t kFrame = 0xFF336699, kCentre = 0xFFDCF0E6, kKey = 0xFFC08040, kAdvert = 0xFF2040C0;

void AddPlain(PaintModule& paint, const char* name, int w, int h, int frames, std::uint32_t pixel) {
  AddImageFrames(paint, name, w, h, frames, [pixel](int, int, int) { return pixel; });
}

// The root: the skin images, the input bar, and the three dialogs open.
class SafeBoxRoot : public AreaWidget {
 public:
  explicit SafeBoxRoot(RecordingHost& host) : host_(host) {}
  void Build() override {
    if (bar) return;
    auto* paint = dynamic_cast<PaintModule*>(GetPaintModule());
    if (!paint) return;
    AddImageFrames(*paint, "系统信息框模板", 40, 40, 2, [](int x, int y, int frame) -> std::uint32_t {
      if (frame == 1) return kCentre;
      return (x < 8 || y < 8 || x >= 32 || y >= 32) ? kFrame : 0;
    });
    AddPlain(*paint, "InputBoxBkg", 30, 21, 1, 0xFF808080);
    AddPlain(*paint, "btnQuickChat", 16, 16, 4, 0xFF404040);
    AddPlain(*paint, "系统通知框_按钮", 60, 24, 4, kKey);
    AddPlain(*paint, "系统信息框_关闭", 16, 16, 4, 0xFF0000FF);
    AddPlain(*paint, "保险箱按钮", 80, 26, 4, 0xFF20A020);
    AddPlain(*paint, "保险箱广告", 300, 60, 1, kAdvert);
    AddPlain(*paint, "保险箱框线", 200, 40, 1, 0xFFA0A0A0);
    bar = new StandInBar(host_);
    RegisterObject(bar);
    host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 12345});
    bar->flows.OpenSafeBox();
    if (CSafeBoxDlg* safeBox = bar->flows.GetSafeBoxDlg()) safeBox->OnTake();
    bar->flows.AskProtectionPassword(1, 4242, KEYPAD_MODE_TAKE_DIALOG);
  }
  StandInBar* bar = nullptr;

 private:
  RecordingHost& host_;
};

class SafeBoxWindow : public CKestrionWnd {
 public:
  ~SafeBoxWindow() override { Destroy(); }
  void Tick() override {
    ++ticks;
    CKestrionWnd::Tick();
  }
  int ticks = 0;
};

class SafeBoxDisplayTest : public testing_support::EngineWindowTest<SafeBoxWindow> {
 protected:
  void SetUp() override {
    host_.iniPath = ProgramDir() + "pemk.ini";
    host_.userDataPath = ProgramDir() + "7.dat";
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("safe box", port::Rect{20, 20, 20 + kWidth, 20 + kHeight}));
    native_ = static_cast<SDL_Window*>(window_->GetNativeWindow());
  }
  // Shows() allows 2 per channel: a blend at nearly full alpha may round down.
  void Push(std::uint32_t type, std::int32_t x, std::int32_t y) {
    testing_support::PushLeftButton(native_, type, x, y);
  }

  RecordingHost host_;
  SDL_Window* native_ = nullptr;
};

TEST_F(SafeBoxDisplayTest, TheSafeBoxTheTakeDialogAndTheKeypadStackByDepth) {
  auto* root = new SafeBoxRoot(host_);
  window_->InitEngine(root);
  ASSERT_EQ(window_->GetRoot(), root);
  ASSERT_TRUE(LoopUntil([&] { return window_->ticks >= 10; }));
  ASSERT_NE(root->bar, nullptr);
  CSafeBoxDlg* safeBox = root->bar->flows.GetSafeBoxDlg();
  CNumKeyPadDlg* keypad = root->bar->flows.GetKeypad();
  ASSERT_NE(safeBox, nullptr);
  ASSERT_NE(keypad, nullptr);
  CTakeDepositDlg* take = safeBox->GetTakeDialog();
  ASSERT_NE(take, nullptr);

  // All three are centred; the safe box is the widest, the keypad the smallest.
  const auto safeLeft = static_cast<std::int32_t>(safeBox->GetLeft());
  const auto takeLeft = static_cast<std::int32_t>(take->GetLeft());
  const auto keypadLeft = static_cast<std::int32_t>(keypad->GetLeft());
  const auto keypadTop = static_cast<std::int32_t>(keypad->GetTop());
  ASSERT_LT(safeLeft, takeLeft);
  ASSERT_LT(takeLeft, keypadLeft);
  const std::int32_t midY = kHeight / 2;
  EXPECT_TRUE(LoopUntil([&] {
    return Shows(safeLeft + 2, midY, kFrame)                                // the safe box's frame
           && Shows(takeLeft + 16, static_cast<std::int32_t>(take->GetBottom()) - 12, kCentre)  // the take dialog
           && Shows(takeLeft + 2, midY, kFrame)                              // over the safe box
           && Shows(keypadLeft + 2, midY, kFrame);                           // over the take dialog
  }));
  // The advert at the safe box's top left, clear of the other two.
  EXPECT_TRUE(Shows(safeLeft + 8 + 45, static_cast<std::int32_t>(safeBox->GetTop()) + 8 + 10, kAdvert));
  // Digit key 0 in the keypad's first row, off its caption.
  Button* key = keypad->GetKey(0);
  ASSERT_NE(key, nullptr);
  const auto keyX = static_cast<std::int32_t>(key->GetX()), keyY = static_cast<std::int32_t>(key->GetY());
  EXPECT_TRUE(Shows(keyX - 10, keyY - 7, kKey)) << keyX << "," << keyY << " keypad at " << keypadLeft << ","
                                                 << keypadTop;

  // A click through the display enters the digit that key shows.
  SDL_WarpMouseInWindow(native_, keyX - 10, keyY - 7);
  auto* input = dynamic_cast<InputModule*>(window_->GetCore().GetModule(MODULE_ID_INPUT));
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(LoopUntil([&] {
    InputState state;
    return input->GetInputState(&state)->hovered != 0;
  }));
  Push(SDL_MOUSEBUTTONDOWN, keyX - 10, keyY - 7);
  Push(SDL_MOUSEBUTTONUP, keyX - 10, keyY - 7);
  EXPECT_TRUE(LoopUntil([&] { return keypad->GetPasswordLength() == 1; }));
}

}  // namespace
}  // namespace panels_test
