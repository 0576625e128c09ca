/*
 * Implements windows with Win32-like messages on top of a replaceable back end. Each thread has
 * its own state with a queue, timers, focus and capture, while one locked registry maps handles to
 * windows and their owning threads. A send to a window of the calling thread runs its WindowProc
 * directly; a send to another thread's window is queued, and the sender waits while serving sends
 * to itself. Only a top-level window asks for a native counterpart, and the logic also works
 * without one. A handler may destroy its window during a message, which is why many methods test
 * handle_ again after sending.
 */
#include "port/window.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "port/clock.h"
#include "port/sync.h"
#include "port/window_backend.h"
#include "port/window_internal.h"

namespace port {
namespace detail {
namespace {

// The thread's state lives as long as the thread or its last window; the
// queue closes when the thread ends, so later posts and sends fail.
struct ThreadHolder {
  // Shared with the windows through owner_, so a window that outlives its thread still points at
  // valid state, though with a closed queue.
  std::shared_ptr<ThreadState> state;
  ~ThreadHolder() {
    if (state) state->queue.Close();
  }
};

thread_local ThreadHolder t_thread;

}  // namespace

// Creates the state on first use, so merely calling this makes the thread one that has a queue.
std::shared_ptr<ThreadState> ThisThreadShared() {
  if (!t_thread.state) t_thread.state = std::make_shared<ThreadState>();
  return t_thread.state;
}

ThreadState& ThisThread() { return *ThisThreadShared(); }

// Null for a thread that has not needed a state yet; queries use this so that they do not create
// one.
ThreadState* ThisThreadIfAny() { return t_thread.state.get(); }

}  // namespace detail

namespace {

using detail::ThreadState;

// ---- registry --------------------------------------------------------------------

struct WindowEntry {
  Window* window = nullptr;
  // Compared with the calling thread's state to decide ownership; the registry does not keep the
  // state alive.
  const ThreadState* owner = nullptr;
};

struct WindowRegistry {
  std::mutex mutex;
  std::unordered_map<WindowHandle, WindowEntry> windows;
};

WindowRegistry& Registry() {
  static WindowRegistry registry;
  return registry;
}

void RegisterWindow(WindowHandle handle, Window* window, const ThreadState* owner) {
  WindowRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The lock covers the map alone. No message is sent while it is held, so handlers can look up
  // windows freely.
  r.windows[handle] = WindowEntry{window, owner};
}

void UnregisterWindow(WindowHandle handle) {
  WindowRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.windows.erase(handle);
}

// ---- cursor ----------------------------------------------------------------------

struct CursorState {
  std::mutex mutex;
  CursorHandle shape = IDC_ARROW;
  // The pointer is shown while this is zero or more; see ShowCursor.
  int displayCount = 0;
};

CursorState& Cursor() {
  static CursorState state;
  return state;
}

// The back end, when it may be called from this thread.
WindowBackend* ServingBackend() {
  // Callers treat null as "no native side" and still update the portable state.
  WindowBackend& backend = CurrentWindowBackend();
  return backend.ServesThisThread() ? &backend : nullptr;
}

std::int32_t Width(const Rect& r) { return r.right - r.left; }
std::int32_t Height(const Rect& r) { return r.bottom - r.top; }

}  // namespace

// ---- creation and destruction -------------------------------------------------------

Window::Window() = default;

// By now the derived part of the object is gone, so virtual calls made from here cannot reach its
// overrides. A class that wants its own handler to see WM_DESTROY has to call Destroy earlier. On
// a thread other than the owner's, Forget detaches the window without sending messages.
Window::~Window() {
  if (!handle_) return;
  if (owner_.get() == detail::ThisThreadIfAny())
    Destroy();
  else
    Forget();
}

bool Window::Create(const WindowClass& windowClass, std::string_view title, std::uint32_t style, const Rect& rect) {
  return CreateCommon(windowClass, title, style, rect, false);
}

bool Window::CreateMessageOnly(std::string_view title) { return CreateCommon(WindowClass{}, title, 0, Rect{}, true); }

bool Window::CreateCommon(const WindowClass& windowClass, std::string_view title, std::uint32_t style,
                          const Rect& rect, bool messageOnly) {
  // An object holds one window at a time; it can be created again after Destroy has cleared
  // handle_.
  if (handle_) return false;
  owner_ = detail::ThisThreadShared();
  route_ = std::make_unique<MessageRoute>(owner_->queue);
  handle_ = route_->handle();
  class_ = windowClass;
  style_ = style;
  title_ = std::string(title);
  // An inverted rectangle becomes an empty one at its left top corner: left 10 and right 4 give
  // left 10 and right 10.
  rect_ = Rect{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  restoreRect_ = rect_;
  visible_ = minimised_ = maximised_ = false;
  enabled_ = (style & WS_DISABLED) == 0;
  messageOnly_ = messageOnly;
  update_ = Rect{};
  eraseDue_ = false;
  // Registration comes before WM_CREATE, so the handler can already use the handle with the
  // functions below.
  RegisterWindow(handle_, this, owner_.get());
  owner_->windows.push_back(this);

  if (!messageOnly && (style & WS_CHILD) == 0) {
    if (WindowBackend* backend = ServingBackend()) {
      // backend_ is set only when the native window was really made; later code takes a non-null
      // backend_ as proof of that.
      if (backend->CreateNative(handle_, NativeWindowRequest{title_, rect_, style})) backend_ = backend;
    }
  }
  // A handler answering -1 to WM_CREATE refuses the window, and the caller gets false after a full
  // Destroy.
  if (SendSelf(WM_CREATE) == -1) {
    Destroy();
    return false;
  }
  // The handle is zero here when the WM_CREATE handler destroyed the window itself. Message-only
  // windows get no size, move or show messages.
  if (messageOnly || !handle_) return handle_ != 0;
  SendSelf(WM_SIZE, SIZE_RESTORED, MakeSizeParam(Width(rect_), Height(rect_)));
  if (handle_) SendSelf(WM_MOVE, 0, MakePointParam(rect_.left, rect_.top));
  if (handle_ && (style & WS_VISIBLE)) {
    Show((style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return handle_ != 0;
}

bool Window::Destroy() {
  // destroying_ stops a handler of the messages below from starting a second destruction of the
  // same window.
  if (!handle_ || destroying_) return false;
  // Only the owning thread may destroy, since the messages below have to run there.
  if (owner_.get() != detail::ThisThreadIfAny()) return false;
  destroying_ = true;
  ThreadState& thread = *owner_;
  // Capture and focus are given up while the window is still registered, so it can receive the
  // messages about losing them.
  if (thread.capture == handle_) ReleaseCapture();
  if (thread.focus == handle_) {
    // Cleared before the message, so a handler asking GetFocus sees that the focus is gone.
    thread.focus = 0;
    SendSelf(WM_KILLFOCUS, 0, 0);
  }
  SendSelf(WM_DESTROY);
  SendSelf(WM_NCDESTROY);
  // Closing the route yields the messages still queued for this window. They are handed over after
  // Forget, when the handle is already zero, so none of them can be handled as a normal message.
  std::vector<QueuedMessage> left = route_ ? route_->Close() : std::vector<QueuedMessage>{};
  Forget();
  destroying_ = false;
  for (const QueuedMessage& m : left) OnUndeliveredMessage(m);
  return true;
}

void Window::Forget() {
  // Kept in a local because the removals below still need it, while handle_ itself is cleared near
  // the end.
  const WindowHandle handle = handle_;
  // Leaves the registry first, so lookups by handle fail while the rest is taken apart.
  UnregisterWindow(handle);
  if (owner_) {
    auto& timers = owner_->timers;
    // Without this, the owner's list would keep timers naming a window that no longer exists.
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [handle](const detail::Timer& t) { return t.window == handle; }),
                 timers.end());
    auto& windows = owner_->windows;
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (owner_->focus == handle) owner_->focus = 0;
    if (owner_->capture == handle) owner_->capture = 0;
  }
  // The native window goes while the handle is still known. owner_ is released later, as the lists
  // above belong to it.
  if (backend_) backend_->DestroyNative(handle);
  backend_ = nullptr;
  route_.reset();
  owner_.reset();
  handle_ = 0;
  visible_ = minimised_ = maximised_ = false;
  update_ = Rect{};
}

void* Window::GetNativeWindow() const { return backend_ ? backend_->NativeWindow(handle_) : nullptr; }

// ---- message handling -------------------------------------------------------------------

std::intptr_t Window::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return DefWindowProc(message, wParam, lParam);
}

std::intptr_t Window::DefWindowProc(std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
  switch (message) {
    case WM_PAINT:
      // BeginPaint empties the update area even though nothing is drawn; otherwise NeedsPaint
      // would stay true and the window would be due for painting again and again.
      BeginPaint();
      EndPaint();
      return 0;
    case WM_ERASEBKGND: {
      // Zero tells the sender that nothing was erased, one that the background was handled.
      if (class_.background == kNoBackground) return 0;
      // BeginPaint sets eraseRect_ for the length of its own WM_ERASEBKGND. Sent from elsewhere,
      // the message finds it empty and erases the whole client area.
      Rect area = IsRectEmpty(eraseRect_) ? GetClientRect() : eraseRect_;
      if (backend_ && !IsRectEmpty(area))
        backend_->EraseNative(handle_, area, static_cast<std::uint32_t>(class_.background));
      return 1;
    }
    case WM_SETCURSOR:
      // The low 16 bits of lParam carry the hit-test code; the class cursor applies over the
      // client area only.
      if ((static_cast<std::uintptr_t>(lParam) & 0xFFFF) == HTCLIENT && class_.cursor != 0) {
        SetCursor(class_.cursor);
        return 1;
      }
      return 0;
    case WM_CLOSE:
      Destroy();
      return 0;
    default:
      return 0;
  }
}

std::intptr_t Window::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessage(handle_, message, wParam, lParam);
}

bool Window::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return PostMessage(handle_, message, wParam, lParam);
}

