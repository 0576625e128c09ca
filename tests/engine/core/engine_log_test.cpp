/*
 * Checks the engine's two text logs and its error box against exact bytes. The run log is started
 * afresh for each run, while the daily log picks its file by the current date and appends to it. A
 * fake clock and in-memory files make names and stamps predictable; only the test of an unwritable
 * folder goes to the real file system. The box tests read the requests that the fixture collected.
 */
#include "engine/core/engine_log.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "engine_fixture.h"
#include "platform/ksl_log.h"
#include "port/files.h"
#include "tests/support/temp_dir.h"

namespace engine_test {
namespace {

using EngineLogTest = EngineTest;

TEST_F(EngineLogTest, RunLogIsRecreatedAndLinesEndWithCrLf) {
  fs_.WriteWholeFile("/prog/GameRun.log", "an older run\r\n");
  StartRunLog();
  WriteRunLog("KestrionVesion:%f", 1.0);
  EXPECT_EQ(RunLog(),
            "2015/01/20     09:05:03     GameCore Start\r\n"
            "2015/01/20     09:05:03     KestrionVesion:1.000000\r\n");
}

TEST_F(EngineLogTest, DailyLogNameAndLineLayout) {
  clock_.SetLocalTime(2015, 3, 7, 23, 4, 59);
  // Six spaces follow the time here, but five in the run log. The layouts differ and are compared
  // byte for byte.
  WriteDailyLog("文件%s 打开失败!", "a.txt");
  EXPECT_EQ(Read("/prog/Game20150307.log"), "2015/03/07     23:04:59      文件a.txt 打开失败!\r\n");
}

TEST_F(EngineLogTest, ALineJustAfterMidnightGoesToTheNewDaysFile) {
  clock_.SetLocalTime(2015, 12, 31, 23, 59, 59);
  WriteDailyLog("before");
  // One second carries the clock over midnight and the year's end. The file name is worked out for
  // each line, not once at the start.
  clock_.Advance(1000);
  WriteDailyLog("after");
  EXPECT_EQ(Read("/prog/Game20151231.log"), "2015/12/31     23:59:59      before\r\n");
  EXPECT_EQ(Read("/prog/Game20160101.log"), "2016/01/01     00:00:00      after\r\n");
}

TEST_F(EngineLogTest, SharesTheDailyFileWithTheFrameworkLogger) {
  KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
  KslLog("framework");
  WriteDailyLog("engine");
  // The framework logger is shared by the whole process, so it stops writing to the file before
  // the fixture's file system goes away.
  KslLogInit(nullptr, KSL_LOG_CRLF);
  EXPECT_EQ(DailyLog(),
            "2015/01/20  09:05:03  framework\r\n"
            "2015/01/20     09:05:03      engine\r\n");
}

TEST_F(EngineLogTest, LongMessagesAreCutToWholeCharacters) {
  const std::string prefix = "2015/01/20     09:05:03      ";
  struct Case {
    std::string message;
    std::size_t kept;
  } cases[] = {
      {std::string(1023, 'x'), 1023},            // fits the buffer exactly
      {std::string(5000, 'y'), 1023},            // cut
      {std::string(1100, '\xD6'), 1022},     // 0xD6 0xD6 pairs: a lone first half is dropped
  };
  for (const Case& c : cases) {
    // The daily log appends, so without this the next case would read the earlier lines too.
    fs_.RemoveFile("/prog/Game20150120.log");
    WriteDailyLog("%s", c.message.c_str());
    std::string line = DailyLog();
    // Prefix, kept bytes and the final CR LF. For the 0xD6 case 1023 bytes would be 511 pairs and
    // one lone half, which leaves 1022.
    ASSERT_EQ(line.size(), prefix.size() + c.kept + 2) << c.kept;
    EXPECT_EQ(line.substr(prefix.size(), c.kept), c.message.substr(0, c.kept));
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  }
}

TEST_F(EngineLogTest, AnUnwritableLogInterruptsNobodyAndLoggingResumesOnceTheFolderIsBack) {
  port::ScopedFileSystem real(port::RealFileSystem());
  testing_support::TempDir dir;
  const std::string folder = dir.path() + "gone/";
  port::SetProgramFolder(folder);
  StartRunLog();
  WriteRunLog("lost");
  WriteDailyLog("lost");
  EXPECT_TRUE(boxes_.empty());  // no box for a log line
  EXPECT_FALSE(port::PathExists(folder));

  ASSERT_TRUE(port::CreateDirectoryPath(folder));
  // The earlier failures must leave nothing behind that blocks this write: the file is made now
  // and holds this line alone.
  WriteDailyLog("kept");
  std::string text;
  ASSERT_TRUE(port::ReadWholeFile(folder + "Game20150120.log", text));
  EXPECT_EQ(text, "2015/01/20     09:05:03      kept\r\n");
}

TEST_F(EngineLogTest, LastErrorBoxShowsTheSystemText) {
  // The box takes its text from errno, so nothing that could change errno may stand between these
  // two lines.
  errno = ENOENT;
  ShowLastErrorBox("打开文件");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "错误");
  EXPECT_EQ(boxes_[0].icon, port::MessageBoxIcon::kError);
  EXPECT_EQ(boxes_[0].owner, 0u);
  EXPECT_EQ(boxes_[0].text, "打开文件 由于以下错误而失败: No such file or directory");

  std::string what(1000, 'w');
  ShowLastErrorBox(what.c_str());
  // The caller's words come first, so here they fill all 399 bytes and the system's text is cut
  // away entirely.
  EXPECT_EQ(boxes_[1].text.size(), 399u);
}

}  // namespace
}  // namespace engine_test
