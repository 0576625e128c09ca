/*
 * Covers the '|'-separated line with which a lobby starts the table program, from parsing to
 * starting a program again. ParseLobbyCommandLine fills a LobbyCommandLine and BuildRelaunchLine
 * writes one back as quoted text that parses to the same fields. CLobbyLaunch sits on top: it
 * keeps the parsed fields, asks the user when the line is too short, and starts programs through a
 * ProgramStarter. Here a recording starter, a message box with a fixed answer and an in-memory
 * file system replace the outside world.
 */
#include "platform/lobby_command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "port/files.h"
#include "port/message_box.h"
#include "port/profile.h"
#include "port/user_folders.h"
#include "testing/memory_file_system.h"

namespace {

class RecordingStarter : public ProgramStarter {
 public:
  struct Start { std::string program, argument; };
  void Start(const std::string& program, const std::string& argument) override {
    starts.push_back({program, argument});
  }
  // The word struct is needed here, because the method Start hides the type of the same name.
  std::vector<struct Start> starts;
};

// Answers every box with a fixed button and keeps the texts.
class AnsweringBox : public port::MessageBoxService {
 public:
  explicit AnsweringBox(int answer) : answer_(answer) {}
  int Show(const port::MessageBoxRequest& request) override {
    asked.push_back(request);
    return answer_;
  }
  std::vector<port::MessageBoxRequest> asked;

 private:
  int answer_;
};

class LobbyLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::SetUserConfigFolder("/cfg/");
    // The program folder is saved before it is overwritten, so TearDown can put it back; these
    // settings outlive the fixture and would otherwise leak into later tests.
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/games/zv/");
    port::SetProgramFileName("table");
    // This entry names the program to start when the user answers yes. It lands in the in-memory
    // file system, since scope_ is constructed before SetUp runs.
    port::WriteProfileString("SYSTEM", "ExePath", "/opt/platform/lobby", "/cfg/gvlt.ini");
  }
  void TearDown() override {
    port::SetUserConfigFolder("");
    port::SetProgramFolder(folder_);
    port::SetProgramFileName("");
  }
  // The declaration order matters: scope_ refers to fs_ and launch_ to starter_, so the objects
  // referred to must be built first and destroyed last.
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem scope_{fs_};
  std::string folder_;
  RecordingStarter starter_;
  CLobbyLaunch launch_{21548, starter_};
};

TEST(LobbyCommandLine, QuotedLobbyLine) {
  LobbyCommandLine line;
  // Ten fields end at relaunched. The title is therefore empty, and the port is the default passed
  // as the second argument.
  ASSERT_TRUE(ParseLobbyCommandLine("\"30|10.1.2.3|0|1234|0|55|3|2|0|0\"", 21548, line));
  EXPECT_EQ(line.gameId, 30);
  EXPECT_STREQ(line.serverAddress, "10.1.2.3");
  EXPECT_EQ(line.lobbyWnd, 1234u);
  EXPECT_EQ(line.userId, 55);
  EXPECT_EQ(line.tableNo, 3);
  EXPECT_EQ(line.chairNo, 2);
  EXPECT_EQ(line.lookOn, 0);
  EXPECT_EQ(line.relaunched, 0);
  EXPECT_STREQ(line.title, "");
  EXPECT_EQ(line.serverPort, 21548);
}

