#include "port/modal_message_box.h"

#include <atomic>
#include <thread>

#include "port/message_loop.h"
#include "port/window.h"

namespace port {

int ModalMessageBox::Show(const MessageBoxRequest& request) {
  const WindowHandle owner = request.owner;
  const bool disabled = owner != 0 && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, false);
  std::atomic<bool> done{false};
  int answer = 0;
  const MessageTarget self = CurrentThreadTarget();
  std::thread box([&] {
    answer = inner_.Show(request);
    done = true;
    WakeThread(self);
  });
  RunModalLoop([&] { return done.load(); });
  box.join();
  if (disabled) EnableWindow(owner, true);
  return answer;
}

}  // namespace port
