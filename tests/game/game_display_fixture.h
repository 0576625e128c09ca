// The game's frame scene in a window on a real X display for the display
// tests: the window closed at the end, the frame made in it with the
// paint module at hand, and the game's card images (the backs and 54-frame
// faces of every size class, each of one colour).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

  bool SeenNear(double x, double y, std::uint32_t colour) {
    return Shows(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour & 0xFFFFFF, 2);
  }

  // A point (whole or fractional pixels) and the colour it must show.
  struct Expect {
    template <class X, class Y>
    Expect(std::string w, X px, Y py, std::uint32_t c)
        : what(std::move(w)), x(static_cast<double>(px)), y(static_cast<double>(py)), colour(c) {}
    std::string what;
    double x, y;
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
      window_->GetPresenter()->ReadPixel(static_cast<std::int32_t>(e.x), static_cast<std::int32_t>(e.y), &seen);
      EXPECT_TRUE(SeenNear(e.x, e.y, e.colour)) << e.what << " at " << e.x << "," << e.y << ": " << std::hex << seen;
    }
  }

  CPeMkApp app_;
  PaintModule* paint_ = nullptr;
};

// The frame opened with the test's images (AddImages), then laid out.
class FrameDisplayFixture : public GameFrameDisplayTest {
 protected:
  virtual void AddImages(PaintModule& paint) = 0;
  // The frame scene in a window of w x h; null when it cannot open.
  CPeMkGameFrame* OpenFrame(std::int32_t w, std::int32_t h) {
    CPeMkGameFrame* frame = OpenGameFrame(w, h);
    if (!frame) return nullptr;
    AddImages(*paint_);
    frame->Build();
    return frame;
  }
  static void AddImage(PaintModule& paint, const char* name, std::int32_t w, std::int32_t h, std::int32_t frames,
                       std::uint32_t colour) {
    testing_support::AddPaintImage(paint, name, w, h, frames, 100, colour);
  }
};

}  // namespace game_test
