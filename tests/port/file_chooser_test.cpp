// Choosing a file to open: the chooser program's arguments, running it
// without a shell and reading its answer, and the desktop chooser's
// cancel without a display or without the program.
#include "port/file_chooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "port/files.h"
#include "port/text.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable for the scope (none: unset) and puts the
// old value back.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so it must outlive the scope; the callers pass literals.
  // The old value is copied, because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which is different from being set to an empty string;
  // the destructor unsets it in the first case and restores it in the second.
  std::optional<std::string> old_;
};

class FileChooserTest : public ::testing::Test {
 protected:
  // A chooser program in the temporary folder: it writes its arguments one
  // a line to "args" next to it, prints `answer` and ends with `status`.
  std::string WriteChooser(const std::string& name, const std::string& answer, int status) {
    // The name is appended directly, so the folder's path has to end in a slash.
    const std::string path = dir_.path() + name;
    // The answer stands in single quotes, so it may hold line breaks but no single quote. It is
    // printed without an added newline, and each run overwrites "args".
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir_.path() + "args'\nprintf '%s' '" +
                               answer + "'\nexit " + std::to_string(status) + "\n";
    EXPECT_TRUE(port::WriteWholeFile(path, script));
    // Without the execute permission the program could not be started directly.
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string Args() {
    std::string text;
    port::ReadWholeFile(dir_.path() + "args", text);
    return text;
  }

  testing_support::TempDir dir_;
};

TEST_F(FileChooserTest, TheArgumentsAskForOneFileInTheFolderWithTheFilter) {
  port::OpenFileRequest request;
  request.folder = "/home/u/replays\\";
  request.fileName = "Replay Name";
  request.filterName = "Rep file(*.zvrep)";
  request.pattern = "*.zvrep";
  // The trailing backslash of the folder becomes the slash before the file name, and no title
  // means no title argument.
  EXPECT_EQ(port::FileChooserArguments(request),
            (std::vector<std::string>{"--file-selection", "--filename=/home/u/replays/Replay Name",
                                      "--file-filter=Rep file(*.zvrep) | *.zvrep"}));
  request.title = "选择录像";
  request.folder = "录像";
  // With no filter name the pattern serves as its own label, giving "*.zvrep | *.zvrep".
  request.filterName.clear();
  const std::vector<std::string> args = port::FileChooserArguments(request);
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[1], "--title=选择录像");
  EXPECT_EQ(args[2], "--filename=录像/Replay Name");
  EXPECT_EQ(args[3], "--file-filter=*.zvrep | *.zvrep");
}

TEST_F(FileChooserTest, TheProgramRunsWithoutAShellAndItsFirstLineIsTheAnswer) {
  struct Case {
    const char* what;
    std::string printed;
    int status;
    std::optional<std::string> answer;
  };
  const std::string chosen = port::GbkToUtf8("/home/u/录像/a b.zvrep");
  // The program speaks UTF-8 and the caller gets GBK. Status 0 with a non-empty first line counts
  // as a choice; status 5 discards the path even though one was printed.
  const Case cases[] = {
      {"a chosen file", chosen + "\n", 0, port::Utf8ToGbk(chosen)},
      {"only the first line", "/x/one\n/x/two\n", 0, std::string("/x/one")},
      {"cancelled", "", 1, std::nullopt},
      {"a failure despite output", "/x/one\n", 5, std::nullopt},
      {"nothing printed", "", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string program = WriteChooser("chooser", c.printed, c.status);
    // The arguments hold a command substitution, backquotes and a semicolon, which a shell would
    // act on; they must arrive as plain text, with the GBK one turned into UTF-8.
    EXPECT_EQ(port::RunFileChooserProgram(program, {"--filename=$(touch hacked) `x`", "a;b", "录像"}), c.answer);
    EXPECT_EQ(Args(), "--filename=$(touch hacked) `x`\na;b\n" + port::GbkToUtf8("录像") + "\n");
    EXPECT_FALSE(port::PathExists(dir_.path() + "hacked"));
  }
  // A program that cannot be started looks the same to the caller as a cancel.
  EXPECT_EQ(port::RunFileChooserProgram(dir_.path() + "missing", {}), std::nullopt);
}

TEST_F(FileChooserTest, TheDesktopChooserNeedsADisplayAndTheProgram) {
  WriteChooser("zenity", "/r/game.zvrep\n", 0);
  port::OpenFileRequest request;
  request.pattern = "*.zvrep";
  {
    // The program can be found here, so the missing display alone must cause the cancel. Both
    // display variables are unset to keep the desktop running the tests from supplying one.
    ScopedEnv path("PATH", dir_.path().c_str());
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_EQ(port::ChooseFileToOpen(request), std::nullopt);  // no display
  }
  {
    // Now a display is named but the search path leads to a folder without the program. Nothing
    // connects to :99.
    ScopedEnv path("PATH", (dir_.path() + "none").c_str());
    ScopedEnv x11("DISPLAY", ":99");
    EXPECT_EQ(port::FindProgramInPath("zenity"), "");
    EXPECT_EQ(port::ChooseFileToOpen(request), std::nullopt);  // no program
  }
  {
    // The first folder lacks the program, so the search must go on to the second. The script still
    // starts under this path because it names /bin/sh in full.
    ScopedEnv path("PATH", ("/nowhere:" + dir_.path()).c_str());
    ScopedEnv x11("DISPLAY", ":99");
    EXPECT_EQ(port::FindProgramInPath("zenity"), dir_.path() + "zenity");
    EXPECT_EQ(port::ChooseFileToOpen(request), std::optional<std::string>("/r/game.zvrep"));
    // The request has no folder, file name or title, so those options are left out altogether.
    EXPECT_EQ(Args(), "--file-selection\n--file-filter=*.zvrep | *.zvrep\n");
  }
}

}  // namespace
