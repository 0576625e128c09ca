// A paint module with a back end that draws nothing, loaded with the
// resource module of the shared fixture, so that images can be registered
// as loose files and the daily log read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/paint_module.h"
#include "media_fixture.h"
#include "port/files.h"

namespace media_test {

class RecordingPaintModule : public PaintModule {
 public:
  void Resize(std::int32_t width, std::int32_t height) override { SetViewSize(width, height); }
  void RenderFrame(DisplayList* list) override { rendered.push_back(list); }
  void DrawImageSource(DisplayRecord*, ImageFrameCursor*) override {}
  void DrawImage(const ImageInfo*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, double) override {}
  void Clear(std::uint32_t) override {}
  PaintSurface* GetSurface(PaintSurface* out) override { return out; }

  std::vector<DisplayList*> rendered;
};

// The shared fixture with a recording paint module loaded after the
// resource module.
class PaintModuleTest : public MediaModuleTest {
 protected:
  PaintModuleTest() {
    paint_ = new RecordingPaintModule;
    EXPECT_EQ(core_.LoadModule(paint_, true, true), KESTRION_RETURN_OK);
  }

  // Writes the bytes as a loose file of that name and registers it.
  template <typename Bytes>
  void AddFile(const std::string& fileName, const Bytes& bytes) {
    ASSERT_TRUE(port::WriteWholeFile(Path(fileName), std::string(bytes.begin(), bytes.end())));
    resources_->AddFile(Path(fileName));
  }

  RecordingPaintModule* paint_ = nullptr;  // owned by the core
};

inline ResourceKey KeyOfName(const std::string& text) {
  ResourceKey key;
  MakeResourceKey(key, text.c_str());
  return key;
}

}  // namespace media_test
