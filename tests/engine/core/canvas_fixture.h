// What the canvas tests share: a scene with a canvas in view, glyphs from
// the fake rasterizer (every visible character's cell fully covered), and
// images owned by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/image_desc.h"
#include "port/glyphs.h"
#include "scene_fixture.h"

namespace engine_test {

// A 32-bit image of w x h pixels per frame, owned by the test; pixels are
// set row by row over all frames.
struct CanvasTestImage {
  CanvasTestImage(std::int32_t w, std::int32_t h, std::int32_t frames = 1, std::uint32_t flags = IMAGE_ALPHA) {
    const std::size_t count = static_cast<std::size_t>(w) * h * frames;
    desc.id = 9;
    desc.width = static_cast<std::uint16_t>(w);
    desc.height = static_cast<std::uint16_t>(h);
    desc.pixels = static_cast<std::uint8_t*>(std::calloc(count, 4));
    desc.byteSize = static_cast<std::uint32_t>(count * 4);
    desc.colorKey = IMAGE_DEFAULT_COLOR_KEY;
    desc.frameCount = static_cast<std::uint16_t>(frames);
    desc.flags = flags;
    desc.framesPerRow = 1;
  }
  ~CanvasTestImage() { ImageDesc::Free(&desc); }
  CanvasTestImage(const CanvasTestImage&) = delete;
  CanvasTestImage& operator=(const CanvasTestImage&) = delete;

  std::uint32_t* Pixels() { return reinterpret_cast<std::uint32_t*>(desc.pixels); }
  // Row y of the whole block (frames stacked) becomes one pixel.
  void FillRow(std::int32_t y, std::uint32_t pixel) {
    for (std::int32_t x = 0; x < desc.width; ++x) Pixels()[static_cast<std::size_t>(y) * desc.width + x] = pixel;
  }
  ImageInfo Header(std::int32_t frame = 0) {
    ImageInfo info;
    info.imageId = desc.id;
    info.desc = &desc;
    info.width = desc.width;
    info.height = desc.height;
    info.frame = frame;
    info.tint = IMAGE_DEFAULT_COLOR_KEY;
    return info;
  }

  ImageDesc desc;
};

class CanvasTest : public SceneTest {
 protected:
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

  port::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

}  // namespace engine_test
