// Windows with a message handler, with the Windows meanings: a window
// belongs to the thread that created it, and what is posted or sent to it is
// handled on that thread by its WindowProc; it is invalidated and painted,
// sized (0 by 0 while minimised), shown, moved, enabled, focused and
// captured; it has timers that fire WM_TIMER, or call a timer procedure,
// from any message loop of its thread, also a modal one. The message loop
// itself is in port/message_loop.h; the desktop behind the windows (an SDL
// display, or none) is a WindowBackend (port/window_backend.h).
//
// A window is a C++ object whose handle is a route to its thread's queue
// (port/message_queue.h): PostMessage to the handle works from any thread
// and fails once the window is destroyed. Every other call here is made on
// the window's own thread, except SendMessage (from any thread: the sender
// waits while the owner handles it) and IsWindow.
//
// Section index (window.cpp): registry / creation and destruction /
// message handling / placement and showing / painting / timers / focus and
// capture / cursor / text input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "port/cursor_file.h"
#include "port/message_queue.h"
#include "port/rect.h"
#include "port/window_messages.h"

namespace port {

using WindowHandle = MessageTarget;

// Called instead of the window's handler for a timer made with one:
// (window, WM_TIMER, timer id, tick count).
using TimerProc = void (*)(WindowHandle window, std::uint32_t message, std::uintptr_t id, std::uint32_t time);

constexpr std::int32_t kNoBackground = -1;

// A window's state on the desktop.
enum class ShowState { kHidden, kNormal, kMinimised, kMaximised };

// What windows of one kind share.
struct WindowClass {
  std::string name;
  std::uint32_t style = 0;                  // CS_ flags (CS_DBLCLKS)
  CursorHandle cursor = 0;                  // set by the default WM_SETCURSOR; 0 leaves the cursor alone
  std::int32_t background = kNoBackground;  // 0x00BBGGRR filled by the default WM_ERASEBKGND
};

class WindowBackend;

namespace detail {
struct ThreadState;
}

class Window {
 public:
  Window();
  // Destroys the window when it still exists. The handler that runs then is
  // this base's: a derived window that handles WM_DESTROY calls Destroy in
  // its own destructor.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window on the calling thread. rect: the client area on the
  // screen. Sends WM_CREATE (an answer of -1 refuses the creation), then
  // WM_SIZE and WM_MOVE; WS_VISIBLE shows it, maximised with WS_MAXIMIZE
  // (over the work area) or minimised with WS_MINIMIZE; WS_DISABLED leaves
  // it disabled. A window that is not WS_CHILD gets a desktop window when
  // the back end serves this thread. False when it exists already or was
  // refused.
  bool Create(const WindowClass& windowClass, std::string_view title, std::uint32_t style, const Rect& rect);
  // A window that only takes messages and never shows: the hidden window
  // of a worker thread or a socket.
  bool CreateMessageOnly(std::string_view title = {});
  // Takes the focus and the capture from it, sends WM_DESTROY and
  // WM_NCDESTROY, kills its timers and closes its handle. Posted messages
  // still queued for it go to OnUndeliveredMessage; senders waiting on it
  // get 0. False when it does not exist.
  bool Destroy();

  WindowHandle handle() const { return handle_; }
  bool IsCreated() const { return handle_ != 0; }
  const WindowClass& GetClass() const { return class_; }
  std::uint32_t GetStyle() const { return style_; }
  // The desktop's window for this one (an SDL_Window with the SDL back
  // end), for the presenter; none without one.
  void* GetNativeWindow() const;

  // The message handler; the base hands everything to DefWindowProc.
  virtual std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // The default processing: WM_PAINT validates (BeginPaint/EndPaint);
  // WM_ERASEBKGND fills the class background and answers 1, or answers 0
  // without one; WM_SETCURSOR over the client area sets the class cursor
  // and answers 1 (0 without one); WM_CLOSE destroys the window; anything
  // else answers 0.
  std::intptr_t DefWindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // A posted message that was still queued when the window was destroyed,
  // so that whatever it carries can be freed.
  virtual void OnUndeliveredMessage(const QueuedMessage&) {}

