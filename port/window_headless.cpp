/*
 * Plays the desktop in memory, as a list of window records kept in stacking order with the topmost
 * last. Calls on the user's side change the record, cursor or focus under mutex_, release it, and
 * then feed the event to Input(), which turns it into window messages. The lock must be gone by
 * then, because a message handler may call back into this object and mutex_ is not recursive. Most
 * of the WindowBackend calls only record what the program asked for, and the query methods let a
 * test read it back.
 */
#include "port/window_headless.h"

#include <algorithm>

namespace port {

HeadlessWindowBackend::HeadlessWindowBackend(Rect screen, Rect workArea) : screen_(screen), workArea_(workArea) {}

// ---- the user's side ----------------------------------------------------------------------

WindowHandle HeadlessWindowBackend::PointerTarget(Point* moveTo, Point& client) {
  Point screen;
  WindowHandle target;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A null moveTo means the pointer stays where it is, as for a button press. The cursor moves
    // even when no window turns out to be there.
    if (moveTo) cursor_ = *moveTo;
    screen = cursor_;
    target = WindowAt(screen, client);
  }
  if (target) return target;
  // Off every window: only a capturing window hears of it.
  target = GetCapture();
  if (target) {
    // The point may lie outside the client area and be negative: with the origin at 100,50 and the
    // pointer at 90,60 the client point is -10,10.
    const Point origin = Origin(target);
    client = Point{screen.x - origin.x, screen.y - origin.y};
  }
  return target;
}

void HeadlessWindowBackend::MoveMouse(Point screen) {
  Point client;
  if (WindowHandle target = PointerTarget(&screen, client)) Input().MouseMoved(target, client, modifiers_);
}

void HeadlessWindowBackend::Button(MouseButton button, bool down) {
  Point client;
  if (WindowHandle target = PointerTarget(nullptr, client))
    Input().MouseButtonChanged(target, button, down, client, modifiers_);
}

void HeadlessWindowBackend::Click(MouseButton button) {
  Button(button, true);
  Button(button, false);
}

void HeadlessWindowBackend::Wheel(int notches) {
  WindowHandle focus;
  Point screen;
  {
    // Focus and cursor are read under one lock so that they belong together; the wheel follows the
    // focus, not the window under the pointer.
    std::lock_guard<std::mutex> lock(mutex_);
    focus = focus_;
    screen = cursor_;
  }
  // Positive notches turn away from the user; with the Windows value of 120 for WHEEL_DELTA, -2
  // notches give -240.
  Input().MouseWheel(focus, notches * WHEEL_DELTA, screen, modifiers_);
}

void HeadlessWindowBackend::Key(std::uint32_t virtualKey, bool down, bool repeat) {
  // The scan code is always 0 and the key never extended, so handlers fed from here can go only by
  // the virtual key.
  Input().Key(FocusedNative(), virtualKey, 0, false, down, repeat, modifiers_);
}

void HeadlessWindowBackend::Type(std::string_view utf8) { Input().Text(FocusedNative(), utf8); }

void HeadlessWindowBackend::GiveFocus(WindowHandle window) {
  WindowHandle old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = focus_;
    // Set before the messages go out, so a handler that asks FocusedNative already sees the new
    // window.
    focus_ = window;
  }
  // The old window loses the focus before the new one gains it. Giving it again to the same window
  // sends no loss, only another gain.
  if (old && old != window) Input().FocusChanged(old, false);
  Input().FocusChanged(window, true);
}

void HeadlessWindowBackend::TakeFocus() {
  WindowHandle old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = focus_;
    focus_ = 0;
  }
  if (old) Input().FocusChanged(old, false);
}

void HeadlessWindowBackend::Minimise(WindowHandle window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Native* n = Find(window);
    if (!n) return;
    // Only the state changes: rect and normalRect keep their values, and the size is reported as 0
    // x 0.
    n->state = ShowState::kMinimised;
  }
  Input().StateChanged(window, ShowState::kMinimised, 0, 0);
}

void HeadlessWindowBackend::Maximise(WindowHandle window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Native* n = Find(window);
    if (!n) return;
    n->state = ShowState::kMaximised;
    // normalRect is left alone, which is how Restore finds the way back.
    n->rect = workArea_;
  }
  // The position is reported before the state and size, in the same order as in Restore.
  Input().Moved(window, Point{workArea_.left, workArea_.top});
  Input().StateChanged(window, ShowState::kMaximised, workArea_.right - workArea_.left,
                       workArea_.bottom - workArea_.top);
}

void HeadlessWindowBackend::Restore(WindowHandle window) {
  Rect rect;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Native* n = Find(window);
    if (!n) return;
    n->state = ShowState::kNormal;
    n->rect = n->normalRect;
    // Copied for use after the lock, when n may no longer point at this record.
    rect = n->rect;
  }
  Input().Moved(window, Point{rect.left, rect.top});
  Input().StateChanged(window, ShowState::kNormal, rect.right - rect.left, rect.bottom - rect.top);
}

