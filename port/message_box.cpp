#include "port/message_box.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "port/text.h"

namespace port {
namespace {

std::mutex g_titleLock;
std::string g_title;

// The stand-in boxes in use, the latest last.
std::mutex g_standInLock;
// Callers hold g_standInLock for as long as they use the returned reference.
std::vector<StandInMessageBox*>& StandIns() {
  static std::vector<StandInMessageBox*> boxes;
  return boxes;
}

}  // namespace

int DefaultAnswer(const MessageBoxRequest& request) {
  // Each array keeps its buttons in left-to-right order, because defaultButton indexes straight
  // into it.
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
  // With kYesNo, defaultButton 1 answers kIdNo; 2 fails the count check, becomes 0 and answers
  // kIdYes.
  int index = (request.defaultButton >= 0 && request.defaultButton < count) ? request.defaultButton : 0;
  return answers[index];
}

int HeadlessMessageBox::Show(const MessageBoxRequest& request) {
  if (!hook_) return TerminalMessageBoxSlot().Current().Show(request);
  hook_(request);
  return DefaultAnswer(request);
}

const char* AnswerLabel(int answer) {
  switch (answer) {
    case kIdOk: return "确定";
    case kIdCancel: return "取消";
    case kIdRetry: return "重试";
    case kIdYes: return "是";
    case kIdNo: return "否";
    default: return "?";
  }
}

std::string UnshownBoxLine(const MessageBoxRequest& request, int answer) {
  return "message box not shown: [" + request.caption + "] " + request.text + " -- answered " + AnswerLabel(answer);
}

int TerminalMessageBox::Show(const MessageBoxRequest& request) {
  const int answer = DefaultAnswer(request);
  const std::string line = UnshownBoxLine(request, answer);
  std::fputs((GbkToUtf8(line) + "\n").c_str(), stderr);
  if (sink_) sink_(line);
  return answer;
}

void AddStandInMessageBox(StandInMessageBox& box) {
  std::lock_guard<std::mutex> lock(g_standInLock);
  StandIns().push_back(&box);
}

void RemoveStandInMessageBox(StandInMessageBox& box) {
  std::lock_guard<std::mutex> lock(g_standInLock);
  // Erases every equal pointer, so a box added twice goes in one call and an unknown one changes
  // nothing.
  std::erase(StandIns(), &box);
}

int ShowUnshownMessageBox(const MessageBoxRequest& request) {
  StandInMessageBox* chosen = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_standInLock);
    const std::vector<StandInMessageBox*>& boxes = StandIns();
    const auto it = std::find_if(boxes.rbegin(), boxes.rend(), [](StandInMessageBox* b) { return b->CanShowHere(); });
    if (it != boxes.rend()) chosen = *it;
  }
  // A stand-in serves its own thread, which is this one: it stays while it shows.
  if (chosen) return chosen->Show(request);
  return TerminalMessageBoxSlot().Current().Show(request);
}

namespace {

MessageBoxService& TerminalDefault() {
  static TerminalMessageBox terminal;
  return terminal;
}

MessageBoxService& HeadlessDefault() {
  static HeadlessMessageBox headless;
  return headless;
}

}  // namespace

ServiceSlot<MessageBoxService>& TerminalMessageBoxSlot() {
  // Constant initialisation leaves nothing to construct on the first call, so other static
  // initialisers can use the slot too.
  static constinit ServiceSlot<MessageBoxService> slot{&TerminalDefault};
  return slot;
}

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
  // The copy is made before the lock is released, so a concurrent SetApplicationTitle cannot
  // disturb it.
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
