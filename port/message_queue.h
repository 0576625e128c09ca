// Posted and sent messages with the Windows meaning: a message {target, id,
// wParam, lParam} with pointer-sized parameters is appended to the queue of
// the receiver named by the target handle, from any thread, and the
// receiver's thread takes its messages in order. A post to a receiver that
// is gone fails, so the sender can free whatever heap blocks it attached.
//
// A receiver is one thread's queue. A route is a further handle for the same
// queue: a window is a route to the queue of the thread that made it, so
// what is posted to a window arrives in order with everything else that
// thread gets, with the window's handle as the target. A sent message waits
// in a queue of its own until the receiving thread handles it and completes
// it; the sender's thread is woken then.
//
// This is the core of the message service; windows, message loops and
// timers build on it (port/window.h, port/message_loop.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace port {

// A receiver's or route's handle; 0 names nothing. Handles are never reused
// while the process runs, so a stale handle cannot reach a newer receiver.
using MessageTarget = std::uintptr_t;

struct QueuedMessage {
  MessageTarget target = 0;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// A message handed to another thread by a sender that waits for its result.
// Shared by the sender and the receiving queue, so either may go first.
class SentMessage {
 public:
  // replyTo: the sender's own receiver, woken when the message completes.
  SentMessage(const QueuedMessage& message, MessageTarget replyTo) : message_(message), replyTo_(replyTo) {}

  const QueuedMessage& message() const { return message_; }
  // Records the result (delivered: a handler ran) and wakes the sender.
  // Only the first call counts.
  void Complete(std::intptr_t result, bool delivered);
  bool IsDone() const;
  bool WasDelivered() const;
  std::intptr_t Result() const;

 private:
  const QueuedMessage message_;
  const MessageTarget replyTo_;
  mutable std::mutex mutex_;
  bool done_ = false;
  bool delivered_ = false;
  std::intptr_t result_ = 0;
};

// One thread's queue. Created on (and read by) the thread that owns it;
// posts, sends and wakes may come from any thread.
class MessageReceiver {
 public:
  // Called, under the queue's lock, after every post, send and wake: a back
  // end whose thread sleeps elsewhere (in a windowing library's event wait)
  // uses it to end that sleep. It must not call back into the queue.
  using Waker = void (*)(void* context);

  MessageReceiver();
  ~MessageReceiver();
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;

  MessageTarget handle() const { return handle_; }

  // Takes the oldest posted message, waiting up to timeoutMs (kInfinite from
  // port/sync.h waits for ever); false when none came in time or the
  // receiver is closed and empty.
  bool Get(QueuedMessage& out, std::uint32_t timeoutMs);
  // Takes the oldest posted message without waiting.
  bool Peek(QueuedMessage& out);
  // Posted messages waiting.
  std::size_t Pending() const;
  // Takes the oldest sent message waiting to be handled, or none.
  std::shared_ptr<SentMessage> TakeSent();

  // Waits up to timeoutMs until a sent message is waiting, or (with
  // includePosted) a posted one, or Wake was called since the last wait, or
  // the receiver is closed; false when the time ran out first.
  bool Wait(std::uint32_t timeoutMs, bool includePosted);
  // Ends the current or next Wait of the owning thread; from any thread.
  void Wake();
  void SetWaker(Waker waker, void* context);

  // Stops taking posts and sends (later ones fail), completes the sends
  // still waiting as undelivered, and answers the posted messages still
  // queued so that the owner can free what they carry. The destructor
  // closes too and drops what is left.
  std::vector<QueuedMessage> Close();

  struct Queue;  // the shared queue state, defined where it is used

 private:
  friend class MessageRoute;
  std::shared_ptr<Queue> queue_;
  MessageTarget handle_ = 0;
};

// A further handle for a receiver's queue (a window's handle). Made and
// closed on the receiver's thread.
class MessageRoute {
 public:
  explicit MessageRoute(MessageReceiver& receiver);
  ~MessageRoute();
  MessageRoute(const MessageRoute&) = delete;
  MessageRoute& operator=(const MessageRoute&) = delete;

  MessageTarget handle() const { return handle_; }
  // Unregisters the handle (later posts and sends to it fail), takes the
  // posted messages addressed to it out of the queue and answers them, and
  // completes the sends addressed to it as undelivered. Messages for other
  // targets keep their order.
  std::vector<QueuedMessage> Close();

 private:
  std::shared_ptr<MessageReceiver::Queue> queue_;
  MessageTarget handle_ = 0;
};

// Appends a message to the queue the target names (a receiver or a route).
// False when no open receiver or route has that handle; the message is then
// not delivered.
bool PostMessage(MessageTarget target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Queues a sent message for the receiving thread, which completes it; false
// (and nothing queued) when the target is gone.
bool QueueSentMessage(const std::shared_ptr<SentMessage>& message);

// Wakes the receiver that owns the target's queue; false when it is gone.
bool WakeTarget(MessageTarget target);

// Whether an open receiver or route has this handle.
bool IsMessageTarget(MessageTarget target);

}  // namespace port
