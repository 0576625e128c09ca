// The program's desktop on a real X display (the suite runs it under
// Xvfb) installs the desktop's message boxes with its windows and puts
// the headless ones back when it closes; a box it shows is on the screen,
// its Chinese text drawn, and answers the keys the display sends it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/message_box_sdl.h"
#include "port/message_box_window.h"
#include "port/message_loop.h"
#include "port/screen_capture.h"
#include "port/sdl_desktop.h"
#include "port/window.h"
#include "tests/support/sdl_mouse.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

TEST(DisplayDesktop, InstallsTheDesktopsBoxesWithItsWindows) {
  {
    SdlDesktop desktop;
    std::string error;
    if (!desktop.Open("x11", &error)) KSL_SKIP_MISSING("no X display: " << error);
    EXPECT_TRUE(desktop.ShowsBoxes());
    EXPECT_NE(dynamic_cast<SdlMessageBox*>(&CurrentMessageBox()), nullptr);
  }
  EXPECT_NE(dynamic_cast<HeadlessMessageBox*>(&CurrentMessageBox()), nullptr);
}

// What the screen showed where the box stood, once it showed the box's
// own picture there.
struct ScreenLook {
  int looks = 0;
  bool matched = false;
  double sameShare = 0;  // of the box's pixels, how many the screen showed
  int textInk = 0;       // dark pixels on the first text line
};
ScreenLook* g_look = nullptr;

void PushKey(const MessageBoxWindow& box, SDL_Keycode code) {
  testing_support::PushKeyPress(static_cast<SDL_Window*>(box.GetNativeWindow()), code);
}

void LookAtTheScreen(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
  auto* box = dynamic_cast<MessageBoxWindow*>(FromHandle(GetFocus()));
  if (!box || g_look->matched) return;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const Rect at = box->GetWindowRect();
  const MessageBoxLayout& layout = box->Layout();
  if (CaptureRootWindow(width, height, rgb) && at.right <= width && at.bottom <= height && at.left >= 0 && at.top >= 0) {
    const auto screen = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
      return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    };
    std::size_t same = 0;
    for (int y = 0; y < layout.height; ++y)
      for (int x = 0; x < layout.width; ++x)
        same += screen(at.left + x, at.top + y) == box->Pixels()[static_cast<std::size_t>(y) * layout.width + x];
    g_look->sameShare = static_cast<double>(same) / (static_cast<double>(layout.width) * layout.height);
    if (g_look->sameShare > 0.99) {
      g_look->matched = true;
      const int top = layout.text.y + (MessageBoxLayout::kLineHeight - MessageBoxLayout::kTextHeight) / 2;
      for (int y = top; y < top + MessageBoxLayout::kTextHeight; ++y)
        for (int x = layout.text.x; x < layout.width; ++x)
          g_look->textInk += (screen(at.left + x, at.top + y) & 0x808080) == 0;
      PushKey(*box, SDLK_RETURN);
      return;
    }
  }
  if (++g_look->looks == 400) PushKey(*box, SDLK_ESCAPE);  // never shown: closed
}

TEST(DisplayDesktop, TheBoxIsOnTheScreenWithItsChineseTextAndEnterAnswersIt) {
  SdlDesktop desktop;
  std::string error;
  if (!desktop.Open("x11", &error)) KSL_SKIP_MISSING("no X display: " << error);
  ScreenLook look;
  g_look = &look;
  const std::uintptr_t timer = SetTimer(0, 0, 10, &LookAtTheScreen);
  MessageBoxRequest r;
  r.text = "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(zurev2.0)";
  r.caption = "牌局";
  r.buttons = MessageBoxButtons::kYesNo;
  r.icon = MessageBoxIcon::kQuestion;
  EXPECT_EQ(ShowMessageBox(r), kIdYes);
  KillTimer(0, timer);
  g_look = nullptr;
  EXPECT_TRUE(look.matched) << "the screen showed " << look.sameShare * 100 << "% of the box";
  EXPECT_GT(look.textInk, 100);
}

}  // namespace
}  // namespace port
