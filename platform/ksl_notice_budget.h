// The notice budget of a connection: how many of its notices, and how many
// of their bytes, may wait between the socket's worker thread and the code
// that finally frees them (KslFreeNotify), wherever they wait on the way
// (the owner's queue, a relaying thread, the window's queue). The worker
// charges each notice it posts and stops reading while the budget is
// spent, so a peer that floods fills the network's buffers (and is slowed
// by TCP) instead of the client's memory; freeing a notice gives its share
// back, and once half of the budget is free again the worker is woken and
// reads on (a worker woken for every single notice would spend more on
// waking than on reading).
//
// A posted notice carries its charge in its KslPacketInfo (reserved[0],
// in memory only) and finds its budget by the connection tag: budgets are
// registered by tag while their start runs, so a notice of a connection
// that has been closed gives nothing back to a newer one.
//
// Sections: limits / budget / registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/ksl_wire.h"
#include "port/socket.h"

// ---- limits ----
struct KslNoticeLimits {
  std::size_t count = 0;  // notices waiting at most (0: no limit)
  std::size_t bytes = 0;  // their bytes at most (0: no limit)
  bool Bounded() const { return count != 0 || bytes != 0; }
};

// What one posted notice charges: its data and the two records that carry it.
std::size_t KslNoticeCost(const KslMessage& message);

// ---- budget ----
class CKslNoticeBudget {
 public:
  explicit CKslNoticeBudget(const KslNoticeLimits& limits) : limits_(limits) {}

  // Whether one more notice may be posted: both counts below their limits,
  // and, once they were reached, back to half of them. A notice larger
  // than the byte limit still goes when nothing waits, so that no message
  // the connection accepts can stall it.
  bool HasRoom() const;
  void Charge(std::size_t bytes);
  // Gives a notice's share back; wakes the worker when room came back.
  void Release(std::size_t bytes);
  // The worker's wake-up (none: nobody is woken). Cleared before the
  // worker goes.
  void SetWaker(port::WakeSignal* waker);

  std::size_t Count() const;
  std::size_t Bytes() const;
  // The most that waited at once.
  std::size_t PeakCount() const;
  std::size_t PeakBytes() const;
  const KslNoticeLimits& limits() const { return limits_; }

 private:
  bool HasRoomLocked() const;

  const KslNoticeLimits limits_;
  mutable std::mutex mutex_;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  std::size_t peakCount_ = 0;
  std::size_t peakBytes_ = 0;
  bool spent_ = false;  // the limits were reached and half is not free yet
  port::WakeSignal* waker_ = nullptr;
};

// ---- registry ----
// The budget of the start with this tag, from now on / no longer.
void KslRegisterNoticeBudget(std::uint32_t tag, std::shared_ptr<CKslNoticeBudget> budget);
void KslUnregisterNoticeBudget(std::uint32_t tag);
// Charges a notice about to be posted to the budget of its tag (and marks
// the packet info with the charge).
void KslChargeNotice(CKslNoticeBudget& budget, KslPacketInfo& info, const KslMessage& message);
// Gives back what a notice charged (KslFreeNotify calls it).
void KslReleaseNotice(const KslPacketInfo& info);
