// The presenters: the fake screen shows exactly the presented rectangles,
// and the SDL one, under SDL's dummy video driver, copies and converts them
// into a real window surface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "port/presenter.h"
#include "testing/fake_presenter.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

using ::testing::ElementsAre;

// A w x h frame of 32-bit pixels, each (x, y) given by a function.
template <typename F>
std::vector<std::uint32_t> Frame32(std::int32_t w, std::int32_t h, F pixel) {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(w) * h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) frame[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
  return frame;
}

TEST(FakePresenterTest, TheScreenShowsOnlyThePresentedRectangles) {
  ksl_testing::FakePresenter presenter;
  EXPECT_EQ(presenter.ScreenDepth(), 32);
  const auto frame = Frame32(8, 6, [](int x, int y) { return 0xFF000000u | (y * 16 + x); });
  const Rect rects[] = {{1, 1, 3, 2}, {6, 4, 8, 6}};
  presenter.Present({frame.data(), 8, 6, 32}, rects, 2);

  ASSERT_EQ(presenter.Calls().size(), 1u);
  EXPECT_EQ(presenter.Calls()[0].width, 8);
  EXPECT_THAT(presenter.Calls()[0].rects, ElementsAre(rects[0], rects[1]));
  EXPECT_EQ(presenter.PixelAt(1, 1), 0xFF000011u);
  EXPECT_EQ(presenter.PixelAt(2, 1), 0xFF000012u);
  EXPECT_EQ(presenter.PixelAt(3, 1), 0u);  // right edge exclusive
  EXPECT_EQ(presenter.PixelAt(1, 2), 0u);  // bottom edge exclusive
  EXPECT_EQ(presenter.PixelAt(7, 5), 0xFF000057u);
  EXPECT_EQ(presenter.PixelAt(8, 0), 0u);  // outside the screen

  // The screen keeps what it showed; a frame of another size starts over.
  presenter.Present({frame.data(), 8, 6, 32}, nullptr, 0);
  EXPECT_EQ(presenter.PixelAt(1, 1), 0xFF000011u);
  const auto small = Frame32(4, 4, [](int, int) { return 0xFFFFFFFFu; });
  const Rect one{0, 0, 1, 1};
  presenter.Present({small.data(), 4, 4, 32}, &one, 1);
  EXPECT_EQ(presenter.Width(), 4);
  EXPECT_EQ(presenter.PixelAt(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(presenter.PixelAt(1, 1), 0u);
}

TEST(FakePresenterTest, ReadsEachScreenFormat) {
  const std::uint8_t bytes24[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  const std::uint8_t bytes16[] = {0x08, 0xFC, 0x1F, 0x00};
  const Rect both{0, 0, 2, 1};
  ksl_testing::FakePresenter presenter(24);
  presenter.Present({bytes24, 2, 1, 24}, &both, 1);
  EXPECT_EQ(presenter.PixelAt(1, 0), 0x605040u);
  presenter.Present({bytes16, 2, 1, 16}, &both, 1);
  EXPECT_EQ(presenter.PixelAt(0, 0), 0xFC08u);
  EXPECT_EQ(presenter.PixelAt(1, 0), 0x001Fu);
  // A format it cannot read is recorded and shows nothing.
  presenter.Present({bytes16, 2, 1, 8}, &both, 1);
  EXPECT_EQ(presenter.Calls().size(), 3u);
  EXPECT_EQ(presenter.PixelAt(0, 0), 0xFC08u);
}

TEST(FakePresenterTest, ReadsBackColoursOfEachScreenFormat) {
  struct Case {
    std::int32_t bits;
    std::vector<std::uint8_t> pixel;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {32, {0x33, 0x22, 0x11, 0x00}, 0x112233u},  // the alpha byte is not shown
      {24, {0x30, 0x20, 0x10}, 0x102030u},
      {16, {0x00, 0xF8}, 0xFF0000u},  // full red widens to 0xFF
      {16, {0xE0, 0x07}, 0x00FF00u},
      {16, {0x10, 0x00}, 0x000084u},  // blue 0b10000 -> 0b10000100
  };
  for (const Case& c : cases) {
    ksl_testing::FakePresenter presenter(c.bits);
    const Rect one{0, 0, 1, 1};
    presenter.Present({c.pixel.data(), 1, 1, c.bits}, &one, 1);
    std::uint32_t colour = 0;
    ASSERT_TRUE(presenter.ReadPixel(0, 0, &colour)) << c.bits;
    EXPECT_EQ(colour, c.colour) << c.bits;
    EXPECT_FALSE(presenter.ReadPixel(1, 0, &colour));
    EXPECT_FALSE(presenter.ReadPixel(0, -1, &colour));
  }
  EXPECT_FALSE(ksl_testing::FakePresenter().ReadPixel(0, 0, nullptr));
}

// A window of SDL's dummy video driver, whose surface lives in memory.
class SdlPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) KSL_SKIP_MISSING(SDL_GetError());
    window_ = SDL_CreateWindow("presenter", 0, 0, 16, 12, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The surface pixel at (x, y) as red, green, blue bytes 0xRRGGBB.
  std::uint32_t SurfaceRgb(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    std::uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(SdlPresenterTest, CopiesTheRectanglesIntoTheWindowSurface) {
  auto presenter = CreateSdlPresenter(window_);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(presenter->ScreenDepth(), surface->format->BytesPerPixel * 8);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));

  const auto frame = Frame32(16, 12, [](int x, int) { return x < 8 ? 0xFF112233u : 0x00445566u; });
  const Rect rects[] = {{2, 3, 4, 5}, {10, 0, 40, 2}};  // the second reaches past the surface
  presenter->Present({frame.data(), 16, 12, 32}, rects, 2);
  EXPECT_EQ(SurfaceRgb(2, 3), 0x112233u);
  EXPECT_EQ(SurfaceRgb(3, 4), 0x112233u);
  EXPECT_EQ(SurfaceRgb(4, 4), 0u);
  EXPECT_EQ(SurfaceRgb(15, 1), 0x445566u);  // the alpha byte is not shown
  EXPECT_EQ(SurfaceRgb(15, 2), 0u);
  // Read back through the presenter, as the surface holds it.
  std::uint32_t colour = 0;
  ASSERT_TRUE(presenter->ReadPixel(3, 4, &colour));
  EXPECT_EQ(colour, 0x112233u);
  ASSERT_TRUE(presenter->ReadPixel(15, 1, &colour));
  EXPECT_EQ(colour, 0x445566u);
  EXPECT_FALSE(presenter->ReadPixel(16, 0, &colour));
}

TEST_F(SdlPresenterTest, ConvertsScreenFormats) {
  auto presenter = CreateSdlPresenter(window_);
  const Rect all{0, 0, 16, 12};
  // Blue, green, red bytes.
  std::vector<std::uint8_t> packed24(16 * 12 * 3);
  for (std::size_t i = 0; i < packed24.size(); i += 3) packed24[i] = 0x10, packed24[i + 1] = 0x80, packed24[i + 2] = 0xF0;
  presenter->Present({packed24.data(), 16, 12, 24}, &all, 1);
  EXPECT_EQ(SurfaceRgb(5, 5), 0xF08010u);
  // RGB565 pure red.
  std::vector<std::uint16_t> packed16(16 * 12, 0xF800);
  presenter->Present({packed16.data(), 16, 12, 16}, &all, 1);
  EXPECT_EQ(SurfaceRgb(5, 5) & 0xF8F8F8u, 0xF80000u);
}

TEST(SdlPresenterNoWindowTest, ShowsNothingAndAnswers32) {
  auto presenter = CreateSdlPresenter(nullptr);
  EXPECT_EQ(presenter->ScreenDepth(), 32);
  const std::uint32_t pixel = 0;
  const Rect one{0, 0, 1, 1};
  presenter->Present({&pixel, 1, 1, 32}, &one, 1);  // no window: nothing happens
  std::uint32_t colour = 0;
  EXPECT_FALSE(presenter->ReadPixel(0, 0, &colour));
}

}  // namespace
}  // namespace port
