// The wait cursor of a thread that is busy (a request waiting for its
// answer, a connect): BeginWaitCursor shows IDC_WAIT and EndWaitCursor
// takes it back. Calls nest: the first begin keeps the cursor it replaced
// and the last end shows that one again. WaitCursor is the scope of one.
#pragma once

namespace port {

void BeginWaitCursor();
void EndWaitCursor();
// The begins not yet ended.
int WaitCursorDepth();

class WaitCursor {
 public:
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace port