TEST(LobbyCommandLine, FieldsAndLimits) {
  // Nine fields are the least accepted, and the later ones are optional. A port that is 0 or not a
  // number falls back to the default 21548, while "  +7000x" yields 7000. Surplus fields do no
  // harm: the last case still reads port 9 and options 1.
  struct Case { const char* text; bool ok; int port; const char* address; int options; } cases[] = {
      {"1|h|0|1|0|2|3|4|0|0|T|0", true, 21548, "h", 0},           // port 0
      {"1|h|0|1|0|2|3|4|0|0|T|abc", true, 21548, "h", 0},         // not a number
      {"1|h|0|1|0|2|3|4|0|0|T|  +7000x|5", true, 7000, "h", 5},   // spaces, sign, stop at a letter
      {"1|h|0|1|0|2|3|4|0", true, 21548, "h", 0},                 // nine fields: the least
      {"1|h|0|1|0|2|3|4", false, 0, "", 0},                       // eight
      {"\"/games/zv/table\"", false, 0, "", 0},                   // started from the file manager
      {"\"\"", false, 0, "", 0},
      {"\"", false, 0, "", 0},
      {"", false, 0, "", 0},
      {"1|hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh|0|1|0|2|3|4|0", true, 21548, "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh", 0},
      {"1|h|0|1|0|2|3|4|0|0|T|9|1|2|3|4|5|6|7|8|9|0|1|2|3|4|5|6|7|8|9|0|1", true, 9, "h", 1},
  };
  for (const auto& c : cases) {
    // A new struct for each case keeps values of an earlier line from passing for parsed ones.
    LobbyCommandLine line;
    ASSERT_EQ(ParseLobbyCommandLine(c.text, 21548, line), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(line.serverPort, c.port) << c.text;
    EXPECT_STREQ(line.serverAddress, c.address) << c.text;
    EXPECT_EQ(line.roomOptions, c.options) << c.text;
  }
  // Unquoted: nothing is stripped, the quote stays in the field.
  LobbyCommandLine line;
  ASSERT_TRUE(ParseLobbyCommandLine("7|a\"|0|1|0|2|3|4|0|1|x\"", 1, line));
  EXPECT_EQ(line.gameId, 7);
  EXPECT_STREQ(line.serverAddress, "a\"");
  EXPECT_STREQ(line.title, "x\"");
  // The title is cut to 127 characters.
  ASSERT_TRUE(ParseLobbyCommandLine("1|h|0|1|0|2|3|4|0|0|" + std::string(300, 't'), 1, line));
  EXPECT_EQ(std::string(line.title), std::string(127, 't'));
}

TEST(LobbyCommandLine, RelaunchLineRoundTrip) {
  LobbyCommandLine line;
  ASSERT_TRUE(ParseLobbyCommandLine("\"30|10.1.2.3|0|1234|0|55|3|2|1|0|T\"", 21548, line));
  line.lookOn = 0;
  line.relaunched = 1;
  std::string text = BuildRelaunchLine(line);
  // Eleven fields went in and fifteen come out, because the defaulted port and the remaining
  // values are written explicitly.
  EXPECT_EQ(text, "\"30|10.1.2.3|0|1234|0|55|3|2|0|1|T|21548|0|0|0\"");
  LobbyCommandLine back;
  // The default is now 1, so the text can match again only if 21548 was read from the line itself.
  ASSERT_TRUE(ParseLobbyCommandLine(text, 1, back));
  EXPECT_EQ(BuildRelaunchLine(back), text);
  EXPECT_EQ(back.relaunched, 1);
  EXPECT_EQ(back.lookOn, 0);

  // Every field at its widest still fits.
  LobbyCommandLine wide;
  // The fill stops one short of the end, leaving the last byte as the terminator.
  std::fill(std::begin(wide.serverAddress), std::end(wide.serverAddress) - 1, 'a');
  std::fill(std::begin(wide.title), std::end(wide.title) - 1, 'b');
  wide.gameId = wide.tableNo = wide.launchFlags = INT32_MIN;
  wide.lobbyWnd = UINT32_MAX;
  text = BuildRelaunchLine(wide);
  // A closing quote shows that the text was not cut off, even with 11-character numbers such as
  // INT32_MIN.
  EXPECT_EQ(text.back(), '"');
  ASSERT_TRUE(ParseLobbyCommandLine(text, 1, back));
  EXPECT_EQ(back.launchFlags, INT32_MIN);
  EXPECT_EQ(back.lobbyWnd, UINT32_MAX);
}

TEST_F(LobbyLaunchTest, TooFewFieldsAskAndStartTheLobbyOnlyOnYes) {
  AnsweringBox no(port::kIdNo);
  {
    port::ScopedMessageBox scope(no);
    EXPECT_EQ(launch_.ParseCommandLine("1|h|0|1|0|2|3|4", false), 0);
  }
  ASSERT_EQ(no.asked.size(), 1u);
  EXPECT_EQ(no.asked[0].text, LOBBY_START_QUESTION);
  EXPECT_EQ(no.asked[0].buttons, port::MessageBoxButtons::kYesNo);
  EXPECT_EQ(no.asked[0].icon, port::MessageBoxIcon::kQuestion);
  EXPECT_TRUE(starter_.starts.empty());

  AnsweringBox yes(port::kIdYes);
  port::ScopedMessageBox scope(yes);
  // An argument count of 1 means there is nothing after the program name, so a null argv is
  // enough. The result stays 0 even on yes: the lobby is started, but this process must not go on.
  EXPECT_EQ(launch_.ParseCommandLine(ProcessCommandLine(1, nullptr), false), 0);
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].program, "/opt/platform/lobby");
  EXPECT_EQ(starter_.starts[0].argument, "");

  // Stand-alone: nothing parsed, nothing asked.
  EXPECT_EQ(launch_.ParseCommandLine("", true), 1);
  // The count is still the one from the call before, so stand-alone mode raised no box.
  EXPECT_EQ(yes.asked.size(), 1u);
}

TEST_F(LobbyLaunchTest, RelaunchStartsOwnProgramAsAPlayer) {
  const char* argv[] = {"table", "30|h|9|1234|0|55|3|2|1|0|T|0|4|8|131072"};
  ASSERT_EQ(launch_.ParseCommandLine(ProcessCommandLine(2, argv), false), 1);
  launch_.fields().tableNo = 6;  // the server moved the user
  launch_.Relaunch();
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].program, "/games/zv/table");
  // Compared with the input, the table is 6 instead of 3, look-on went from 1 to 0, relaunched
  // from 0 to 1, and port 0 became the default 21548. The other fields pass through unchanged.
  EXPECT_EQ(starter_.starts[0].argument, "\"30|h|9|1234|0|55|6|2|0|1|T|21548|4|8|131072\"");
  EXPECT_EQ(launch_.fields().lookOn, 0);

  launch_.RelaunchWith("replay.zvrep");
  ASSERT_EQ(starter_.starts.size(), 2u);
  // This argument is passed on as given, without the quotes that a relaunch line carries.
  EXPECT_EQ(starter_.starts[1].argument, "replay.zvrep");
}

}  // namespace