  // ---- shortcuts to the handle operations below ----
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  bool Post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // ---- placement and state ----
  // (0, 0, width, height); empty while minimised.
  Rect GetClientRect() const;
  // The client area on the screen; its origin with no size while minimised.
  Rect GetWindowRect() const;
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;
  // Sends WM_WINDOWPOSCHANGING (the handler may change the placement), then
  // WM_MOVE and WM_SIZE for what changed. A minimised or maximised window
  // keeps its state and takes the rectangle as the one to restore to.
  bool Move(const Rect& rect);
  // SW_ commands. Showing sends WM_SHOWWINDOW and invalidates the window;
  // a change of state sends WM_SIZE (SIZE_MINIMIZED with 0 by 0,
  // SIZE_MAXIMIZED with the work area, SIZE_RESTORED). Answers whether the
  // window was visible before.
  bool Show(int command);
  bool IsVisible() const { return visible_; }
  bool IsMinimised() const { return minimised_; }
  bool IsMaximised() const { return maximised_; }
  // Where a maximise puts the window: the work area unless the window's
  // WM_GETMINMAXINFO answer changes its size or place (sends it).
  Rect MaximisedRect();
  // A disabled window gets no mouse or keyboard input. Sends WM_ENABLE on a
  // change; answers whether it was disabled before.
  bool Enable(bool enable);
  bool IsEnabled() const { return enabled_; }
  void SetText(std::string_view text);  // GBK
  const std::string& GetText() const { return title_; }

  // ---- painting ----
  // Adds the rectangle (client coordinates; none: the whole client area) to
  // the update region; the thread's loop sends WM_PAINT once no posted
  // message waits. erase: WM_ERASEBKGND comes first, from BeginPaint.
  void Invalidate(const Rect* rect = nullptr, bool erase = true);
  void Validate(const Rect* rect = nullptr);
  // The update region's bounds; false when nothing is invalid.
  bool GetUpdateRect(Rect* out) const;
  // Sends WM_PAINT at once when something is invalid.
  void Update();
  // Sends WM_ERASEBKGND when an erase is due, validates the window and
  // answers the rectangle to paint.
  Rect BeginPaint();
  void EndPaint() {}
  // Whether the loop owes the window a WM_PAINT: shown, not minimised and
  // something invalid.
  bool NeedsPaint() const;

 private:
  friend class NativeInput;
  friend struct WindowOps;

  bool CreateCommon(const WindowClass& windowClass, std::string_view title, std::uint32_t style, const Rect& rect,
                    bool messageOnly);
  // Applies a state or size reported by the desktop or asked by Show:
  // sends WM_SIZE when something changed.
  void ApplyState(ShowState state, const Rect& rect);
  void ApplyOrigin(Point origin);
  // Sends without the registry: the window's own handler, at once.
  std::intptr_t SendSelf(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return WindowProc(message, wParam, lParam);
  }
  // Releases everything without messages (a window destroyed off its thread).
  void Forget();

  WindowHandle handle_ = 0;
  std::unique_ptr<MessageRoute> route_;
  std::shared_ptr<detail::ThreadState> owner_;
  WindowBackend* backend_ = nullptr;  // the back end of its desktop window, none without one
  WindowClass class_;
  std::uint32_t style_ = 0;
  std::string title_;
  Rect rect_;         // the client area on the screen (normal or maximised)
  Rect restoreRect_;  // where a maximised or minimised window returns to
  bool visible_ = false;
  bool enabled_ = true;
  bool minimised_ = false;
  bool maximised_ = false;
  bool messageOnly_ = false;
  bool destroying_ = false;
  Rect update_;  // empty: nothing to paint
  bool eraseDue_ = false;
  Rect eraseRect_;  // what the WM_ERASEBKGND in progress covers
};

// ---- Operations by handle -------------------------------------------------------
// The window object of a handle created on the calling thread; none for a
// window of another thread or a handle that is gone.
Window* FromHandle(WindowHandle window);
// Whether the handle names a window that exists (any thread).
bool IsWindow(WindowHandle window);

// Handles the message in the window's handler and answers its result: at
// once on the window's own thread; from another thread the sender waits
// while the owner handles it (and handles messages sent to its own thread
// meanwhile). 0 when the window is gone.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// The same with a limit on the wait; false when the window is gone or the
// time ran out (the message may still be handled later).
bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                        std::uint32_t timeoutMs, std::intptr_t* result);

