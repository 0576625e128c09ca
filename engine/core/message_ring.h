// A first-in first-out queue of module messages in a growing ring. The
// array starts with 16 records, doubles when only one free place is left,
// and never shrinks.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/module_types.h"

class MessageRing {
 public:
  static constexpr std::uint32_t kInitialCapacity = 16;

  MessageRing();
  MessageRing(const MessageRing&) = delete;
  MessageRing& operator=(const MessageRing&) = delete;

  void Push(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2);
  void PushRecord(const ModuleMessageRecord& record);
  // The oldest record, removed from the queue; an empty queue answers a
  // zero record and stays empty.
  ModuleMessageRecord Pop();
  std::uint32_t Count() const { return count_; }
  std::uint32_t Capacity() const { return capacity_; }
  void Clear();
  // Moves every record of the list addressed to `id` into the queue, in
  // list order; answers how many moved.
  std::uint32_t PullFromList(ModuleId id, PostedList& posted);

 private:
  void Grow();

  std::unique_ptr<ModuleMessageRecord[]> entries_;
  std::uint32_t read_ = 0;
  std::uint32_t write_ = 0;
  std::uint32_t capacity_ = kInitialCapacity;
  std::uint32_t count_ = 0;
};
