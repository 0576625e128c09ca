// The SDL back end under SDL's dummy video driver: SDL windows for the
// layer's windows, SDL events (pushed here as the desktop would send them)
// into window messages, a loop asleep in SDL's event wait woken by a post
// from another thread and by its timers, the class background erased
// into the window's surface, and the presenter made for a window.
#include "port/window_sdl.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "port/message_loop.h"
#include "port/presenter.h"
#include "port/window.h"
#include "tests/support/recording_window.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

using ::testing::ElementsAre;
using test_support::RecordingWindow;
using test_support::SeenMessage;

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend_ = CreateSdlWindowBackend("dummy", &error);
    if (!backend_) KSL_SKIP_MISSING("no SDL dummy video: " << error);
    scope_ = std::make_unique<ScopedWindowBackend>(*backend_);
  }
  // The order matters: the window goes while its back end is still installed, then the scope that
  // refers to the back end, and last the back end itself.
  void TearDown() override {
    window_.Destroy();
    scope_.reset();
    backend_.reset();
  }

  // The rectangle gives a client size of 320 by 240 (360 - 40 and 270 - 30). Creation messages are
  // pumped and dropped, so that a test sees just what its own events cause.
  void Open(const WindowClass& c = WindowClass{}) {
    ASSERT_TRUE(window_.Create(c, "", WS_VISIBLE | WS_THICKFRAME, Rect{40, 30, 360, 270}));
    native_ = static_cast<SDL_Window*>(window_.GetNativeWindow());
    ASSERT_NE(native_, nullptr);
    PumpMessages();
    window_.seen.clear();
  }
  Uint32 Id() const { return SDL_GetWindowID(native_); }
  // SDL answers 1 for a queued event, 0 for one a filter dropped and a negative value on failure.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  void PushWindowEvent(SDL_WindowEventID what, Sint32 a = 0, Sint32 b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = static_cast<Uint8>(what);
    e.window.data1 = a;
    e.window.data2 = b;
    Push(e);
  }
  // Keeps mouse and key messages only, so that the exact lists below are not upset by focus or
  // cursor messages. What was seen adds up between calls; clear it before a second comparison.
  std::vector<SeenMessage> Input() {
    PumpMessages();
    return window_.Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL, WM_KEYDOWN, WM_KEYUP, WM_CHAR});
  }

  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<ScopedWindowBackend> scope_;
  RecordingWindow window_;
  SDL_Window* native_ = nullptr;
};

