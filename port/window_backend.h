// The desktop behind the windows of port/window.h. A back end gives
// top-level windows a window on the desktop, shows and places them, keeps
// the cursor, and turns what the desktop reports (pointer, buttons, wheel,
// keys, text, focus, size, exposure, close) into window messages through
// NativeInput, the one translation all back ends share. It also sleeps for
// the message loop of the thread it serves, so that desktop events and
// posts from other threads both end the sleep.
//
// Back ends: HeadlessWindowBackend (port/window_headless.h, the default:
// no desktop, tests feed input by hand) and the SDL2 one
// (port/window_sdl.h). A presenter or a message box back end reaches the
// desktop window of a handle through NativeWindow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/cursor_clip.h"
#include "port/message_queue.h"
#include "port/rect.h"
#include "port/service_slot.h"
#include "port/window.h"

namespace port {

enum class MouseButton { kLeft, kRight, kMiddle };

// Keys held, as back ends report them.
constexpr std::uint32_t kModShift = 1;
constexpr std::uint32_t kModControl = 2;
constexpr std::uint32_t kModAlt = 4;
// Lock states, as back ends report them with the keys held.
constexpr std::uint32_t kModCapsLock = 8;
constexpr std::uint32_t kModNumLock = 16;

// Turns desktop events into window messages, with the Windows rules:
// mouse messages go to the capturing window, else to the window under the
// pointer (preceded, without capture, by WM_SETCURSOR); keys, characters
// and the wheel go to the thread's focus window; disabled windows get no
// input. A second press of one button within the double-click time and
// 4 x 4 pixels of the first becomes a double-click message for a class with
// CS_DBLCLKS (the press after it is a plain press again). Text arrives as
// UTF-8 and leaves as one WM_CHAR per GBK byte; Enter, Tab, Backspace,
// Escape and Ctrl+letter give their control character after WM_KEYDOWN as
// on Windows. While the back end's text input is off (a password field:
// no input method composes), the desktop sends no text, so printable keys
// type their characters themselves: a WM_CHAR after WM_KEYDOWN, by the US
// layout with Shift, Caps Lock and (for the keypad) Num Lock; text the
// desktop still sends then is dropped, so nothing arrives twice. Called on
// the thread that owns the windows.
class NativeInput {
 public:
  void MouseMoved(WindowHandle window, Point client, std::uint32_t modifiers);
  void MouseButtonChanged(WindowHandle window, MouseButton button, bool down, Point client, std::uint32_t modifiers);
  // delta: WHEEL_DELTA per notch, positive away from the user.
  void MouseWheel(WindowHandle window, std::int32_t delta, Point screen, std::uint32_t modifiers);
  void Key(WindowHandle window, std::uint32_t virtualKey, std::uint32_t scanCode, bool extended, bool down,
           bool repeat, std::uint32_t modifiers);
  void Text(WindowHandle window, std::string_view utf8);
  // Back ends call this when their text input is turned off (true) or on.
  void SetKeysTypeCharacters(bool on) { keysType_ = on; }
  bool KeysTypeCharacters() const { return keysType_; }
  void FocusChanged(WindowHandle window, bool gained);
  // The desktop changed the window's state or size.
  void StateChanged(WindowHandle window, ShowState state, std::int32_t width, std::int32_t height);
  void Moved(WindowHandle window, Point clientOrigin);
  // Part of the window must be painted again.
  void Exposed(WindowHandle window);
  // The user asked to close the window: WM_CLOSE.
  void CloseRequested(WindowHandle window);

  // The MK_ buttons held, as mouse messages report them.
  std::uint32_t ButtonsHeld() const { return buttons_; }

 private:
  struct Press {
    WindowHandle window = 0;
    MouseButton button = MouseButton::kLeft;
    Point screen;
    std::uint32_t time = 0;
    bool armed = false;  // a second press may complete a double click
  };
  std::uint32_t KeyFlags(std::uint32_t modifiers) const;
  // The window mouse input goes to and the point in its client area.
  WindowHandle MouseTarget(WindowHandle window, Point client, Point& targetClient) const;

