// Message boxes on the desktop: the program's own box window
// (port/message_box_window.h), drawn with the program's glyphs, so that
// Chinese text reads on any desktop whatever fonts its window system has.
// The buttons of the request's set stand left to right with their usual
// labels; Enter presses the default button, Escape and closing the window
// give the cancelling answer; the owner's window is disabled meanwhile. A
// box the desktop cannot show (no desktop window on this thread, no font
// for its text) goes on to ShowUnshownMessageBox: a stand-in box (the
// engine's own) or the terminal.
//
// The box is modal on the thread that shows it: that thread's message
// loop keeps running (the owner's timers fire, its paints are made) until
// the box is answered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "port/message_box.h"
#include "port/message_queue.h"

namespace port {

// What a desktop box shows.
struct DesktopMessageBox {
  struct Button {
    int answer = 0;          // kIdOk ...
    std::string label;       // GBK
    bool enterKey = false;   // the default button: it has the focus first
    bool escapeKey = false;  // Escape and closing the box press it
  };
  std::string caption;  // GBK
  std::string text;     // GBK
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  std::vector<Button> buttons;  // left to right
  MessageTarget owner = 0;      // the owner window, none without one
};

// The box of a request, with its owner.
DesktopMessageBox DescribeMessageBox(const MessageBoxRequest& request, MessageTarget owner);

// The answer of a box closed without a button (its window closed): Cancel
// where there is one, No for a yes/no box, else OK.
int ClosedBoxAnswer(MessageBoxButtons buttons);

// Shows a box and waits for it. True when it was shown, with the chosen
// button's answer in `chosen`, or -1 when it was closed without one.
using DesktopBoxShower = std::function<bool(const DesktopMessageBox& box, int& chosen)>;

class SdlMessageBox : public MessageBoxService {
 public:
  // The shower is the box window (ShowMessageBoxWindow) unless a test gives
  // another.
  SdlMessageBox();
  explicit SdlMessageBox(DesktopBoxShower shower) : shower_(std::move(shower)) {}
  int Show(const MessageBoxRequest& request) override;
  // The desktop's box alone: false when it could not be shown. Without an
  // owner in the request, the window that has the focus on this thread owns
  // the box.
  bool TryShow(const MessageBoxRequest& request, int& answer) override;

 private:
  DesktopBoxShower shower_;
};

}  // namespace port
