// Serialises event records whose handling spans several engine ticks: the
// first record is posted at once, the others wait until the receiver says
// it has finished (RunNext), one record per RunNext, in arrival order. An
// invisible widget without content.
//
// Each record carries a copy of the caller's bytes: {target, type, data,
// size}, data a std::malloc block (none for size 0) and the size in param2.
// A posted record's data belongs to its receiver, which frees it with
// std::free; the runner frees the data of records still queued when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/core/event_record.h"
#include "engine/widgets/content_widget.h"

class EventQueueRunner : public ContentWidget {
 public:
  EventQueueRunner() = default;
  ~EventQueueRunner() override;

  // Copies the data; posts the record when idle (the runner is busy then),
  // else queues it. Answers 1 (busy).
  virtual std::int32_t RunOrQueue(ObjectId target, EventType type, const void* data, std::int32_t size);
  // The receiver of the last record has finished: the next queued record is
  // posted (1), or the runner becomes idle (0).
  virtual std::int32_t RunNext();
  // Busy without a posted record: the next records wait for RunNext.
  virtual void SetBusy() { busy_ = 1; }

  std::int32_t IsBusy() const { return busy_; }
  std::size_t QueuedCount() const { return queue_.size(); }

 private:
  // Posts the record; a record that cannot be posted frees its data.
  void Post(const EventRecord& record);
  static void FreeData(const EventRecord& record);

  std::deque<EventRecord> queue_;
  std::int32_t busy_ = 0;
};
