#include "port/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "port/message_box_sdl.h"
#include "port/message_loop.h"
#include "port/modal_message_box.h"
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
  // UTF-8 on the terminal, naming the answer taken.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), GbkToUtf8("message box not shown: [标题] 文本 -- answered 确定\n"));
  EXPECT_EQ(shown.size(), 1u);
}

// A box nobody can show is written to the terminal and the program's log
// as one line that names the default it then answers with.
TEST(MessageBox, TheTerminalBoxSaysTheDefaultItTakes) {
  std::vector<std::string> logged;
  TerminalMessageBox terminal([&](const std::string& line) { logged.push_back(line); });
  ScopedTerminalMessageBox scope(terminal);
  MessageBoxRequest r;
  r.caption = "牌局";
  r.text = "是否启动游戏大厅？";
  r.buttons = MessageBoxButtons::kYesNo;
  r.defaultButton = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox(r), kIdNo);  // the headless back end hands it on
  const std::string line = "message box not shown: [牌局] 是否启动游戏大厅？ -- answered 否";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), GbkToUtf8(line) + "\n");
  EXPECT_EQ(logged, std::vector<std::string>{line});
}

// A stand-in that records what it shows; it serves while `serves` holds.
class RecordingStandIn : public StandInMessageBox {
 public:
  explicit RecordingStandIn(int answer) : answer_(answer) { AddStandInMessageBox(*this); }
  ~RecordingStandIn() override { RemoveStandInMessageBox(*this); }
  bool CanShowHere() const override { return serves && std::this_thread::get_id() == thread_; }
  int Show(const MessageBoxRequest& request) override {
    shown.push_back(request.text);
    return answer_;
  }
  bool serves = true;
  std::vector<std::string> shown;

 private:
  int answer_;
  std::thread::id thread_ = std::this_thread::get_id();
};

// What the desktop cannot show goes to the latest stand-in that can show
// it on this thread, else to the terminal box.
TEST(MessageBox, AnUnshownBoxGoesToTheLatestStandInThatServes) {
  std::vector<std::string> logged;
  TerminalMessageBox terminal([&](const std::string& line) { logged.push_back(line); });
  ScopedTerminalMessageBox scope(terminal);
  SdlMessageBox desktop([](const DesktopMessageBox&, int&) { return false; });  // no message system
  MessageBoxRequest r;
  r.text = "文本";
  r.buttons = MessageBoxButtons::kOkCancel;
  testing::internal::CaptureStderr();
  {
    RecordingStandIn older(kIdOk);
    RecordingStandIn newer(kIdCancel);
    EXPECT_EQ(desktop.Show(r), kIdCancel);
    EXPECT_EQ(newer.shown.size(), 1u);
    newer.serves = false;  // its engine stopped drawing
    EXPECT_EQ(desktop.Show(r), kIdOk);
    EXPECT_EQ(older.shown.size(), 1u);
    older.serves = false;
    EXPECT_EQ(desktop.Show(r), kIdOk);  // the terminal's default
    EXPECT_EQ(logged.size(), 1u);
  }
  EXPECT_EQ(desktop.Show(r), kIdOk);  // stand-ins gone
  EXPECT_EQ(logged.size(), 2u);
  testing::internal::GetCapturedStderr();
}

// A modal box whose inner box cannot be shown goes on to the stand-in on
// the owner's thread, after its worker has ended.
TEST(MessageBox, AModalBoxTheDesktopCannotShowGoesToTheOwnersStandIn) {
  std::thread::id innerThread;
  SdlMessageBox desktop([&](const DesktopMessageBox&, int&) {
    innerThread = std::this_thread::get_id();
    return false;
  });
  RecordingStandIn standIn(kIdRetry);
  ModalMessageBox modal(desktop);
  MessageBoxRequest r;
  r.text = "服务器消息";
  r.buttons = MessageBoxButtons::kRetryCancel;
  EXPECT_EQ(modal.Show(r), kIdRetry);
  EXPECT_NE(innerThread, std::this_thread::get_id());  // the desktop was tried on the worker
  EXPECT_EQ(standIn.shown, std::vector<std::string>{"服务器消息"});
}

}  // namespace
}  // namespace port
