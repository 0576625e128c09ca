/*
 * Turns a message box request into a desktop box, shows it and maps the result back to an answer.
 * DescribeMessageBox converts the GBK strings to UTF-8 and marks the buttons for Enter and Escape;
 * the shower, ShowSdlMessageBox by default, blocks until the box is gone and yields an id. TryShow
 * takes that id only if a button of the box carries it, and Show turns to ShowUnshownMessageBox
 * when no box came up.
 */
#include "port/message_box_sdl.h"

#include <SDL.h>

#include <cstdio>

#include "port/modal_message_box.h"
#include "port/text.h"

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
  // Reached only by a value outside the enumerators; ClosedBoxAnswer gives OK for the same value,
  // so the two stay in step.
  return {kOkButton};
}

Uint32 IconFlags(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kError: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::kWarning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::kInformation:
    // SDL has no question icon, so a question shares the information one.
    case MessageBoxIcon::kQuestion: return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::kNone: break;
  }
  return 0;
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

DesktopMessageBox DescribeMessageBox(const MessageBoxRequest& request, void* parent) {
  DesktopMessageBox box;
  box.caption = GbkToUtf8(request.caption);
  box.text = GbkToUtf8(request.text);
  box.icon = request.icon;
  box.parent = parent;
  const int enterAnswer = DefaultAnswer(request);
  // Both flags may fall on one button: in an OK-only box, OK is the Escape button too.
  const int escapeAnswer = ClosedBoxAnswer(request.buttons);
  for (const ButtonKind& kind : ButtonsOf(request.buttons)) {
    box.buttons.push_back({kind.answer, GbkToUtf8(kind.label), kind.answer == enterAnswer,
                           kind.answer == escapeAnswer});
  }
  return box;
}

bool ShowSdlMessageBox(const DesktopMessageBox& box, int& chosen) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  buttons.reserve(box.buttons.size());
  for (const DesktopMessageBox::Button& b : box.buttons) {
    Uint32 flags = 0;
    if (b.enterKey) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.escapeKey) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // Only the label's pointer is stored, so `box` must stay unchanged until SDL_ShowMessageBox
    // returns.
    buttons.push_back({flags, b.answer, b.label.c_str()});
  }
  SDL_MessageBoxData data{};
  data.flags = IconFlags(box.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = static_cast<SDL_Window*>(box.parent);
  data.title = box.caption.c_str();
  data.message = box.text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int id = -1;
  if (SDL_ShowMessageBox(&data, &id) != 0) {
    std::fprintf(stderr, "message box: not shown: %s\n", SDL_GetError());
    return false;
  }
  chosen = id;
  return true;
}

bool SdlMessageBox::TryShow(const MessageBoxRequest& request, int& answer) {
  const DesktopMessageBox box = DescribeMessageBox(request, FindNativeOwner(request));
  int chosen = -1;
  // An empty shower counts as a box that was not shown; `answer` is untouched then.
  if (!shower_ || !shower_(box, chosen)) return false;
  // The closing answer is the starting value, so -1 or an id of no button ends as that: a closed
  // yes/no box answers kIdNo.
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
