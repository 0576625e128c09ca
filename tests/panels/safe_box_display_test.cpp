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
#include "port/audio.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "port/window_sdl.h"
#include "safe_box_fixture.h"
#include "testing/null_audio.h"
#include "tests/support/temp_dir.h"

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

class SafeBoxDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    host_.iniPath = dir_.path() + "pemk.ini";
    host_.userDataPath = dir_.path() + "7.dat";
    std::string error;
    backend_ = port::CreateSdlWindowBackend("x11", &error);
    if (!backend_) GTEST_SKIP() << "no X display: " << error;
    scope_ = std::make_unique<port::ScopedWindowBackend>(*backend_);
    window_ = std::make_unique<Window>();
    ASSERT_TRUE(window_->Create("safe box", port::WS_VISIBLE | port::WS_CAPTION,
                                port::Rect{20, 20, 20 + kWidth, 20 + kHeight}));
    native_ = static_cast<SDL_Window*>(window_->GetNativeWindow());
    ASSERT_TRUE(LoopUntil([&] { return window_->GetClientWidth() == kWidth && window_->GetClientHeight() == kHeight; }));
  }
  void TearDown() override {
    window_.reset();
    scope_.reset();
    backend_.reset();
    port::SetProgramFolder(folder_);
  }
  class Window : public CKestrionWnd {
   public:
    ~Window() override { Destroy(); }
    void Tick() override {
      ++ticks;
      CKestrionWnd::Tick();
    }
    int ticks = 0;
  };
  bool LoopUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    port::RunModalLoop([&] { return condition() || std::chrono::steady_clock::now() > deadline; });
    return condition();
  }
  // Within 2 of each channel: a blend at nearly full alpha may round down.
  bool Shows(std::int32_t x, std::int32_t y, std::uint32_t pixel) {
    std::uint32_t seen = 0;
    if (!window_->GetPresenter()->ReadPixel(x, y, &seen)) return false;
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((seen >> shift) & 0xFF), b = static_cast<int>((pixel >> shift) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  }
  void Push(std::uint32_t type, std::int32_t x, std::int32_t y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(native_);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  testing_support::TempDir dir_;
  std::string folder_;
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  RecordingHost host_;
  std::unique_ptr<port::WindowBackend> backend_;
  std::unique_ptr<port::ScopedWindowBackend> scope_;
  std::unique_ptr<Window> window_;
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
