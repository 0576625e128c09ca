// A desktop without a display: desktop windows are records of their title,
// rectangle and state, the cursor is a remembered position and shape, and
// erasing is logged. Tests drive it like a user would: move the pointer,
// press buttons, turn the wheel, type keys and text, give or take the
// focus, minimise, resize, expose or close a window; all of it goes through
// the same translation into window messages as a real desktop's events.
// Thread-safe; every thread it is used on counts as served.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "port/window_backend.h"

namespace port {

class HeadlessWindowBackend : public WindowBackend {
 public:
  explicit HeadlessWindowBackend(Rect screen = Rect{0, 0, 1920, 1080}, Rect workArea = Rect{0, 0, 1920, 1040});

  struct Erase {
    WindowHandle window = 0;
    Rect rect;
    std::uint32_t colour = 0;
  };

  // ---- the user's side (call on the thread that owns the windows) ----
  // Moves the pointer to a screen point: a mouse move for the window under
  // it (the topmost shown one) or for the capturing window.
  void MoveMouse(Point screen);
  // Presses or releases a button where the pointer is.
  void Button(MouseButton button, bool down);
  // Presses and releases it.
  void Click(MouseButton button = MouseButton::kLeft);
  // Turns the wheel by notches (positive away from the user).
  void Wheel(int notches);
  // A key going down (repeat: held, auto-repeating) or up, to the window
  // that has the desktop focus.
  void Key(std::uint32_t virtualKey, bool down, bool repeat = false);
  // Text typed or committed by an input method (UTF-8).
  void Type(std::string_view utf8);
  void SetModifiers(std::uint32_t modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    modifiers_ = modifiers;
  }
  // The desktop gives the window the focus (taking it from the one that
  // had it) or takes it away.
  void GiveFocus(WindowHandle window);
  void TakeFocus();
  // The user minimises, maximises, restores or resizes the window.
  void Minimise(WindowHandle window);
  void Maximise(WindowHandle window);
  void Restore(WindowHandle window);
  void Resize(WindowHandle window, std::int32_t width, std::int32_t height);
  void Expose(WindowHandle window);
  void Close(WindowHandle window);
  // Places the pointer without any message.
  void SetCursorPos(Point screen);

  // ---- what the desktop shows ----
  bool HasNative(WindowHandle window) const;
  ShowState NativeState(WindowHandle window) const;
  Rect NativeRect(WindowHandle window) const;
  std::string NativeTitle(WindowHandle window) const;
  WindowHandle FocusedNative() const;
  WindowHandle CapturedNative() const;
  CursorHandle CursorShape() const;
  bool CursorVisible() const;
  bool TextInputEnabled() const;
  Rect TextInputArea() const;
  std::vector<Erase> Erased() const;
  // How often the window was flashed, and raised to the front.
  int FlashCount(WindowHandle window) const;
  int RaiseCount(WindowHandle window) const;
  // Whether the window is topmost now, how often it was made topmost, and
  // the size of its icon (0 x 0: none).
  bool IsTopMost(WindowHandle window) const;
  int TopMostCount(WindowHandle window) const;
  Point IconSize(WindowHandle window) const;
  // The window it is a dialog of (0: none).
  WindowHandle OwnerOf(WindowHandle window) const;

  // ---- WindowBackend ----
  bool ServesThisThread() const override { return true; }
  void Attach(MessageReceiver&) override {}
  void Detach(MessageReceiver&) override {}
  void PumpEvents() override {}
  void Wait(MessageReceiver& queue, std::uint32_t timeoutMs) override;
  bool CreateNative(WindowHandle window, const NativeWindowRequest& request) override;
  void DestroyNative(WindowHandle window) override;
  void ShowNative(WindowHandle window, ShowState state, const Rect& rect) override;
  void MoveNative(WindowHandle window, const Rect& rect) override;
  void SetNativeTitle(WindowHandle window, std::string_view title) override;
  void EraseNative(WindowHandle window, const Rect& client, std::uint32_t colour) override;
  void* NativeWindow(WindowHandle) override { return nullptr; }
  Rect ScreenRect() override { return screen_; }
  Rect WorkArea() override { return workArea_; }
  int ScreenBitsPerPixel() override { return 32; }
  Point CursorPos() override;
  void SetCursorShape(CursorHandle cursor) override;
  void SetCursorVisible(bool visible) override;
  void CaptureNative(WindowHandle window) override;
  void SetTextInput(WindowHandle window, bool enabled, const Rect* area) override;
  std::uint32_t ModifiersHeld() override { return Read(modifiers_); }
  WindowHandle ForegroundNative() override { return Read(focus_); }
  void FlashNative(WindowHandle window) override;
  // A raise gives the window the desktop focus, as a desktop grants it.
  void RaiseNative(WindowHandle window) override;
  void SetTopMostNative(WindowHandle window, bool topmost) override;
  void SetOwnerNative(WindowHandle window, WindowHandle owner) override;
  void SetIconNative(WindowHandle window, const std::uint32_t* pixels, int width, int height) override;

 private:
  struct Native {
    WindowHandle window = 0;
    std::string title;
    Rect rect;        // now
    Rect normalRect;  // in the normal state
    ShowState state = ShowState::kHidden;
    int flashes = 0;
    int raises = 0;
    bool topMost = false;
    int topMosts = 0;
    WindowHandle owner = 0;
    Point iconSize;
  };
  Native* Find(WindowHandle window);
  const Native* Find(WindowHandle window) const;
  // A copy of a field, read under the lock.
  template <typename T>
  T Read(const T& field) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return field;
  }
  // What `read` answers of the window's record, or the fallback.
  template <typename T, typename F>
  T ReadNative(WindowHandle window, T fallback, F read) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Native* n = Find(window);
    return n ? read(*n) : fallback;
  }
  // The topmost shown desktop window under the screen point, and the point
  // in its client area.
  WindowHandle WindowAt(Point screen, Point& client) const;
  Point Origin(WindowHandle window) const;
  // Moves the pointer (when asked) and answers the window mouse input goes
  // to there: the one under it, else the capturing one; 0 for none.
  WindowHandle PointerTarget(Point* moveTo, Point& client);

  const Rect screen_;
  const Rect workArea_;
  mutable std::mutex mutex_;
  std::vector<Native> natives_;  // bottom to top
  Point cursor_;
  CursorHandle shape_ = IDC_ARROW;
  bool cursorVisible_ = true;
  WindowHandle focus_ = 0;
  WindowHandle capture_ = 0;
  bool textInput_ = true;
  Rect textArea_;
  std::vector<Erase> erased_;
  std::uint32_t modifiers_ = 0;
};

}  // namespace port
