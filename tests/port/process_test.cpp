#include "port/process.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/random.h"
#include "tests/support/temp_dir.h"

namespace port {
namespace {

TEST(Process, ArgumentsReachTheChildUninterpreted) {
  testing_support::TempDir dir;
  std::string out = dir.path() + "out.txt";
  // The child is a shell only because the test needs one to write a file;
  // the argument that looks like a command must arrive as a plain word.
  int pid = StartProcess("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", "a; rm -rf x", out}, false);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitProcess(pid), 0);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(out, text));
  EXPECT_EQ(text, "a; rm -rf x");
}

TEST(Process, ACapturedRunGivesItsStatusAndBoundedOutput) {
  struct Case {
    const char* script;
    std::size_t room;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {"printf abcdef", 100, 0, "abcdef"},
      {"printf abcdef; exit 3", 4, 3, "abcd"},
      {"head -c 100000 /dev/zero", 10, 0, std::string(10, '\0')},  // the rest is read, so the child ends
      {"kill -9 $$", 10, -1, ""},
  };
  for (const Case& c : cases) {
    std::string output = "old";
    EXPECT_EQ(RunProcessCapture("/bin/sh", {"-c", c.script}, c.room, output), c.status) << c.script;
    EXPECT_EQ(output, c.output) << c.script;
  }
  std::string output;
  EXPECT_EQ(RunProcessCapture("/nowhere/program", {}, 10, output), -1);
}

TEST(Process, WaitingWithATimeAndStopping) {
  int pid = StartProcess("/bin/sleep", {"30"}, false);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitProcessFor(pid, 50), kProcessRunning);
  EXPECT_TRUE(StopProcess(pid, 2000));
  EXPECT_EQ(WaitProcessFor(pid, 0), -1) << "reaped: no longer a child";

  int quick = StartProcess("/bin/sh", {"-c", "exit 3"}, false);
  ASSERT_GT(quick, 0);
  EXPECT_EQ(WaitProcessFor(quick, 5000), 3);
  EXPECT_FALSE(StopProcess(quick));
}

TEST(Process, AChildThatIgnoresTheRequestIsEndedByForce) {
  int pid = StartProcess("/bin/sh", {"-c", "trap '' TERM; exec sleep 30"}, false);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitProcessFor(pid, 200), kProcessRunning);  // the trap is set by now
  EXPECT_TRUE(StopProcess(pid, 100));
  EXPECT_EQ(WaitProcessFor(pid, 0), -1);
}

TEST(Process, MissingProgramFails) {
  EXPECT_EQ(StartProcess("/nonexistent/program", {}), -1);
}

TEST(Random, UuidsDifferAndCarryTheVersion) {
  Uuid a, b;
  ASSERT_TRUE(NewUuid(a));
  ASSERT_TRUE(NewUuid(b));
  EXPECT_NE(a, b);
  EXPECT_EQ(a[6] >> 4, 4);
}

}  // namespace
}  // namespace port
