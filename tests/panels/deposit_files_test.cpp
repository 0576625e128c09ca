// The files of the safe-box flows: amounts read from text, the six presets
// of the per-user file and the recent-amount lists of the client ini, in a
// temporary folder.
#include "panels/deposit_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/protection_answer.h"
#include "port/files.h"
#include "port/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Tables of inputs and expected values drive the parsing checks, while the fixture's tests write
// profile keys straight into files of a temporary folder and compare what the loaders return with
// what ends up on disk. RecentAmounts works on a list in memory: Load fills it from the ini, and
// Add changes it and writes it back, so a test that starts from a stored list has to call Load
// first. An amount that cannot be read or does not fit comes out as 0, which the preset and
// recent-list cases build on.
TEST(AmountFromText, ReadsAsAtoiButRefusesWhatDoesNotFit) {
  // Reading stops at the first character that is no digit, so "12x" gives 12. Refused and
  // unreadable texts both give 0, so the result alone does not tell them from a real zero.
  const struct {
    const char* text;
    std::int32_t amount;
  } cases[] = {
      {"500", 500},        {"  42", 42},         {"12x", 12},          {"abc", 0},
      {"", 0},             {"-7", -7},           {"+9", 9},            {"00012", 12},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"2147483648", 0},   // one past the range: refused, not wrapped
      {"4294967796", 0},   // would wrap to 500
      {"-2147483649", 0},  {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountFromText(c.text), c.amount) << c.text;
}

class DepositFilesTest : public ::testing::Test {
 protected:
  std::string Read(const char* section, const char* key, const std::string& file) {
    return port::GetProfileString(section, key, std::string_view("<none>"), file);
  }
  // Must stay declared before the two paths, whose initialisers call dir_.path(); members are
  // initialised in declaration order.
  testing_support::TempDir dir_;
  std::string users_ = dir_.path() + "7.dat";
  std::string ini_ = dir_.path() + "pemk.ini";
};

