// What the window layer's sources share: the state of each thread that has
// a message queue. Not for use outside port/.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "port/message_queue.h"
#include "port/window.h"

namespace port {

class ForeignEventPump;

class WindowBackend;

namespace detail {

struct Timer {
  WindowHandle window = 0;  // 0: a thread timer
  std::uintptr_t id = 0;
  std::uint32_t interval = 0;
  TimerProc proc = nullptr;
  std::uint32_t due = 0;  // tick count
};

struct ThreadState {
  MessageReceiver queue;
  std::vector<Window*> windows;  // made on this thread and not yet destroyed, oldest first
  std::vector<Timer> timers;
  std::uintptr_t nextThreadTimer = 1;
  bool quitPosted = false;
  int quitCode = 0;
  WindowHandle focus = 0;
  WindowHandle capture = 0;
  std::function<void(const QueuedMessage&)> threadHandler;
  WindowBackend* attachedBackend = nullptr;  // sleeps and pumps for this thread's loop
  ForeignEventPump* foreignPump = nullptr;   // another event system on this thread
  // The loop's fairness: posted messages taken one after another since
  // postedRunStart (tick), and what is left of a turn of paints and timers.
  bool postedRun = false;
  std::uint32_t postedRunStart = 0;
  std::size_t fairTurnLeft = 0;
};

// The calling thread's state, made on first use.
ThreadState& ThisThread();
std::shared_ptr<ThreadState> ThisThreadShared();
// None when the calling thread never asked for it.
ThreadState* ThisThreadIfAny();

// Handles the sends from other threads waiting in the thread's queue.
void HandleIncomingSends(ThreadState& thread);

}  // namespace detail
}  // namespace port
