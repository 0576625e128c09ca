// Posted messages with the Windows meaning: a message {target, id, wParam,
// lParam} with pointer-sized parameters is appended to the queue of the
// receiver named by the target handle, from any thread, and the receiver's
// thread takes its messages in order. A post to a receiver that is gone
// fails, so the sender can free whatever heap blocks it attached.
//
// A receiver stands for what the client addresses on Windows: a window, or
// a thread with its own message queue. This is the small core of the
// message service; windows, message loops and timers build on it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace port {

// A receiver's handle; 0 names nothing. Handles are never reused while the
// process runs, so a stale handle cannot reach a newer receiver.
using MessageTarget = std::uintptr_t;

struct QueuedMessage {
  MessageTarget target = 0;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// One receiver and its queue. Created on (and normally read by) the thread
// that owns it; posts may come from any thread.
class MessageReceiver {
 public:
  MessageReceiver();
  ~MessageReceiver();
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;

  MessageTarget handle() const { return handle_; }

  // Takes the oldest message, waiting up to timeoutMs (kInfinite from
  // port/sync.h waits for ever); false when none came in time or the
  // receiver is closed and empty.
  bool Get(QueuedMessage& out, std::uint32_t timeoutMs);
  // Takes the oldest message without waiting.
  bool Peek(QueuedMessage& out);
  std::size_t Pending() const;

  // Stops taking posts (later posts fail) and answers the messages still
  // queued, so that the owner can free what they carry. The destructor
  // closes too and drops what is left.
  std::vector<QueuedMessage> Close();

  struct Queue;  // the shared queue state, defined where it is used

 private:
  std::shared_ptr<Queue> queue_;
  MessageTarget handle_ = 0;
};

// Appends a message to the target's queue. False when no open receiver has
// that handle; the message is then not delivered.
bool PostMessage(MessageTarget target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Whether an open receiver has this handle.
bool IsMessageTarget(MessageTarget target);

}  // namespace port
