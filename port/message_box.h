// Message boxes: a text with a caption, a set of buttons and an icon; the
// answer is the button chosen. The back end is replaceable: headless by
// default (the text goes to a hook or to stderr and the default button is
// the answer); a windowing back end is installed with ScopedMessageBox.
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
};

// Shows nothing: hands the request to the hook (or writes caption and text
// to stderr in UTF-8 when there is none) and answers the default button.
class HeadlessMessageBox : public MessageBoxService {
 public:
  using Hook = std::function<void(const MessageBoxRequest&)>;
  HeadlessMessageBox() = default;
  explicit HeadlessMessageBox(Hook hook) : hook_(std::move(hook)) {}
  int Show(const MessageBoxRequest& request) override;

 private:
  Hook hook_;
};

// The back end in use: a headless one unless another was installed
// (ScopedMessageBox, for the lifetime of that object).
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
