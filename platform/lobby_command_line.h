// The lobby's command line: one argument of "|"-separated fields that tells
// the client which game server to use, who the user is, where he sits and
// which window is the lobby's; the same line, written by the client, starts
// a new copy of it (relaunch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int LOBBY_MIN_FIELDS = 9;
constexpr int LOBBY_MAX_FIELDS = 30;
constexpr int LOBBY_USED_FIELDS = 15;

// The question asked when the client was not started by the lobby.
extern const char* const LOBBY_START_QUESTION;

struct LobbyCommandLine {
  std::int32_t gameId = 0;
  char serverAddress[32] = {};
  std::int32_t lobbyValue = 0;
  std::uint32_t lobbyWnd = 0;
  std::int32_t reserved = 0;
  std::int32_t userId = 0;
  std::int32_t tableNo = -1;
  std::int32_t chairNo = -1;
  std::int32_t lookOn = 0;
  std::int32_t relaunched = 0;
  char title[128] = {};
  std::int32_t serverPort = 0;
  std::int32_t roomOptions = 0;
  std::int32_t roomConfigs = 0;
  std::int32_t launchFlags = 0;
};

// The process command line as the client reads it: the arguments after the
// program, joined by spaces; without any, the quoted program path (as a
// start from the file manager gives).
std::string ProcessCommandLine(int argc, const char* const* argv);

// Splits and reads the line: a leading double quote drops the first and the
// last character. With fewer than LOBBY_MIN_FIELDS fields answers false and
// leaves out alone. A port of 0 becomes defaultPort.
bool ParseLobbyCommandLine(std::string_view commandLine, int defaultPort, LobbyCommandLine& out);

// All fifteen fields joined by "|" in one pair of double quotes.
std::string BuildRelaunchLine(const LobbyCommandLine& line);

// Where the client starts other programs: the lobby, or a new copy of
// itself. Replaceable so that tests record instead of starting.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts the program with one argument (none when empty); errors are
  // not reported.
  virtual void Start(const std::string& program, const std::string& argument) = 0;
};
ProgramStarter& SystemProgramStarter();

// The start-up steps of the command line, as the application runs them.
class CLobbyLaunch {
 public:
  explicit CLobbyLaunch(int defaultPort, ProgramStarter& starter = SystemProgramStarter())
      : defaultPort_(defaultPort), starter_(starter) {}

  // 1 when the fields were taken (always in stand-alone mode). With too few
  // fields asks whether to start the lobby (starting it on Yes) and
  // answers 0.
  int ParseCommandLine(std::string_view commandLine, bool standAlone);
  // Starts the platform client program with an empty command line.
  void StartLobby();
  // Starts a new copy of this program with the current fields, as a
  // player, marked as relaunched.
  void Relaunch();
  // Starts a new copy of this program with the given argument text.
  void RelaunchWith(const std::string& text);

  LobbyCommandLine& fields() { return fields_; }
  const LobbyCommandLine& fields() const { return fields_; }

 private:
  std::string OwnProgram() const;

  int defaultPort_;
  ProgramStarter& starter_;
  LobbyCommandLine fields_;
};
