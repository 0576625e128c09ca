/*
 * Carries posted and sent messages between threads through queues looked up by handle. One
 * process-wide registry maps the handle of a receiver or a route to a shared queue; a post, send
 * or wake finds the queue there, drops the registry lock, and only then takes the queue's lock.
 * The two locks are not held together, so they need no order between them. Closing removes the
 * handle first, then empties the queue under its lock, and completes the sends it took out after
 * that lock is released, because completing one wakes the sender's queue and takes locks of its
 * own.
 */
#include "port/message_queue.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "port/sync.h"

namespace port {

struct MessageReceiver::Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<QueuedMessage> messages;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::set<MessageTarget> routes;  // open routes to this queue
  bool wakePending = false;
  bool closed = false;
  Waker waker = nullptr;
  void* wakerContext = nullptr;

  // Under mutex: whether a post or send to the target may still land here
  // (a route closed after the poster found the queue may not).
  bool Accepts(MessageTarget target) const {
    return !closed && (target == own || routes.count(target) != 0);
  }
  MessageTarget own = 0;

  // Under mutex: wakes the owner, whether it sleeps here or in a back end.
  void Signal() {
    cv.notify_all();
    if (waker) waker(wakerContext);
  }
};

namespace {

using Queue = MessageReceiver::Queue;

// Every open receiver and route by handle. The registry holds a share of
// each queue so that a post racing with a close finds either an open queue
// or none.
struct Registry {
  std::mutex mutex;
  std::map<MessageTarget, std::shared_ptr<Queue>> queues;
  MessageTarget next = 0x10000;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

MessageTarget Register(const std::shared_ptr<Queue>& queue) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  MessageTarget handle = r.next++;
  r.queues.emplace(handle, queue);
  return handle;
}

void Unregister(MessageTarget handle) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.queues.erase(handle);
}

// The returned share keeps the queue alive after the registry lock is dropped, even if its owner
// goes away meanwhile.
std::shared_ptr<Queue> FindQueue(MessageTarget target) {
  if (target == 0) return nullptr;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.queues.find(target);
  return it == r.queues.end() ? nullptr : it->second;
}

// Takes the sends for which `matches` holds out of the queue (under its
// lock); they are completed by the caller outside the lock.
template <typename Pred>
std::vector<std::shared_ptr<SentMessage>> ExtractSent(Queue& q, Pred matches) {
  std::vector<std::shared_ptr<SentMessage>> taken;
  // The partition moves the matches to the back and keeps the order in both groups: closing A
  // turns [A1, B1, A2] into [B1, A1, A2], with keep at A1.
  auto keep = std::stable_partition(q.sent.begin(), q.sent.end(), [&](const auto& s) { return !matches(*s); });
  taken.assign(keep, q.sent.end());
  q.sent.erase(keep, q.sent.end());
  return taken;
}

void CompleteUndelivered(const std::vector<std::shared_ptr<SentMessage>>& sends) {
  for (const auto& s : sends) s->Complete(0, false);
}

}  // namespace

// ---- SentMessage ---------------------------------------------------------------

void SentMessage::Complete(std::intptr_t result, bool delivered) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return;
    done_ = true;
    delivered_ = delivered;
    result_ = result;
  }
  // Runs after done_ is set and mutex_ is released, so the woken sender finds IsDone true; a
  // sender that is gone just makes the wake fail.
  WakeTarget(replyTo_);
}

bool SentMessage::IsDone() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

bool SentMessage::WasDelivered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return delivered_;
}

// 0 also stands for pending and for undelivered, so read it once IsDone holds and ask WasDelivered
// to tell the cases apart.
std::intptr_t SentMessage::Result() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return result_;
}

// ---- MessageReceiver -----------------------------------------------------------

MessageReceiver::MessageReceiver() : queue_(std::make_shared<Queue>()) {
  handle_ = Register(queue_);
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->own = handle_;
}

MessageReceiver::~MessageReceiver() { Close(); }

std::vector<QueuedMessage> MessageReceiver::Close() {
  Unregister(handle_);
  std::vector<QueuedMessage> left;
  std::vector<std::shared_ptr<SentMessage>> sends;
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    // Routes to this queue may still be registered, and a poster may have found it earlier; this
    // flag makes Accepts refuse them both.
    queue_->closed = true;
    left.assign(queue_->messages.begin(), queue_->messages.end());
    queue_->messages.clear();
    sends.assign(queue_->sent.begin(), queue_->sent.end());
    queue_->sent.clear();
    // Signal runs under this same lock, so the old waker is not called once it is released.
    queue_->waker = nullptr;
    queue_->cv.notify_all();
  }
  CompleteUndelivered(sends);
  return left;
}

