// A core with a resource module loaded, over real files in a temporary
// program folder (packages and loose files stay open for lazy reads), on a
// fake clock whose date names the daily log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/game_core.h"
#include "engine/media/resource_module.h"
#include "port/clock.h"
#include "port/files.h"
#include "testing/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace media_test {

class MediaModuleTest : public ::testing::Test {
 protected:
  MediaModuleTest() {
    previousFolder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    clock_.SetLocalTime(2015, 1, 20, 9, 5, 3);
    resources_ = new ResourceModule;
    EXPECT_EQ(core_.LoadModule(resources_, true, true), KESTRION_RETURN_OK);
  }
  ~MediaModuleTest() override {
    core_.UnloadAll();
    port::SetProgramFolder(previousFolder_);
  }

  std::string Path(const std::string& name) const { return dir_.path() + name; }
  std::string DailyLog() {
    std::string text;
    port::ReadWholeFile(Path("Game20150120.log"), text);
    return text;
  }
  // Lets `ms` pass and runs one tick of the core.
  void Tick(std::uint32_t ms = 11) {
    clock_.Advance(ms);
    core_.Update();
  }

  testing_support::TempDir dir_;
  std::string previousFolder_;
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  GameCore core_;
  ResourceModule* resources_ = nullptr;  // owned by the core
};

}  // namespace media_test
