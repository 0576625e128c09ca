/*
 * Limits how many notices, and how many bytes of them, may be outstanding on a connection.
 * KslChargeNotice stores the cost in the packet info, and KslReleaseNotice later gives it back
 * from that info alone, finding the budget by its tag in a registry. Reaching a limit marks the
 * budget spent, and it stays so until enough has been released, which keeps it from switching at
 * every notice.
 */
#include "platform/ksl_notice_budget.h"

#include <algorithm>
#include <map>

namespace {

// Budgets by connection tag. Tags are never reused while the process runs,
// so a stale tag finds nothing.
struct Registry {
  std::mutex mutex;
  std::map<std::uint32_t, std::shared_ptr<CKslNoticeBudget>> budgets;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::shared_ptr<CKslNoticeBudget> FindBudget(std::uint32_t tag) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.budgets.find(tag);
  // The caller gets a shared reference, so the budget outlives an unregistration that happens
  // meanwhile.
  return it == r.budgets.end() ? nullptr : it->second;
}

}  // namespace

// ---- limits ----------------------------------------------------------------------

std::size_t KslNoticeCost(const KslMessage& message) {
  return sizeof(KslPacketInfo) + sizeof(KslMessage) + (message.data ? message.dataLength : 0);
}

// ---- budget ----------------------------------------------------------------------

bool CKslNoticeBudget::HasRoomLocked() const {
  if (spent_) return false;
  // A limit of 0 means no limit.
  if (limits_.count != 0 && count_ >= limits_.count) return false;
  if (limits_.bytes != 0 && count_ != 0 && bytes_ >= limits_.bytes) return false;
  return true;
}

bool CKslNoticeBudget::HasRoom() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return HasRoomLocked();
}

// Never refuses: one large notice may overshoot the byte limit, so room has to be asked for
// beforehand.
void CKslNoticeBudget::Charge(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  bytes_ += bytes;
  peakCount_ = std::max(peakCount_, count_);
  peakBytes_ = std::max(peakBytes_, bytes_);
  if (!HasRoomLocked()) spent_ = true;
}

void CKslNoticeBudget::Release(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ > 0) --count_;
  bytes_ -= std::min(bytes, bytes_);
  if (!spent_) return;
  // With a count limit of 8 the eighth charge spends the budget, and it reopens at 4, provided the
  // bytes are down to half as well or no notice is left.
  const bool halfFree = (limits_.count == 0 || count_ <= limits_.count / 2) &&
                        (limits_.bytes == 0 || count_ == 0 || bytes_ <= limits_.bytes / 2);
  if (!halfFree) return;
  spent_ = false;
  if (waker_) waker_->Set();
}

void CKslNoticeBudget::SetWaker(port::WakeSignal* waker) {
  // Release signals under this mutex, so once this returns it no longer uses the former waker.
  std::lock_guard<std::mutex> lock(mutex_);
  waker_ = waker;
}

std::size_t CKslNoticeBudget::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

std::size_t CKslNoticeBudget::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

std::size_t CKslNoticeBudget::PeakCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peakCount_;
}

std::size_t CKslNoticeBudget::PeakBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peakBytes_;
}

// ---- registry --------------------------------------------------------------------

void KslRegisterNoticeBudget(std::uint32_t tag, std::shared_ptr<CKslNoticeBudget> budget) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.budgets[tag] = std::move(budget);
}

void KslUnregisterNoticeBudget(std::uint32_t tag) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.budgets.erase(tag);
}

void KslChargeNotice(CKslNoticeBudget& budget, KslPacketInfo& info, const KslMessage& message) {
  const std::size_t cost = KslNoticeCost(message);
  // The capped value is also the one charged, so the release takes back exactly the same amount.
  info.reserved[0] = static_cast<std::uint32_t>(std::min<std::size_t>(cost, 0xFFFFFFFFu));
  budget.Charge(info.reserved[0]);
}

void KslReleaseNotice(const KslPacketInfo& info) {
  // A charged cost includes two record sizes and is never 0, so 0 means the notice was not
  // charged.
  if (info.reserved[0] == 0) return;
  if (std::shared_ptr<CKslNoticeBudget> budget = FindBudget(info.tag)) budget->Release(info.reserved[0]);
}
