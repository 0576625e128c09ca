#include "engine/core/critical_lock.h"

CriticalLock::~CriticalLock() {
  // Destroyed by its holder while still entered: leave every entry, so the
  // section is not destroyed while owned.
  while (entered_ > 0) {
    --entered_;
    section_.Leave();
  }
}

void CriticalLock::Lock() {
  section_.Enter();
  ++entered_;
}

void CriticalLock::Unlock() {
  if (entered_ <= 0) return;  // an unbalanced Unlock must not leave a section it does not hold
  --entered_;
  section_.Leave();
}
