// The desktop's message boxes without opening one: what a request becomes
// (buttons, labels, keys, icon, texts in UTF-8, the parent), how the chosen
// button comes back as the answer, the fallback when no box can be shown,
// and the desktop that installs the SDL windows (and, on a real display,
// the boxes: the display tests). The boxes go to a recording stand-in for
// SDL_ShowMessageBox.
#include "port/message_box_sdl.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "port/message_loop.h"
#include "port/modal_message_box.h"
#include "port/sdl_desktop.h"
#include "port/text.h"
#include "port/window.h"
#include "tests/support/recording_window.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

std::string Utf8(const char* gbk) { return GbkToUtf8(gbk); }

TEST(SdlMessageBox, EachButtonSetGetsItsButtonsLabelsAndKeys) {
  struct Case {
    MessageBoxButtons buttons;
    int defaultButton;
    std::vector<int> answers;
    std::vector<const char*> labels;
    int enter;   // the answer Enter gives
    int escape;  // the answer Escape and closing give
  } cases[] = {
      {MessageBoxButtons::kOk, 0, {kIdOk}, {"确定"}, kIdOk, kIdOk},
      {MessageBoxButtons::kOkCancel, 0, {kIdOk, kIdCancel}, {"确定", "取消"}, kIdOk, kIdCancel},
      {MessageBoxButtons::kOkCancel, 1, {kIdOk, kIdCancel}, {"确定", "取消"}, kIdCancel, kIdCancel},
      {MessageBoxButtons::kYesNo, 0, {kIdYes, kIdNo}, {"是", "否"}, kIdYes, kIdNo},
      {MessageBoxButtons::kYesNo, 1, {kIdYes, kIdNo}, {"是", "否"}, kIdNo, kIdNo},
      {MessageBoxButtons::kYesNoCancel, 1, {kIdYes, kIdNo, kIdCancel}, {"是", "否", "取消"}, kIdNo, kIdCancel},
      {MessageBoxButtons::kRetryCancel, 0, {kIdRetry, kIdCancel}, {"重试", "取消"}, kIdRetry, kIdCancel},
      {MessageBoxButtons::kYesNoCancel, 7, {kIdYes, kIdNo, kIdCancel}, {"是", "否", "取消"}, kIdYes, kIdCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + c.defaultButton);
    MessageBoxRequest r;
    r.buttons = c.buttons;
    r.defaultButton = c.defaultButton;
    const DesktopMessageBox box = DescribeMessageBox(r, nullptr);
    ASSERT_EQ(box.buttons.size(), c.answers.size());
    int enterKeys = 0;
    int escapeKeys = 0;
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
      const DesktopMessageBox::Button& b = box.buttons[i];
      EXPECT_EQ(b.answer, c.answers[i]);
      EXPECT_EQ(b.label, Utf8(c.labels[i]));
      EXPECT_EQ(b.enterKey, b.answer == c.enter);
      EXPECT_EQ(b.escapeKey, b.answer == c.escape);
      enterKeys += b.enterKey;
      escapeKeys += b.escapeKey;
    }
    EXPECT_EQ(enterKeys, 1);
    EXPECT_EQ(escapeKeys, 1);
    EXPECT_EQ(ClosedBoxAnswer(c.buttons), c.escape);
  }
}

TEST(SdlMessageBox, TheBoxShowsTheTextsInUtf8WithTheIconAndParent) {
  MessageBoxRequest r;
  r.caption = "牌局";
  r.text = "通讯线程创建失败。\r\n第二行";
  r.icon = MessageBoxIcon::kError;
  std::vector<DesktopMessageBox> shown;
  SdlMessageBox boxes([&](const DesktopMessageBox& box, int& chosen) {
    shown.push_back(box);
    chosen = kIdOk;
    return true;
  });
  int parent = 0;
  r.nativeOwner = &parent;
  EXPECT_EQ(boxes.Show(r), kIdOk);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, Utf8("牌局"));
  EXPECT_EQ(shown[0].text, Utf8("通讯线程创建失败。\r\n第二行"));
  EXPECT_EQ(shown[0].icon, MessageBoxIcon::kError);
  EXPECT_EQ(shown[0].parent, &parent);
}

