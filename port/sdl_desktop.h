// The program's desktop: the SDL window back end for the calling thread
// (the UI thread) and the SDL message boxes, installed together for the
// lifetime of this object and put back in reverse order. Without a display
// nothing is installed and the headless back ends stay. Under a video
// driver that shows nothing to a user ("dummy", "offscreen") the boxes stay
// headless too: a box nobody sees would wait for ever (and SDL would try
// the X display behind the driver's back).
#pragma once

#include <memory>
#include <string>

#include "port/message_box_sdl.h"
#include "port/window_backend.h"

namespace port {

class SdlDesktop {
 public:
  SdlDesktop() = default;
  ~SdlDesktop();
  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;

  // Starts SDL's video with the named driver (none: SDL's choice or the
  // SDL_VIDEODRIVER setting) and installs the desktop. False, with SDL's
  // reason in *error, when no display can be opened.
  bool Open(const char* videoDriver, std::string* error);
  bool IsOpen() const { return windowScope_ != nullptr; }
  // True when the desktop's message boxes are installed.
  bool ShowsBoxes() const { return boxScope_ != nullptr; }

 private:
  void Close();

  std::unique_ptr<WindowBackend> windows_;
  std::unique_ptr<ScopedWindowBackend> windowScope_;
  SdlMessageBox boxes_;
  std::unique_ptr<ScopedMessageBox> boxScope_;
};

}  // namespace port