bool ShowWindow(WindowHandle window, int command);
bool MoveWindow(WindowHandle window, const Rect& rect);
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowVisible(WindowHandle window);
bool IsWindowEnabled(WindowHandle window);
bool IsIconic(WindowHandle window);
bool GetClientRect(WindowHandle window, Rect& out);
bool GetWindowRect(WindowHandle window, Rect& out);
bool ClientToScreen(WindowHandle window, Point& p);
bool ScreenToClient(WindowHandle window, Point& p);
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
bool ValidateRect(WindowHandle window, const Rect* rect);
bool UpdateWindow(WindowHandle window);

// ---- Attention ----------------------------------------------------------------
// The window the desktop's keyboard focus is in (one of this process's
// windows served on this thread), 0 when another program has it.
WindowHandle GetForegroundWindow();
// Flashes the window's caption once to ask for the user's attention (when
// `invert`; false asks nothing). False for a handle that is no window.
bool FlashWindow(WindowHandle window, bool invert);
// Brings the window to the front and asks the desktop for the focus. False
// for a handle that is no window.
bool SetForegroundWindow(WindowHandle window);
// Keeps the window above every other window (topmost) or lets it go back
// among them. False for a handle that is no window.
bool SetWindowTopMost(WindowHandle window, bool topmost);
// Tells the desktop that the window is a dialog of its owner: it stays
// above the owner and is shown with it. False for a handle that is no
// window of this thread.
bool SetWindowOwner(WindowHandle window, WindowHandle owner);
// The window's icon from 32-bit pixels (0xAARRGGBB, rows top down). False
// for a handle that is no window or no pixels.
bool SetWindowIcon(WindowHandle window, const std::uint32_t* pixels, int width, int height);

// Timers fire while any message loop of the window's thread runs, modal
// loops included, at the earliest after `ms` and then every `ms`; a late
// loop gets one WM_TIMER, not a burst. Setting an existing id restarts it.
// Window 0 makes a thread timer and answers a new id. Answers the id, 0 on
// failure (a window of another thread).
std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t ms, TimerProc proc);
bool KillTimer(WindowHandle window, std::uintptr_t id);

// The calling thread's keyboard focus: WM_KILLFOCUS to the old window, then
// WM_SETFOCUS to the new one. Answers the old one; 0 (and nothing changes)
// for a window of another thread.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
// Mouse messages go to the capturing window wherever the pointer is. The
// window losing the capture gets WM_CAPTURECHANGED. Answers the old one.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

// ---- Cursor ---------------------------------------------------------------------
// The standard cursor of that IDC_ number; 0 for an unknown one.
CursorHandle LoadCursor(CursorHandle id);
// Shows the cursor shape (0: none) and answers the previous one.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();
// The cursor of a cursor file (.cur, .ico or .ani, port/cursor_file.h),
// read once per path: the same path answers the same handle. An animated
// cursor shows the frame of its first step (desktop cursors here do not
// animate). 0, with the reason in *error when given, for a file that
// cannot be read or shown, or past kMaxFileCursors cursors.
inline constexpr std::size_t kMaxFileCursors = 64;
CursorHandle LoadCursorFromFile(std::string_view gbkPath, std::string* error = nullptr);
// The picture of a cursor made from a file; false for any other handle.
bool GetFileCursorImage(CursorHandle cursor, CursorImage& out);
// The display counter: show adds 1, hide takes 1; the cursor shows while
// it is 0 or more. Answers the new count.
int ShowCursor(bool show);
bool GetCursorPos(Point& out);
// The longest time between the presses of a double click (ms).
std::uint32_t GetDoubleClickTime();

// ---- Desktop ----------------------------------------------------------------------
Rect GetScreenRect();
Rect GetWorkArea();
int GetScreenBitsPerPixel();

// ---- Text input (input method) ----------------------------------------------------
// Turns text input on or off for the window (off for password fields) and
// places the input method's composition window by the given client
// rectangle (none: leave it).
bool SetTextInput(WindowHandle window, bool enabled, const Rect* area);

}  // namespace port
