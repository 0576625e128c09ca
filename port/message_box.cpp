#include "port/message_box.h"

#include <cstdio>
#include <mutex>

#include "port/text.h"

namespace port {
namespace {

std::mutex g_titleLock;
std::string g_title;

}  // namespace

int DefaultAnswer(const MessageBoxRequest& request) {
  static constexpr int kOk[] = {kIdOk};
  static constexpr int kOkCancel[] = {kIdOk, kIdCancel};
  static constexpr int kYesNo[] = {kIdYes, kIdNo};
  static constexpr int kYesNoCancel[] = {kIdYes, kIdNo, kIdCancel};
  static constexpr int kRetryCancel[] = {kIdRetry, kIdCancel};
  const int* answers = kOk;
  int count = 1;
  switch (request.buttons) {
    case MessageBoxButtons::kOk: break;
    case MessageBoxButtons::kOkCancel: answers = kOkCancel; count = 2; break;
    case MessageBoxButtons::kYesNo: answers = kYesNo; count = 2; break;
    case MessageBoxButtons::kYesNoCancel: answers = kYesNoCancel; count = 3; break;
    case MessageBoxButtons::kRetryCancel: answers = kRetryCancel; count = 2; break;
  }
  int index = (request.defaultButton >= 0 && request.defaultButton < count) ? request.defaultButton : 0;
  return answers[index];
}

int HeadlessMessageBox::Show(const MessageBoxRequest& request) {
  if (hook_) {
    hook_(request);
  } else {
    std::string line = "[" + GbkToUtf8(request.caption) + "] " + GbkToUtf8(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
  }
  return DefaultAnswer(request);
}

namespace {

MessageBoxService& HeadlessDefault() {
  static HeadlessMessageBox headless;
  return headless;
}

}  // namespace

ServiceSlot<MessageBoxService>& MessageBoxSlot() {
  static constinit ServiceSlot<MessageBoxService> slot{&HeadlessDefault};
  return slot;
}

void SetApplicationTitle(std::string title) {
  std::lock_guard<std::mutex> lock(g_titleLock);
  g_title = std::move(title);
}

std::string ApplicationTitle() {
  std::lock_guard<std::mutex> lock(g_titleLock);
  return g_title;
}

int ShowAppMessageBox(std::string text, MessageBoxButtons buttons, MessageBoxIcon icon) {
  MessageBoxRequest request;
  request.text = std::move(text);
  request.caption = ApplicationTitle();
  request.buttons = buttons;
  request.icon = icon;
  return ShowMessageBox(request);
}

}  // namespace port
