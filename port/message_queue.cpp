#include "port/message_queue.h"

#include <chrono>
#include <map>

#include "port/sync.h"

namespace port {

struct MessageReceiver::Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<QueuedMessage> messages;
  bool closed = false;
};

namespace {

// Every open receiver by handle. The registry holds a share of each queue so
// that a post racing with a close finds either an open queue or none.
struct Registry {
  std::mutex mutex;
  std::map<MessageTarget, std::shared_ptr<MessageReceiver::Queue>> queues;
  MessageTarget next = 0x10000;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::shared_ptr<MessageReceiver::Queue> FindQueue(MessageTarget target) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.queues.find(target);
  return it == r.queues.end() ? nullptr : it->second;
}

}  // namespace

MessageReceiver::MessageReceiver() : queue_(std::make_shared<Queue>()) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  handle_ = r.next++;
  r.queues.emplace(handle_, queue_);
}

MessageReceiver::~MessageReceiver() { Close(); }

std::vector<QueuedMessage> MessageReceiver::Close() {
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.queues.erase(handle_);
  }
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->closed = true;
  std::vector<QueuedMessage> left(queue_->messages.begin(), queue_->messages.end());
  queue_->messages.clear();
  queue_->cv.notify_all();
  return left;
}

bool MessageReceiver::Get(QueuedMessage& out, std::uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(queue_->mutex);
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

bool PostMessage(MessageTarget target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::shared_ptr<MessageReceiver::Queue> queue = FindQueue(target);
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  if (queue->closed) return false;
  queue->messages.push_back(QueuedMessage{target, message, wParam, lParam});
  queue->cv.notify_one();
  return true;
}

bool IsMessageTarget(MessageTarget target) { return FindQueue(target) != nullptr; }

}  // namespace port