// ---- placement and showing ----------------------------------------------------------------

Rect Window::GetClientRect() const {
  // Empty while minimised, so Invalidate adds nothing until the window is back.
  if (minimised_ || !handle_) return Rect{};
  return Rect{0, 0, Width(rect_), Height(rect_)};
}

Rect Window::GetWindowRect() const {
  // The position is kept but the size is zero, while rect_ itself still holds the full rectangle.
  if (minimised_) return Rect{rect_.left, rect_.top, rect_.left, rect_.top};
  return rect_;
}

// Client and window share one origin, with no frame between them: in a window at (100, 50), client
// point (5, 5) is screen point (105, 55).
Point Window::ClientToScreen(Point p) const { return Point{p.x + rect_.left, p.y + rect_.top}; }

Point Window::ScreenToClient(Point p) const { return Point{p.x - rect_.left, p.y - rect_.top}; }

bool Window::Move(const Rect& rect) {
  if (!handle_ || messageOnly_) return false;
  WindowPos pos{handle_, rect.left, rect.top, Width(rect), Height(rect)};
  // The handler gets a pointer to pos and may change the position or size, so the values are read
  // back from pos afterwards.
  SendSelf(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<std::intptr_t>(&pos));
  if (!handle_) return false;
  // Negative sizes are raised to zero, so the placed rectangle is never inverted.
  const Rect placed{pos.x, pos.y, pos.x + std::max(0, pos.width), pos.y + std::max(0, pos.height)};
  if (minimised_ || maximised_) {
    // A minimised or maximised window does not move now; the rectangle is stored and used when it
    // returns to normal.
    restoreRect_ = placed;
    return true;
  }
  if (backend_) backend_->MoveNative(handle_, placed);
  ApplyState(ShowState::kNormal, placed);
  return true;
}

