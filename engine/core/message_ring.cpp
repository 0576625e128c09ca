/*
 * Records enter at write_ and leave at read_, both wrapping at the capacity, and count_ tells how
 * many from read_ on are waiting.
 */
#include "engine/core/message_ring.h"

MessageRing::MessageRing() : entries_(new ModuleMessageRecord[kInitialCapacity]()) {}

void MessageRing::Push(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  PushRecord(ModuleMessageRecord{target, message, p1, p2});
}

void MessageRing::PushRecord(const ModuleMessageRecord& record) {
  // Room is made before the write: at 15 waiting records of 16 places, the next push first doubles
  // the array to 32.
  if (count_ >= capacity_ - 1) Grow();
  entries_[write_] = record;
  write_ = (write_ + 1) % capacity_;
  ++count_;
}

ModuleMessageRecord MessageRing::Pop() {
  // Without this check the unsigned count_ would wrap below 0.
  if (count_ == 0) return ModuleMessageRecord{};
  ModuleMessageRecord record = entries_[read_];
  read_ = (read_ + 1) % capacity_;
  --count_;
  return record;
}

void MessageRing::Clear() {
  read_ = 0;
  write_ = 0;
  count_ = 0;
}

std::uint32_t MessageRing::PullFromList(ModuleId id, PostedList& posted) {
  std::uint32_t moved = 0;
  for (auto it = posted.begin(); it != posted.end();) {
    if (it->target == id) {
      PushRecord(*it);
      it = posted.erase(it);
      ++moved;
    } else {
      ++it;
    }
  }
  return moved;
}

void MessageRing::Grow() {
  std::uint32_t capacity = capacity_ * 2;
  std::unique_ptr<ModuleMessageRecord[]> entries(new ModuleMessageRecord[capacity]());
  // Unrolls the ring oldest first, since old wrapped positions don't fit the new capacity: with
  // read_ 10 and 15 records, places 10 to 15 come first, then 0 to 8.
  for (std::uint32_t i = 0; i < count_; ++i) entries[i] = entries_[(read_ + i) % capacity_];
  entries_ = std::move(entries);
  capacity_ = capacity;
  read_ = 0;
  write_ = count_;
}
