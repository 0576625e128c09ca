// What the canvas tests share: a scene with a canvas in view, glyphs from
// the fake rasterizer (every visible character's cell fully covered), the
// sprite renderer drawing the canvases' images, and images owned by the
// test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/image_desc.h"
#include "engine/media/sprite_canvas_blitter.h"
#include "port/glyphs.h"
#include "scene_fixture.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/support/test_image.h"

namespace engine_test {

using CanvasTestImage = testing_support::TestImage;

class CanvasTest : public SceneTest {
 protected:
  // The canvases draw their images with the sprite renderer, as in the
  // engine window.
  CanvasTest() { module_->SetCanvasBlitter(&blitter_); }
  // The renderer is released (with the object module) while the fake
  // rasterizer is still installed.
  ~CanvasTest() override { core_.UnloadAll(); }

  // A registered canvas of w x h, shown, centred on (200, 200).
  CanvasObject* MakeCanvas(std::int32_t w, std::int32_t h, std::uint32_t clear = IMAGE_DEFAULT_COLOR_KEY) {
    CanvasObject* canvas = module_->CreateCanvas(w, h, clear, nullptr);
    canvas->MoveTo(200, 200);
    canvas->Show();
    canvas->NotifyChanged();
    module_->ClearDirtyRects();
    canvas->GetImage()->ClearChanged();
    return canvas;
  }
  static std::uint32_t Raw(const CanvasObject* canvas, std::int32_t x, std::int32_t y) {
    return canvas->GetPixels()[static_cast<std::size_t>(y) * canvas->GetSurfaceWidth() + x];
  }
  static bool Changed(const CanvasObject* canvas) {
    return (canvas->GetImage()->GetDesc()->flags & IMAGE_CHANGED) != 0;
  }
  // The points whose alpha is not 0.
  static std::vector<std::pair<int, int>> Opaque(const CanvasObject* canvas) {
    std::vector<std::pair<int, int>> points;
    for (int y = 0; y < canvas->GetSurfaceHeight(); ++y)
      for (int x = 0; x < canvas->GetSurfaceWidth(); ++x)
        if (canvas->GetPixelAlpha(x, y) != 0) points.emplace_back(x, y);
    return points;
  }

  SpriteCanvasBlitter blitter_;
  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

}  // namespace engine_test
