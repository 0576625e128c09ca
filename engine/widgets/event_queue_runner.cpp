/*
 * Keeps one event record in hand at a time: RunOrQueue copies the data and posts or queues the
 * record by busy_, and RunNext moves the queue on.
 */
#include "engine/widgets/event_queue_runner.h"

#include <cstdlib>
#include <cstring>

EventQueueRunner::~EventQueueRunner() {
  for (const EventRecord& record : queue_) FreeData(record);
}

void EventQueueRunner::FreeData(const EventRecord& record) {
  std::free(reinterpret_cast<void*>(record.param1));
}

std::int32_t EventQueueRunner::RunOrQueue(ObjectId target, EventType type, const void* data, std::int32_t size) {
  void* copy = nullptr;
  // When the copy cannot be allocated, the record still goes on, with no data and size 0.
  if (size > 0 && data) {
    copy = std::malloc(static_cast<std::size_t>(size));
    if (copy) std::memcpy(copy, data, static_cast<std::size_t>(size));
  }
  const EventRecord record = MakeEvent(target, type, reinterpret_cast<EventParam>(copy),
                                       copy ? static_cast<EventParam>(size) : 0);
  if (busy_) {
    queue_.push_back(record);
  } else {
    busy_ = 1;
    Post(record);
  }
  return busy_;
}

// When an idle runner is given A, B and C, A is posted at once; the first RunNext posts B, the
// second C, and the third answers 0.
std::int32_t EventQueueRunner::RunNext() {
  busy_ = 0;
  if (queue_.empty()) return 0;
  busy_ = 1;
  const EventRecord record = queue_.front();
  queue_.pop_front();
  Post(record);
  return 1;
}

void EventQueueRunner::Post(const EventRecord& record) {
  // A post goes nowhere from an unregistered runner or without target or
  // type; its data would have no owner.
  if (!IsRegistered() || record.target == 0 || record.type == 0) {
    FreeData(record);
    return;
  }
  PostEvent(record);
}
