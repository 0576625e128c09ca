// The frame's bounded GBK copy and the main window's flash.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frame/frame_utils.h"
#include "port/message_loop.h"
#include "port/window_headless.h"
#include "tests/support/recording_window.h"

namespace {

struct BoundedCase {
  const char* source;
  std::size_t size;
  const char* bytes;        // the destination's first `size` bytes ('Z' = untouched)
};

TEST(CopyGbkBounded, CutsOnWholeCharactersAndMarksTheCut) {
  const BoundedCase cases[] = {
      {"六个汉字名字", 10, "六个汉字."},          // four characters, ".", NUL
      {"abcdefghijkl", 10, "abcdefg.."},             // seven characters, "..", NUL
      {"abc", 10, "abc"},                             // shorter: with its terminator
      {"abcdefghij", 10, "abcdefghij"},              // exactly size: no terminator
      {"abcde\xb0\xa1xyz", 8, "abcde.."},           // a character crossing the mark
      {"abc\xb0\xa1xyz", 7, "abc\xb0\xa1."},        // a character on the mark
      {"abcdef", 4, "a.."},
      {"\xb0\xa1\xb0\xa1\xb0", 4, "\xb0\xa1."},
      {"abc", 2, "ZZ"},                               // nothing fits: untouched
      {"abcdef", 3, "ZZZ"},
  };
  for (const BoundedCase& c : cases) {
    SCOPED_TRACE(c.source);
    char buffer[32];
    std::memset(buffer, 'Z', sizeof buffer);
    CopyGbkBounded(c.source, buffer, c.size);
    const std::size_t expected = std::strlen(c.bytes);
    EXPECT_EQ(std::string(buffer, expected), c.bytes);
    if (expected < c.size) {
      EXPECT_EQ(buffer[expected], '\0');
    }
    EXPECT_EQ(buffer[c.size], 'Z');  // never past the destination
  }
}

TEST(CopyGbkBounded, SourceAndDestinationMayBeOneBuffer) {
  char name[16] = "abcdefghijkl";
  CopyGbkBounded(name, name, 10);
  EXPECT_STREQ(name, "abcdefg..");
}

TEST(FlashMainWindow, FlashesOnlyWhileAnotherWindowHasTheFocus) {
  port::HeadlessWindowBackend desktop;
  port::ScopedWindowBackend scope(desktop);
  test_support::RecordingWindow main, other;
  ASSERT_TRUE(main.Create(port::WindowClass{"main", 0, 0, port::kNoBackground}, "", port::WS_VISIBLE,
                          port::Rect{0, 0, 200, 100}));
  ASSERT_TRUE(other.Create(port::WindowClass{"other", 0, 0, port::kNoBackground}, "", port::WS_VISIBLE,
                           port::Rect{300, 0, 500, 100}));
  port::PumpMessages();

  desktop.GiveFocus(main.handle());
  FlashMainWindow(main.handle());
  EXPECT_EQ(desktop.FlashCount(main.handle()), 0);  // in front: nothing

  desktop.GiveFocus(other.handle());
  FlashMainWindow(main.handle());
  EXPECT_EQ(desktop.FlashCount(main.handle()), 1);

  desktop.TakeFocus();  // another program has it
  FlashMainWindow(main.handle());
  EXPECT_EQ(desktop.FlashCount(main.handle()), 2);
  FlashMainWindow(0);  // no window: nothing

  EXPECT_TRUE(port::SetForegroundWindow(main.handle()));
  EXPECT_EQ(desktop.RaiseCount(main.handle()), 1);
  EXPECT_EQ(port::GetForegroundWindow(), main.handle());
  EXPECT_FALSE(port::SetForegroundWindow(0));
  EXPECT_FALSE(port::FlashWindow(0, true));
}

}  // namespace
