/*
 * Drives an X display as a user would and reads back what it shows: it finds a process's window,
 * sends pointer and key events through XTest, asks a window to close and takes pictures of the
 * screen. Open comes first, because the other calls share its connection in display_ and do
 * nothing or return false without it; only Capture goes through port::CaptureRootWindow instead.
 * FindWindow supplies the id that RequestClose takes, and its rectangle is in the root coordinates
 * that Move, Click and CaptureRect use. No input call waits for the program to react, so a caller
 * has to watch for the effect itself.
 */
#include "tests/whole/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "port/screen_capture.h"

namespace whole {

struct XDesktop::Display {
  ::Display* x = nullptr;
  ~Display() {
    if (x) XCloseDisplay(x);
  }
};

XDesktop::XDesktop() : display_(std::make_unique<Display>()) {}
// Defined here because the unique_ptr needs the complete Display type to delete it.
XDesktop::~XDesktop() = default;

namespace {

// A window may go between listing it and asking for it: such an error is
// an answer here, not a reason to end the process.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

bool XDesktop::Open(std::string* why) {
  // The handler holds for the whole process, not just this connection; Xlib's default one would
  // exit on the first protocol error.
  XSetErrorHandler(IgnoreError);
  // The X server resets when its last client has gone (as between two
  // runs) and refuses connections meanwhile: a few tries over two seconds.
  display_->x = XOpenDisplay(nullptr);
  // Without DISPLAY set there is nothing to wait for, so the loop is skipped and the failure is
  // immediate.
  for (int tries = 0; !display_->x && tries < 20 && std::getenv("DISPLAY"); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    display_->x = XOpenDisplay(nullptr);
  }
  if (!display_->x) {
    *why = "no X display (DISPLAY is not set or not reachable)";
    return false;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_->x, &event, &error, &major, &minor)) {
    *why = "the X display lacks the test extension";
    return false;
  }
  return true;
}

namespace {

// Returns 0 when the window does not state its process, so 0 never matches a real pid.
long WindowPid(::Display* x, Window window) {
  const Atom property = XInternAtom(x, "_NET_WM_PID", True);
  if (property == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(x, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data) {
    // Xlib hands back format 32 items as C longs, even where a long has 64 bits.
    if (format == 32 && items == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

}  // namespace

namespace {

constexpr int kFrameDepth = 3;  // a window manager's frames hold the program's window

// The largest viewable window of the process under `parent`, `depth` levels down.
void FindUnder(::Display* x, Window parent, int pid, int depth, long& bestArea, unsigned long& found,
               ScreenRect& where) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, parent, &root, &up, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // A window that is not viewable is skipped together with everything below it.
    if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
    const long area = static_cast<long>(a.width) * a.height;
    // A pid of 0 accepts any owner. The strict comparison keeps the first of two equally large
    // windows.
    if (a.c_class == InputOutput && area > bestArea && (!pid || WindowPid(x, children[i]) == pid)) {
      int ax = 0, ay = 0;
      Window ignored;
      // A child's own position is relative to its parent, which may be a frame, so its origin is
      // translated to the root: 800x600 at (100, 50) gives {100, 50, 900, 650}.
      XTranslateCoordinates(x, children[i], root, 0, 0, &ax, &ay, &ignored);
      bestArea = area;
      found = children[i];
      where = {ax, ay, ax + a.width, ay + a.height};
    }
    if (depth > 1) FindUnder(x, children[i], pid, depth - 1, bestArea, found, where);
  }
  if (children) XFree(children);
}

}  // namespace

// With pid 0 only the root's direct children count. When nothing matches, window and where keep
// their old values.
bool XDesktop::FindWindow(int pid, unsigned long& window, ScreenRect& where) {
  if (!display_->x) return false;
  long bestArea = 0;
  FindUnder(display_->x, DefaultRootWindow(display_->x), pid, pid ? kFrameDepth : 1, bestArea, window, where);
  return bestArea > 0;
}

void XDesktop::Move(int px, int py) {
  if (!display_->x) return;
  XTestFakeMotionEvent(display_->x, DefaultScreen(display_->x), px, py, CurrentTime);
  XFlush(display_->x);
}

void XDesktop::Click(int px, int py, unsigned button) {
  if (!display_->x) return;
  Move(px, py);
  XTestFakeButtonEvent(display_->x, button, True, CurrentTime);
  // The delay is in milliseconds and is applied by the server, so this call does not sleep.
  XTestFakeButtonEvent(display_->x, button, False, 30);  // a short press, as a hand makes
  XSync(display_->x, False);
}

namespace {

void Stroke(::Display* x, KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(x, symbol);
  // A symbol that no key carries is dropped silently.
  if (code == 0) return;
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, 20);
}

}  // namespace

void XDesktop::Type(const std::string& text) {
  ::Display* x = display_->x;
  if (!x) return;
  // Latin-1 keysyms equal their character codes; the unsigned cast keeps bytes above 127 from
  // turning negative. No modifier is held, so the text should need none.
  for (char c : text) Stroke(x, c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c)));
  XSync(x, False);
}

void XDesktop::PressKey(const char* name) {
  ::Display* x = display_->x;
  if (!x || !name) return;
  Stroke(x, XStringToKeysym(name));
  XSync(x, False);
}

bool XDesktop::RequestClose(unsigned long window) {
  ::Display* x = display_->x;
  if (!x) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // Success means only that the message was sent; the program may still refuse or delay closing.
  const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
  XSync(x, False);
  return sent;
}

bool XDesktop::Capture(ScreenImage& image) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  if (!port::CaptureRootWindow(width, height, rgb)) return false;
  image = ScreenImage::FromBottomUp(width, height, rgb);
  return image.Width() > 0;
}

}  // namespace whole

namespace whole {

bool XDesktop::CaptureRect(const ScreenRect& rect, ScreenImage& image) {
  ::Display* x = display_->x;
  if (!x || rect.Empty()) return false;
  // A rectangle reaching off the screen is a protocol error, which the handler from Open turns
  // into a null image.
  XImage* raw = XGetImage(x, DefaultRootWindow(x), rect.left, rect.top, static_cast<unsigned>(rect.Width()),
                          static_cast<unsigned>(rect.Height()), AllPlanes, ZPixmap);
  if (!raw) return false;
  std::vector<std::uint8_t> rgb;
  const port::PixelMasks masks{static_cast<std::uint32_t>(raw->red_mask), static_cast<std::uint32_t>(raw->green_mask),
                               static_cast<std::uint32_t>(raw->blue_mask)};
  const bool ok = raw->data && raw->bytes_per_line > 0 &&
                  port::MaskedRowsToRgb(reinterpret_cast<const std::uint8_t*>(raw->data), raw->width, raw->height,
                                        static_cast<std::size_t>(raw->bytes_per_line), raw->bits_per_pixel,
                                        raw->byte_order == MSBFirst, masks, rgb);
  if (ok) image = ScreenImage::FromBottomUp(raw->width, raw->height, rgb);
  // This frees the pixel data too, so it must follow the conversion.
  XDestroyImage(raw);
  return ok && image.Width() > 0;
}

}  // namespace whole
