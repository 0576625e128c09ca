// Thread synchronisation with the Windows meanings the program relies on:
// a recursive critical section, manual- and auto-reset events with timed
// waits (also on several events at once), counting semaphores and
// interlocked counters. Waits use real time, never the fake clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace port {

constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
constexpr int kWaitTimeout = -1;

class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CriticalSectionLock() { cs_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& cs_;
};

class Event {
 public:
  Event(bool manualReset, bool initiallySet);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was (or became) set within timeoutMs; an auto-reset
  // event is reset by the wait that takes it.
  bool Wait(std::uint32_t timeoutMs = kInfinite);
  bool IsSet() const;

 private:
  friend int WaitForAny(std::initializer_list<Event*> events, std::uint32_t timeoutMs);
  struct Waiter;
  bool TryTake();  // under mutex_

  const bool manualReset_;
  bool set_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Waiter*> waiters_;
};

// Waits until one of the events is set; answers its index (taking it when
// it is auto-reset), or kWaitTimeout.
int WaitForAny(std::initializer_list<Event*> events, std::uint32_t timeoutMs);

class Semaphore {
 public:
  Semaphore(long initialCount, long maximumCount);
  bool Wait(std::uint32_t timeoutMs = kInfinite);
  // Adds count; false (and no change) when that would pass the maximum.
  bool Release(long count = 1, long* previousCount = nullptr);

 private:
  long count_;
  const long maximum_;
  std::mutex mutex_;
  std::condition_variable cv_;
};

// Interlocked operations answer the new value, as on Windows.
inline std::int32_t InterlockedIncrement(std::atomic<std::int32_t>& v) { return ++v; }
inline std::int32_t InterlockedDecrement(std::atomic<std::int32_t>& v) { return --v; }
inline std::int32_t InterlockedExchange(std::atomic<std::int32_t>& v, std::int32_t n) { return v.exchange(n); }
inline std::uint32_t InterlockedIncrement(std::atomic<std::uint32_t>& v) { return ++v; }

}  // namespace port