void HeadlessWindowBackend::Resize(WindowHandle window, std::int32_t width, std::int32_t height) {
  ShowState state;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Native* n = Find(window);
    if (!n) return;
    // The top left corner stays: a window at 100,50 resized to 400 x 300 ends at 500,350.
    n->rect.right = n->rect.left + width;
    n->rect.bottom = n->rect.top + height;
    // A maximised window stays maximised and keeps its restore rectangle. One in another state,
    // minimised or hidden included, becomes normal and takes the new size as its restore size.
    if (n->state != ShowState::kMaximised) {
      n->state = ShowState::kNormal;
      n->normalRect = n->rect;
    }
    state = n->state;
  }
  Input().StateChanged(window, state, width, height);
}

void HeadlessWindowBackend::Expose(WindowHandle window) { Input().Exposed(window); }

void HeadlessWindowBackend::Close(WindowHandle window) { Input().CloseRequested(window); }

// Moves the cursor without telling a window; MoveMouse is the call that also sends the move.
void HeadlessWindowBackend::SetCursorPos(Point screen) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = screen;
}

// ---- what the desktop shows -----------------------------------------------------------------

bool HeadlessWindowBackend::HasNative(WindowHandle window) const {
  return ReadNative(window, false, [](const Native&) { return true; });
}

ShowState HeadlessWindowBackend::NativeState(WindowHandle window) const {
  return ReadNative(window, ShowState::kHidden, [](const Native& n) { return n.state; });
}

Rect HeadlessWindowBackend::NativeRect(WindowHandle window) const {
  return ReadNative(window, Rect{}, [](const Native& n) { return n.rect; });
}

std::string HeadlessWindowBackend::NativeTitle(WindowHandle window) const {
  return ReadNative(window, std::string(), [](const Native& n) { return n.title; });
}

WindowHandle HeadlessWindowBackend::FocusedNative() const { return Read(focus_); }

int HeadlessWindowBackend::FlashCount(WindowHandle window) const {
  return ReadNative(window, 0, [](const Native& n) { return n.flashes; });
}

int HeadlessWindowBackend::RaiseCount(WindowHandle window) const {
  return ReadNative(window, 0, [](const Native& n) { return n.raises; });
}

bool HeadlessWindowBackend::IsTopMost(WindowHandle window) const {
  return ReadNative(window, false, [](const Native& n) { return n.topMost; });
}

int HeadlessWindowBackend::TopMostCount(WindowHandle window) const {
  return ReadNative(window, 0, [](const Native& n) { return n.topMosts; });
}

Point HeadlessWindowBackend::IconSize(WindowHandle window) const {
  return ReadNative(window, Point{}, [](const Native& n) { return n.iconSize; });
}

void HeadlessWindowBackend::SetTopMostNative(WindowHandle window, bool topmost) {
  std::lock_guard<std::mutex> lock(mutex_);
  Native* n = Find(window);
  if (!n) return;
  // Counts only changes from not topmost to topmost: on, on, off, on makes 2. The stacking order
  // in natives_ is not touched.
  if (topmost && !n->topMost) ++n->topMosts;
  n->topMost = topmost;
}

WindowHandle HeadlessWindowBackend::OwnerOf(WindowHandle window) const {
  return ReadNative(window, WindowHandle{0}, [](const Native& n) { return n.owner; });
}

void HeadlessWindowBackend::SetOwnerNative(WindowHandle window, WindowHandle owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Native* n = Find(window)) n->owner = owner;
}

void HeadlessWindowBackend::SetIconNative(WindowHandle window, const std::uint32_t*, int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The pixels are ignored; just the size is kept for IconSize.
  if (Native* n = Find(window)) n->iconSize = Point{width, height};
}

void HeadlessWindowBackend::FlashNative(WindowHandle window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Native* n = Find(window)) ++n->flashes;
}

void HeadlessWindowBackend::RaiseNative(WindowHandle window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Native* n = Find(window);
    if (!n) return;
    ++n->raises;
    // Topmost from now on.
    Native raised = *n;
    natives_.erase(natives_.begin() + (n - natives_.data()));
    natives_.push_back(raised);
  }
  // Called after the lock is released, since GiveFocus takes mutex_ itself and sends messages.
  GiveFocus(window);
}
WindowHandle HeadlessWindowBackend::CapturedNative() const { return Read(capture_); }
CursorHandle HeadlessWindowBackend::CursorShape() const { return Read(shape_); }
bool HeadlessWindowBackend::CursorVisible() const { return Read(cursorVisible_); }
bool HeadlessWindowBackend::TextInputEnabled() const { return Read(textInput_); }
Rect HeadlessWindowBackend::TextInputArea() const { return Read(textArea_); }
std::vector<HeadlessWindowBackend::Erase> HeadlessWindowBackend::Erased() const { return Read(erased_); }

// ---- WindowBackend --------------------------------------------------------------------------

