// The files of the safe-box flows: the six quick-set amounts of the
// per-user data file ([FIXDEPOSIT] "Fix0".."Fix5") and the recent amounts
// of the store and take dialogs in the client ini ([DEPOSIT] "Save" and
// "Take", each amount as decimal text followed by "|").
//
// Amounts read from text take the leading blanks, sign and digits, as C's
// atoi does, with one difference: a number beyond the 32-bit range is
// refused (read as 0) instead of wrapping.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The amount of a text; 0 for no digits and for a number beyond 32 bits.
std::int32_t AmountFromText(std::string_view text);

// ---- quick-set amounts ----
constexpr std::size_t kPresetCount = 6;
using PresetAmounts = std::array<std::int32_t, kPresetCount>;
inline constexpr PresetAmounts kDefaultPresets = {100, 200, 500, 1000, 10000, 30000};
inline constexpr const char* kPresetSection = "FIXDEPOSIT";

// The six amounts of the file; all six defaults when the last key's text is
// empty (a missing file or section included).
PresetAmounts LoadPresetAmounts(const std::string& userDataPath);
// Writes amount i as "Fix<i>"; false when the file cannot be written.
bool SavePresetAmount(const std::string& userDataPath, std::size_t index, std::int32_t amount);

// ---- recent amounts ----
inline constexpr const char* kRecentSection = "DEPOSIT";
inline constexpr const char* kRecentSaveKey = "Save";
inline constexpr const char* kRecentTakeKey = "Take";

class RecentAmounts {
 public:
  // The most fields a value is read into, and the most characters read.
  static constexpr std::size_t kMaxFields = 100;
  static constexpr std::size_t kMaxValueChars = 1023;
  // A list holding more than this loses its oldest amount to a new one.
  static constexpr std::size_t kKeep = 5;

  // The value split at "|": every field that reads as an amount other than
  // 0, in order (at most kMaxFields fields looked at).
  static std::vector<std::int32_t> Parse(std::string_view value);
  // Each amount's decimal text followed by "|".
  static std::string Format(const std::vector<std::int32_t>& amounts);

  RecentAmounts(std::string iniPath, const char* key) : iniPath_(std::move(iniPath)), key_(key) {}

  // Reads the key (at most kMaxValueChars characters of it).
  void Load();
  // Records a new amount: false (and nothing written) when it is already
  // in the list; otherwise the oldest goes when the list holds more than
  // kKeep, the amount is appended and the list is written back.
  bool Add(std::int32_t amount);

  const std::vector<std::int32_t>& amounts() const { return amounts_; }

 private:
  std::string iniPath_;
  const char* key_;
  std::vector<std::int32_t> amounts_;
};

// ---- protection settings ----
struct ProtectionSettings;
// [DEPOSIT] "PasswordGroup" and "ChallengeDivisor" of the client ini, the
// defaults when missing or out of range.
ProtectionSettings LoadProtectionSettings(const std::string& iniPath);
