// The fixture of tests that run one engine window on an X display: the SDL
// desktop (program folder in a temporary folder), silent audio, the window
// of the test's type opened at a size, and its pixels compared with colours.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/host/kestrion_wnd.h"
#include "engine/widgets/area_widget.h"
#include "port/audio.h"
#include "port/window.h"
#include "testing/null_audio.h"
#include "tests/support/display_loop.h"

namespace testing_support {

// A root that builds nothing: tests put their objects on it themselves.
class EmptyRoot : public AreaWidget {
 public:
  void Build() override {}
};

template <class Window = CKestrionWnd>
class EngineWindowTest : public ::testing::Test {
 protected:
  // The window closes first: before the test's own members, then the desktop.
  void TearDown() override { window_.reset(); }
  ~EngineWindowTest() override { window_.reset(); }

  // False, with SDL's reason, when no display opens.
  bool OpenDesktop(std::string& why) { return desktop_.Open(why); }
  // A visible captioned window at `rect`, once its client has the rect's size.
  ::testing::AssertionResult OpenWindow(const char* title, const port::Rect& rect) {
    window_ = std::make_unique<Window>();
    if (!window_->Create(title, port::WS_VISIBLE | port::WS_CAPTION, rect))
      return ::testing::AssertionFailure() << "the window \"" << title << "\" was not created";
    const std::int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (!LoopUntil([&] { return window_->GetClientWidth() == w && window_->GetClientHeight() == h; }))
      return ::testing::AssertionFailure() << "the client is " << window_->GetClientWidth() << " x "
                                           << window_->GetClientHeight() << ", not " << w << " x " << h;
    return ::testing::AssertionSuccess();
  }
  // The temporary program folder (ends in a separator).
  std::string ProgramDir() const { return desktop_.Folder(); }

  static bool LoopUntil(const std::function<bool()>& condition) { return testing_support::LoopUntil(condition); }
  // The window shows 0xRRGGBB at (x, y), each channel within the tolerance.
  bool Shows(std::int32_t x, std::int32_t y, std::uint32_t colour, std::uint32_t tolerance = 2) {
    return window_ && window_->GetPresenter() && ShowsColour(*window_->GetPresenter(), x, y, colour, tolerance);
  }

  X11Desktop desktop_;  // outlives the window
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  std::unique_ptr<Window> window_;
};

}  // namespace testing_support
