/*
 * Turns the process arguments into lobby fields and turns those fields back into an argument for a
 * new copy of the client. CLobbyLaunch holds the one set of fields: ParseCommandLine fills it at
 * start-up, and Relaunch later writes it out again. Programs are started through a ProgramStarter
 * reference, which must outlive the launcher. The field order in the parser and in the relaunch
 * line has to stay the same.
 */
#include "platform/lobby_command_line.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/framework_utils.h"
#include "port/files.h"
#include "port/message_box.h"
#include "port/process.h"

const char* const LOBBY_START_QUESTION = "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(zurev2.0)";

namespace {

// Needs a size of at least 1. Longer text is cut to size - 1 bytes, so the 32-byte server address
// keeps at most 31.
void CopyText(char* out, std::size_t size, const char* text) {
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
}

class SpawningStarter : public ProgramStarter {
 public:
  void Start(const std::string& program, const std::string& argument) override {
    std::vector<std::string> args;
    if (!argument.empty()) args.push_back(argument);
    port::StartProcess(program, args);
  }
};

}  // namespace

std::string ProcessCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return "\"" + port::ProgramFolder() + port::ProgramFileName() + "\"";
  std::string line = argv[1];
  // A title with a space in it can arrive as two arguments; joining them with a space puts the
  // field together again.
  for (int i = 2; i < argc; ++i) line.append(" ").append(argv[i]);
  return line;
}

bool ParseLobbyCommandLine(std::string_view commandLine, int defaultPort, LobbyCommandLine& out) {
  std::string text(commandLine);
  if (!text.empty() && text.front() == '"') text = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
  // SplitFields takes a mutable, zero-terminated char array, so the text is copied out of the view
  // first.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* fields[LOBBY_MAX_FIELDS] = {};
  char* rest = nullptr;
  int count = SplitFields(buffer.data(), fields, LOBBY_MAX_FIELDS, &rest);
  if (count < LOBBY_MIN_FIELDS) return false;

  auto number = [&](int i) { return i < count ? ReadDecimal(fields[i]) : 0; };
  // Work is done on a copy of out, so fields the line lacks keep the caller's values.
  LobbyCommandLine line = out;
  line.gameId = number(0);
  CopyText(line.serverAddress, sizeof line.serverAddress, fields[1]);
  line.lobbyValue = number(2);
  line.lobbyWnd = static_cast<std::uint32_t>(number(3));
  line.reserved = number(4);
  line.userId = number(5);
  line.tableNo = number(6);
  line.chairNo = number(7);
  line.lookOn = number(8);
  // Nine fields are enough, so this tenth one may be absent and then reads as 0. The later ones
  // are assigned only when present: a line of 12 fields sets the port but leaves roomOptions,
  // roomConfigs and launchFlags as they were.
  line.relaunched = number(9);
  if (count > 10) CopyText(line.title, sizeof line.title, fields[10]);
  if (count > 11) line.serverPort = number(11);
  if (count > 12) line.roomOptions = number(12);
  if (count > 13) line.roomConfigs = number(13);
  if (count > 14) line.launchFlags = number(14);
  if (line.serverPort == 0) line.serverPort = defaultPort;
  out = line;
  return true;
}

std::string BuildRelaunchLine(const LobbyCommandLine& l) {
  // Large enough for the longest line: 158 text bytes, 142 for thirteen numbers, 14 separators and
  // 2 quotes make 316.
  char line[512];
  std::snprintf(line, sizeof line, "\"%d|%s|%d|%u|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", l.gameId, l.serverAddress,
                l.lobbyValue, l.lobbyWnd, l.reserved, l.userId, l.tableNo, l.chairNo, l.lookOn, l.relaunched, l.title,
                l.serverPort, l.roomOptions, l.roomConfigs, l.launchFlags);
  return line;
}

ProgramStarter& SystemProgramStarter() {
  // Built on first use and kept until the program ends, so launchers may hold the reference.
  static SpawningStarter starter;
  return starter;
}

int CLobbyLaunch::ParseCommandLine(std::string_view commandLine, bool standAlone) {
  // Stand-alone mode leaves the fields at their defaults, with table and chair at -1.
  if (standAlone) return 1;
  if (ParseLobbyCommandLine(commandLine, defaultPort_, fields_)) return 1;
  if (port::ShowAppMessageBox(LOBBY_START_QUESTION, port::MessageBoxButtons::kYesNo,
                              port::MessageBoxIcon::kQuestion) == port::kIdYes)
    StartLobby();
  return 0;
}

void CLobbyLaunch::StartLobby() {
  std::string program = GetPlatformExePath();
  if (!program.empty()) starter_.Start(program, "");
}

std::string CLobbyLaunch::OwnProgram() const { return port::ProgramFolder() + port::ProgramFileName(); }

void CLobbyLaunch::Relaunch() {
  fields_.lookOn = 0;
  fields_.relaunched = 1;
  starter_.Start(OwnProgram(), BuildRelaunchLine(fields_));
}

// The text is passed on as given; the two changed fields show only in fields(), not in what the
// new copy receives.
void CLobbyLaunch::RelaunchWith(const std::string& text) {
  fields_.lookOn = 0;
  fields_.relaunched = 1;
  starter_.Start(OwnProgram(), text);
}
