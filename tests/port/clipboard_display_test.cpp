// The system clipboard on a real X display (the suite runs it under Xvfb):
// GBK text goes out as UTF-8, where other programs read it, and comes back
// as the same GBK bytes; UTF-8 text another program left there arrives as
// GBK. Skipped when no display can be opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "port/clipboard.h"
#include "port/window_sdl.h"
#include "tests/support/display_loop.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

class ClipboardDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!desktop_.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
  }
  testing_support::X11Desktop desktop_;
};

TEST_F(ClipboardDisplayTest, GbkTextGoesOutAsUtf8AndComesBackUnchanged) {
  const std::string gbk = "\xD6\xD0\xCE\xC4 abc [\xCD\xBC\xC6\xAC]";  // 中文 abc [图片]
  ASSERT_TRUE(SystemClipboard().SetText(gbk));
  char* utf8 = SDL_GetClipboardText();
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(utf8, "\xE4\xB8\xAD\xE6\x96\x87" " abc [" "\xE5\x9B\xBE\xE7\x89\x87" "]");  // UTF-8
  SDL_free(utf8);
  std::string back;
  ASSERT_TRUE(SystemClipboard().GetText(back));
  EXPECT_EQ(back, gbk);
}

TEST_F(ClipboardDisplayTest, Utf8TextOfAnotherProgramArrivesAsGbk) {
  ASSERT_EQ(SDL_SetClipboardText("\xE7\xB2\x98\xE8\xB4\xB4" " ok"), 0);  // UTF-8
  std::string gbk;
  ASSERT_TRUE(SystemClipboard().GetText(gbk));
  EXPECT_EQ(gbk, "\xD5\xB3\xCC\xF9 ok");
}

}  // namespace
}  // namespace port
