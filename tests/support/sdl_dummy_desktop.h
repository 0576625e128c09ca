// A test on SDL's dummy video driver: the SDL window back end installed for
// the test's thread, the test skipped (failed under CI) where SDL has no dummy video.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "port/window_backend.h"
#include "port/window_sdl.h"
#include "tests/support/skip_missing.h"

namespace testing_support {

class SdlDummyDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend_ = port::CreateSdlWindowBackend("dummy", &error);
    if (!backend_) KSL_SKIP_MISSING("no SDL dummy video: " << error);
    scope_ = std::make_unique<port::ScopedWindowBackend>(*backend_);
  }
  void TearDown() override {
    scope_.reset();
    backend_.reset();
  }

  std::unique_ptr<port::WindowBackend> backend_;
  std::unique_ptr<port::ScopedWindowBackend> scope_;
};

}  // namespace testing_support
