/*
 * Checks the text renderer on its own, without an engine: its glyph surface can be set up and
 * released, its lock keeps a second thread out, and its font record copies by plain assignment.
 */
#include "engine/widgets/text_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

TEST(TextRenderer, InitAndReleaseTheGlyphSurface) {
  TextRenderer renderer;
  EXPECT_FALSE(renderer.IsInitialised());
  renderer.Init();
  EXPECT_TRUE(renderer.IsInitialised());
  renderer.Release();
  EXPECT_FALSE(renderer.IsInitialised());
  renderer.Release();  // twice is harmless
}

TEST(TextRenderer, LockAdmitsOneHolderAtATime) {
  TextRenderer renderer;
  renderer.Lock();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    renderer.Lock();
    entered = true;
    renderer.Unlock();
  });
  // Gives the other thread time to reach Lock. If it starts late, the check below still passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  renderer.Unlock();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(TextRenderer, FontStateIsAPlainRecord) {
  TextRendererFont font;
  std::strcpy(font.faceName, "宋体");
  font.fontHeight = 12;
  TextRendererFont copy = font;
  EXPECT_STREQ(copy.faceName, "宋体");
  EXPECT_EQ(copy.fontHeight, 12);
  // Pins the byte layout: resizing or inserting a field ahead of these breaks the test.
  EXPECT_EQ(offsetof(TextRendererFont, penColor), 32u);
  EXPECT_EQ(offsetof(TextRendererFont, penAlpha), 76u);
}

}  // namespace
