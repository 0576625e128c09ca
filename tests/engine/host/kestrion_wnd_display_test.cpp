// The engine window on a real X display (the suite runs it under Xvfb):
// the engine starts in an SDL window with a root that draws a canvas and a
// sprite, the timer ticks it, the window's surface, read back through the
// presenter, shows both, and with the pointer moved over the sprite a
// click pushed into SDL's event queue reaches the sprite's subscriber.
// Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/input_module.h"
#include "engine/host/kestrion_wnd.h"
#include "host_window_fixture.h"
#include "port/audio.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "port/window_sdl.h"
#include "testing/null_audio.h"
#include "tests/support/display_window.h"
#include "tests/support/sdl_mouse.h"
#include "tests/support/test_image.h"
#include "tests/support/skip_missing.h"

namespace host_test {
namespace {

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;

class DisplayEngineTest : public testing_support::EngineWindowTest<ProbeWindow> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    image_.Fill(0xFF00FF00);
    ASSERT_TRUE(OpenWindow("engine", port::Rect{40, 40, 40 + kWidth, 40 + kHeight}));
    native_ = static_cast<SDL_Window*>(window_->GetNativeWindow());
    ASSERT_NE(native_, nullptr);
  }
  // Exact colours unless a test allows more.
  bool Shows(std::int32_t x, std::int32_t y, std::uint32_t colour, std::uint32_t tolerance = 0) {
    return EngineWindowTest::Shows(x, y, colour, tolerance);
  }
  void PushButton(std::uint32_t type, std::int32_t x, std::int32_t y) {
    testing_support::PushLeftButton(native_, type, x, y);
  }

  testing_support::TestImage image_{kSpriteSize, kSpriteSize};  // outlives the scene
  SDL_Window* native_ = nullptr;
};

TEST_F(DisplayEngineTest, TheSceneIsShownAndAClickOnTheSpriteReachesItsSubscriber) {
  auto* root = new SceneRoot(image_.Header());
  window_->InitEngine(root);
  ASSERT_EQ(window_->GetRoot(), root);
  ASSERT_NE(window_->GetPresenter(), nullptr);

  // The canvas at a quarter of the width, the sprite at three quarters.
  const std::int32_t canvasX = kWidth / 4, spriteX = 3 * kWidth / 4, y = kHeight / 2;
  EXPECT_TRUE(LoopUntil([&] {
    return window_->ticks >= 10 && Shows(canvasX, y, 0xFF0000, 1) && Shows(spriteX, y, 0x00FF00);
  })) << "ticks " << window_->ticks;
  EXPECT_TRUE(Shows(5, 5, 0x000000));

  // The pointer comes over the sprite through the display; once the input
  // module has it there, the press and release follow.
  SDL_WarpMouseInWindow(native_, spriteX, y);
  auto* input = dynamic_cast<InputModule*>(window_->GetCore().GetModule(MODULE_ID_INPUT));
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(LoopUntil([&] {
    InputState state;
    return input->GetInputState(&state)->hovered == root->sprite->GetId();
  }));
  PushButton(SDL_MOUSEBUTTONDOWN, spriteX, y);
  PushButton(SDL_MOUSEBUTTONUP, spriteX, y);
  EXPECT_TRUE(LoopUntil([&] { return root->clicks == 1; }));
}

}  // namespace
}  // namespace host_test
