// A paint module with a back end that draws nothing, loaded with a
// resource module in a core whose program folder is a temporary folder, so
// that images can be registered as loose files and the daily log read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/media/paint_module.h"
#include "engine/media/resource_module.h"
#include "port/clock.h"
#include "port/files.h"
#include "tests/support/temp_dir.h"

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

class PaintModuleTest : public ::testing::Test {
 protected:
  PaintModuleTest() {
    previousFolder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    clock_.SetLocalTime(2015, 1, 20, 9, 5, 3);
    resources_ = new ResourceModule;
    EXPECT_EQ(core_.LoadModule(resources_, true, true), KESTRION_RETURN_OK);
    paint_ = new RecordingPaintModule;
    EXPECT_EQ(core_.LoadModule(paint_, true, true), KESTRION_RETURN_OK);
  }
  ~PaintModuleTest() override {
    core_.UnloadAll();
    port::SetProgramFolder(previousFolder_);
  }

  // Writes the bytes as a loose file of that name and registers it.
  template <typename Bytes>
  void AddFile(const std::string& fileName, const Bytes& bytes) {
    const std::string path = dir_.path() + fileName;
    ASSERT_TRUE(port::WriteWholeFile(path, std::string(bytes.begin(), bytes.end())));
    resources_->AddFile(path);
  }
  std::string DailyLog() {
    std::string text;
    port::ReadWholeFile(dir_.path() + "Game20150120.log", text);
    return text;
  }
  // Lets `ms` pass and runs one tick of the core.
  void Tick(std::uint32_t ms) {
    clock_.Advance(ms);
    core_.Update();
  }

  testing_support::TempDir dir_;
  std::string previousFolder_;
  port::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  GameCore core_;
  ResourceModule* resources_ = nullptr;  // owned by the core
  RecordingPaintModule* paint_ = nullptr;
};

inline ResourceKey KeyOfName(const std::string& text) {
  ResourceKey key;
  MakeResourceKey(key, text.c_str());
  return key;
}

}  // namespace media_test
