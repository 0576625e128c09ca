// The SDL2 back end of the window layer.
//
// Section index: key map / the back end (windows, events, desktop, cursor,
// cursor clip) / creation.
#include "port/window_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <thread>
#include <vector>

#include "port/sync.h"
#include "port/text.h"

namespace port {
namespace {

// ---- key map -------------------------------------------------------------------------

// The virtual-key code of an SDL key; 0 for keys the client has no code for.
std::uint32_t VirtualKey(SDL_Keycode key) {
  // SDL's letter keys are the lower-case ASCII codes, so the offset from SDLK_a is rebased on 'A':
  // SDLK_c (99) gives 99 - 97 + 65 = 67, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>(key - SDLK_a + 'A');
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>(key);
  // The function keys are consecutive on both sides, so F5 gives 0x70 + 4 = 0x74. F13 and above
  // match no range or case and end as 0.
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<std::uint32_t>(key - SDLK_F1);
  // SDL numbers the keypad 1 to 9 and puts 0 after them, so keypad 0 needs its own case below.
  // Keypad 5 gives 0x60 + 1 + 4 = 0x65, whatever the state of Num Lock.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<std::uint32_t>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    // Shares its code with the main Return key; only the extended flag from IsExtendedKey tells
    // the two apart.
    case SDLK_KP_ENTER: return VK_RETURN;
    // Left and right share one code. For Control and Alt the right one is marked by IsExtendedKey;
    // the two Shifts look the same to the receiver.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

// Keys Windows marks as extended.
bool IsExtendedKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_INSERT: case SDLK_DELETE: case SDLK_HOME: case SDLK_END: case SDLK_PAGEUP: case SDLK_PAGEDOWN:
    case SDLK_LEFT: case SDLK_RIGHT: case SDLK_UP: case SDLK_DOWN: case SDLK_RCTRL: case SDLK_RALT:
    case SDLK_KP_ENTER: case SDLK_KP_DIVIDE: case SDLK_NUMLOCKCLEAR: case SDLK_PRINTSCREEN:
      return true;
    default:
      return false;
  }
}

// Turns SDL's modifier state into the window layer's kMod bits. The KMOD_ masks for Shift, Ctrl
// and Alt cover both sides of the keyboard, so either key sets the one bit.
std::uint32_t Modifiers(Uint16 mod) {
  std::uint32_t m = 0;
  if (mod & KMOD_SHIFT) m |= kModShift;
  if (mod & KMOD_CTRL) m |= kModControl;
  if (mod & KMOD_ALT) m |= kModAlt;
  if (mod & KMOD_CAPS) m |= kModCapsLock;
  if (mod & KMOD_NUM) m |= kModNumLock;
  return m;
}

// IDC_ARROW and handles not listed here all get the arrow. Handle 0, no cursor, must be dealt with
// before the call, as SetCursorShape does.
SDL_SystemCursor SystemCursor(CursorHandle cursor) {
  switch (cursor) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// SDL gives a width and height, Rect wants the right and bottom edges: x 10, y 20, 300 by 200
// becomes {10, 20, 310, 220}.
Rect ToRect(const SDL_Rect& r) { return Rect{r.x, r.y, r.x + r.w, r.y + r.h}; }

// ---- the back end ---------------------------------------------------------------------------

class SdlWindowBackend : public WindowBackend, public CursorClipService {
 public:
  // The constructing thread becomes the one that is served. The video subsystem must already be
  // running, because the initial clip is read from the display here.
  explicit SdlWindowBackend(Uint32 wakeEvent) : owner_(std::this_thread::get_id()), wakeEvent_(wakeEvent) {
    clip_ = ScreenRect();
  }

  // Windows and cursors go before the video subsystem they belong to. The last call gives back the
  // initialisation done in CreateSdlWindowBackend. Null entries in fileCursors_ do no harm, as
  // SDL_FreeCursor ignores null.
  ~SdlWindowBackend() override {
    for (auto& [handle, window] : windows_) SDL_DestroyWindow(window);
    for (auto& [id, cursor] : cursors_) SDL_FreeCursor(cursor);
    for (auto& [handle, cursor] : fileCursors_) SDL_FreeCursor(cursor);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // SDL's windows and event queue are tied to the thread that started video, so other threads are
  // told no.
  bool ServesThisThread() const override { return std::this_thread::get_id() == owner_; }

  // The queue is handed a plain pointer to this object, so Detach has to come before the back end
  // is destroyed.
  void Attach(MessageReceiver& queue) override { queue.SetWaker(&SdlWindowBackend::WakeFromQueue, this); }
  void Detach(MessageReceiver& queue) override { queue.SetWaker(nullptr, nullptr); }

  void PumpEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
  }

  // Lets a busy thread keep its windows responsive without handling input: only window events are
  // taken out, so keys, mouse and text stay in SDL's queue for a later PumpEvents. With a null
  // closeRequests, close events are kept for later as well.
  void PumpWhileBusy(std::vector<WindowHandle>* closeRequests) override {
    SDL_PumpEvents();  // the desktop's pings are answered here
    // One pass over the window events waiting: exposures are taken (and
    // closes when asked for), the rest go back behind what else waits.
    SDL_Event events[128];
    // Takes at most 128 events a call; more stay queued. An error gives a negative count, and then
    // the loop below does not run.
    const int n = SDL_PeepEvents(events, 128, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    std::vector<SDL_Event> kept;
    for (int i = 0; i < n; ++i) {
      const SDL_WindowEvent& w = events[i].window;
      const WindowHandle h = HandleOf(w.windowID);
      // An event for a window that is not in handles_ has h == 0 and is put back like the others.
      if (w.event == SDL_WINDOWEVENT_EXPOSED && h)
        Input().Exposed(h);
      else if (w.event == SDL_WINDOWEVENT_CLOSE && h && closeRequests)
        closeRequests->push_back(h);
      else
        kept.push_back(events[i]);
    }
    // SDL ignores the two type bounds when adding events, so zeros will do.
    if (!kept.empty()) SDL_PeepEvents(kept.data(), static_cast<int>(kept.size()), SDL_ADDEVENT, 0, 0);
  }

  // Sleeps until one desktop event arrives or the time is up, and translates that event only;
  // others wait for the next PumpEvents. The queue is not looked at: a message from it ends the
  // sleep through the wake event that WakeFromQueue pushes.
  void Wait(MessageReceiver&, std::uint32_t timeoutMs) override {
    SDL_Event event;
    // SDL takes the timeout as a signed int, so values above INT_MAX are cut down to it;
    // 0xFFFFFFF0 would otherwise turn negative. kInfinite is tested first because it has a call of
    // its own.
    const int got = timeoutMs == kInfinite
                        ? SDL_WaitEvent(&event)
                        : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX)));
    if (got) Translate(event);
  }

