// A message box that keeps its thread's messages flowing, as a Windows box
// does: the box of an inner service, which blocks until it is answered,
// runs on a worker thread while the calling thread runs a modal message
// loop with the owner window disabled. The owner's timers keep firing
// meanwhile (an engine under a box keeps ticking) and its input waits.
// A back end that shows real boxes plugs in as the inner service; a box it
// cannot show goes on to ShowUnshownMessageBox on the calling thread.
#pragma once

#include "port/message_box.h"

namespace port {

// The desktop window (SDL_Window*) a box of the request sits on: the one
// the request carries, else, on the thread the back end in use serves, the
// owner's desktop window (without an owner, the window that has the focus);
// none elsewhere.
void* FindNativeOwner(const MessageBoxRequest& request);

class ModalMessageBox : public MessageBoxService {
 public:
  explicit ModalMessageBox(MessageBoxService& inner) : inner_(inner) {}
  // The inner box's answer. A quit request during the box is left for the
  // loop outside; the box is still waited for.
  int Show(const MessageBoxRequest& request) override;

 private:
  MessageBoxService& inner_;
};

}  // namespace port
