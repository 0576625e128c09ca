// The back end in use, and NativeInput: desktop events into window messages.
#include "port/window_backend.h"

#include <cstdlib>

#include "port/clock.h"
#include "port/text.h"
#include "port/window_headless.h"
#include "port/window_internal.h"

namespace port {
namespace {

// Half the side of the square a second press must fall in to make a
// double click.
constexpr std::int32_t kDoubleClickHalfSide = 2;

struct ButtonCodes {
  std::uint32_t down;  // up is down + 1, double click down + 2
  std::uint32_t held;  // MK_ flag
};

// Any button other than right or middle takes the default branch and counts as the left one.
ButtonCodes Codes(MouseButton button) {
  switch (button) {
    case MouseButton::kRight:
      return ButtonCodes{WM_RBUTTONDOWN, MK_RBUTTON};
    case MouseButton::kMiddle:
      return ButtonCodes{WM_MBUTTONDOWN, MK_MBUTTON};
    default:
      return ButtonCodes{WM_LBUTTONDOWN, MK_LBUTTON};
  }
}

// The control character Windows makes of a key going down, or 0.
std::uint32_t ControlCharacter(std::uint32_t key, std::uint32_t modifiers) {
  const bool control = (modifiers & kModControl) != 0;
  switch (key) {
    case VK_RETURN:
      return control ? 0x0A : 0x0D;
    case VK_BACK:
      return control ? 0x7F : 0x08;
    case VK_TAB:
      // Ctrl+Tab types nothing: Key sees 0 here and, with Control held, does not try
      // PrintableCharacter either.
      return control ? 0 : 0x09;
    case VK_ESCAPE:
      return 0x1B;
    default:
      // Ctrl with a letter gives its place in the alphabet: for Ctrl+C, 67 - 65 + 1 = 3.
      return (control && key >= 'A' && key <= 'Z') ? key - 'A' + 1 : 0;
  }
}

// The character a printable key types on the US layout; 0 for other keys.
std::uint32_t PrintableCharacter(std::uint32_t key, std::uint32_t modifiers) {
  const bool shift = (modifiers & kModShift) != 0;
  // Shift and Caps Lock cancel each other: either one alone gives the capital, both together give
  // the small letter.
  if (key >= 'A' && key <= 'Z') return shift != ((modifiers & kModCapsLock) != 0) ? key : key - 'A' + 'a';
  // The string is indexed by the digit, so its order must stay that of the keys 0 to 9: Shift+2
  // picks index 2, '@'.
  if (key >= '0' && key <= '9') return shift ? static_cast<unsigned char>(")!@#$%^&*("[key - '0']) : key;
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return (modifiers & kModNumLock) ? '0' + (key - VK_NUMPAD0) : 0;
  struct Pair {
    std::uint32_t key;
    char plain;
    char shifted;
  };
  static constexpr Pair kPairs[] = {
      {VK_SPACE, ' ', ' '},     {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},   {VK_OEM_3, '`', '~'},
      {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},   {VK_OEM_7, '\'', '"'},
      {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'}, {VK_DIVIDE, '/', '/'},
  };
  for (const Pair& p : kPairs)
    if (p.key == key) return static_cast<unsigned char>(shift ? p.shifted : p.plain);
  if (key == VK_DECIMAL) return (modifiers & kModNumLock) ? '.' : 0;
  return 0;
}

// A window that takes input: it exists on this thread and is enabled.
Window* InputWindow(WindowHandle window) {
  Window* w = FromHandle(window);
  return (w && w->IsEnabled()) ? w : nullptr;
}

}  // namespace

// ---- the back end in use ---------------------------------------------------------------

namespace {

WindowBackend& HeadlessDefault() {
  static HeadlessWindowBackend headless;
  return headless;
}

}  // namespace

ServiceSlot<WindowBackend>& WindowBackendSlot() {
  // constinit has the slot initialised before any dynamic initialisation runs, so static
  // constructors in other files can already use it.
  static constinit ServiceSlot<WindowBackend> slot{&HeadlessDefault};
  return slot;
}

ScopedWindowBackend::ScopedWindowBackend(WindowBackend& backend)
    : installed_(backend), backend_(backend), queue_(detail::ThisThread().queue) {
  detail::ThreadState& thread = detail::ThisThread();
  // Saved before it is overwritten, so that nested scopes on one thread each put back what they
  // found.
  previousAttached_ = thread.attachedBackend;
  thread.attachedBackend = &backend;
  backend.Attach(queue_);
  if (CursorClipService* clip = backend.CursorClip()) clip_ = std::make_unique<ScopedCursorClip>(*clip);
}

ScopedWindowBackend::~ScopedWindowBackend() {
  // Undoes the constructor in reverse: the clip goes while the back end is still attached to the
  // queue.
  clip_.reset();
  backend_.Detach(queue_);
  if (detail::ThreadState* thread = detail::ThisThreadIfAny()) thread->attachedBackend = previousAttached_;
  // installed_ puts the previous back end in use back after this.
}

// ---- NativeInput ------------------------------------------------------------------------

std::uint32_t NativeInput::KeyFlags(std::uint32_t modifiers) const {
  // Starts from the buttons held, which MouseButtonChanged keeps up to date; modifiers adds only
  // Shift and Control.
  std::uint32_t flags = buttons_;
  if (modifiers & kModShift) flags |= MK_SHIFT;
  if (modifiers & kModControl) flags |= MK_CONTROL;
  return flags;
}

// Picks the window a mouse event goes to and converts the point for it by way of the screen. With
// the event's window at (100, 100) and the capturing one at (300, 150), client point (250, 80) is
// (350, 180) on the screen and (50, 30) in the capturing window. A captured window's point can
// therefore be negative or beyond its size.
WindowHandle NativeInput::MouseTarget(WindowHandle window, Point client, Point& targetClient) const {
  targetClient = client;
  const WindowHandle capture = GetCapture();
  if (capture == 0 || capture == window) return window;
  Window* captured = FromHandle(capture);
  if (!captured) return window;
  Window* from = FromHandle(window);
  const Point screen = from ? from->ClientToScreen(client) : client;
  targetClient = captured->ScreenToClient(screen);
  return capture;
}

void NativeInput::MouseMoved(WindowHandle window, Point client, std::uint32_t modifiers) {
  Point at;
  const WindowHandle target = MouseTarget(window, client, at);
  if (!InputWindow(target)) return;
  // Sent rather than posted, so the cursor is set before the move is even queued. A capture
  // suppresses it. The low word of the last argument is the hit test, the high word the message
  // that caused it.
  if (GetCapture() == 0) SendMessage(target, WM_SETCURSOR, target, HTCLIENT | (WM_MOUSEMOVE << 16));
  PostMessage(target, WM_MOUSEMOVE, KeyFlags(modifiers), MakePointParam(at.x, at.y));
}

void NativeInput::MouseButtonChanged(WindowHandle window, MouseButton button, bool down, Point client,
                                     std::uint32_t modifiers) {
  Point at;
  const WindowHandle target = MouseTarget(window, client, at);
  const ButtonCodes codes = Codes(button);
  // Updated before the check for a disabled window, so a release there still clears the flag. It
  // also means a down message carries its own button's flag and an up message does not.
  if (down)
    buttons_ |= codes.held;
  else
    buttons_ &= ~codes.held;
  Window* w = InputWindow(target);
  if (!w) return;
  std::uint32_t message = codes.down + 1;  // the button's up message
  if (down) {
    const Point screen = w->ClientToScreen(at);
    const std::uint32_t now = TickCount();
    // A double click needs the same window and button, less than the double click time, and at
    // most 2 pixels of movement on each axis: after a press at (100, 100), one at (102, 98) counts
    // and one at (103, 100) does not.
    const bool second = last_.armed && last_.window == target && last_.button == button &&
                        now - last_.time < GetDoubleClickTime() &&
                        std::abs(screen.x - last_.screen.x) <= kDoubleClickHalfSide &&
                        std::abs(screen.y - last_.screen.y) <= kDoubleClickHalfSide;
    // A completed pair disarms the memory, so a third quick press starts a new pair instead of
    // making a second double click.
    if (second)
      last_.armed = false;
    else
      last_ = Press{target, button, screen, now, true};
    message = codes.down + ((second && (w->GetClass().style & CS_DBLCLKS)) ? 2 : 0);
    // The handler runs inside this call and may destroy the window, so w is not used afterwards;
    // the post below goes by handle and simply fails then.
    if (GetCapture() == 0) SendMessage(target, WM_SETCURSOR, target, HTCLIENT | (message << 16));
  }
  PostMessage(target, message, KeyFlags(modifiers), MakePointParam(at.x, at.y));
}

// The wheel follows the keyboard focus, not the capture, and falls back to the event's window when
// nothing has the focus. The position stays in screen coordinates, unlike in the other mouse
// messages.
void NativeInput::MouseWheel(WindowHandle window, std::int32_t delta, Point screen, std::uint32_t modifiers) {
  const WindowHandle focus = GetFocus();
  const WindowHandle target = focus ? focus : window;
  if (!InputWindow(target)) return;
  PostMessage(target, WM_MOUSEWHEEL, MakeWheelParam(delta, KeyFlags(modifiers)), MakePointParam(screen.x, screen.y));
}

void NativeInput::Key(WindowHandle, std::uint32_t virtualKey, std::uint32_t scanCode, bool extended, bool down,
                      bool repeat, std::uint32_t modifiers) {
  const WindowHandle target = GetFocus();
  if (!InputWindow(target)) return;
  const bool alt = (modifiers & kModAlt) != 0;
  std::uint32_t flags = (extended ? KEYDATA_EXTENDED : 0) | (alt ? KEYDATA_ALT : 0);
  if (!down)
    flags |= KEYDATA_WAS_DOWN | KEYDATA_RELEASED;
  else if (repeat)
    flags |= KEYDATA_WAS_DOWN;
  const std::uint32_t message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  const std::intptr_t data = MakeKeyData(1, scanCode, flags);
  PostMessage(target, message, virtualKey, data);
  // Queued after the key message, so the handler sees the key before its character. Auto-repeat
  // types again, while Alt combinations type nothing. Control characters are made here whatever
  // keysType_ says; printable ones only when it is set, since otherwise they arrive through Text
  // and would be doubled.
  if (down && !alt) {
    std::uint32_t c = ControlCharacter(virtualKey, modifiers);
    if (c == 0 && keysType_ && !(modifiers & kModControl)) c = PrintableCharacter(virtualKey, modifiers);
    if (c) PostMessage(target, WM_CHAR, c, data);
  }
}

void NativeInput::Text(WindowHandle, std::string_view utf8) {
  if (keysType_) return;  // the keys type it
  const WindowHandle target = GetFocus();
  if (!InputWindow(target)) return;
  // Each GBK byte is its own WM_CHAR, lead byte first, so a Chinese character arrives as two
  // messages the receiver must join. The unsigned type keeps 0xD6 from being sign-extended.
  for (unsigned char byte : Utf8ToGbk(utf8)) PostMessage(target, WM_CHAR, byte, MakeKeyData(1, 0, 0));
}

void NativeInput::FocusChanged(WindowHandle window, bool gained) {
  if (gained) {
    if (FromHandle(window) && GetFocus() != window) SetFocus(window);
    return;
  }
  // Both checks compare with this window, so a loss reported after another window has gained the
  // focus takes nothing from that one.
  if (GetCapture() == window) ReleaseCapture();
  if (GetFocus() == window) SetFocus(0);
}

void NativeInput::StateChanged(WindowHandle window, ShowState state, std::int32_t width, std::int32_t height) {
  Window* w = FromHandle(window);
  if (!w || state == ShowState::kHidden) return;
  // The report carries only a size, so the origin is kept from the current rectangle.
  Rect rect{w->rect_.left, w->rect_.top, w->rect_.left + width, w->rect_.top + height};
  // Only the change into the maximised state asks; later reports while maximised use the size
  // given. The desktop window is moved to the answer before the state is applied.
  if (state == ShowState::kMaximised && !w->maximised_) {
    // A maximise by the desktop asks the window its size first.
    rect = w->MaximisedRect();
    if (w->backend_) w->backend_->MoveNative(window, rect);
  }
  w->ApplyState(state, rect);
}

void NativeInput::Moved(WindowHandle window, Point clientOrigin) {
  if (Window* w = FromHandle(window)) w->ApplyOrigin(clientOrigin);
}

void NativeInput::Exposed(WindowHandle window) {
  if (Window* w = FromHandle(window)) w->Invalidate(nullptr, true);
}

void NativeInput::CloseRequested(WindowHandle window) {
  // Only asks: the handler may keep the window open, while the default processing destroys it.
  if (FromHandle(window)) SendMessage(window, WM_CLOSE, 0, 0);
}

}  // namespace port