TEST_F(SdlWindowTest, WindowsGetAnSdlWindowThatFollowsThem) {
  Open();
  EXPECT_TRUE(SDL_GetWindowFlags(native_) & SDL_WINDOW_SHOWN);
  EXPECT_TRUE(SDL_GetWindowFlags(native_) & SDL_WINDOW_RESIZABLE);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(native_, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  window_.SetText(reinterpret_cast<const char*>(u8"牌桌"));
  window_.Move(Rect{10, 20, 410, 320});
  // 410 - 10 by 320 - 20: the SDL window takes over the new size at once, without a pump.
  SDL_GetWindowSize(native_, &w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  window_.Show(SW_HIDE);
  EXPECT_FALSE(SDL_GetWindowFlags(native_) & SDL_WINDOW_SHOWN);
  EXPECT_GT(GetScreenBitsPerPixel(), 0);
  // The message-only window of a worker never gets one.
  RecordingWindow hidden;
  hidden.CreateMessageOnly();
  EXPECT_EQ(hidden.GetNativeWindow(), nullptr);
}

TEST_F(SdlWindowTest, MouseEventsBecomeMouseMessages) {
  Open();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = Id();
  move.motion.x = 12;
  move.motion.y = 34;
  Push(move);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = Id();
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 12;
  press.button.y = 34;
  Push(press);
  press.type = SDL_MOUSEBUTTONUP;
  Push(press);
  SDL_Event extra = press;
  extra.button.button = SDL_BUTTON_X1;  // not a button the client knows
  Push(extra);
  // The press carries MK_LBUTTON because the button counts as held by then; the release carries 0
  // because it no longer does. The extra button leaves no trace.
  EXPECT_THAT(Input(), ElementsAre(SeenMessage{WM_MOUSEMOVE, 0, MakePointParam(12, 34)},
                                   SeenMessage{WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(12, 34)},
                                   SeenMessage{WM_LBUTTONUP, 0, MakePointParam(12, 34)}));
  EXPECT_EQ(window_.Only({WM_SETCURSOR}).size(), 2u);
}

TEST_F(SdlWindowTest, KeysTextAndTheWheelGoToTheFocusedWindow) {
  Open();
  // Keys and text follow the focus, so the window has to gain it before they are pushed.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = Id();
  key.key.keysym.sym = SDLK_a;
  Push(key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = Id();
  std::snprintf(text.text.text, sizeof text.text.text, "%s", reinterpret_cast<const char*>(u8"中"));
  Push(text);
  key.type = SDL_KEYUP;
  Push(key);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = Id();
  // One notch towards the user, which becomes a wheel delta of -120.
  wheel.wheel.y = -1;
  wheel.wheel.mouseX = 5;
  wheel.wheel.mouseY = 6;
  Push(wheel);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(native_, &x, &y);
  // The one Chinese character arrives as two WM_CHAR messages, its GBK bytes 0xD6 and 0xD0 in that
  // order. The wheel point is in screen coordinates, hence the window position added to 5 and 6,
  // while button and move points are relative to the client area.
  EXPECT_THAT(Input(), ElementsAre(SeenMessage{WM_KEYDOWN, 'A', MakeKeyData(1, 0, 0)}, SeenMessage{WM_CHAR, 0xD6, MakeKeyData(1, 0, 0)},
                                   SeenMessage{WM_CHAR, 0xD0, MakeKeyData(1, 0, 0)},
                                   SeenMessage{WM_KEYUP, 'A', MakeKeyData(1, 0, KEYDATA_WAS_DOWN | KEYDATA_RELEASED)},
                                   SeenMessage{WM_MOUSEWHEEL, MakeWheelParam(-120, 0), MakePointParam(x + 5, y + 6)}));
  EXPECT_EQ(GetFocus(), window_.handle());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PumpMessages();
  EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(SdlWindowTest, WithTextInputOffKeysTypeTheirCharactersWithTheirShiftAndLockStates) {
  Open();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // With text input off, characters have to be worked out from the key and its modifiers, since no
  // text events are expected to supply them.
  ASSERT_TRUE(SetTextInput(window_.handle(), false, nullptr));
  auto press = [&](SDL_Keycode sym, Uint16 mod) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = Id();
    key.key.keysym.sym = sym;
    key.key.keysym.mod = mod;
    Push(key);
  };
  press(SDLK_a, KMOD_LSHIFT);
  press(SDLK_b, KMOD_CAPS);
  press(SDLK_1, KMOD_RSHIFT);
  press(SDLK_KP_5, KMOD_NUM);
  SDL_Event text{};
  // A text event that arrives all the same must add nothing, or the letter would be typed twice;
  // the list below has no 'a' at its end.
  text.type = SDL_TEXTINPUT;
  text.text.windowID = Id();
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "a");
  Push(text);
  const std::intptr_t down = MakeKeyData(1, 0, 0);
  EXPECT_THAT(Input(), ElementsAre(SeenMessage{WM_KEYDOWN, 'A', down}, SeenMessage{WM_CHAR, 'A', down},
                                   SeenMessage{WM_KEYDOWN, 'B', down}, SeenMessage{WM_CHAR, 'B', down},
                                   SeenMessage{WM_KEYDOWN, '1', down}, SeenMessage{WM_CHAR, '!', down},
                                   SeenMessage{WM_KEYDOWN, VK_NUMPAD0 + 5, down}, SeenMessage{WM_CHAR, '5', down}));
  window_.seen.clear();
  ASSERT_TRUE(SetTextInput(window_.handle(), true, nullptr));
  press(SDLK_a, KMOD_NONE);
  // With text input on again the key alone gives no WM_CHAR: the character is left to the text
  // event, which is not pushed here.
  EXPECT_THAT(Input(), ElementsAre(SeenMessage{WM_KEYDOWN, 'A', down}));
}

TEST_F(SdlWindowTest, WindowEventsBecomeSizePaintAndClose) {
  Open();
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, 70, 80);  // ignored while minimised
  PumpMessages();
  EXPECT_THAT(window_.Only({WM_SIZE, WM_MOVE}), ElementsAre(SeenMessage{WM_SIZE, SIZE_MINIMIZED, 0}));
  window_.seen.clear();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PumpMessages();
  EXPECT_THAT(window_.Only({WM_SIZE}), ElementsAre(SeenMessage{WM_SIZE, SIZE_RESTORED, MakeSizeParam(320, 240)}));
  // The restore and the expose together lead to a single paint.
  EXPECT_EQ(window_.Only({WM_PAINT}).size(), 1u);
  // The test window does not handle WM_CLOSE, so the default processing destroys it.
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  PumpMessages();
  EXPECT_FALSE(window_.IsCreated());
}

TEST_F(SdlWindowTest, ALoopAsleepInTheEventWaitWakesForAPostAndForItsTimer) {
  Open();
  const WindowHandle h = window_.handle();
  std::thread poster([h] {
    // The delay gives the loop time to fall asleep in SDL's wait, so that the post has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessage(h, WM_USER + 9, 1, 2);
  });
  QueuedMessage m;
  do {
    ASSERT_TRUE(GetMessage(m));
  } while (m.message != WM_USER + 9);
  poster.join();
  EXPECT_EQ(m.target, h);

  SetTimer(h, 3, 10, nullptr);
  do {
    ASSERT_TRUE(GetMessage(m));
  } while (m.message != WM_TIMER);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(SdlWindowTest, TheClassBackgroundIsErasedIntoTheWindowSurface) {
  // Colours here hold red in the lowest byte, so 0x000000FF is pure red; read as 0xRRGGBB it would
  // be blue.
  Open(WindowClass{"red", 0, IDC_ARROW, 0x000000FF});
  const Rect part{0, 0, 8, 8};
  window_.Invalidate(&part, true);
  // Update paints straight away, so the surface can be read without pumping.
  window_.Update();
  SDL_Surface* surface = SDL_GetWindowSurface(native_);
  ASSERT_NE(surface, nullptr);
  Uint32 pixel = 0;
  // Addresses column 4 of row 0, which lies inside the 8 by 8 part that was erased. Just the bytes
  // one pixel occupies are copied, as the surface format is not fixed.
  std::memcpy(&pixel, static_cast<const Uint8*>(surface->pixels) + 4 * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST_F(SdlWindowTest, AWindowsPresenterShowsIntoItsSurfaceAndOneWithoutADesktopWindowShowsNothing) {
  Open();
  auto presenter = CreateWindowPresenter(window_);
  const std::vector<std::uint32_t> frame(8 * 8, 0xFF00C000u);
  // Covers columns and rows 2 and 3 only, so the pixel read at (3, 3) is inside the presented
  // part. The frame's top byte, 0xFF, does not come back from ReadPixel.
  const Rect part{2, 2, 4, 4};
  presenter->Present({frame.data(), 8, 8, 32}, &part, 1);
  std::uint32_t colour = 0;
  ASSERT_TRUE(presenter->ReadPixel(3, 3, &colour));
  EXPECT_EQ(colour, 0x00C000u);

  RecordingWindow hidden;
  hidden.CreateMessageOnly();
  // A presenter is still made for a window without a desktop window. Presenting is harmless,
  // reading a pixel fails, and the depth is still reported.
  auto none = CreateWindowPresenter(hidden);
  none->Present({frame.data(), 8, 8, 32}, &part, 1);
  EXPECT_FALSE(none->ReadPixel(3, 3, &colour));
  EXPECT_EQ(none->ScreenDepth(), 32);
}

}  // namespace
}  // namespace port
