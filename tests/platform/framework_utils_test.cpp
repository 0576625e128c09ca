/*
 * Checks small helpers for text, numbers, titles and colours with tables of inputs and results,
 * then the machine id, the platform's paths and sound playing. The latter run against replaced
 * services: a file system in memory, a fixed list of network adapters and a silent audio device.
 * Scoped objects install these, so they must be alive while the helper is called. The path and id
 * tests share one ini file below the configuration folder that the fixture sets.
 */
#include "platform/framework_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "port/audio.h"
#include "port/files.h"
#include "port/network_adapters.h"
#include "port/profile.h"
#include "port/user_folders.h"
#include "testing/fixed_network_adapters.h"
#include "testing/memory_file_system.h"
#include "testing/null_audio.h"
#include "tests/support/wave.h"

namespace {

TEST(FrameworkUtils, TrimSpacesKeepsInnerSpacesAndTabs) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"  ab cd  ", "ab cd"}, {"    ", ""}, {"", ""}, {"\tx\t", "\tx\t"}, {"x", "x"}, {" x", "x"}, {"x ", "x"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    EXPECT_STREQ(TrimSpaces(text), c.out) << "[" << c.in << "]";
  }
}

TEST(FrameworkUtils, SplitFields) {
  char text[] = "a|b|c";
  char* fields[4] = {};
  char* rest = nullptr;
  // The limit of 2 is reached before the text ends, so the remainder is handed back unsplit
  // through rest.
  ASSERT_EQ(SplitFields(text, fields, 2, &rest), 2);
  EXPECT_STREQ(fields[0], "a");
  EXPECT_STREQ(fields[1], "b");
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, "c");

  char empties[] = "||x";
  // Empty fields count, so "||x" has three. rest still points at "c" from the first call and must
  // be reset to null.
  ASSERT_EQ(SplitFields(empties, fields, 4, &rest), 3);
  EXPECT_STREQ(fields[0], "");
  EXPECT_STREQ(fields[1], "");
  EXPECT_STREQ(fields[2], "x");
  EXPECT_EQ(rest, nullptr);

  char empty[] = "";
  // An empty text is one empty field, whereas a null text has none.
  EXPECT_EQ(SplitFields(empty, fields, 4, &rest), 1);
  EXPECT_EQ(SplitFields(nullptr, fields, 4, &rest), 0);
  // Exactly as many fields as allowed: nothing is left over.
  char exact[] = "1|2";
  EXPECT_EQ(SplitFields(exact, fields, 2, &rest), 2);
  EXPECT_EQ(rest, nullptr);
}