TEST_F(DepositFilesTest, PresetsFallBackToTheDefaultsOnlyWhenTheLastKeyIsEmpty) {
  using Keys = std::vector<std::pair<const char*, const char*>>;
  // Fix5 decides for the whole set: missing or empty, all six defaults apply even if Fix0 holds 9.
  // Once it has text, the others are read as they stand, and a missing one is 0.
  const struct {
    const char* name;
    Keys keys;
    PresetAmounts presets;
  } cases[] = {
      {"no file", {}, kDefaultPresets},
      {"keys 0..4 only", {{"Fix0", "1"}, {"Fix1", "2"}, {"Fix2", "3"}, {"Fix3", "4"}, {"Fix4", "5"}}, kDefaultPresets},
      {"key 5 only", {{"Fix5", "7"}}, {0, 0, 0, 0, 0, 7}},
      {"key 5 empty", {{"Fix0", "9"}, {"Fix5", ""}}, kDefaultPresets},
      {"unreadable numbers", {{"Fix0", "abc"}, {"Fix1", "12x"}, {"Fix5", "-3"}}, {0, 12, 0, 0, 0, -3}},
      {"beyond 32 bits", {{"Fix2", "4294967796"}, {"Fix5", "1"}}, {0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh file: a Fix1 of "12x" left from the case before would turn the last
    // case's second preset from 0 into 12.
    std::remove(users_.c_str());
    for (const auto& [key, value] : c.keys) port::WriteProfileString(kPresetSection, key, value, users_);
    EXPECT_EQ(LoadPresetAmounts(users_), c.presets) << c.name;
  }
}

TEST_F(DepositFilesTest, SavedPresetsReadBack) {
  for (std::size_t i = 0; i < kPresetCount; ++i) ASSERT_TRUE(SavePresetAmount(users_, i, 10 * (i + 1)));
  EXPECT_FALSE(SavePresetAmount(users_, kPresetCount, 1));
  EXPECT_EQ(Read("FIXDEPOSIT", "Fix3", users_), "40");
  EXPECT_EQ(LoadPresetAmounts(users_), (PresetAmounts{10, 20, 30, 40, 50, 60}));
}

TEST(RecentAmountsParse, SkipsZeroAndUnreadableFields) {
  // A zero is dropped whether it was typed or came from a refused number, but negatives stay. The
  // last amount counts without a closing bar too.
  const struct {
    const char* value;
    std::vector<std::int32_t> amounts;
  } cases[] = {
      {"100|0|abc|200|", {100, 200}},
      {"", {}},
      {"|||", {}},
      {"500", {500}},
      {"7|-3|12x|", {7, -3, 12}},
      {"4294967796|5|", {5}},
  };
  for (const auto& c : cases) EXPECT_EQ(RecentAmounts::Parse(c.value), c.amounts) << c.value;
}

TEST(RecentAmountsParse, LooksAtNoMoreThanAHundredFields) {
  std::string value;
  for (int i = 1; i <= 150; ++i) value += std::to_string(i) + "|";
  const std::vector<std::int32_t> amounts = RecentAmounts::Parse(value);
  ASSERT_FALSE(amounts.empty());
  // Only an upper bound and the first amount are checked, so reading must start at the front of
  // the list.
  EXPECT_LE(amounts.size(), RecentAmounts::kMaxFields);
  EXPECT_EQ(amounts.front(), 1);
}

TEST(RecentAmountsFormat, EveryAmountIsFollowedByABar) {
  EXPECT_EQ(RecentAmounts::Format({500, 1000}), "500|1000|");
  EXPECT_EQ(RecentAmounts::Format({}), "");
}

TEST_F(DepositFilesTest, AddingKeepsTheNewestAndWritesOnlyWhatChanged) {
  port::WriteProfileString("DEPOSIT", "Save", "100|200|300|400|500|600|", ini_);
  RecentAmounts recent(ini_, kRecentSaveKey);
  recent.Load();
  // An amount already listed: nothing changes, nothing is written.
  port::WriteProfileString("DEPOSIT", "Save", "untouched", ini_);
  EXPECT_FALSE(recent.Add(300));
  // The marker was put in the file after Load, so any write by Add would have replaced it.
  EXPECT_EQ(Read("DEPOSIT", "Save", ini_), "untouched");
  // A new one drops the oldest and writes the whole list.
  EXPECT_TRUE(recent.Add(700));
  // The list is built from the amounts in memory, not read again from the file, which holds the
  // marker at this point.
  EXPECT_EQ(Read("DEPOSIT", "Save", ini_), "200|300|400|500|600|700|");
  EXPECT_EQ(recent.amounts(), (std::vector<std::int32_t>{200, 300, 400, 500, 600, 700}));
}

TEST_F(DepositFilesTest, AListLongerThanSixLosesOnlyItsSingleOldestAmount) {
  port::WriteProfileString("DEPOSIT", "Take", "1|2|3|4|5|6|7|8|", ini_);
  RecentAmounts recent(ini_, kRecentTakeKey);
  recent.Load();
  // Load keeps all eight; Add then drops one and appends one, so the length stays at eight.
  ASSERT_EQ(recent.amounts().size(), 8u);
  EXPECT_TRUE(recent.Add(9));
  EXPECT_EQ(Read("DEPOSIT", "Take", ini_), "2|3|4|5|6|7|8|9|");
}

TEST_F(DepositFilesTest, ASmallListGrowsAndTheOtherKeyStaysApart) {
  RecentAmounts take(ini_, kRecentTakeKey);
  take.Load();
  EXPECT_TRUE(take.amounts().empty());
  EXPECT_TRUE(take.Add(500));
  EXPECT_TRUE(take.Add(1000));
  EXPECT_EQ(Read("DEPOSIT", "Take", ini_), "500|1000|");
  EXPECT_EQ(Read("DEPOSIT", "Save", ini_), "<none>");
}

TEST_F(DepositFilesTest, ProtectionSettingsComeFromTheIniOrTheDefaults) {
  ProtectionSettings s = LoadProtectionSettings(ini_);
  EXPECT_EQ(s.groupWidth, ProtectionSettings::kDefaultGroupWidth);
  EXPECT_EQ(s.divisor, ProtectionSettings::kDefaultDivisor);
  port::WriteProfileString("DEPOSIT", "PasswordGroup", "3", ini_);
  port::WriteProfileString("DEPOSIT", "ChallengeDivisor", "1000", ini_);
  s = LoadProtectionSettings(ini_);
  EXPECT_EQ(s.groupWidth, 3);
  EXPECT_EQ(s.divisor, 1000);
  // Out of range: a group that overflows 32 bits, a divisor not a power of ten.
  port::WriteProfileString("DEPOSIT", "PasswordGroup", "10", ini_);
  port::WriteProfileString("DEPOSIT", "ChallengeDivisor", "1200", ini_);
  s = LoadProtectionSettings(ini_);
  // The fallback is the default, not the 3 and 1000 loaded just before.
  EXPECT_EQ(s.groupWidth, ProtectionSettings::kDefaultGroupWidth);
  EXPECT_EQ(s.divisor, ProtectionSettings::kDefaultDivisor);
}

}  // namespace