bool Window::Show(int command) {
  if (!handle_ || messageOnly_) return false;
  const bool wasVisible = visible_;
  if (command == SW_HIDE) {
    // Hiding a hidden window sends nothing. Otherwise the answer is true, as for the other
    // commands: whether the window was visible before.
    if (!visible_) return false;
    visible_ = false;
    SendSelf(WM_SHOWWINDOW, 0, 0);
    if (backend_ && handle_) backend_->ShowNative(handle_, ShowState::kHidden, rect_);
    return true;
  }
  ShowState target;
  switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      target = ShowState::kMinimised;
      break;
    case SW_SHOWMAXIMIZED:
      target = ShowState::kMaximised;
      break;
    case SW_RESTORE:
      // Minimising leaves maximised_ set, so the first restore of a maximised and then minimised
      // window goes back to maximised, and a second one to normal.
      target = (minimised_ && maximised_) ? ShowState::kMaximised : ShowState::kNormal;
      break;
    case SW_SHOWNORMAL:
      target = ShowState::kNormal;
      break;
    default:  // SW_SHOW and anything else: as it is
      target = minimised_ ? ShowState::kMinimised : maximised_ ? ShowState::kMaximised : ShowState::kNormal;
      break;
  }
  if (!visible_) {
    visible_ = true;
    SendSelf(WM_SHOWWINDOW, 1, 0);
    // The handler of WM_SHOWWINDOW destroyed the window, so nothing may be applied to it any more.
    if (!handle_) return wasVisible;
  }
  Rect placed = rect_;
  if (target == ShowState::kMaximised) {
    // An already maximised window keeps its rectangle; WM_GETMINMAXINFO is sent only on entering
    // that state.
    placed = maximised_ ? rect_ : MaximisedRect();
  } else if (target == ShowState::kNormal) {
    placed = restoreRect_;
  }
  ApplyState(target, placed);
  // Passes rect_ and not placed, because handlers run by ApplyState may have moved the window
  // again.
  if (backend_ && handle_) backend_->ShowNative(handle_, target, rect_);
  Invalidate(nullptr, true);
  return wasVisible;
}