TEST(FrameworkUtils, ReadDecimal) {
  // Reading stops at the first character that does not fit, and a second sign already ends it, so
  // "--1" is 0. 4294967295 wraps around to -1 in 32 bits.
  struct Case { const char* text; std::int32_t value; } cases[] = {
      {"42", 42}, {"  -7x", -7}, {"+5", 5}, {"abc", 0}, {"", 0}, {"12 34", 12}, {"4294967295", -1}, {"--1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
  EXPECT_EQ(ReadDecimal(nullptr), 0);
}

TEST(FrameworkUtils, WealthTitles) {
  // The pairs sit on either side of a boundary: 799 still has the lower title and 800 the next, so
  // a limit belongs to the title it opens.
  struct Case { std::int32_t silver; const char* title; } cases[] = {
      {-1, "负债"}, {0, "待业"}, {99, "待业"}, {100, "临时工"}, {799, "正式工"}, {800, "副主管"},
      {26214399, "超级大富豪"}, {26214400, "世界首富"}, {0x7FFFFFFF, "世界首富"}, {INT32_MIN, "负债"},
  };
  for (const Case& c : cases) {
    char out[16];
    EXPECT_STREQ(GetWealthTitle(c.silver, out), c.title) << c.silver;
  }
}

TEST(FrameworkUtils, ColorTriplets) {
  // The first number is the lowest byte: 8, 88, 53 are 0x08, 0x58, 0x35 and give 0x355808. Values
  // keep their low byte, so 300 becomes 44. When numbers run out the last one repeats, as in "10
  // 20". An empty or null text gives the default.
  struct Case { const char* text; std::uint32_t color; } cases[] = {
      {"8 88 53", 0x355808}, {"300 0 0", 44}, {"", 0x123456}, {"200", 0xC8C8C8}, {"10 20", 0x14140A},
      {"1   2  3", 0x030201}, {"x y z", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorTriplet(c.text, 0x123456), c.color) << c.text;
  EXPECT_EQ(ParseColorTriplet(nullptr, 7u), 7u);
}

class MachineIdTest : public ::testing::Test {
 protected:
  void SetUp() override { port::SetUserConfigFolder("/cfg/"); }
  void TearDown() override { port::SetUserConfigFolder(""); }
  ksl_testing::MemoryFileSystem fs_;
  // Declared after fs_, which it refers to, so it is destroyed first.
  port::ScopedFileSystem scope_{fs_};
};

TEST_F(MachineIdTest, FromAdaptersWithoutTouchingTheIni) {
  ksl_testing::ScopedEthernetAddresses adapters({{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}});
  // A stored value that must lose to the adapter's address.
  port::WriteProfileString("SYSTEM", "UniqueID", "stored", "/cfg/gvlt.ini");
  char id[MACHINE_ID_SIZE];
  GetUniqueID(id);
  EXPECT_STREQ(id, "001a2b3c4d5e0000000000000000000");
}

TEST_F(MachineIdTest, ManyAdaptersCountOnlyTheFirst128Bytes) {
  // Thirty addresses are 180 bytes, more than are used. The id is cut to 31 characters, which is
  // 15 bytes in hex and half of the next.
  std::vector<port::HardwareAddress> many(30, port::HardwareAddress{1, 2, 3, 4, 5, 6});
  ksl_testing::ScopedEthernetAddresses adapters(many);
  char id[MACHINE_ID_SIZE];
  GetUniqueID(id);
  EXPECT_STREQ(id, "0102030405060102030405060102030");
}

TEST_F(MachineIdTest, WithoutAdaptersTheStoredValueThenANewOne) {
  ksl_testing::ScopedEthernetAddresses none({});
  port::WriteProfileString("SYSTEM", "UniqueID", "  abc123  ", "/cfg/gvlt.ini");
  char id[MACHINE_ID_SIZE];
  GetUniqueID(id);
  EXPECT_STREQ(id, "abc123");

  // A stored value of spaces alone counts as none. The new id is written back to the ini,
  // otherwise the next call would make a different one.
  port::WriteProfileString("SYSTEM", "UniqueID", "   ", "/cfg/gvlt.ini");
  GetUniqueID(id);
  EXPECT_EQ(std::strlen(id), 30u);
  EXPECT_EQ(port::GetProfileString("SYSTEM", "UniqueID", "", "/cfg/gvlt.ini"), id);
  char again[MACHINE_ID_SIZE];
  GetUniqueID(again);
  EXPECT_STREQ(again, id);
}

TEST_F(MachineIdTest, PlatformPaths) {
  // Without a stored path the folder is empty, so the domain list becomes a relative path.
  EXPECT_EQ(GetPlatformExePath(), "");
  EXPECT_EQ(GetPlatformDir(), "");
  EXPECT_EQ(GetDomainListPath(), "Share/advert/domain.dat");
  port::WriteProfileString("SYSTEM", "ExePath", "/opt/platform/lobby.bin", "/cfg/gvlt.ini");
  EXPECT_EQ(GetPlatformDir(), "/opt/platform/");
  EXPECT_EQ(GetDomainListPath(), "/opt/platform/Share/advert/domain.dat");
}

TEST(FrameworkUtils, PlaySoundResourcePlaysOneWaveAtATime) {
  ksl_testing::NullAudio audio;
  port::ScopedAudio scope(audio);
  ASSERT_TRUE(audio.Init(-1, 44100, 0, nullptr));
  std::string wave = testing_support::MakeToneWave(50);
  // Captures wave by reference, so the source is removed at the end, before wave goes out of
  // scope.
  SetSoundResourceSource([&](int id, std::string& bytes) {
    if (id < 29010 || id > 29015) return false;
    bytes = wave;
    return true;
  });
  EXPECT_EQ(PlaySoundResource(29010, 0), 1);
  EXPECT_EQ(audio.StreamCount(), 1u);
  EXPECT_EQ(PlaySoundResource(29011, 0), 1);
  EXPECT_EQ(audio.StreamCount(), 1u);  // the first wave ended
  EXPECT_EQ(PlaySoundResource(1, 0), 0);
  EXPECT_EQ(audio.StreamCount(), 0u);  // an unknown id only stops the wave
  SetSoundResourceSource(nullptr);
}

}  // namespace
