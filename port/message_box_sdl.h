// Message boxes on the desktop through SDL: the caption and text in UTF-8,
// the buttons of the request's set left to right with their usual labels,
// Enter on the default button and Escape on the cancelling one, the icon,
// and the owner's desktop window as the box's parent. A box the desktop
// cannot show (no display, no message system) goes on to
// ShowUnshownMessageBox: a stand-in box (the engine's own) or the terminal.
//
// The box blocks the thread that shows it until it is answered; the
// owner's loop keeps running when the box goes through ModalMessageBox.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "port/message_box.h"

namespace port {

// What a desktop box shows, in the desktop's terms.
struct DesktopMessageBox {
  struct Button {
    int answer = 0;          // kIdOk ...
    std::string label;       // UTF-8
    bool enterKey = false;   // Enter presses it
    bool escapeKey = false;  // Escape presses it
  };
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  std::vector<Button> buttons;  // left to right
  void* parent = nullptr;       // SDL_Window*, none without an owner
};

// The box of a request, with the parent given.
DesktopMessageBox DescribeMessageBox(const MessageBoxRequest& request, void* parent);

// The answer of a box closed without a button (its window closed): Cancel
// where there is one, No for a yes/no box, else OK.
int ClosedBoxAnswer(MessageBoxButtons buttons);

// Shows a box and waits for it. True when it was shown, with the chosen
// button's answer in `chosen`, or -1 when it was closed without one.
using DesktopBoxShower = std::function<bool(const DesktopMessageBox& box, int& chosen)>;

// SDL_ShowMessageBox.
bool ShowSdlMessageBox(const DesktopMessageBox& box, int& chosen);

class SdlMessageBox : public MessageBoxService {
 public:
  explicit SdlMessageBox(DesktopBoxShower shower = ShowSdlMessageBox) : shower_(std::move(shower)) {}
  int Show(const MessageBoxRequest& request) override;
  // The desktop's box alone: false when it could not be shown.
  bool TryShow(const MessageBoxRequest& request, int& answer) override;

 private:
  DesktopBoxShower shower_;
};

}  // namespace port
