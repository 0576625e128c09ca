#include "port/message_loop.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "port/clock.h"
#include "port/window.h"
#include "port/window_backend.h"
#include "port/window_internal.h"

namespace port {
namespace {

using detail::ThreadState;
using detail::Timer;

// How often a busy thread's wait looks after its windows.
constexpr std::uint32_t kBusySliceMs = 15;
// How long posted messages may keep paints and timers waiting.
constexpr std::uint32_t kFairTurnMs = 10;

bool IsDue(const Timer& timer, std::uint32_t now) { return static_cast<std::int32_t>(now - timer.due) >= 0; }

// What one PumpMessages may still take: the posted messages that were
// waiting when it began, one paint per window and one firing per timer, so
// that a handler that posts to itself, never validates or outlasts its
// timer's interval cannot keep the pump going.
struct Pass {
  std::size_t posted = 0;
  std::set<WindowHandle> painted;
  std::set<std::pair<WindowHandle, std::uintptr_t>> fired;
};

// A paint for a window that needs one, else the due timer that is most
// overdue; false when neither is ready.
bool TakePaintOrTimer(ThreadState& thread, QueuedMessage& out, Pass* pass) {
  for (Window* window : thread.windows) {
    if (!window->NeedsPaint()) continue;
    if (pass && !pass->painted.insert(window->handle()).second) continue;
    out = QueuedMessage{window->handle(), WM_PAINT, 0, 0};
    return true;
  }
  const std::uint32_t now = TickCount();
  Timer* next = nullptr;
  for (Timer& timer : thread.timers) {
    if (!IsDue(timer, now)) continue;
    if (pass && pass->fired.count({timer.window, timer.id})) continue;
    if (!next || static_cast<std::int32_t>(timer.due - next->due) < 0) next = &timer;
  }
  if (!next) return false;
  next->due = now + next->interval;
  if (pass) pass->fired.insert({next->window, next->id});
  out = QueuedMessage{next->window, WM_TIMER, next->id, reinterpret_cast<std::intptr_t>(next->proc)};
  return true;
}

// Posted messages go before paints and timers, but not for ever: once
// they have come one after another for kFairTurnMs, the paints and due
// timers get a turn (each window and timer once at most), so that a thread
// flooded with posts still draws and ticks.
bool TakeFairTurn(ThreadState& thread, QueuedMessage& out) {
  const std::uint32_t now = TickCount();
  if (thread.fairTurnLeft == 0) {
    if (!thread.postedRun || now - thread.postedRunStart < kFairTurnMs) return false;
    thread.fairTurnLeft = thread.windows.size() + thread.timers.size();
  }
  if (thread.fairTurnLeft > 0) {
    --thread.fairTurnLeft;
    if (TakePaintOrTimer(thread, out, nullptr)) return true;
  }
  thread.fairTurnLeft = 0;
  thread.postedRunStart = now;
  return false;
}

// The next message in the loop's order; false when none is ready.
bool TakeNext(ThreadState& thread, QueuedMessage& out, Pass* pass) {
  if (thread.foreignPump && !pass) thread.foreignPump->Pump();
  if (thread.attachedBackend && !pass) thread.attachedBackend->PumpEvents();
  detail::HandleIncomingSends(thread);
  if (!pass && TakeFairTurn(thread, out)) return true;
  if ((!pass || pass->posted > 0) && thread.queue.Peek(out)) {
    if (pass) --pass->posted;
    if (!pass && !thread.postedRun) {
      thread.postedRun = true;
      thread.postedRunStart = TickCount();
    }
    return true;
  }
  if (!pass) thread.postedRun = false;
  if (thread.quitPosted) {
    thread.quitPosted = false;
    out = QueuedMessage{0, WM_QUIT, static_cast<std::uintptr_t>(thread.quitCode), 0};
    return true;
  }
  return TakePaintOrTimer(thread, out, pass);
}

// Milliseconds until the first timer is due, at most `limit`.
std::uint32_t TimeToNextTimer(const ThreadState& thread, std::uint32_t limit) {
  const std::uint32_t now = TickCount();
  std::uint32_t wait = limit;
  for (const Timer& timer : thread.timers) {
    if (IsDue(timer, now)) return 0;
    wait = std::min(wait, timer.due - now);
  }
  return wait;
}

}  // namespace

void SetForeignEventPump(ForeignEventPump* pump) { detail::ThisThread().foreignPump = pump; }

MessageTarget CurrentThreadTarget() { return detail::ThisThread().queue.handle(); }

bool PeekMessage(QueuedMessage& out) { return TakeNext(detail::ThisThread(), out, nullptr); }

bool GetMessage(QueuedMessage& out) {
  for (;;) {
    if (PeekMessage(out)) return out.message != WM_QUIT;
    WaitMessage(kInfinite);
  }
}

void WaitMessage(std::uint32_t timeoutMs) {
  ThreadState& thread = detail::ThisThread();
  if (thread.queue.Pending() > 0 || thread.quitPosted) return;
  for (Window* window : thread.windows)
    if (window->NeedsPaint()) return;
  const std::uint32_t wait =
      TimeToNextTimer(thread, thread.foreignPump ? std::min(timeoutMs, kForeignPumpSliceMs) : timeoutMs);
  if (wait == 0) return;
  if (thread.attachedBackend)
    thread.attachedBackend->Wait(thread.queue, wait);
  else
    thread.queue.Wait(wait, true);
  detail::HandleIncomingSends(thread);
}

std::intptr_t DispatchMessage(const QueuedMessage& message) {
  ThreadState& thread = detail::ThisThread();
  if (message.message == WM_TIMER) {
    // The procedure is the one the timer was made with, never what the
    // message carries: a posted WM_TIMER cannot name code to run.
    auto it = std::find_if(thread.timers.begin(), thread.timers.end(), [&](const Timer& t) {
      return t.window == message.target && t.id == message.wParam;
    });
    if (it != thread.timers.end() && it->proc) {
      it->proc(message.target, WM_TIMER, message.wParam, TickCount());
      return 0;
    }
  }
  if (Window* window = FromHandle(message.target))
    return window->WindowProc(message.message, message.wParam, message.lParam);
  if (message.target == 0 || message.target == thread.queue.handle()) {
    if (thread.threadHandler) thread.threadHandler(message);
  }
  return 0;
}

void PostQuitMessage(int exitCode) {
  ThreadState& thread = detail::ThisThread();
  thread.quitPosted = true;
  thread.quitCode = exitCode;
}

int RunMessageLoop() {
  QueuedMessage message;
  while (GetMessage(message)) DispatchMessage(message);
  return static_cast<int>(message.wParam);
}

bool RunModalLoop(const std::function<bool()>& done) {
  for (;;) {
    if (done()) return true;
    QueuedMessage message;
    if (PeekMessage(message)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      DispatchMessage(message);
      continue;
    }
    // Asked again: a wake whose desktop event the last pump took must not
    // leave the loop asleep.
    if (done()) return true;
    WaitMessage(kInfinite);
  }
}

std::size_t PumpMessages() {
  ThreadState& thread = detail::ThisThread();
  if (thread.foreignPump) thread.foreignPump->Pump();
  if (thread.attachedBackend) thread.attachedBackend->PumpEvents();
  Pass pass;
  pass.posted = thread.queue.Pending();
  std::size_t count = 0;
  QueuedMessage message;
  while (TakeNext(thread, message, &pass)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    DispatchMessage(message);
    ++count;
  }
  return count;
}

void KeepWindowsAlive(std::vector<MessageTarget>* closeRequests) {
  ThreadState* thread = detail::ThisThreadIfAny();
  if (!thread || thread->windows.empty()) return;
  if (thread->attachedBackend) thread->attachedBackend->PumpWhileBusy(closeRequests);
  // A copy: a paint handler may make or destroy windows.
  const std::vector<Window*> windows = thread->windows;
  for (Window* window : windows) {
    const WindowHandle handle = window->handle();
    if (FromHandle(handle) == window && window->NeedsPaint()) DispatchMessage(QueuedMessage{handle, WM_PAINT, 0, 0});
  }
}

int WaitKeepingWindowsAlive(std::initializer_list<Event*> events, std::uint32_t timeoutMs) {
  const ThreadState* thread = detail::ThisThreadIfAny();
  if (!thread || thread->windows.empty()) return WaitForAny(events, timeoutMs);
  // Real time, as every wait of port/sync.h.
  using SteadyClock = std::chrono::steady_clock;
  const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::uint32_t slice = kBusySliceMs;
    if (timeoutMs != kInfinite) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
      if (left <= 0) return WaitForAny(events, 0);
      slice = std::min<std::uint32_t>(slice, static_cast<std::uint32_t>(left));
    }
    const int got = WaitForAny(events, slice);
    if (got != kWaitTimeout) return got;
    KeepWindowsAlive();
  }
}

void SetThreadMessageHandler(std::function<void(const QueuedMessage&)> handler) {
  detail::ThisThread().threadHandler = std::move(handler);
}

}  // namespace port