Rect Window::MaximisedRect() {
  const Rect area = GetWorkArea();
  // Prefilled with the work area, so a handler that changes nothing gets exactly that, and one may
  // change single fields.
  MinMaxInfo info;
  info.maxWidth = Width(area);
  info.maxHeight = Height(area);
  info.maxLeft = area.left;
  info.maxTop = area.top;
  SendSelf(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info));
  if (info.maxWidth <= 0 || info.maxHeight <= 0) return area;  // a nonsense answer keeps the work area
  return Rect{info.maxLeft, info.maxTop, info.maxLeft + info.maxWidth, info.maxTop + info.maxHeight};
}

void Window::ApplyState(ShowState state, const Rect& rect) {
  if (state == ShowState::kHidden) return;
  if (state == ShowState::kMinimised) {
    // Repeated minimising sends no second WM_SIZE. rect_, restoreRect_ and maximised_ stay as they
    // are for the way back.
    if (minimised_) return;
    minimised_ = true;
    update_ = Rect{};
    SendSelf(WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  const bool maximise = state == ShowState::kMaximised;
  const bool wasMinimised = minimised_;
  // All comparisons are made against the old fields before they are overwritten below. The
  // messages follow the update, so handlers see the new rectangle and state.
  const bool stateChanged = wasMinimised || maximise != maximised_;
  const bool sized = Width(rect) != Width(rect_) || Height(rect) != Height(rect_);
  const bool moved = rect.left != rect_.left || rect.top != rect_.top;
  rect_ = rect;
  // Keeps the last normal placement. A window of 800 by 600 that is maximised gets the large
  // rect_, while restoreRect_ stays 800 by 600 and Show takes it again on restore.
  if (!maximise) restoreRect_ = rect;
  minimised_ = false;
  maximised_ = maximise;
  if (moved) SendSelf(WM_MOVE, 0, MakePointParam(rect_.left, rect_.top));
  // A change of state sends WM_SIZE even when the size is equal, because its wParam tells the new
  // state.
  if (handle_ && (sized || stateChanged))
    SendSelf(WM_SIZE, maximise ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeSizeParam(Width(rect_), Height(rect_)));
  // A pure move leaves the content valid, so only a new size or the return from minimised causes a
  // full repaint.
  if (handle_ && (wasMinimised || sized)) Invalidate(nullptr, true);
}

void Window::ApplyOrigin(Point origin) {
  // An origin equal to the current one is ignored, so an echo of a move already applied sends no
  // second WM_MOVE. No MoveNative is called here either, so nothing is sent back to the native
  // window.
  if (minimised_ || (origin.x == rect_.left && origin.y == rect_.top)) return;
  OffsetRect(rect_, origin.x - rect_.left, origin.y - rect_.top);
  if (!maximised_) restoreRect_ = rect_;
  SendSelf(WM_MOVE, 0, MakePointParam(rect_.left, rect_.top));
}

bool Window::Enable(bool enable) {
  const bool wasDisabled = !enabled_;
  // The answer is the state before the call, true for disabled, and not whether the call
  // succeeded. WM_ENABLE is sent on a real change only.
  if (!handle_ || enable == enabled_) return wasDisabled;
  enabled_ = enable;
  // A disabled window must not keep the mouse capture.
  if (!enable && owner_ && owner_->capture == handle_) ReleaseCapture();
  SendSelf(WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

void Window::SetText(std::string_view text) {
  title_ = std::string(text);
  if (backend_) backend_->SetNativeTitle(handle_, title_);
}

// ---- painting -------------------------------------------------------------------------------

void Window::Invalidate(const Rect* rect, bool erase) {
  if (!handle_ || messageOnly_) return;
  Rect area;
  // The area is clipped to the client area, so a rectangle wholly outside marks nothing and
  // requests no erase.
  if (!IntersectRect(area, rect ? *rect : GetClientRect(), GetClientRect())) return;
  // Only one bounding rectangle is kept: two small areas in opposite corners make nearly the whole
  // window due.
  UnionRect(update_, update_, area);
  if (erase) eraseDue_ = true;
}

void Window::Validate(const Rect* rect) {
  Rect both;
  // The update area is cleared only when rect covers all of it. With (0, 0, 50, 50) due,
  // validating (0, 0, 100, 100) clears it, but (0, 0, 20, 20) leaves the whole area due, since one
  // rectangle cannot describe the rest.
  if (!rect || (UnionRect(both, *rect, update_) && both == *rect)) {
    update_ = Rect{};
    eraseDue_ = false;
  }
}

bool Window::GetUpdateRect(Rect* out) const {
  if (out) *out = update_;
  return !IsRectEmpty(update_);
}

bool Window::NeedsPaint() const { return handle_ && visible_ && !minimised_ && !IsRectEmpty(update_); }

void Window::Update() {
  // Paints at once, without going through the queue, and only if something is due on a visible
  // window.
  if (NeedsPaint()) SendSelf(WM_PAINT);
}

Rect Window::BeginPaint() {
  const Rect area = update_;
  // Cleared before the erase message, so an Invalidate made by that handler counts towards the
  // next paint and is not lost.
  update_ = Rect{};
  if (eraseDue_) {
    eraseDue_ = false;
    eraseRect_ = area;
    SendSelf(WM_ERASEBKGND);
    // Reset so that a later WM_ERASEBKGND from outside does not reuse this area.
    eraseRect_ = Rect{};
  }
  return area;
}

// ---- operations by handle ------------------------------------------------------------------------

Window* FromHandle(WindowHandle window) {
  // Finds windows of the calling thread only; for another thread's window the answer is null
  // although the handle is valid. The functions below rely on this to refuse foreign windows.
  const ThreadState* self = detail::ThisThreadIfAny();
  if (!self || window == 0) return nullptr;
  WindowRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(window);
  return (it != r.windows.end() && it->second.owner == self) ? it->second.window : nullptr;
}

bool IsWindow(WindowHandle window) {
  WindowRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Unlike FromHandle, this sees the windows of all threads; the answer can be outdated as soon as
  // the lock is released.
  return r.windows.count(window) != 0;
}

namespace detail {

void HandleIncomingSends(ThreadState& thread) {
  while (std::shared_ptr<SentMessage> sent = thread.queue.TakeSent()) {
    const QueuedMessage& m = sent->message();
    // Looked up anew for each message, since an earlier handler may have destroyed the target. The
    // sender is then completed as undelivered and does not wait on.
    Window* window = FromHandle(m.target);
    if (!window) {
      sent->Complete(0, false);
      continue;
    }
    sent->Complete(window->WindowProc(m.message, m.wParam, m.lParam), true);
  }
}

}  // namespace detail

bool SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                        std::uint32_t timeoutMs, std::intptr_t* result) {
  if (Window* own = FromHandle(window)) {
    // A direct call on the same thread: the timeout does not apply, and the message overtakes
    // anything still queued.
    const std::intptr_t r = own->WindowProc(message, wParam, lParam);
    if (result) *result = r;
    return true;
  }
  if (!IsWindow(window)) return false;
  // Creates a state if the thread has none, because the sender needs a queue of its own to wait on
  // and to be woken through.
  ThreadState& thread = detail::ThisThread();
  // Held by shared pointer, since sender and receiver finish at different times. After a timeout
  // nothing here withdraws the message, so memory that lParam points to may still be used by the
  // receiver.
  auto sent = std::make_shared<SentMessage>(QueuedMessage{window, message, wParam, lParam}, thread.queue.handle());
  if (!QueueSentMessage(sent)) return false;
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Sends to this thread are handled while it waits, so that two threads
    // sending to each other do not stall.
    detail::HandleIncomingSends(thread);
    // Checked after serving incoming sends, because those handlers can take long enough for the
    // answer to arrive.
    if (sent->IsDone()) break;
    std::uint32_t wait = kInfinite;
    if (timeoutMs != kInfinite) {
      const auto now = SteadyClock::now();
      if (now >= deadline) return false;
      // Rounded up: 0.4 ms left waits 1 ms, where rounding down would give waits of 0 and a busy
      // loop until the deadline.
      wait = static_cast<std::uint32_t>(
          std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    }
    thread.queue.Wait(wait, false);
  }
  // Completed without delivery means the target was gone when its thread took the message.
  if (!sent->WasDelivered()) return false;
  if (result) *result = sent->Result();
  return true;
}

std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  // Zero stands both for a failed send and for a handler's answer of zero; use SendMessageTimeout
  // to tell them apart.
  return SendMessageTimeout(window, message, wParam, lParam, kInfinite, &result) ? result : 0;
}

bool ShowWindow(WindowHandle window, int command) {
  Window* w = FromHandle(window);
  return w && w->Show(command);
}

bool MoveWindow(WindowHandle window, const Rect& rect) {
  Window* w = FromHandle(window);
  return w && w->Move(rect);
}

WindowHandle GetForegroundWindow() {
  WindowBackend* backend = ServingBackend();
  return backend ? backend->ForegroundNative() : 0;
}

bool FlashWindow(WindowHandle window, bool invert) {
  // As in the functions that follow, the answer tells only whether the window is one of this
  // thread's. It is true even when no back end carried out the request.
  if (!FromHandle(window)) return false;
  WindowBackend* backend = ServingBackend();
  if (invert && backend) backend->FlashNative(window);
  return true;
}

bool SetForegroundWindow(WindowHandle window) {
  if (!FromHandle(window)) return false;
  if (WindowBackend* backend = ServingBackend()) backend->RaiseNative(window);
  return true;
}

bool SetWindowTopMost(WindowHandle window, bool topmost) {
  if (!FromHandle(window)) return false;
  if (WindowBackend* backend = ServingBackend()) backend->SetTopMostNative(window, topmost);
  return true;
}

bool SetWindowOwner(WindowHandle window, WindowHandle owner) {
  if (!FromHandle(window)) return false;
  if (WindowBackend* backend = ServingBackend()) backend->SetOwnerNative(window, owner);
  return true;
}

bool SetWindowIcon(WindowHandle window, const std::uint32_t* pixels, int width, int height) {
  if (!FromHandle(window) || !pixels || width <= 0 || height <= 0) return false;
  if (WindowBackend* backend = ServingBackend()) backend->SetIconNative(window, pixels, width, height);
  return true;
}

bool EnableWindow(WindowHandle window, bool enable) {
  Window* w = FromHandle(window);
  return w && w->Enable(enable);
}

bool IsWindowVisible(WindowHandle window) {
  Window* w = FromHandle(window);
  return w && w->IsVisible();
}

bool IsWindowEnabled(WindowHandle window) {
  Window* w = FromHandle(window);
  return w && w->IsEnabled();
}

bool IsIconic(WindowHandle window) {
  Window* w = FromHandle(window);
  return w && w->IsMinimised();
}

bool GetClientRect(WindowHandle window, Rect& out) {
  Window* w = FromHandle(window);
  // On failure out stays unchanged, as in the other functions here with an output parameter.
  if (!w) return false;
  out = w->GetClientRect();
  return true;
}

bool GetWindowRect(WindowHandle window, Rect& out) {
  Window* w = FromHandle(window);
  if (!w) return false;
  out = w->GetWindowRect();
  return true;
}

bool ClientToScreen(WindowHandle window, Point& p) {
  Window* w = FromHandle(window);
  if (!w) return false;
  p = w->ClientToScreen(p);
  return true;
}

bool ScreenToClient(WindowHandle window, Point& p) {
  Window* w = FromHandle(window);
  if (!w) return false;
  p = w->ScreenToClient(p);
  return true;
}

bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  Window* w = FromHandle(window);
  if (!w) return false;
  w->Invalidate(rect, erase);
  return true;
}

bool ValidateRect(WindowHandle window, const Rect* rect) {
  Window* w = FromHandle(window);
  if (!w) return false;
  w->Validate(rect);
  return true;
}

bool UpdateWindow(WindowHandle window) {
  Window* w = FromHandle(window);
  if (!w) return false;
  w->Update();
  return true;
}

// ---- timers -----------------------------------------------------------------------------------

std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t ms, TimerProc proc) {
  ThreadState& thread = detail::ThisThread();
  // A window timer needs a window of this thread and a non-zero id, because zero is the failure
  // answer.
  if (window != 0 && (!FromHandle(window) || id == 0)) return 0;
  auto& timers = thread.timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const detail::Timer& t) { return t.window == window && t.id == id; });
  // A timer without a window gets a fresh id from the thread's counter unless the given id names
  // an existing one, so callers must keep the returned id for KillTimer.
  if (window == 0 && it == timers.end()) id = thread.nextThreadTimer++;
  // An interval of 0 becomes 1 ms, so a timer is not due at the moment it is set.
  const std::uint32_t interval = std::max<std::uint32_t>(ms, 1);
  detail::Timer timer{window, id, interval, proc, TickCount() + interval};
  if (it != timers.end())
    *it = timer;
  else
    timers.push_back(timer);
  return id;
}

