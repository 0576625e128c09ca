#include "port/sdl_desktop.h"

#include "port/window_sdl.h"

namespace port {

SdlDesktop::~SdlDesktop() { Close(); }

bool SdlDesktop::Open(const char* videoDriver, std::string* error) {
  Close();
  windows_ = CreateSdlWindowBackend(videoDriver, error);
  if (!windows_) return false;
  windowScope_ = std::make_unique<ScopedWindowBackend>(*windows_);
  boxScope_ = std::make_unique<ScopedMessageBox>(boxes_);
  return true;
}

void SdlDesktop::Close() {
  boxScope_.reset();
  windowScope_.reset();
  windows_.reset();
}

}  // namespace port