  // ---- windows ----
  bool CreateNative(WindowHandle window, const NativeWindowRequest& request) override {
    // Created hidden whatever the style says; the window appears on the desktop when ShowNative is
    // called.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    // WS_CAPTION is two bits, so the whole mask is compared: WS_POPUP with just one of them
    // (0x80800000) is borderless, while WS_POPUP | WS_CAPTION (0x80C00000) keeps its frame.
    if ((request.style & WS_POPUP) && (request.style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    const Rect& r = request.rect;
    // The title arrives in GBK and SDL wants UTF-8. An empty or inverted rectangle still gives a
    // window of at least 1 by 1.
    SDL_Window* native = SDL_CreateWindow(GbkToUtf8(request.title).c_str(), r.left, r.top,
                                          std::max(1, r.right - r.left), std::max(1, r.bottom - r.top), flags);
    if (!native) return false;
    // The two maps mirror each other: handle to window for calls coming in, SDL's id to handle for
    // events. They must be changed together, and a failed creation touches neither.
    windows_[window] = native;
    handles_[SDL_GetWindowID(native)] = window;
    return true;
  }

  void DestroyNative(WindowHandle window) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    // The id has to be read while the window still exists. Events for it that are still queued
    // then resolve to handle 0.
    handles_.erase(SDL_GetWindowID(it->second));
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
  }

  // Brings the desktop window into the given state. The rectangle is used for the maximised and
  // normal states only; hiding and minimising leave the placement alone.
  void ShowNative(WindowHandle window, ShowState state, const Rect& rect) override {
    SDL_Window* native = Native(window);
    if (!native) return;
    switch (state) {
      case ShowState::kHidden:
        SDL_HideWindow(native);
        break;
      case ShowState::kMinimised:
        SDL_ShowWindow(native);
        SDL_MinimizeWindow(native);
        break;
      case ShowState::kMaximised:
        // Placed over the work area first: without a window manager the
        // request to maximise does nothing.
        Place(native, rect);
        SDL_ShowWindow(native);
        SDL_MaximizeWindow(native);
        break;
      case ShowState::kNormal:
        // Leaves the minimised or maximised state before placing, so that the rectangle is applied
        // to a normal window. A window already normal skips the restore.
        if (SDL_GetWindowFlags(native) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(native);
        Place(native, rect);
        SDL_ShowWindow(native);
        break;
    }
  }

  void MoveNative(WindowHandle window, const Rect& rect) override {
    if (SDL_Window* native = Native(window)) Place(native, rect);
  }

  void SetNativeTitle(WindowHandle window, std::string_view title) override {
    if (SDL_Window* native = Native(window)) SDL_SetWindowTitle(native, GbkToUtf8(title).c_str());
  }

  void EraseNative(WindowHandle window, const Rect& client, std::uint32_t colour) override {
    SDL_Window* native = Native(window);
    // The surface is fetched anew for every erase, because SDL invalidates it when the window is
    // resized.
    SDL_Surface* surface = native ? SDL_GetWindowSurface(native) : nullptr;
    if (!surface) return;
    SDL_Rect area{client.left, client.top, client.right - client.left, client.bottom - client.top};
    // The colour has red in its lowest byte, then green, then blue: 0x0000FF is pure red and
    // 0xFF0000 pure blue. SDL_MapRGB puts it into the surface's own format.
    SDL_FillRect(surface, &area, SDL_MapRGB(surface->format, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    // Filling changes memory only; this call puts the erased area on the screen, and no more than
    // that area.
    SDL_UpdateWindowSurfaceRects(native, &area, 1);
  }

  void* NativeWindow(WindowHandle window) override { return Native(window); }

  // ---- desktop ----
  Rect ScreenRect() override {
    // Display 0 alone counts as the screen. If SDL cannot tell its bounds, a fixed 1024 by 768
    // stands in.
    SDL_Rect r;
    return SDL_GetDisplayBounds(0, &r) == 0 ? ToRect(r) : Rect{0, 0, 1024, 768};
  }

  Rect WorkArea() override {
    SDL_Rect r;
    // The usable bounds leave out what the desktop reserves, such as a task bar; on failure the
    // whole screen is the work area.
    return SDL_GetDisplayUsableBounds(0, &r) == 0 ? ToRect(r) : ScreenRect();
  }

  int ScreenBitsPerPixel() override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    // Counts the storage of a pixel, not its colour bits: a format with 24 colour bits in 4 bytes
    // answers 32. An unknown format has 0 bytes and also answers 32.
    const int bytes = SDL_BYTESPERPIXEL(mode.format);
    return bytes > 0 ? bytes * 8 : 32;
  }

  // ---- pointer and keyboard ----
  Point CursorPos() override {
    int x = 0;
    int y = 0;
    // The global state is in screen coordinates and holds outside the program's windows too,
    // unlike SDL_GetMouseState.
    SDL_GetGlobalMouseState(&x, &y);
    return Point{x, y};
  }

  void SetCursorShape(CursorHandle cursor) override {
    // Handle 0 hides the pointer but leaves countShown_ alone, so a later real shape brings it
    // back if that flag allows.
    shapeShown_ = cursor != 0;
    if (cursor != 0) {
      SDL_Cursor* made = FileCursor(cursor);
      if (!made) {
        const SDL_SystemCursor id = SystemCursor(cursor);
        // A reference into the map, so the cursor made below is stored there and reused. If
        // creation fails the entry stays null and is tried again next time.
        SDL_Cursor*& system = cursors_[id];
        if (!system) system = SDL_CreateSystemCursor(id);
        made = system;
      }
      if (made) SDL_SetCursor(made);
    }
    // The pointer shows only when both the shape and the visibility flag allow it.
    // SetCursorVisible applies the same test, so neither call can undo the other's hiding.
    SDL_ShowCursor(shapeShown_ && countShown_ ? SDL_ENABLE : SDL_DISABLE);
  }

  void SetCursorVisible(bool visible) override {
    countShown_ = visible;
    SDL_ShowCursor(shapeShown_ && countShown_ ? SDL_ENABLE : SDL_DISABLE);
  }

  WindowHandle ForegroundNative() override {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (!focus) return 0;
    // The focus may be on an SDL window this back end did not make; that counts as none of ours.
    auto it = handles_.find(SDL_GetWindowID(focus));
    return it == handles_.end() ? 0 : it->second;
  }

  void FlashNative(WindowHandle window) override {
    if (SDL_Window* native = Native(window)) SDL_FlashWindow(native, SDL_FLASH_BRIEFLY);
  }

  void RaiseNative(WindowHandle window) override {
    if (SDL_Window* native = Native(window)) SDL_RaiseWindow(native);
  }

  void SetTopMostNative(WindowHandle window, bool topmost) override {
    if (SDL_Window* native = Native(window)) SDL_SetWindowAlwaysOnTop(native, topmost ? SDL_TRUE : SDL_FALSE);
  }

  // The pixels are 0xAARRGGBB words in rows of exactly width * 4 bytes, without padding. They stay
  // the caller's.
  void SetIconNative(WindowHandle window, const std::uint32_t* pixels, int width, int height) override {
    SDL_Window* native = Native(window);
    if (!native) return;
    // SDL reads the pixels only while it copies them into the icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(native, icon);
    // Frees the surface record alone; a surface made "From" existing pixels does not own them.
    SDL_FreeSurface(icon);
  }

  // SDL's call names no window, so the handle decides only between on (non-zero) and off (0).
  void CaptureNative(WindowHandle window) override { SDL_CaptureMouse(window ? SDL_TRUE : SDL_FALSE); }

  void SetTextInput(WindowHandle window, bool enabled, const Rect* area) override {
    if (enabled)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
    // With text input off SDL sends no text: the keys type it.
    Input().SetKeysTypeCharacters(!enabled);
    // The area tells the input method where the text is being entered, relative to the window. A
    // null area leaves the previous one in force.
    if (area && Native(window)) {
      SDL_Rect r{area->left, area->top, area->right - area->left, area->bottom - area->top};
      SDL_SetTextInputRect(&r);
    }
  }

  std::uint32_t ModifiersHeld() override { return Modifiers(static_cast<Uint16>(SDL_GetModState())); }

  CursorClipService* CursorClip() override { return this; }

  // ---- cursor clip ----
  Rect GetClip() override { return clip_; }

  void SetClip(const Rect* rect) override {
    // Remembered before any window is looked for, so GetClip answers the requested rectangle even
    // when there is no window to apply it to. Null means the whole screen.
    clip_ = rect ? *rect : ScreenRect();
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // SDL confines the pointer per window, so one is needed: the one with the keyboard focus, else
    // the one under the pointer.
    if (!focus) focus = SDL_GetMouseFocus();
    if (!focus) return;
    if (!rect) {
      SDL_SetWindowMouseRect(focus, nullptr);
      return;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(focus, &x, &y);
    // SDL wants the rectangle relative to the window. With the window at (80, 60), a clip of {100,
    // 100, 500, 400} becomes x 20, y 40, 400 by 300.
    SDL_Rect inside{rect->left - x, rect->top - y, rect->right - rect->left, rect->bottom - rect->top};
    SDL_SetWindowMouseRect(focus, &inside);
  }

  // SDL's window position is that of the client area, without the frame, so it serves as the
  // origin directly. An unknown window gets a default Point.
  Point ClientOrigin(std::uintptr_t window) override {
    Point origin;
    if (SDL_Window* native = Native(window)) SDL_GetWindowPosition(native, &origin.x, &origin.y);
    return origin;
  }

 private:
  // Static because the queue stores a plain function and a context. It may run on a thread other
  // than the owner: it touches just the atomic flag, the constant event number and SDL_PushEvent,
  // which SDL allows from any thread.
  static void WakeFromQueue(void* context) {
    auto* self = static_cast<SdlWindowBackend*>(context);
    // One wake event at a time is enough: it ends the wait it finds.
    if (self->wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = self->wakeEvent_;
    // SDL answers 1 only when the event was queued. Otherwise the flag must be taken back, or
    // every later wake would be skipped while waiting for an event that never comes.
    if (SDL_PushEvent(&event) != 1) self->wakePending_ = false;
  }

  // The colour cursor of a cursor made from a file, made on first use;
  // none for other handles or when the desktop has no colour cursors.
  SDL_Cursor* FileCursor(CursorHandle cursor) {
    // A stored null counts as found: a cursor that could not be made once is not tried again, and
    // the caller falls back to a system shape.
    if (auto it = fileCursors_.find(cursor); it != fileCursors_.end()) return it->second;
    CursorImage image;
    if (!GetFileCursorImage(cursor, image)) return nullptr;
    SDL_Cursor* made = nullptr;
    // The surface borrows image.pixels, so the image has to outlive it; the colour cursor has its
    // own copy once it is made.
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_ARGB8888)) {
      made = SDL_CreateColorCursor(surface, image.hotSpot.x, image.hotSpot.y);
      SDL_FreeSurface(surface);
    }
    fileCursors_[cursor] = made;
    return made;
  }

  SDL_Window* Native(WindowHandle window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second;
  }

  WindowHandle HandleOf(Uint32 windowId) const {
    auto it = handles_.find(windowId);
    return it == handles_.end() ? 0 : it->second;
  }

  // Moves and sizes in screen coordinates. An empty rectangle such as {50, 50, 50, 50} becomes 1
  // by 1, since SDL refuses sizes below 1.
  static void Place(SDL_Window* native, const Rect& rect) {
    SDL_SetWindowPosition(native, rect.left, rect.top);
    SDL_SetWindowSize(native, std::max(1, rect.right - rect.left), std::max(1, rect.bottom - rect.top));
  }

  // Turns one SDL event into a call on the layer's NativeInput. PumpEvents and Wait both come
  // through here, so the two treat an event alike.
  void Translate(const SDL_Event& event) {
    NativeInput& input = Input();
    switch (event.type) {
      case SDL_MOUSEMOTION:
        if (WindowHandle h = HandleOf(event.motion.windowID))
          input.MouseMoved(h, Point{event.motion.x, event.motion.y}, Modifiers(SDL_GetModState()));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        WindowHandle h = HandleOf(event.button.windowID);
        MouseButton button;
        // Buttons other than these three, such as the side buttons, leave the switch here, before
        // button could be read unset.
        if (event.button.button == SDL_BUTTON_LEFT)
          button = MouseButton::kLeft;
        else if (event.button.button == SDL_BUTTON_RIGHT)
          button = MouseButton::kRight;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
          button = MouseButton::kMiddle;
        else
          break;
        if (h)
          input.MouseButtonChanged(h, button, event.type == SDL_MOUSEBUTTONDOWN,
                                   Point{event.button.x, event.button.y}, Modifiers(SDL_GetModState()));
        break;
      }
      case SDL_MOUSEWHEEL: {
        WindowHandle h = HandleOf(event.wheel.windowID);
        // One notch is 120, so y = -2 gives -240. A flipped direction, as with natural scrolling,
        // means SDL has reversed the sign, and it is turned back. A purely sideways turn has y = 0
        // and is dropped below.
        std::int32_t delta = event.wheel.y * WHEEL_DELTA;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        if (delta == 0) break;
        // The wheel's point is on the screen, as Windows gives it.
        Point screen{event.wheel.mouseX, event.wheel.mouseY};
        // SDL's point is relative to the window: (15, 20) in a window at (200, 100) is (215, 120)
        // on the screen. Without a known window the point is passed on as it came.
        if (SDL_Window* native = Native(h)) {
          int x = 0;
          int y = 0;
          SDL_GetWindowPosition(native, &x, &y);
          screen = Point{screen.x + x, screen.y + y};
        }
        input.MouseWheel(h, delta, screen, Modifiers(SDL_GetModState()));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const std::uint32_t key = VirtualKey(event.key.keysym.sym);
        if (key == 0) break;
        // The modifiers come from the event itself, so they are those of the moment the key
        // changed, even if the event waited in the queue. Mouse events carry none and use the
        // current state.
        input.Key(HandleOf(event.key.windowID), key, 0, IsExtendedKey(event.key.keysym.sym),
                  event.type == SDL_KEYDOWN, event.key.repeat != 0, Modifiers(event.key.keysym.mod));
        break;
      }
      case SDL_TEXTINPUT:
        input.Text(HandleOf(event.text.windowID), event.text.text);
        break;
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
      default:
        // The event's number is handed out at run time, so it cannot be a case label. Clearing the
        // flag lets WakeFromQueue push the next wake.
        if (event.type == wakeEvent_) wakePending_ = false;
        break;
    }
  }

  void TranslateWindowEvent(const SDL_WindowEvent& event) {
    const WindowHandle h = HandleOf(event.windowID);
    SDL_Window* native = Native(h);
    // Events may still arrive for a window already destroyed; its id is no longer known, and they
    // are dropped.
    if (!native) return;
    NativeInput& input = Input();
    const Uint32 flags = SDL_GetWindowFlags(native);
    // Read from the window as it is now, not as it was when the event was queued. Minimised is
    // left out here because it has its own event below.
    const ShowState state = (flags & SDL_WINDOW_MAXIMIZED) ? ShowState::kMaximised : ShowState::kNormal;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(native, &width, &height);
    switch (event.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        input.Exposed(h);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A size change while minimised is skipped, since state could only say normal or maximised
        // and would wrongly report the window as restored.
        if (!(flags & SDL_WINDOW_MINIMIZED)) input.StateChanged(h, state, event.data1, event.data2);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        input.StateChanged(h, ShowState::kMinimised, 0, 0);
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        input.StateChanged(h, ShowState::kMaximised, width, height);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        // A window minimised from the maximised state comes back maximised, so the state is taken
        // from the flags rather than assumed normal.
        input.StateChanged(h, state, width, height);
        break;
      case SDL_WINDOWEVENT_MOVED:
        input.Moved(h, Point{event.data1, event.data2});
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        input.FocusChanged(h, true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        input.FocusChanged(h, false);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        input.CloseRequested(h);
        break;
      default:
        break;
    }
  }

  const std::thread::id owner_;
  const Uint32 wakeEvent_;
  // True from the push of a wake event until Translate sees it. It is atomic because other threads
  // set it and the owner clears it.
  std::atomic<bool> wakePending_{false};
  std::map<WindowHandle, SDL_Window*> windows_;
  std::map<Uint32, WindowHandle> handles_;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
  // May hold null for a file whose cursor could not be made; see FileCursor.
  std::map<CursorHandle, SDL_Cursor*> fileCursors_;
  bool shapeShown_ = true;
  bool countShown_ = true;
  // The clip last asked for, in screen coordinates.
  Rect clip_;
};

}  // namespace

// ---- creation ---------------------------------------------------------------------------------

std::unique_ptr<WindowBackend> CreateSdlWindowBackend(const char* videoDriver, std::string* error) {
  // The program keeps its own signal handling; a click that gives a window
  // the focus is a click, and the mouse is captured only when a window asks,
  // as on Windows.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Windows are shown through their surfaces only: SDL keeps each one in
  // the desktop's shared memory rather than in a texture of a renderer,
  // which on a desktop without a GPU would load a software OpenGL (tens of
  // megabytes and a shader compile) to copy the finished picture once.
  // The environment's SDL_FRAMEBUFFER_ACCELERATION still decides.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Override priority lets the caller's driver win over the environment; null leaves the choice to
  // SDL. Like the hints above, it has to be set before video starts.
  if (videoDriver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, videoDriver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  // SDL answers -1, as an unsigned number, when its range of user events is used up.
  if (wakeEvent == static_cast<Uint32>(-1)) {
    if (error) *error = "no SDL event number is free";
    // No back end exists yet whose destructor would give the initialisation back, so it is done
    // here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // From here the back end owns the video initialisation, and the calling thread becomes the one
  // it serves.
  return std::make_unique<SdlWindowBackend>(wakeEvent);
}

}  // namespace port
