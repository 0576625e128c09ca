// The game's settings against a real ini file: the defaults of a missing
// file, numbers and what is not a number, the whole section written back,
// and what the user wrote by hand kept.
#include "game/game_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "port/files.h"
#include "port/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Googletest builds a new fixture object for each test, so each one gets its own dir_ and no ini
// file passes from one test to the next.
class GameSettingsTest : public ::testing::Test {
 protected:
  std::string Ini() const { return dir_.path() + "pemk.ini"; }
  std::string Value(const char* key) const { return port::GetProfileString("GAMESET", key, "<none>", Ini()); }

  testing_support::TempDir dir_;
};

// The expected lists in the tests follow this field order, so the last two places are
// nFlashClickTip and nFanYan.
std::vector<std::int32_t> Values(const PeMkGameSet& s) {
  return {s.nSoundEffect, s.nMusic, s.nRejectKanPaiAsk, s.nScoreType, s.nHaveRemindBtn, s.nFlashClickTip, s.nFanYan};
}

TEST_F(GameSettingsTest, NoFileGivesTheDefaultsAndExitWritesAllSeven) {
  PeMkGameSet set;
  EXPECT_EQ(Values(set), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0}));  // before the load
  set.Load(Ini());
  // Load fills in the defaults even without a file: the last two fields turn from 0 to 1.
  EXPECT_EQ(Values(set), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 1}));
  ASSERT_TRUE(set.Save(Ini()));
  const char* keys[] = {"SoundEffect", "Music", "RejectKanPaiAsk", "ScoreType", "HaveRemindBtn", "FlashClickTip",
                        "FanYan"};
  const char* expected[] = {"0", "0", "0", "0", "0", "1", "1"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Value(keys[i]), expected[i]) << keys[i];
}

TEST_F(GameSettingsTest, ValuesAsTheFileHoldsThem) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // A key that is present never falls back to FanYan's default of 1: "abc" and the empty text give
  // 0. Leading digits count, so "7x" gives 7, and blanks around a number are ignored.
  const Case cases[] = {{"1", 1}, {"-3", -3}, {"abc", 0}, {"7x", 7}, {"", 0}, {" 12 ", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    port::WriteProfileString("GAMESET", "FanYan", c.text, Ini());
    PeMkGameSet set;
    set.Load(Ini());
    EXPECT_EQ(set.nFanYan, c.value);
  }
}

TEST_F(GameSettingsTest, HandWrittenKeysSurviveARun) {
  port::WriteWholeFile(Ini(),
                       "; mine\r\n[GAMESET]\r\nScoreType=3\r\nHaveRemindBtn=9\r\nMyKey=kept\r\n[SKIN]\r\nName=blue\r\n");
  PeMkGameSet set;
  set.Load(Ini());
  EXPECT_EQ(set.nScoreType, 3);
  EXPECT_EQ(set.nHaveRemindBtn, 9);
  set.nMusic = 1;  // the settings board changed it
  ASSERT_TRUE(set.Save(Ini()));
  EXPECT_EQ(Value("ScoreType"), "3");
  EXPECT_EQ(Value("HaveRemindBtn"), "9");
  EXPECT_EQ(Value("Music"), "1");
  EXPECT_EQ(Value("MyKey"), "kept");
  EXPECT_EQ(port::GetProfileString("SKIN", "Name", "", Ini()), "blue");
  std::string text;
  ASSERT_TRUE(port::ReadWholeFile(Ini(), text));
  // rfind with position 0 can match only at the very start, so the comment must still be the
  // file's first text.
  EXPECT_EQ(text.rfind("; mine", 0), 0u);
}

TEST_F(GameSettingsTest, AFileThatCannotBeWrittenIsReported) {
  PeMkGameSet set;
  // The folders in this path do not exist, and Save has to return false for them.
  EXPECT_FALSE(set.Save(dir_.path() + "missing/folder/pemk.ini"));
}

}  // namespace