TEST(SdlMessageBox, TheChosenButtonIsTheAnswer) {
  struct Case {
    MessageBoxButtons buttons;
    bool shown;  // false: the desktop could not show the box
    int chosen;
    int answer;
  } cases[] = {
      {MessageBoxButtons::kYesNo, true, kIdNo, kIdNo},
      {MessageBoxButtons::kYesNo, true, kIdYes, kIdYes},
      {MessageBoxButtons::kYesNoCancel, true, kIdCancel, kIdCancel},
      {MessageBoxButtons::kRetryCancel, true, kIdRetry, kIdRetry},
      {MessageBoxButtons::kOkCancel, true, -1, kIdCancel},  // closed
      {MessageBoxButtons::kYesNo, true, -1, kIdNo},
      {MessageBoxButtons::kOk, true, -1, kIdOk},
      {MessageBoxButtons::kOkCancel, true, kIdYes, kIdCancel},  // not one of its buttons
      {MessageBoxButtons::kYesNo, false, kIdNo, kIdYes},        // not shown: the default button
      {MessageBoxButtons::kOkCancel, false, kIdCancel, kIdOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons) * 100 + c.chosen);
    SdlMessageBox boxes([&](const DesktopMessageBox&, int& chosen) {
      chosen = c.chosen;
      return c.shown;
    });
    MessageBoxRequest r;
    r.buttons = c.buttons;
    r.text = "文本";
    testing::internal::CaptureStderr();
    EXPECT_EQ(boxes.Show(r), c.answer);
    const std::string said = testing::internal::GetCapturedStderr();
    // A box that could not be shown is said on stderr instead.
    EXPECT_EQ(said.find(Utf8("文本")) != std::string::npos, !c.shown);
  }
}

class SdlDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!desktop_.Open("dummy", &error)) KSL_SKIP_MISSING("no SDL dummy video: " << error);
  }
  void TearDown() override { window_.Destroy(); }

  SdlDesktop desktop_;
  test_support::RecordingWindow window_;
};

TEST_F(SdlDesktopTest, UnderTheDummyDriverTheWindowsAreSdlsAndTheBoxesHeadless) {
  EXPECT_TRUE(desktop_.IsOpen());
  EXPECT_FALSE(desktop_.ShowsBoxes());
  EXPECT_NE(dynamic_cast<HeadlessMessageBox*>(&CurrentMessageBox()), nullptr);
  ASSERT_TRUE(window_.Create(WindowClass{}, "", WS_VISIBLE, Rect{0, 0, 200, 100}));
  EXPECT_NE(window_.GetNativeWindow(), nullptr);  // the SDL windows are in use
}

TEST(SdlDesktop, WithoutADisplayNothingIsInstalled) {
  SdlDesktop desktop;
  std::string error;
  EXPECT_FALSE(desktop.Open("no-such-driver", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(desktop.IsOpen());
  EXPECT_NE(dynamic_cast<HeadlessMessageBox*>(&CurrentMessageBox()), nullptr);
}

TEST(SdlDesktop, ClosingPutsTheHeadlessWindowsBack) {
  {
    SdlDesktop desktop;
    std::string error;
    if (!desktop.Open("dummy", &error)) KSL_SKIP_MISSING("no SDL dummy video: " << error);
  }
  test_support::RecordingWindow window;
  ASSERT_TRUE(window.Create(WindowClass{}, "", WS_VISIBLE, Rect{0, 0, 200, 100}));
  EXPECT_EQ(window.GetNativeWindow(), nullptr);  // headless again
  window.Destroy();
}

TEST_F(SdlDesktopTest, TheOwnersDesktopWindowIsTheParentAlsoFromTheModalBoxsWorker) {
  ASSERT_TRUE(window_.Create(WindowClass{}, "", WS_VISIBLE, Rect{0, 0, 200, 100}));
  std::vector<void*> parents;
  std::vector<std::thread::id> threads;
  SdlMessageBox boxes([&](const DesktopMessageBox& box, int& chosen) {
    parents.push_back(box.parent);
    threads.push_back(std::this_thread::get_id());
    chosen = kIdOk;
    return true;
  });
  MessageBoxRequest r;
  r.owner = window_.handle();
  EXPECT_EQ(boxes.Show(r), kIdOk);  // on the owner's thread
  ModalMessageBox modal(boxes);
  EXPECT_EQ(modal.Show(r), kIdOk);  // on a worker, the owner's loop running
  ASSERT_EQ(parents.size(), 2u);
  EXPECT_EQ(parents[0], window_.GetNativeWindow());
  EXPECT_EQ(parents[1], window_.GetNativeWindow());
  EXPECT_NE(threads[1], std::this_thread::get_id());
  EXPECT_TRUE(IsWindowEnabled(window_.handle()));  // enabled again after the box
}

}  // namespace
}  // namespace port
