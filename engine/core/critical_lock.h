// A recursive lock (the holding thread may take it again) that remembers how
// often its holder entered it, so that destroying it while held leaves it
// first.
#pragma once

#include "port/sync.h"

class CriticalLock {
 public:
  CriticalLock() = default;
  ~CriticalLock();
  CriticalLock(const CriticalLock&) = delete;
  CriticalLock& operator=(const CriticalLock&) = delete;

  void Lock();
  void Unlock();
  // How many times the holder has entered and not yet left.
  int Entered() const { return entered_; }

 private:
  port::CriticalSection section_;
  int entered_ = 0;  // changed only by the thread that holds the lock
};

// Holds a CriticalLock for the lifetime of the object.
class ScopedCriticalLock {
 public:
  explicit ScopedCriticalLock(CriticalLock& lock) : lock_(lock) { lock_.Lock(); }
  ~ScopedCriticalLock() { lock_.Unlock(); }
  ScopedCriticalLock(const ScopedCriticalLock&) = delete;
  ScopedCriticalLock& operator=(const ScopedCriticalLock&) = delete;

 private:
  CriticalLock& lock_;
};
