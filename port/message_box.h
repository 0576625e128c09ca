// Message boxes: a text with a caption, a set of buttons and an icon; the
// answer is the button chosen. The back end is replaceable: headless by
// default (the terminal box: the text goes to stderr and the default button
// is the answer); a windowing back end is installed with ScopedMessageBox.
//
// A box the desktop cannot show still reaches the user: a stand-in box
// that serves the calling thread shows it (the engine's own box while an
// engine runs there), else the terminal box writes it and names the
// default it answers with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "port/service_slot.h"

namespace port {

enum class MessageBoxButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class MessageBoxIcon { kNone, kError, kWarning, kInformation, kQuestion };

// Answers, numbered as the Windows box answers them.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdRetry = 4;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

struct MessageBoxRequest {
  std::string text;     // GBK
  std::string caption;  // GBK
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  int defaultButton = 0;     // index of the default button, from the left
  std::uintptr_t owner = 0;  // owner window; 0 = none
  // The owner's desktop window (SDL_Window*), when the thread that owns it
  // found it for a box shown on another thread (ModalMessageBox does).
  void* nativeOwner = nullptr;
};

// The answer of the default button (the first one when the index is out of range).
int DefaultAnswer(const MessageBoxRequest& request);

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows the box and answers the chosen button (kIdOk ...).
  virtual int Show(const MessageBoxRequest& request) = 0;
  // Shows the box when this back end can: true with the chosen button in
  // `answer`, false (nothing shown) when it cannot. Show answers anyway.
  virtual bool TryShow(const MessageBoxRequest& request, int& answer) {
    answer = Show(request);
    return true;
  }
};

// Shows nothing: hands the request to the hook and answers the default
// button; without a hook the terminal box in use takes it.
class HeadlessMessageBox : public MessageBoxService {
 public:
  using Hook = std::function<void(const MessageBoxRequest&)>;
  HeadlessMessageBox() = default;
  explicit HeadlessMessageBox(Hook hook) : hook_(std::move(hook)) {}
  int Show(const MessageBoxRequest& request) override;

 private:
  Hook hook_;
};

// The last resort of a box nobody can show: caption, text and the default
// answer it takes written to stderr (UTF-8) and, as one GBK line, to the
// sink (the program's log), then that default answered.
class TerminalMessageBox : public MessageBoxService {
 public:
  using Sink = std::function<void(const std::string& line)>;
  TerminalMessageBox() = default;
  explicit TerminalMessageBox(Sink sink) : sink_(std::move(sink)) {}
  int Show(const MessageBoxRequest& request) override;

 private:
  Sink sink_;
};

// The line the terminal box writes: "message box not shown: [caption]
// text -- answered <label of the answer>" (GBK).
std::string UnshownBoxLine(const MessageBoxRequest& request, int answer);
// The label of an answer ("确定", "取消", "是", "否", "重试").
const char* AnswerLabel(int answer);

// A box that stands in for the desktop's: it shows boxes on the threads it
// serves while it can (the engine's own box on the engine's thread).
class StandInMessageBox : public MessageBoxService {
 public:
  // Whether a box asked for on the calling thread can be shown now.
  virtual bool CanShowHere() const = 0;
};
// Stand-ins in use, the latest added first; each is removed before it goes.
void AddStandInMessageBox(StandInMessageBox& box);
void RemoveStandInMessageBox(StandInMessageBox& box);

// A box the desktop could not show: the latest stand-in that can show it on
// this thread, else the terminal box (TerminalMessageBoxSlot).
int ShowUnshownMessageBox(const MessageBoxRequest& request);

// The terminal box in use: one writing to stderr only, unless the program
// installed one with a sink (ScopedTerminalMessageBox).
ServiceSlot<MessageBoxService>& TerminalMessageBoxSlot();
using ScopedTerminalMessageBox = ScopedService<MessageBoxService, TerminalMessageBoxSlot>;

// The back end in use: a headless one (to the terminal box) unless another
// was installed (ScopedMessageBox, for the lifetime of that object).
ServiceSlot<MessageBoxService>& MessageBoxSlot();
inline MessageBoxService& CurrentMessageBox() { return MessageBoxSlot().Current(); }
using ScopedMessageBox = ScopedService<MessageBoxService, MessageBoxSlot>;

inline int ShowMessageBox(const MessageBoxRequest& request) { return CurrentMessageBox().Show(request); }

// The application's title, the caption of the application's own boxes
// (empty until the application sets it).
void SetApplicationTitle(std::string title);
std::string ApplicationTitle();

// A box of the application: its title as the caption.
int ShowAppMessageBox(std::string text, MessageBoxButtons buttons = MessageBoxButtons::kOk,
                      MessageBoxIcon icon = MessageBoxIcon::kNone);

}  // namespace port
