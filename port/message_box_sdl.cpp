#include "port/message_box_sdl.h"

#include "port/message_box_window.h"
#include "port/window.h"
#include "port/window_backend.h"

namespace port {
namespace {

struct ButtonKind {
  int answer;
  const char* label;  // GBK
};

constexpr ButtonKind kOkButton{kIdOk, "确定"};
constexpr ButtonKind kCancelButton{kIdCancel, "取消"};
constexpr ButtonKind kYesButton{kIdYes, "是"};
constexpr ButtonKind kNoButton{kIdNo, "否"};
constexpr ButtonKind kRetryButton{kIdRetry, "重试"};

std::vector<ButtonKind> ButtonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOk: return {kOkButton};
    case MessageBoxButtons::kOkCancel: return {kOkButton, kCancelButton};
    case MessageBoxButtons::kYesNo: return {kYesButton, kNoButton};
    case MessageBoxButtons::kYesNoCancel: return {kYesButton, kNoButton, kCancelButton};
    case MessageBoxButtons::kRetryCancel: return {kRetryButton, kCancelButton};
  }
  return {kOkButton};
}

}  // namespace

int ClosedBoxAnswer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOk: return kIdOk;
    case MessageBoxButtons::kYesNo: return kIdNo;
    case MessageBoxButtons::kOkCancel:
    case MessageBoxButtons::kYesNoCancel:
    case MessageBoxButtons::kRetryCancel: return kIdCancel;
  }
  return kIdOk;
}

DesktopMessageBox DescribeMessageBox(const MessageBoxRequest& request, MessageTarget owner) {
  DesktopMessageBox box;
  box.caption = request.caption;
  box.text = request.text;
  box.icon = request.icon;
  box.owner = owner;
  const int enterAnswer = DefaultAnswer(request);
  const int escapeAnswer = ClosedBoxAnswer(request.buttons);
  for (const ButtonKind& kind : ButtonsOf(request.buttons))
    box.buttons.push_back({kind.answer, kind.label, kind.answer == enterAnswer, kind.answer == escapeAnswer});
  return box;
}

SdlMessageBox::SdlMessageBox() : shower_(ShowMessageBoxWindow) {}

bool SdlMessageBox::TryShow(const MessageBoxRequest& request, int& answer) {
  MessageTarget owner = request.owner;
  if (owner == 0 && CurrentWindowBackend().ServesThisThread()) owner = GetForegroundWindow();
  const DesktopMessageBox box = DescribeMessageBox(request, owner);
  int chosen = -1;
  if (!shower_ || !shower_(box, chosen)) return false;
  answer = ClosedBoxAnswer(request.buttons);
  for (const DesktopMessageBox::Button& b : box.buttons)
    if (b.answer == chosen) answer = chosen;
  return true;
}

int SdlMessageBox::Show(const MessageBoxRequest& request) {
  int answer = 0;
  if (TryShow(request, answer)) return answer;
  return ShowUnshownMessageBox(request);
}

}  // namespace port
