// The recent-amount lists come from the client ini and may be anything.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "panels/deposit_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::vector<std::int32_t> amounts = RecentAmounts::Parse(value);
  // Bounded by the fields looked at, and never a 0.
  if (amounts.size() > RecentAmounts::kMaxFields) __builtin_trap();
  if (std::find(amounts.begin(), amounts.end(), 0) != amounts.end()) __builtin_trap();
  // What we write reads back the same.
  if (RecentAmounts::Parse(RecentAmounts::Format(amounts)) != amounts) __builtin_trap();
  (void)AmountFromText(value);
  return 0;
}
