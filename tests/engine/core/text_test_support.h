// What the text renderer tests share: a surface to draw on, where the
// ink went, and a renderer drawing with the fake rasterizer (every cell of a
// visible character fully covered), so that where each character lands can
// be read off the surface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/text_renderer.h"
#include "port/glyphs.h"
#include "port/rect.h"
#include "testing/fake_glyph_rasterizer.h"

namespace text_test {

struct Surface {
  Surface(std::int32_t w, std::int32_t h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  std::uint32_t& At(std::int32_t x, std::int32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t Alpha(std::int32_t x, std::int32_t y) { return At(x, y) >> 24; }

  // The smallest rectangle holding every pixel whose alpha is not 0.
  port::Rect InkBox() {
    port::Rect box{width, height, 0, 0};
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        if (Alpha(x, y) != 0) {
          box.left = std::min(box.left, x), box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
        }
    return box.right == 0 ? port::Rect{} : box;
  }

  // The runs [start, end) of inked pixels along one row.
  std::vector<std::pair<std::int32_t, std::int32_t>> InkRuns(std::int32_t y) {
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    for (std::int32_t x = 0; x < width; ++x) {
      if (Alpha(x, y) == 0) continue;
      if (!runs.empty() && runs.back().second == x)
        runs.back().second = x + 1;
      else
        runs.emplace_back(x, x + 1);
    }
    return runs;
  }

  std::int32_t width, height;
  std::vector<std::uint32_t> pixels;
};

using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A font record as a new canvas of twice `height` has it, red.
inline TextRendererFont PlainFont(std::int32_t height) {
  TextRendererFont font;
  font.fontHeight = height;
  font.weight = 400;
  font.penColor = 0x0000FF;
  font.wrap = 1;
  font.penAlpha = 255;
  return font;
}

class FakeTextTest : public ::testing::Test {
 protected:
  FakeTextTest() {
    renderer_.Init();
    renderer_.SetFont(PlainFont(16));
  }

  void Draw(Surface& surface, std::int32_t x, std::int32_t y, const char* text) {
    renderer_.DrawMarkupText(surface.pixels.data(), surface.width, surface.height, x, y, text);
  }

  ksl_testing::FakeGlyphRasterizer fake_;
  port::ScopedGlyphRasterizer scope_{fake_};
  TextRenderer renderer_;
};

}  // namespace text_test
