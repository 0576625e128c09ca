// The clipboard services without a desktop: the system clipboard without
// SDL's video refuses quietly, the fake records and can refuse, and the
// held Ctrl key is the window back end's.
#include <gtest/gtest.h>

#include <string>

#include "port/clipboard.h"
#include "port/key_state.h"
#include "port/window_backend.h"
#include "port/window_headless.h"
#include "testing/fake_clipboard.h"

namespace port {
namespace {

TEST(ClipboardTest, WithoutADesktopTheSystemClipboardDoesNothing) {
  EXPECT_FALSE(SystemClipboard().SetText("abc"));
  std::string text = "kept";
  EXPECT_FALSE(SystemClipboard().GetText(text));
  EXPECT_EQ(text, "kept");
}

TEST(ClipboardTest, TheInstalledFakeRecordsAndCanRefuse) {
  ksl_testing::FakeClipboard fake;
  {
    ScopedClipboard scope(fake);
    std::string text;
    EXPECT_FALSE(GetClipboardText(text));  // empty
    EXPECT_TRUE(SetClipboardText("one"));
    EXPECT_TRUE(SetClipboardText("two"));
    EXPECT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, "two");
    fake.available = false;
    EXPECT_FALSE(SetClipboardText("three"));
    EXPECT_FALSE(GetClipboardText(text));
  }
  EXPECT_EQ(fake.copies, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(&CurrentClipboard(), &SystemClipboard());
}

TEST(KeyStateTest, TheHeldControlKeyIsTheBackEndsAnswer) {
  HeadlessWindowBackend desktop;
  ScopedWindowBackend scope(desktop);
  EXPECT_FALSE(IsControlKeyHeld());
  desktop.SetModifiers(kModControl | kModShift);
  EXPECT_TRUE(IsControlKeyHeld());
  EXPECT_EQ(HeldModifierKeys(), kModControl | kModShift);
  desktop.SetModifiers(kModShift);
  EXPECT_FALSE(IsControlKeyHeld());
}

}  // namespace
}  // namespace port