void HeadlessWindowBackend::Wait(MessageReceiver& queue, std::uint32_t timeoutMs) { queue.Wait(timeoutMs, true); }

bool HeadlessWindowBackend::CreateNative(WindowHandle window, const NativeWindowRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  Native made;
  made.window = window;
  made.title = request.title;
  // Both rectangles start equal, so a Restore without an earlier move or resize returns to the
  // requested place.
  made.rect = made.normalRect = request.rect;
  // A new window goes on top of the earlier ones.
  natives_.push_back(made);
  return true;
}

void HeadlessWindowBackend::DestroyNative(WindowHandle window) {
  std::lock_guard<std::mutex> lock(mutex_);
  natives_.erase(std::remove_if(natives_.begin(), natives_.end(),
                                [window](const Native& n) { return n.window == window; }),
                 natives_.end());
  // Focus and capture are dropped silently, without a focus message, so later input is not aimed
  // at a window that is gone.
  if (focus_ == window) focus_ = 0;
  if (capture_ == window) capture_ = 0;
}

void HeadlessWindowBackend::ShowNative(WindowHandle window, ShowState state, const Rect& rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(natives_.begin(), natives_.end(), [window](const Native& n) { return n.window == window; });
  if (it == natives_.end()) return;
  Native n = *it;
  n.state = state;
  // Hiding or minimising ignores rect and keeps the last place.
  if (state != ShowState::kHidden && state != ShowState::kMinimised) n.rect = rect;
  // Showing maximised changes rect but not normalRect, so Restore returns to the last normal
  // place.
  if (state == ShowState::kNormal) n.normalRect = rect;
  natives_.erase(it);
  // Shown windows come to the top; a hidden one keeps no place.
  natives_.push_back(n);
}

void HeadlessWindowBackend::MoveNative(WindowHandle window, const Rect& rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Native* n = Find(window)) {
    n->rect = rect;
    // A move by the program also becomes the place Restore returns to, whatever the state. No
    // message is fed to Input() for it.
    n->normalRect = rect;
  }
}

void HeadlessWindowBackend::SetNativeTitle(WindowHandle window, std::string_view title) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Native* n = Find(window)) n->title = std::string(title);
}

void HeadlessWindowBackend::EraseNative(WindowHandle window, const Rect& client, std::uint32_t colour) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Nothing is drawn: the fills are listed in call order for Erased, even for a handle without a
  // record.
  erased_.push_back(Erase{window, client, colour});
}

Point HeadlessWindowBackend::CursorPos() { return Read(cursor_); }

void HeadlessWindowBackend::SetCursorShape(CursorHandle cursor) {
  std::lock_guard<std::mutex> lock(mutex_);
  shape_ = cursor;
}

void HeadlessWindowBackend::SetCursorVisible(bool visible) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursorVisible_ = visible;
}

void HeadlessWindowBackend::CaptureNative(WindowHandle window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Kept for CapturedNative; PointerTarget asks GetCapture instead of this field.
  capture_ = window;
}

void HeadlessWindowBackend::SetTextInput(WindowHandle, bool enabled, const Rect* area) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    textInput_ = enabled;
    // Without an area the last one stays, also when text input is turned off.
    if (area) textArea_ = *area;
  }
  // The two are opposites: with text input off, key presses must produce the characters
  // themselves, and with it on they must not, or text would arrive twice.
  Input().SetKeysTypeCharacters(!enabled);
}

// ---- private --------------------------------------------------------------------------------

HeadlessWindowBackend::Native* HeadlessWindowBackend::Find(WindowHandle window) {
  for (Native& n : natives_)
    if (n.window == window) return &n;
  return nullptr;
}

const HeadlessWindowBackend::Native* HeadlessWindowBackend::Find(WindowHandle window) const {
  for (const Native& n : natives_)
    if (n.window == window) return &n;
  return nullptr;
}

WindowHandle HeadlessWindowBackend::WindowAt(Point screen, Point& client) const {
  // Walks from the back, where the topmost window is, so the first hit is the one the user would
  // see.
  for (auto it = natives_.rbegin(); it != natives_.rend(); ++it) {
    // Hidden and minimised windows keep a rect and a place in the list but must not catch the
    // pointer.
    if (it->state != ShowState::kNormal && it->state != ShowState::kMaximised) continue;
    if (!PtInRect(it->rect, screen.x, screen.y)) continue;
    // With the window's corner at 100,50 a pointer at 130,70 becomes 30,20. When no window is hit,
    // client is left as it was.
    client = Point{screen.x - it->rect.left, screen.y - it->rect.top};
    return it->window;
  }
  return 0;
}

Point HeadlessWindowBackend::Origin(WindowHandle window) const {
  // The client point 0,0 turned into screen coordinates is the window's origin. Asking
  // ClientToScreen rather than natives_ means the capturing window needs no record in this list.
  Point p{0, 0};
  ClientToScreen(window, p);
  return p;
}

}  // namespace port
