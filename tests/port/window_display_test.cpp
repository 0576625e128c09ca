// The SDL back end on a real X display (the suite runs it under Xvfb): a
// shown window is exposed and painted, a presented frame shows without
// OpenGL being loaded, the pointer warped into it arrives
// as a mouse move at the right client point, the cursor position is on the
// screen, a cursor read from a file becomes SDL's colour cursor, and a loop asleep in the X event wait wakes for a post from
// another thread and for its timers. Skipped when no display can be opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/message_loop.h"
#include "port/presenter.h"
#include "port/window.h"
#include "port/window_sdl.h"
#include "port/files.h"
#include "tests/support/cursor_bytes.h"
#include "tests/support/display_loop.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

using test_support::RecordingWindow;
using test_support::SeenMessage;

class DisplayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!desktop_.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(window_.Create(WindowClass{"table", CS_DBLCLKS, IDC_ARROW, 0x00306020}, "display test",
                               WS_VISIBLE | WS_CAPTION, Rect{60, 40, 380, 280}));
    native_ = static_cast<SDL_Window*>(window_.GetNativeWindow());
    ASSERT_NE(native_, nullptr);
    // A thread timer keeps the waits short, so that a deadline is noticed.
    pulse_ = SetTimer(0, 0, 20, nullptr);
  }
  void TearDown() override {
    if (pulse_) KillTimer(0, pulse_);
    window_.Destroy();
  }

  static bool LoopUntil(const std::function<bool()>& condition) { return testing_support::LoopUntil(condition); }
  bool Saw(std::uint32_t message) const { return !window_.Only({message}).empty(); }

  testing_support::X11Desktop desktop_;  // outlives the window
  RecordingWindow window_;
  SDL_Window* native_ = nullptr;
  std::uintptr_t pulse_ = 0;
};

TEST_F(DisplayWindowTest, AShownWindowIsExposedAndPainted) {
  EXPECT_TRUE(LoopUntil([&] { return Saw(WM_PAINT); }));
  // The class background went into the window on the screen.
  EXPECT_TRUE(Saw(WM_ERASEBKGND));
  EXPECT_FALSE(window_.GetUpdateRect(nullptr));
}

TEST_F(DisplayWindowTest, AFrameIsPresentedWithoutLoadingOpenGl) {
  ASSERT_TRUE(LoopUntil([&] { return Saw(WM_PAINT); }));
  std::unique_ptr<Presenter> presenter = CreateWindowPresenter(window_);
  const std::vector<std::uint32_t> pixels(64 * 32, 0x00C08040);
  const Rect all{0, 0, 64, 32};
  presenter->Present(PresentFrame{pixels.data(), 64, 32, 32}, &all, 1);
  std::uint32_t shown = 0;
  ASSERT_TRUE(presenter->ReadPixel(10, 10, &shown));
  EXPECT_EQ(shown, 0x00C08040u);
  // The finished picture is copied to the window as it is: a software
  // OpenGL (tens of megabytes on a desktop without a GPU) has no part in it.
  std::ifstream maps("/proc/self/maps");
  std::string loaded;
  for (std::string line; std::getline(maps, line);)
    for (const char* library : {"libGLX", "libEGL", "/dri/", "libLLVM"})
      if (line.find(library) != std::string::npos && loaded.find(library) == std::string::npos)
        loaded += line.substr(line.find('/')) + "\n";
  EXPECT_TRUE(loaded.empty()) << loaded;
}

TEST_F(DisplayWindowTest, ACursorFromAFileBecomesTheDesktopsCursor) {
  testing_support::TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir.path() + "pen.cur", testing_support::OnePixelCursor(0xFF00FF00)));
  const CursorHandle pen = LoadCursorFromFile(dir.path() + "pen.cur");
  ASSERT_NE(pen, 0u);
  SetCursor(pen);
  SDL_Cursor* shown = SDL_GetCursor();
  EXPECT_NE(shown, nullptr);
  EXPECT_NE(shown, SDL_GetDefaultCursor());
  SetCursor(IDC_ARROW);
  EXPECT_NE(SDL_GetCursor(), shown);
  // Shown again, the same SDL cursor serves.
  SetCursor(pen);
  EXPECT_EQ(SDL_GetCursor(), shown);
  SetCursor(IDC_ARROW);
}

TEST_F(DisplayWindowTest, ThePointerMovedIntoTheWindowArrivesAtItsClientPoint) {
  ASSERT_TRUE(LoopUntil([&] { return Saw(WM_PAINT); }));
  SDL_WarpMouseInWindow(native_, 30, 40);
  ASSERT_TRUE(LoopUntil([&] {
    for (const SeenMessage& m : window_.Only({WM_MOUSEMOVE}))
      if (m.lParam == MakePointParam(30, 40)) return true;
    return false;
  }));
  Point at;
  GetCursorPos(at);
  Point client = at;
  ScreenToClient(window_.handle(), client);
  EXPECT_EQ(client, (Point{30, 40}));
}

TEST_F(DisplayWindowTest, ALoopAsleepInTheDisplayWaitWakesForAPostAndItsTimer) {
  const WindowHandle h = window_.handle();
  std::thread poster([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(h, WM_USER + 1, 0, 0);
  });
  EXPECT_TRUE(LoopUntil([&] { return Saw(WM_USER + 1); }));
  poster.join();
  SetTimer(h, 19840323, 5, nullptr);
  EXPECT_TRUE(LoopUntil([&] { return window_.Only({WM_TIMER}).size() >= 3; }));
}

}  // namespace
}  // namespace port