bool MessageReceiver::Get(QueuedMessage& out, std::uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(queue_->mutex);
  // A send or a wake also notifies cv, but this predicate ignores them and sleeps on; a thread
  // that must answer sends uses Wait and TakeSent.
  auto ready = [this] { return !queue_->messages.empty() || queue_->closed; };
  if (timeoutMs == kInfinite)
    queue_->cv.wait(lock, ready);
  else
    queue_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  if (queue_->messages.empty()) return false;
  out = queue_->messages.front();
  queue_->messages.pop_front();
  return true;
}

bool MessageReceiver::Peek(QueuedMessage& out) { return Get(out, 0); }

std::size_t MessageReceiver::Pending() const {
  std::lock_guard<std::mutex> lock(queue_->mutex);
  return queue_->messages.size();
}

std::shared_ptr<SentMessage> MessageReceiver::TakeSent() {
  std::lock_guard<std::mutex> lock(queue_->mutex);
  if (queue_->sent.empty()) return nullptr;
  std::shared_ptr<SentMessage> s = std::move(queue_->sent.front());
  // From here Close no longer finds the send, so the caller has to Complete it or the sender is
  // left waiting.
  queue_->sent.pop_front();
  return s;
}

bool MessageReceiver::Wait(std::uint32_t timeoutMs, bool includePosted) {
  std::unique_lock<std::mutex> lock(queue_->mutex);
  auto ready = [this, includePosted] {
    return !queue_->sent.empty() || (includePosted && !queue_->messages.empty()) || queue_->wakePending ||
           queue_->closed;
  };
  bool woken;
  if (timeoutMs == kInfinite) {
    queue_->cv.wait(lock, ready);
    woken = true;
  } else {
    woken = queue_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  }
  // Cleared whatever ended the wait, so a wake that came together with a post is used up by one
  // return; callers must recheck their own condition each time.
  queue_->wakePending = false;
  return woken;
}

void MessageReceiver::Wake() {
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->wakePending = true;
  queue_->Signal();
}

void MessageReceiver::SetWaker(Waker waker, void* context) {
  // Signal reads the pair under this lock, so it cannot mix a new function with an old context.
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->waker = waker;
  queue_->wakerContext = context;
}

// ---- MessageRoute ----------------------------------------------------------------

MessageRoute::MessageRoute(MessageReceiver& receiver) : queue_(receiver.queue_) {
  handle_ = Register(queue_);
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->routes.insert(handle_);
}

MessageRoute::~MessageRoute() { Close(); }

std::vector<QueuedMessage> MessageRoute::Close() {
  std::vector<QueuedMessage> left;
  if (handle_ == 0) return left;
  Unregister(handle_);
  const MessageTarget handle = handle_;
  handle_ = 0;
  std::vector<std::shared_ptr<SentMessage>> sends;
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    // Under the same lock as the sweep below, so no post can land for this handle after its
    // messages were taken out.
    queue_->routes.erase(handle);
    auto& messages = queue_->messages;
    auto keep = std::stable_partition(messages.begin(), messages.end(),
                                      [handle](const QueuedMessage& m) { return m.target != handle; });
    left.assign(keep, messages.end());
    messages.erase(keep, messages.end());
    sends = ExtractSent(*queue_, [handle](const SentMessage& s) { return s.message().target == handle; });
  }
  CompleteUndelivered(sends);
  return left;
}

// ---- Free functions --------------------------------------------------------------

bool PostMessage(MessageTarget target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::shared_ptr<Queue> queue = FindQueue(target);
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  // A close may have run since FindQueue; false here lets the sender free what the message
  // carries.
  if (!queue->Accepts(target)) return false;
  queue->messages.push_back(QueuedMessage{target, message, wParam, lParam});
  queue->Signal();
  return true;
}

bool QueueSentMessage(const std::shared_ptr<SentMessage>& message) {
  if (!message) return false;
  std::shared_ptr<Queue> queue = FindQueue(message->message().target);
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  // After false nobody will complete the message, so the sender must not wait for it.
  if (!queue->Accepts(message->message().target)) return false;
  queue->sent.push_back(message);
  queue->Signal();
  return true;
}

bool WakeTarget(MessageTarget target) {
  std::shared_ptr<Queue> queue = FindQueue(target);
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  queue->wakePending = true;
  queue->Signal();
  return true;
}

// The answer is a snapshot: the target may close before the caller acts, so the result of
// PostMessage is the one to rely on.
bool IsMessageTarget(MessageTarget target) {
  std::shared_ptr<Queue> queue = FindQueue(target);
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  return queue->Accepts(target);
}

}  // namespace port
