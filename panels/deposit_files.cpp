/*
 * Keeps amounts as decimal text in profile files and reads them back, along with two protection
 * settings. Quick-set amounts have one key each, while recent amounts share a single value in
 * which each is followed by '|'. Both go through AmountFromText, which turns unreadable or
 * out-of-range text into 0. RecentAmounts needs Load before Add, because Add writes the whole list
 * back from memory.
 */
#include "panels/deposit_files.h"

#include <algorithm>
#include <cstdio>

#include "panels/protection_answer.h"
#include "platform/ksl_log.h"
#include "port/profile.h"

// Skips leading white space, takes one optional sign and stops at the first non-digit: " 12x"
// gives 12 and "abc" gives 0.
std::int32_t AmountFromText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked at each digit, so the 64-bit value cannot overflow. The extra 1 lets "-2147483648"
    // through; the same digits without the minus are turned into 0 below.
    if (value > static_cast<std::int64_t>(INT32_MAX) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}

// ---- quick-set amounts ----------------------------------------------------------

PresetAmounts LoadPresetAmounts(const std::string& userDataPath) {
  PresetAmounts presets{};
  std::string last;
  for (std::size_t i = 0; i < kPresetCount; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "Fix%zu", i);
    char value[32] = {};
    port::GetProfileString(kPresetSection, key, "", value, sizeof value, userDataPath);
    presets[i] = AmountFromText(value);
    if (i + 1 == kPresetCount) last = value;
  }
  // The last key alone decides: if it is empty or absent, the defaults replace all the amounts,
  // including any just read. A stored "0" counts as set.
  if (last.empty()) presets = kDefaultPresets;
  return presets;
}

bool SavePresetAmount(const std::string& userDataPath, std::size_t index, std::int32_t amount) {
  if (index >= kPresetCount) return false;
  char key[8];
  std::snprintf(key, sizeof key, "Fix%zu", index);
  char value[16];
  std::snprintf(value, sizeof value, "%d", amount);
  return port::WriteProfileString(kPresetSection, key, value, userDataPath);
}

// ---- recent amounts ---------------------------------------------------------------

std::vector<std::int32_t> RecentAmounts::Parse(std::string_view value) {
  std::vector<std::int32_t> out;
  value = value.substr(0, kMaxValueChars);
  std::size_t fields = 0;
  while (!value.empty() && fields < kMaxFields) {
    const std::size_t bar = value.find('|');
    const std::int32_t amount = AmountFromText(value.substr(0, bar));
    if (amount != 0) out.push_back(amount);
    // Empty and zero fields count towards the limit though they are not kept: "0||5|" uses up
    // three fields and yields only 5.
    ++fields;
    if (bar == std::string_view::npos) break;
    value.remove_prefix(bar + 1);
  }
  return out;
}

std::string RecentAmounts::Format(const std::vector<std::int32_t>& amounts) {
  std::string out;
  // {5, 20} becomes "5|20|"; Parse ends cleanly on the empty rest after the last bar.
  for (std::int32_t amount : amounts) out += std::to_string(amount) + "|";
  return out;
}

void RecentAmounts::Load() {
  char value[kMaxValueChars + 1] = {};
  port::GetProfileString(kRecentSection, key_, "", value, sizeof value, iniPath_);
  amounts_ = Parse(value);
}

bool RecentAmounts::Add(std::int32_t amount) {
  // A repeated amount keeps its old place, and nothing is written.
  if (std::find(amounts_.begin(), amounts_.end(), amount) != amounts_.end()) return false;
  // Tested before the append, so the list can hold kKeep + 1 amounts afterwards; the oldest, at
  // the front, goes first.
  if (amounts_.size() > kKeep) amounts_.erase(amounts_.begin());
  amounts_.push_back(amount);
  // A failed write is only logged: the amount stays in memory and the result is still true.
  if (!port::WriteProfileString(kRecentSection, key_, Format(amounts_).c_str(), iniPath_))
    KslLog("recent amounts: the client ini could not be written");
  return true;
}

// ---- protection settings ---------------------------------------------------------

ProtectionSettings LoadProtectionSettings(const std::string& iniPath) {
  ProtectionSettings s;
  // The struct's own initial values serve as the defaults for missing keys, and Checked() has the
  // last word on what was read.
  s.groupWidth = port::GetProfileInt(kRecentSection, "PasswordGroup", s.groupWidth, iniPath);
  s.divisor = port::GetProfileInt(kRecentSection, "ChallengeDivisor", s.divisor, iniPath);
  return s.Checked();
}
