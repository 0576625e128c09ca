// The SDL2 desktop for the window layer: top-level windows become SDL
// windows, SDL events become window messages (through NativeInput), the
// cursor is SDL's, cursor confinement is SDL's window mouse rectangle, and
// the message loop of the thread it serves sleeps in SDL's event wait,
// which a post or send from another thread ends.
//
// SDL's video wants one thread: the back end serves the thread that made
// it (the UI thread); windows made on other threads get no SDL window. It
// runs with any SDL video driver, also "dummy" (no display) and under Xvfb.
#pragma once

#include <memory>
#include <string>

#include "port/window_backend.h"

namespace port {

// Starts SDL's video for the calling thread, with the named SDL video
// driver (none: SDL's choice or the SDL_VIDEODRIVER setting). None, with
// SDL's reason in *error, when no display can be opened.
std::unique_ptr<WindowBackend> CreateSdlWindowBackend(const char* videoDriver, std::string* error);

}  // namespace port
