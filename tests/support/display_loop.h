// What tests on a real display share: running the thread's message loop
// until something shows, and comparing colours read back from the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "port/files.h"
#include "port/message_loop.h"
#include "port/presenter.h"
#include "port/window_backend.h"
#include "port/window_sdl.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// Runs the message loop (timers among it) until the condition holds or the
// time has passed; answers the condition.
inline bool LoopUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  port::RunModalLoop([&] { return condition() || std::chrono::steady_clock::now() > deadline; });
  return condition();
}

// Each colour byte of 0x00RRGGBB within `tolerance` of the expected one.
inline bool NearColour(std::uint32_t seen, std::uint32_t expected, std::uint32_t tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((seen >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (static_cast<std::uint32_t>(a > b ? a - b : b - a) > tolerance) return false;
  }
  return true;
}

// The window shows 0xRRGGBB at (x, y), each channel within the tolerance.
inline bool ShowsColour(port::Presenter& presenter, std::int32_t x, std::int32_t y, std::uint32_t colour,
                        std::uint32_t tolerance) {
  std::uint32_t seen = 0;
  return presenter.ReadPixel(x, y, &seen) && NearColour(seen, colour, tolerance);
}

// The SDL desktop on the X display for the calling thread, the program
// folder (the engine's logs) in a temporary folder meanwhile.
class X11Desktop {
 public:
  // False, with SDL's reason, when no display opens.
  bool Open(std::string& why) {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    backend_ = port::CreateSdlWindowBackend("x11", &why);
    if (!backend_) return false;
    scope_ = std::make_unique<port::ScopedWindowBackend>(*backend_);
    return true;
  }
  // The temporary program folder.
  std::string Folder() const { return dir_.path(); }
  // Close the windows made on it first.
  ~X11Desktop() {
    scope_.reset();
    backend_.reset();
    if (!folder_.empty()) port::SetProgramFolder(folder_);
  }

 private:
  TempDir dir_;
  std::string folder_;
  std::unique_ptr<port::WindowBackend> backend_;
  std::unique_ptr<port::ScopedWindowBackend> scope_;
};

}  // namespace testing_support
