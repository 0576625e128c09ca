/*
 * Counts nested waits under one process-wide mutex and swaps the cursor at the outermost pair.
 */
#include "port/wait_cursor.h"

#include <mutex>

#include "port/window.h"

namespace port {
namespace {

struct WaitState {
  std::mutex mutex;
  int depth = 0;
  CursorHandle restore = 0;
};

WaitState& State() {
  static WaitState state;
  return state;
}

}  // namespace

void BeginWaitCursor() {
  WaitState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const CursorHandle before = SetCursor(LoadCursor(IDC_WAIT));
  // Only the outermost begin saves; an inner one would save the wait cursor itself.
  if (state.depth++ == 0) state.restore = before;
}

void EndWaitCursor() {
  WaitState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // An end without a begin is ignored, so the count never goes negative.
  if (state.depth == 0) return;
  if (--state.depth == 0) SetCursor(state.restore);
}

int WaitCursorDepth() {
  WaitState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.depth;
}

}  // namespace port
