// The wait dialog's window on a real X display (run under Xvfb): while the
// UI thread waits for a request, the communication thread's text and bar
// reach the window's surface, read back through a presenter. Skipped when
// no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/game_app.h"
#include "port/window_sdl.h"
#include "tests/support/display_loop.h"
#include "tests/support/skip_missing.h"

namespace {

class WaitingApp : public CGameApp {
 public:
  WaitingApp() : CGameApp("WaitWindowDisplayTest", 0, 1, 0) {}
  using CGameApp::RunWhileWaiting;
};

std::uint32_t Pixel(std::uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

TEST(WaitWindowDisplay, TheTextAndBarReachTheScreenWhileTheUiThreadWaits) {
  std::string error;
  testing_support::X11Desktop desktop;
  if (!desktop.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
  {
    WaitingApp app;
    ASSERT_EQ(app.StartCommThread(), 1);
    CWaitWindow* window = app.WaitWindow();
    ASSERT_NE(window, nullptr);
    auto* native = static_cast<SDL_Window*>(window->GetNativeWindow());
    ASSERT_NE(native, nullptr);
    std::unique_ptr<port::Presenter> screen;  // read through once the window shows
    // What the screen lacks of the window's bar and text ("" once both show).
    auto missing = [&]() -> std::string {
      if (!window->IsVisible()) return "the window is hidden";
      if (!screen) screen = port::CreateSdlPresenter(native);
      const CWaitBar& bar = window->Current().bar;
      for (int i = 0; i < CWaitBar::kBands; ++i) {
        const port::Rect band = bar.BandRect(WaitDialogPainter::kBarBox, i);
        std::uint32_t shown = 0;
        if (!screen->ReadPixel(band.left + 1, band.top + 1, &shown)) return "the screen cannot be read";
        if (shown != Pixel(bar.Band(i))) return "band " + std::to_string(i) + " is not drawn";
      }
      // The text is ink on the background in the text box.
      int dark = 0;
      for (int x = WaitDialogPainter::kTextBox.left; x < WaitDialogPainter::kTextBox.right; ++x)
        for (int y = WaitDialogPainter::kTextBox.top; y < WaitDialogPainter::kTextBox.top + 14; ++y) {
          std::uint32_t shown = 0xFFFFFF;
          if (screen->ReadPixel(x, y, &shown) && (shown & 0xFF) < 0x60 && ((shown >> 8) & 0xFF) < 0x60) ++dark;
        }
      return dark > 40 ? "" : "the text box holds " + std::to_string(dark) + " dark pixels";
    };
    app.ShowWaitText("正在连接游戏服务器......", 1);
    // Short requests one after another, until the screen shows both
    // (bounded); the screen is read on the window's thread between them.
    std::string why;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      ASSERT_TRUE(app.RunWhileWaiting([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
      }));
    } while (!(why = missing()).empty() && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(why, "");
    app.ExitInstance();
  }
}

}  // namespace
