// The X display as a user sits before it: the top-level windows on it,
// synthetic pointer input through X's test extension, a window's close
// request as a window manager sends it, and the whole screen's picture.
// For end-to-end tests only; the client itself reaches X through SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/whole/screen_image.h"

namespace whole {

class XDesktop {
 public:
  XDesktop();
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Opens the display named in DISPLAY; false (with the reason) when there
  // is none or it lacks the test extension.
  bool Open(std::string* why);

  // The largest mapped top-level window whose process id property is `pid`
  // (any window when pid is 0): its id and its place on the screen.
  bool FindWindow(int pid, unsigned long& window, ScreenRect& where);

  // Moves the pointer there and clicks a button (1 the left, 3 the right).
  void Click(int x, int y, unsigned button = 1);
  // Moves the pointer there.
  void Move(int x, int y);
  // Types plain text (lower-case ASCII letters, digits and spaces) into the
  // window that has the keyboard, key by key.
  void Type(const std::string& text);
  // Presses and releases one key by its X name ("Return", "Escape").
  void PressKey(const char* name);
  // Asks the window to close, as a window manager's close button does.
  bool RequestClose(unsigned long window);

  // The whole screen, top row first.
  bool Capture(ScreenImage& image);
  // A part of the screen, read on this connection (quicker than a whole
  // capture, for watching a window come up).
  bool CaptureRect(const ScreenRect& rect, ScreenImage& image);

 private:
  struct Display;
  std::unique_ptr<Display> display_;
};

}  // namespace whole
