#include "port/message_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "port/text.h"

namespace port {
namespace {

TEST(MessageBox, HeadlessAnswersTheDefaultButton) {
  struct Case {
    MessageBoxButtons buttons;
    int defaultButton;
    int answer;
  } cases[] = {
      {MessageBoxButtons::kOk, 0, kIdOk},           {MessageBoxButtons::kOkCancel, 1, kIdCancel},
      {MessageBoxButtons::kYesNo, 0, kIdYes},       {MessageBoxButtons::kYesNo, 1, kIdNo},
      {MessageBoxButtons::kYesNoCancel, 2, kIdCancel}, {MessageBoxButtons::kRetryCancel, 0, kIdRetry},
      {MessageBoxButtons::kYesNo, 5, kIdYes},       // out of range: the first button
      {MessageBoxButtons::kOkCancel, -1, kIdOk},
  };
  HeadlessMessageBox box([](const MessageBoxRequest&) {});
  for (const Case& c : cases) {
    MessageBoxRequest r;
    r.buttons = c.buttons;
    r.defaultButton = c.defaultButton;
    EXPECT_EQ(box.Show(r), c.answer);
  }
}

TEST(MessageBox, ScopedBackEndAndApplicationCaption) {
  std::vector<MessageBoxRequest> shown;
  HeadlessMessageBox recorder([&](const MessageBoxRequest& r) { shown.push_back(r); });
  {
    ScopedMessageBox scope(recorder);
    SetApplicationTitle("牌局");
    EXPECT_EQ(ShowAppMessageBox("出错了", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion), kIdYes);
    SetApplicationTitle("");
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "出错了");
  EXPECT_EQ(shown[0].caption, "牌局");
  EXPECT_EQ(shown[0].icon, MessageBoxIcon::kQuestion);
  // Without the scope the default headless back end writes to stderr.
  testing::internal::CaptureStderr();
  MessageBoxRequest r;
  r.text = "文本";
  r.caption = "标题";
  EXPECT_EQ(ShowMessageBox(r), kIdOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), GbkToUtf8("[标题] 文本\n"));  // UTF-8 on the terminal
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace port
