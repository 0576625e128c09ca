// Per-thread message queues and loops with the Windows meanings. Each
// thread that asks gets a queue; windows created on the thread are routes
// to it. A thread's loop takes, in this order: messages sent from other
// threads (handled inside the take), posted messages (desktop input among
// them, translated by the back end), the quit request, WM_PAINT for an
// invalidated window, and WM_TIMER for a due timer. Paint and timer
// messages are made when they are taken, so they never pile up.
//
// Modal loops (a message box, a wait) are nested loops on the same thread:
// they run the same timers, so a window's timer keeps firing under a box.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "port/message_queue.h"
#include "port/sync.h"

namespace port {

// The handle of the calling thread's queue, for PostThreadMessage (made on
// first use).
MessageTarget CurrentThreadTarget();
inline bool PostThreadMessage(MessageTarget thread, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  return PostMessage(thread, message, wParam, lParam);
}
// Ends a WaitMessage of that thread (also a modal loop's wait), from any
// thread; false when the thread's queue is gone.
inline bool WakeThread(MessageTarget thread) { return WakeTarget(thread); }

// Work of another event system that shares the calling thread (a web
// engine's toolkit): pumped once per turn of the thread's loop (each pump
// bounds its own work), and while one is set the loop sleeps at most
// kForeignPumpSliceMs at a time. Null removes it.
class ForeignEventPump {
 public:
  virtual ~ForeignEventPump() = default;
  virtual void Pump() = 0;
};
constexpr std::uint32_t kForeignPumpSliceMs = 10;
void SetForeignEventPump(ForeignEventPump* pump);

// Takes the next message without waiting; false when none is ready.
bool PeekMessage(QueuedMessage& out);
// Waits for the next message; false when it is WM_QUIT (out holds it, its
// wParam the exit code).
bool GetMessage(QueuedMessage& out);
// Sleeps until something may be ready: desktop input, a post, a send, a
// wake, a due timer, or the time given ran out. Sent messages that arrive
// are handled inside.
void WaitMessage(std::uint32_t timeoutMs = kInfinite);
// Hands the message to its window's handler (WM_TIMER of a timer with a
// procedure to the procedure) and answers the result. A message for the
// thread itself goes to the thread's handler; one for a window that is gone
// or belongs to another thread is dropped.
std::intptr_t DispatchMessage(const QueuedMessage& message);

// Asks the calling thread's loop to end with this exit code once no posted
// message is left.
void PostQuitMessage(int exitCode);

// Takes and dispatches messages until WM_QUIT; answers the exit code.
int RunMessageLoop();
// Takes and dispatches messages until done() holds (checked before every
// message and after every wake). A WM_QUIT ends it too and is posted again
// for the loop outside; the answer is then false.
bool RunModalLoop(const std::function<bool()>& done);
// Dispatches every message that is ready without waiting and answers how
// many. Stops at WM_QUIT, which is posted again.
std::size_t PumpMessages();

// For a thread busy in a wait (a request, a start-up step): repaints its
// windows that need it and answers the desktop, dispatching nothing else:
// input, posted messages and the desktop's close requests wait for the
// loop. With closeRequests, the close requests are taken instead and
// handed out (the windows the user asked to close). A thread without
// windows does nothing.
void KeepWindowsAlive(std::vector<MessageTarget>* closeRequests = nullptr);
// WaitForAny that keeps the calling thread's windows alive meanwhile (a
// thread without windows just waits).
int WaitKeepingWindowsAlive(std::initializer_list<Event*> events, std::uint32_t timeoutMs);

// What the thread does with messages posted to the thread itself (none:
// they are dropped).
void SetThreadMessageHandler(std::function<void(const QueuedMessage&)> handler);

}  // namespace port
