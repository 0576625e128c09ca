/*
 * Tests the log against an in-memory file system and a clock set by hand, so that file names and
 * line stamps are exact. KslLogInit sets the name prefix and flags, then each KslLog call formats
 * a line, stamps it and appends it to the file of the current day. Settings are global, so the
 * fixture puts them back after each test.
 */
#include "platform/ksl_log.h"

#include <gtest/gtest.h>

#include "port/clock.h"
#include "port/files.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"

namespace {

class KslLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/prog/");
    clock_.SetLocalTime(2015, 1, 20, 9, 5, 7);
  }
  void TearDown() override {
    // Must come before the fixture's scopes end, since file output would otherwise go on with the
    // in-memory file system gone.
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(folder_);
  }
  std::string Read(const std::string& path) {
    std::string text;
    fs_.ReadWholeFile(path, text);
    return text;
  }

  std::string folder_;
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem fsScope_{fs_};
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
};

TEST_F(KslLogTest, LineLayoutAndDailyFileName) {
  KslLogInit("Game", 0xA001D);
  KslLog("chair %d refused: %s", 2, "叫主");
  EXPECT_EQ(Read("/prog/Game20150120.log"), "2015/01/20  09:05:07  chair 2 refused: 叫主\r\n");
}

TEST_F(KslLogTest, DefaultFlagsWriteNothing) {
  KslLogInit("Game", 0);  // zero flags keep the default: CRLF only, no file
  KslLog("dropped");
  EXPECT_TRUE(fs_.files().empty());
}

TEST_F(KslLogTest, MidnightSplitsTheFile) {
  KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
  clock_.SetLocalTime(2015, 1, 20, 23, 59, 59);
  KslLog("before");
  // One second on is the next day: the file is chosen for each line, not once at KslLogInit.
  clock_.Advance(1000);
  KslLog("after");
  EXPECT_EQ(Read("/prog/Game20150120.log"), "2015/01/20  23:59:59  before\r\n");
  EXPECT_EQ(Read("/prog/Game20150121.log"), "2015/01/21  00:00:00  after\r\n");
}

TEST_F(KslLogTest, LongLinesAreCutNeverOverflowed) {
  KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
  std::string longText(10000, 'x');
  KslLog("%s", longText.c_str());
  std::string line = Read("/prog/Game20150120.log");
  // The stamp takes 22 bytes and the line end 2, which leaves 4071 for the text. The line end is
  // kept even when the text is cut.
  EXPECT_EQ(line.size(), 4095u);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  // A two-byte character is never split by the cut.
  fs_.RemoveFile("/prog/Game20150120.log");
  std::string wide;
  for (int i = 0; i < 3000; ++i) wide += "中";
  KslLog("%s", wide.c_str());
  line = Read("/prog/Game20150120.log");
  ASSERT_LE(line.size(), 4095u);
  // Cuts off the 22 bytes of stamp and the 2 of line end. The 4071 left for text is odd, so
  // filling it to the last byte would halve a two-byte character.
  std::string body = line.substr(22, line.size() - 24);
  EXPECT_EQ(body.size() % 2, 0u);
}

TEST_F(KslLogTest, WithoutCrlfFlagLinesRunOn) {
  KslLogInit("Net", KSL_LOG_FILE);
  KslLog("a");
  KslLog("b");
  EXPECT_EQ(Read("/prog/Net20150120.log"), "2015/01/20  09:05:07  a2015/01/20  09:05:07  b");
}

}  // namespace
