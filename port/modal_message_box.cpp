#include "port/modal_message_box.h"

#include <atomic>
#include <thread>

#include "port/message_loop.h"
#include "port/window.h"
#include "port/window_backend.h"

namespace port {

void* FindNativeOwner(const MessageBoxRequest& request) {
  if (request.nativeOwner) return request.nativeOwner;
  WindowBackend& backend = CurrentWindowBackend();
  if (!backend.ServesThisThread()) return nullptr;
  const WindowHandle owner = request.owner != 0 ? request.owner : backend.ForegroundNative();
  return owner != 0 ? backend.NativeWindow(owner) : nullptr;
}

int ModalMessageBox::Show(const MessageBoxRequest& original) {
  // The owner's desktop window is looked up here, on its own thread.
  MessageBoxRequest request = original;
  request.nativeOwner = FindNativeOwner(original);
  const WindowHandle owner = request.owner;
  const bool disabled = owner != 0 && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, false);
  std::atomic<bool> done{false};
  int answer = 0;
  bool shown = false;
  const MessageTarget self = CurrentThreadTarget();
  std::thread box([&] {
    shown = inner_.TryShow(request, answer);
    done = true;
    WakeThread(self);
  });
  RunModalLoop([&] { return done.load(); });
  box.join();
  if (disabled) EnableWindow(owner, true);
  // What the inner box could not show goes on here, on the owner's thread,
  // where a stand-in (the engine's own box) serves.
  if (!shown) answer = ShowUnshownMessageBox(original);
  return answer;
}

}  // namespace port
