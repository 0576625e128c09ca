/*
 * Builds the desktop in steps that Close undoes: the back end, the window scope, then the box
 * scope where a user can see boxes.
 */
#include "port/sdl_desktop.h"

#include <SDL.h>

#include <cstring>

#include "port/window_sdl.h"

namespace port {
namespace {

// Video drivers without a screen a user looks at.
bool ShowsNothing(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

SdlDesktop::~SdlDesktop() { Close(); }

bool SdlDesktop::Open(const char* videoDriver, std::string* error) {
  Close();
  windows_ = CreateSdlWindowBackend(videoDriver, error);
  if (!windows_) return false;
  windowScope_ = std::make_unique<ScopedWindowBackend>(*windows_);
  // Asks SDL which driver runs, since videoDriver may be null.
  if (!ShowsNothing(SDL_GetCurrentVideoDriver())) boxScope_ = std::make_unique<ScopedMessageBox>(boxes_);
  return true;
}

void SdlDesktop::Close() {
  boxScope_.reset();
  // windowScope_ was built on *windows_, so it must end first.
  windowScope_.reset();
  windows_.reset();
}

}  // namespace port
