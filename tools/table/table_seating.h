// The table the stand-ins agree on: the lobby seats the client there and
// describes it in its launch data; the game server lets the client enter
// it, answers with its players and plays the room's kind of game there.
// Both read it from one ini file:
//
//   [Table]  Kind, Game, Server, Port, User, Table, Chair, LookOn, Title,
//            RoomOptions, RoomConfigs, Silver, SilverMin, SilverMax,
//            RobotsAgreeQuit
//   [Player1] ... [Player7]   User, Chair, Name, Silver   (the other players)
//   [Looker1] ... [Looker8]   User, Name                  (the lookers)
//   [Match]  Id, Name, Round, Rounds                      (a match room)
//
// Kind (room_kinds.h) is read first and sets its room's defaults; every
// other key that is missing keeps the value it had. An onlooker's Chair is
// the chair it watches (-1: none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_records.h"
#include "tools/table/room_kinds.h"

// The level titles both stand-ins give (the title of level i is entry i,
// levels 0 to 19): the lobby's launch text list and its users' titles, and
// the game server's names of the levels a round's result reaches.
std::vector<std::string> StandInLevelTitles();

struct LobbySeating {
  RoomKind roomKind = RoomKind::kNormal;
  std::int32_t gameId = 30;
  std::string serverAddress = "127.0.0.1";
  std::int32_t serverPort = 0;  // 0: the client's default port
  std::int32_t lobbyValue = 0;
  std::int32_t userId = 55;
  std::int32_t tableNo = 3;
  std::int32_t chairNo = 2;
  std::int32_t lookOn = 0;
  std::string title = "Table";
  std::int32_t roomOptions = 0;
  std::int32_t roomConfigs = 0;
  std::int32_t launchFlags = 0;
  // The own user's silver, and the room's limits on a player's silver at a
  // start (0: no limit).
  std::int32_t silver = kDefaultSilver;
  std::int32_t silverMin = 0;
  std::int32_t silverMax = 0;
  // Whether the robots agree to a player's force-quit request (they refuse
  // by default).
  bool robotsAgreeQuit = false;
  int fieldCount = 15;  // 9 to 15 fields on the command line
  // The other users of the table: players on their chairs, and lookers.
  std::vector<UserInfo> otherPlayers;
  std::vector<UserInfo> lookers;
  std::vector<std::string> levelTitles = StandInLevelTitles();  // the launch text list, when not empty
  std::string advertHost = "127.0.0.1";
  std::string noticeServer = "127.0.0.1";
  std::string roomName = "Room";
  // A match: its id, name, the knockout round it is in and the rounds its
  // table plays.
  std::int32_t matchId = 1;
  std::string matchName = "Match";
  std::int32_t knockoutRound = 0;
  std::int32_t matchRounds = 3;
  std::string signAnswer = "signature+/=";  // the answer to every query
};

constexpr int TABLE_MAX_OTHER_PLAYERS = 7;
constexpr int TABLE_MAX_LOOKERS = 8;

// A user record as the lobby seats it (kDefaultSilver of silver).
UserInfo MakeLobbyUser(std::int32_t userId, std::int32_t chairNo, std::int32_t lookOn, const std::string& name);
// The own user's record (its silver the seating's).
UserInfo OwnLobbyUser(const LobbySeating& seating);

// Sets the room's kind and the defaults that come with it (room_kinds.h).
void ApplyRoomKind(LobbySeating& seating, RoomKind kind);

// The seating's title of a level ("" when its list has none).
std::string LevelTitleOf(const LobbySeating& seating, std::int32_t level);

// Reads the table from the ini over `out`; false when the file cannot be
// read. Chairs outside 0 to 3 and non-positive user ids are dropped.
bool ReadTableSeating(const std::string& iniPath, LobbySeating& out);
// Writes the table (the fields ReadTableSeating reads).
bool WriteTableSeating(const std::string& iniPath, const LobbySeating& seating);

// Whether the user sits at the table, and on which chair (-1 looking on).
bool FindSeatedUser(const LobbySeating& seating, std::int32_t userId, std::int32_t& chairNo);
// The silver of a player of the table as the seating gives it (0 when the
// user is not one).
std::int32_t SeatedSilver(const LobbySeating& seating, std::int32_t userId);
