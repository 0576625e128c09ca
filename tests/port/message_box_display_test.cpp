// The program's desktop on a real X display (the suite runs it under
// Xvfb) installs the desktop's message boxes with its windows and puts
// the headless ones back when it closes. No box is shown.
#include <gtest/gtest.h>

#include <string>

#include "port/message_box_sdl.h"
#include "port/sdl_desktop.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

TEST(DisplayDesktop, InstallsTheDesktopsBoxesWithItsWindows) {
  {
    SdlDesktop desktop;
    std::string error;
    if (!desktop.Open("x11", &error)) KSL_SKIP_MISSING("no X display: " << error);
    EXPECT_TRUE(desktop.ShowsBoxes());
    EXPECT_NE(dynamic_cast<SdlMessageBox*>(&CurrentMessageBox()), nullptr);
  }
  EXPECT_NE(dynamic_cast<HeadlessMessageBox*>(&CurrentMessageBox()), nullptr);
}

}  // namespace
}  // namespace port