bool KillTimer(WindowHandle window, std::uintptr_t id) {
  ThreadState* thread = detail::ThisThreadIfAny();
  if (!thread) return false;
  auto& timers = thread->timers;
  // Both window and id must match, so equal ids in different windows do not disturb each other.
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const detail::Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

// ---- focus and capture ---------------------------------------------------------------------------

WindowHandle SetFocus(WindowHandle window) {
  ThreadState& thread = detail::ThisThread();
  if (window != 0 && !FromHandle(window)) return 0;
  const WindowHandle old = thread.focus;
  if (old == window) return old;
  // Set before the messages, so the handler losing the focus already sees the new owner through
  // GetFocus. Each message carries the other window in wParam.
  thread.focus = window;
  if (Window* lost = FromHandle(old)) lost->WindowProc(WM_KILLFOCUS, window, 0);
  // The window may have been destroyed, or the focus moved again, meanwhile.
  if (thread.focus == window) {
    if (Window* gained = FromHandle(window)) gained->WindowProc(WM_SETFOCUS, old, 0);
  }
  return old;
}

WindowHandle GetFocus() {
  ThreadState* thread = detail::ThisThreadIfAny();
  return thread ? thread->focus : 0;
}

WindowHandle SetCapture(WindowHandle window) {
  ThreadState& thread = detail::ThisThread();
  Window* w = FromHandle(window);
  // Zero or a foreign window changes nothing here; giving the capture up is done with
  // ReleaseCapture.
  if (!w) return 0;
  const WindowHandle old = thread.capture;
  if (old == window) return old;
  thread.capture = window;
  if (WindowBackend* backend = ServingBackend()) backend->CaptureNative(window);
  // Sent after the new capture is in place, with the new window in lParam, so the old holder can
  // tell who took it.
  if (Window* lost = FromHandle(old)) lost->WindowProc(WM_CAPTURECHANGED, 0, static_cast<std::intptr_t>(window));
  return old;
}

bool ReleaseCapture() {
  ThreadState* thread = detail::ThisThreadIfAny();
  if (!thread || thread->capture == 0) return true;
  const WindowHandle old = thread->capture;
  // Cleared first, so a handler of WM_CAPTURECHANGED that calls ReleaseCapture again returns at
  // once and no loop arises.
  thread->capture = 0;
  if (WindowBackend* backend = ServingBackend()) backend->CaptureNative(0);
  if (Window* lost = FromHandle(old)) lost->WindowProc(WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle GetCapture() {
  ThreadState* thread = detail::ThisThreadIfAny();
  return thread ? thread->capture : 0;
}

// ---- cursor ---------------------------------------------------------------------------------------

CursorHandle LoadCursor(CursorHandle id) {
  // The known ids serve as the handles themselves, so nothing is loaded or has to be freed.
  switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING:
      return id;
    default:
      return 0;
  }
}

CursorHandle SetCursor(CursorHandle cursor) {
  CursorState& state = Cursor();
  // The shape is shared by the whole process. The back end is called with this mutex held, so it
  // must not call the cursor functions here from within that call, or the thread would block on
  // itself.
  std::lock_guard<std::mutex> lock(state.mutex);
  const CursorHandle old = state.shape;
  state.shape = cursor;
  // The back end hears of real changes only, so setting the same cursor on every mouse move costs
  // little.
  if (old != cursor) {
    if (WindowBackend* backend = ServingBackend()) backend->SetCursorShape(cursor);
  }
  return old;
}

CursorHandle GetCursor() {
  CursorState& state = Cursor();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.shape;
}

int ShowCursor(bool show) {
  CursorState& state = Cursor();
  std::lock_guard<std::mutex> lock(state.mutex);
  const bool wasShown = state.displayCount >= 0;
  // Calls nest: from 0, two hides give -1 and -2, and two shows are needed to get back to 0. The
  // back end is called only at the steps from 0 to -1 and from -1 to 0.
  state.displayCount += show ? 1 : -1;
  const bool shown = state.displayCount >= 0;
  if (shown != wasShown) {
    if (WindowBackend* backend = ServingBackend()) backend->SetCursorVisible(shown);
  }
  return state.displayCount;
}

bool GetCursorPos(Point& out) {
  // Goes to the back end without the thread test of ServingBackend, so a back end has to answer
  // this from whichever thread asks.
  out = CurrentWindowBackend().CursorPos();
  return true;
}

std::uint32_t GetDoubleClickTime() { return 500; }

// ---- desktop and text input ----------------------------------------------------------------------

Rect GetScreenRect() { return CurrentWindowBackend().ScreenRect(); }
// Also without a thread test, like the other desktop queries here. MaximisedRect takes its default
// size and position from this.
Rect GetWorkArea() { return CurrentWindowBackend().WorkArea(); }
int GetScreenBitsPerPixel() { return CurrentWindowBackend().ScreenBitsPerPixel(); }

bool SetTextInput(WindowHandle window, bool enabled, const Rect* area) {
  Window* w = FromHandle(window);
  if (!w) return false;
  // The request is passed on only where the back end serves this thread; the window itself keeps
  // no record of it.
  if (WindowBackend* backend = ServingBackend()) backend->SetTextInput(window, enabled, area);
  return true;
}

}  // namespace port
