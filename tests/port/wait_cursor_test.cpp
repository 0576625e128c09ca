// The wait cursor on the headless desktop: shown for the outermost of
// nested waits and the cursor it replaced shown again after the last.
#include "port/wait_cursor.h"

#include <gtest/gtest.h>

#include "port/window.h"
#include "port/window_headless.h"

namespace port {
namespace {

class WaitCursorTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCursor(IDC_HAND); }
  void TearDown() override { SetCursor(IDC_ARROW); }

  HeadlessWindowBackend desktop_;
  ScopedWindowBackend scope_{desktop_};
};

TEST_F(WaitCursorTest, NestedWaitsShowItUntilTheLastEnds) {
  {
    WaitCursor outer;
    EXPECT_EQ(GetCursor(), IDC_WAIT);
    EXPECT_EQ(desktop_.CursorShape(), IDC_WAIT);
    {
      WaitCursor inner;
      EXPECT_EQ(WaitCursorDepth(), 2);
    }
    EXPECT_EQ(desktop_.CursorShape(), IDC_WAIT);  // the outer wait goes on
    EXPECT_EQ(WaitCursorDepth(), 1);
  }
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(GetCursor(), IDC_HAND);
  EXPECT_EQ(desktop_.CursorShape(), IDC_HAND);
}

TEST_F(WaitCursorTest, AnEndWithoutABeginChangesNothing) {
  EndWaitCursor();
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(GetCursor(), IDC_HAND);
  BeginWaitCursor();
  EXPECT_EQ(GetCursor(), IDC_WAIT);
  EndWaitCursor();
  EXPECT_EQ(GetCursor(), IDC_HAND);  // the stray end did not eat this begin
}

}  // namespace
}  // namespace port
