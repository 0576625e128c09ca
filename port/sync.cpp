/*
 * Builds events and semaphores from a mutex and a condition variable each. One thread cannot sleep
 * on several condition variables, so WaitForAny hangs a single Waiter on its events and Event::Set
 * pokes each Waiter it finds. A poke only means "look again": the event itself is taken by TryTake
 * under its mutex.
 */
#include "port/sync.h"

#include <algorithm>
#include <chrono>

namespace port {

// A multi-event wait registers one of these with each event it waits on.
struct Event::Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  // Stays true until the waiter looks, so a Set between its scan and its sleep is not lost.
  bool signalled = false;
};

namespace {

template <class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t timeoutMs,
             Pred pred) {
  if (timeoutMs == kInfinite) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}

}  // namespace

Event::Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), set_(initiallySet) {}
Event::~Event() = default;

void Event::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  if (manualReset_)
    cv_.notify_all();
  else
    cv_.notify_one();
  // Locks nest event first, then waiter. Holding the event's mutex throughout keeps a Waiter from
  // leaving the list and being destroyed meanwhile.
  for (Waiter* w : waiters_) {
    std::lock_guard<std::mutex> wl(w->mutex);
    w->signalled = true;
    w->cv.notify_all();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

bool Event::TryTake() {
  if (!set_) return false;
  if (!manualReset_) set_ = false;
  return true;
}

bool Event::Wait(std::uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitFor(cv_, lock, timeoutMs, [this] { return set_; })) return false;
  // Still under the lock, so one Set of an auto-reset event lets one wait through.
  TryTake();
  return true;
}

int WaitForAny(std::initializer_list<Event*> events, std::uint32_t timeoutMs) {
  Event::Waiter waiter;
  for (Event* e : events) {
    std::lock_guard<std::mutex> lock(e->mutex_);
    e->waiters_.push_back(&waiter);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int result = kWaitTimeout;
  for (;;) {
    int index = 0;
    for (Event* e : events) {
      std::lock_guard<std::mutex> lock(e->mutex_);
      // The first set event in list order wins; later ones stay untouched.
      if (e->TryTake()) {
        result = index;
        break;
      }
      ++index;
    }
    if (result != kWaitTimeout) break;
    std::unique_lock<std::mutex> wl(waiter.mutex);
    if (timeoutMs == kInfinite) {
      waiter.cv.wait(wl, [&] { return waiter.signalled; });
    } else if (!waiter.cv.wait_until(wl, deadline, [&] { return waiter.signalled; })) {
      break;
    }
    // Another thread may have taken the event already, so the scan repeats against the same
    // deadline.
    waiter.signalled = false;
  }
  // waiter lives on this stack and must be off the lists before returning.
  for (Event* e : events) {
    std::lock_guard<std::mutex> lock(e->mutex_);
    e->waiters_.erase(std::remove(e->waiters_.begin(), e->waiters_.end(), &waiter), e->waiters_.end());
  }
  return result;
}

Semaphore::Semaphore(long initialCount, long maximumCount)
    : count_(initialCount), maximum_(maximumCount) {}

bool Semaphore::Wait(std::uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitFor(cv_, lock, timeoutMs, [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

bool Semaphore::Release(long count, long* previousCount) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With maximum_ 5 and count_ 3, Release(2) gives 5, while Release(3) is refused whole.
  if (count <= 0 || count_ + count > maximum_) return false;
  if (previousCount) *previousCount = count_;
  count_ += count;
  for (long i = 0; i < count; ++i) cv_.notify_one();
  return true;
}

}  // namespace port
