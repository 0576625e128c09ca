// The game's frame scene in a window on a real X display for the display
// tests: the window closed at the end, the frame made in it with the
// paint module at hand, and the game's card images (the backs and 54-frame
// faces of every size class, each of one colour).
#pragma once

#include <cstdint>

#include "engine/media/paint_module.h"
#include "game/pemk_app.h"
#include "game/pemk_game_frame.h"
#include "tests/game/table_card_images.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"

namespace game_test {

class GameFrameDisplayTest : public testing_support::EngineWindowTest<> {
 protected:
  void TearDown() override {
    if (window_) window_->Destroy();
    EngineWindowTest::TearDown();
  }
  // The frame scene of app_ in a window of w x h; paint_ its paint module.
  // None when either cannot be had. The caller adds images, then builds.
  CPeMkGameFrame* OpenGameFrame(std::int32_t w, std::int32_t h) {
    if (!OpenWindow("pemk", port::Rect{10, 10, 10 + w, 10 + h})) return nullptr;
    auto* frame = new CPeMkGameFrame(app_);
    window_->InitEngine(frame);
    paint_ = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    return paint_ ? frame : nullptr;
  }

  CPeMkApp app_;
  PaintModule* paint_ = nullptr;
};

}  // namespace game_test