  std::uint32_t buttons_ = 0;
  Press last_;
  bool keysType_ = false;
};

struct NativeWindowRequest {
  std::string title;  // GBK
  Rect rect;          // the client area on the screen
  std::uint32_t style = 0;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // True when windows made on the calling thread get desktop windows here
  // and the thread's loop sleeps and pumps through this back end.
  virtual bool ServesThisThread() const = 0;
  // The served thread's queue, given when the back end is installed: the
  // back end wakes its own sleep when the queue gets something.
  virtual void Attach(MessageReceiver& queue) = 0;
  virtual void Detach(MessageReceiver& queue) = 0;
  // Turns the desktop events waiting into messages, through Input().
  virtual void PumpEvents() = 0;
  // For a thread busy in a wait: answers the desktop (its pings) and takes
  // only the exposures (windows to repaint) and, with closeRequests, the
  // close requests, which are handed out instead of sent; every other
  // event stays with the desktop for the loop. Back ends without a desktop
  // of their own do nothing.
  virtual void PumpWhileBusy(std::vector<WindowHandle>* /*closeRequests*/) {}
  // Sleeps until desktop events come, the queue gets something or is woken,
  // or the time runs out.
  virtual void Wait(MessageReceiver& queue, std::uint32_t timeoutMs) = 0;

  // ---- desktop windows ----
  virtual bool CreateNative(WindowHandle window, const NativeWindowRequest& request) = 0;
  virtual void DestroyNative(WindowHandle window) = 0;
  // rect: the client area for the normal or maximised state.
  virtual void ShowNative(WindowHandle window, ShowState state, const Rect& rect) = 0;
  virtual void MoveNative(WindowHandle window, const Rect& rect) = 0;
  virtual void SetNativeTitle(WindowHandle window, std::string_view title) = 0;
  // Fills part of the client area with a 0x00BBGGRR colour.
  virtual void EraseNative(WindowHandle window, const Rect& client, std::uint32_t colour) = 0;
  // The desktop's own window object (SDL_Window*), none without one.
  virtual void* NativeWindow(WindowHandle window) = 0;

  // ---- desktop ----
  virtual Rect ScreenRect() = 0;
  virtual Rect WorkArea() = 0;
  virtual int ScreenBitsPerPixel() = 0;

  // ---- pointer and keyboard ----
  virtual Point CursorPos() = 0;
  virtual void SetCursorShape(CursorHandle cursor) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // Keeps pointer events coming to the window outside it (0: stop).
  virtual void CaptureNative(WindowHandle window) = 0;
  virtual void SetTextInput(WindowHandle window, bool enabled, const Rect* area) = 0;
  // The kMod keys held now, with the kMod lock states.
  virtual std::uint32_t ModifiersHeld() { return 0; }
  // The desktop window that has the user's attention (keyboard focus), 0
  // when none of ours has it.
  virtual WindowHandle ForegroundNative() { return 0; }
  // Asks the desktop to draw the user's eye to the window once (a flash of
  // its caption or task bar entry), without taking the focus.
  virtual void FlashNative(WindowHandle) {}
  // Raises the window above the others and asks for the focus.
  virtual void RaiseNative(WindowHandle) {}
  // Keeps the window above the others, or no longer.
  virtual void SetTopMostNative(WindowHandle, bool) {}
  // The window's icon (0xAARRGGBB pixels, rows top down).
  virtual void SetIconNative(WindowHandle, const std::uint32_t*, int, int) {}
  // The cursor confinement of this desktop, installed with the back end;
  // none keeps the one in use.
  virtual CursorClipService* CursorClip() { return nullptr; }

  NativeInput& Input() { return input_; }

 private:
  NativeInput input_;
};

// The back end in use: a headless one unless another was installed.
ServiceSlot<WindowBackend>& WindowBackendSlot();
inline WindowBackend& CurrentWindowBackend() { return WindowBackendSlot().Current(); }

// Installs a back end for the lifetime of this object, attached to the
// calling thread's queue (the thread it serves), with its cursor clip.
// Install it before making windows; windows made under another back end
// keep talking to that one.
class ScopedWindowBackend {
 public:
  explicit ScopedWindowBackend(WindowBackend& backend);
  ~ScopedWindowBackend();
  ScopedWindowBackend(const ScopedWindowBackend&) = delete;
  ScopedWindowBackend& operator=(const ScopedWindowBackend&) = delete;

 private:
  ScopedService<WindowBackend, WindowBackendSlot> installed_;
  WindowBackend& backend_;
  MessageReceiver& queue_;
  WindowBackend* previousAttached_ = nullptr;
  std::unique_ptr<ScopedCursorClip> clip_;
};

}  // namespace port
