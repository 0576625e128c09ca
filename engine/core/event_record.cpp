/*
 * Keeps subscriptions in the order they were added, and lookups scan from the front. First and
 * Next return pointers into the list itself, so a later Add or Remove may invalidate them.
 */
#include "engine/core/event_record.h"

#include <algorithm>

bool SubscriptionList::Add(EventType eventType, const EventRecord& record) {
  for (const Subscription& s : items_)
    if (s.eventType == eventType && s.record.target == record.target && s.record.type == record.type) return false;
  items_.push_back(Subscription{eventType, record});
  return true;
}

void SubscriptionList::Remove(EventType eventType) {
  std::erase_if(items_, [eventType](const Subscription& s) { return s.eventType == eventType; });
}

const EventRecord* SubscriptionList::First(EventType eventType) const {
  for (const Subscription& s : items_)
    if (s.eventType == eventType) return &s.record;
  return nullptr;
}

const EventRecord* SubscriptionList::Next(EventType eventType, std::int32_t* index) const {
  if (!index) return nullptr;
  const std::size_t size = items_.size();
  // The index is where to resume: starting at 0, a match at 2 stores 3. When nothing more matches,
  // it stays unchanged.
  for (std::size_t i = *index < 0 ? 0 : static_cast<std::size_t>(*index); i < size; ++i) {
    if (items_[i].eventType == eventType) {
      *index = static_cast<std::int32_t>(i + 1);
      return &items_[i].record;
    }
  }
  return nullptr;
}
