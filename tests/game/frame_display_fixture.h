// The game's frame scene in a window on a real X display, for the display
// tests of the game: the frame opened at a size with the test's images
// (AddImages), and expectations of colours at points of the window that
// wait for the picture to settle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/paint_module.h"
#include "game/pemk_app.h"
#include "game/pemk_game_frame.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"

namespace game_test {

class FrameDisplayFixture : public testing_support::EngineWindowTest<> {
 protected:
  void TearDown() override {
    if (window_) window_->Destroy();
    EngineWindowTest::TearDown();
  }
  // The test's images, registered before the frame lays itself out.
  virtual void AddImages(PaintModule& paint) = 0;
  // The frame scene in a window of w x h; null when it cannot open.
  CPeMkGameFrame* OpenFrame(std::int32_t w, std::int32_t h) {
    if (!OpenWindow("pemk", port::Rect{10, 10, 10 + w, 10 + h})) return nullptr;
    auto* frame = new CPeMkGameFrame(app_);
    window_->InitEngine(frame);
    auto* paint = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    if (!paint) return nullptr;
    AddImages(*paint);
    frame->Build();
    return frame;
  }
  static void AddImage(PaintModule& paint, const char* name, std::int32_t w, std::int32_t h, std::int32_t frames,
                       std::uint32_t colour) {
    testing_support::AddPaintImage(paint, name, w, h, frames, 100, colour);
  }
  bool SeenNear(std::int32_t x, std::int32_t y, std::uint32_t colour) { return Shows(x, y, colour & 0xFFFFFF, 2); }

  struct Expect {
    std::string what;
    std::int32_t x, y;
    std::uint32_t colour;
  };
  // Every point shows its colour once the window has settled.
  void ExpectShown(const std::vector<Expect>& expects) {
    auto all = [&] {
      for (const Expect& e : expects)
        if (!SeenNear(e.x, e.y, e.colour)) return false;
      return true;
    };
    if (LoopUntil(all)) return;
    for (const Expect& e : expects) {
      std::uint32_t seen = 0;
      window_->GetPresenter()->ReadPixel(e.x, e.y, &seen);
      EXPECT_TRUE(SeenNear(e.x, e.y, e.colour)) << e.what << " at " << e.x << "," << e.y << ": " << std::hex << seen;
    }
  }

  CPeMkApp app_;
};

}  // namespace game_test
