/*
 * Holds the logic of a local table's seating: it fills user records, applies the presets of a room
 * kind, carries the seating to and from an ini file and looks up users in it. ReadTableSeating
 * takes the values already in the seating as defaults for keys the file lacks, but rebuilds the
 * lists of players and lookers from the file alone. WriteTableSeating uses the same sections and
 * keys; the level titles are not part of the file.
 */
#include "tools/table/table_seating.h"

#include <cstdio>

#include "port/files.h"
#include "port/profile.h"
#include "tools/table/table_figures.h"

UserInfo MakeLobbyUser(std::int32_t userId, std::int32_t chairNo, std::int32_t lookOn, const std::string& name) {
  // Zeroes the fields that are not set below.
  UserInfo user{};
  user.userId = userId;
  user.chairNo = chairNo;
  user.lookOn = lookOn;
  user.silver = kDefaultSilver;
  user.imageId = FigureOfUser(userId);
  // A name longer than the field is cut to fit and still ends in a zero byte.
  std::snprintf(user.userName, sizeof user.userName, "%s", name.c_str());
  return user;
}

UserInfo OwnLobbyUser(const LobbySeating& s) {
  UserInfo own = MakeLobbyUser(s.userId, s.chairNo, s.lookOn, "me");
  // Replaces the default silver from MakeLobbyUser with the seating's own amount.
  own.silver = s.silver;
  return own;
}

// ---- room kinds ----

void ApplyRoomKind(LobbySeating& s, RoomKind kind) {
  s.roomKind = kind;
  // Option and config bits are or-ed in, so bits set before stay set, while the amounts and the
  // round are overwritten.
  switch (kind) {
    case RoomKind::kNormal:
    case RoomKind::kBidding:
      break;
    case RoomKind::kSilver:
      s.roomOptions |= ROOM_OPTION_SILVER;
      s.roomConfigs |= ROOM_CONFIG_SILVER_START | ROOM_CONFIG_SILVER_LIMITS | ROOM_CONFIG_SAFE_BOX;
      s.silverMin = kSilverRoomLeast;
      s.silver = kSilverRoomOwnSilver;
      break;
    case RoomKind::kMatch:
      s.knockoutRound = 1;
      break;
  }
}

// ---- level titles ----

std::vector<std::string> StandInLevelTitles() {
  return {"新手", "入门", "学徒", "熟手", "好手", "能手", "老手", "高手", "强手", "名手",
          "专家", "大师", "宗师", "牌王", "牌圣", "牌神", "传奇", "至尊", "无双", "天尊"};
}

std::string LevelTitleOf(const LobbySeating& seating, std::int32_t level) {
  // With the twenty titles of StandInLevelTitles, levels 0 to 19 have one; -1 and 20 give an empty
  // string.
  if (level < 0 || static_cast<std::size_t>(level) >= seating.levelTitles.size()) return {};
  return seating.levelTitles[static_cast<std::size_t>(level)];
}

// ---- the ini file ----

namespace {

constexpr int kChairs = 4;

int Int(const char* section, const char* key, int def, const std::string& ini) {
  return port::GetProfileInt(section, key, def, ini);
}

std::string Section(const char* kind, int i) { return kind + std::to_string(i); }

}  // namespace

bool ReadTableSeating(const std::string& ini, LobbySeating& s) {
  std::string text;
  // The text is read only to learn whether the file can be opened, since the profile calls take
  // its path. On failure the seating is left untouched.
  if (!port::ReadWholeFile(ini, text)) return false;
  RoomKind kind = s.roomKind;
  // The kind comes before the other keys because its presets are their defaults: changing to
  // silver gives 100 silver without a Silver key and 700 with Silver=700. An unknown name changes
  // nothing, and a kind already set is not applied again, so amounts the caller chose are kept.
  if (ParseRoomKind(port::GetProfileString("Table", "Kind", RoomKindName(kind), ini), kind) && kind != s.roomKind)
    ApplyRoomKind(s, kind);
  s.gameId = Int("Table", "Game", s.gameId, ini);
  s.serverAddress = port::GetProfileString("Table", "Server", s.serverAddress, ini);
  s.serverPort = Int("Table", "Port", s.serverPort, ini);
  s.userId = Int("Table", "User", s.userId, ini);
  s.tableNo = Int("Table", "Table", s.tableNo, ini);
  s.chairNo = Int("Table", "Chair", s.chairNo, ini);
  s.lookOn = Int("Table", "LookOn", s.lookOn, ini) ? 1 : 0;
  s.title = port::GetProfileString("Table", "Title", s.title, ini);
  s.roomOptions = Int("Table", "RoomOptions", s.roomOptions, ini);
  s.roomConfigs = Int("Table", "RoomConfigs", s.roomConfigs, ini);
  s.silver = Int("Table", "Silver", s.silver, ini);
  s.silverMin = Int("Table", "SilverMin", s.silverMin, ini);
  s.silverMax = Int("Table", "SilverMax", s.silverMax, ini);
  s.robotsAgreeQuit = Int("Table", "RobotsAgreeQuit", s.robotsAgreeQuit ? 1 : 0, ini) != 0;
  // The agreement lets the player leave a running game.
  if (s.robotsAgreeQuit) s.roomConfigs |= ROOM_CONFIG_LEAVE_IN_GAME;
  // An onlooker watches the chair the file names, none unless it names one.
  if (s.lookOn && (s.chairNo < 0 || s.chairNo >= kChairs || Int("Table", "Chair", -1, ini) < 0)) s.chairNo = -1;
  s.matchId = Int("Match", "Id", s.matchId, ini);
  s.matchName = port::GetProfileString("Match", "Name", s.matchName, ini);
  s.knockoutRound = Int("Match", "Round", s.knockoutRound, ini);
  s.matchRounds = Int("Match", "Rounds", s.matchRounds, ini);
  // All section numbers are tried, so a gap does not hide later players: Player3 is found without
  // a Player2.
  for (int i = 1; i <= TABLE_MAX_OTHER_PLAYERS; ++i) {
    std::string section = Section("Player", i);
    int user = Int(section.c_str(), "User", 0, ini);
    int chair = Int(section.c_str(), "Chair", -1, ini);
    // Cleared on the first pass even when Player1 is absent, so a file without players leaves the
    // list empty.
    if (i == 1) s.otherPlayers.clear();
    // Drops a section without a user, with a chair outside 0 to 3 or with the own user's chair. An
    // onlooker takes up no chair, so that last test is left out for one.
    if (user <= 0 || chair < 0 || chair >= kChairs || (!s.lookOn && chair == s.chairNo)) continue;
    s.otherPlayers.push_back(MakeLobbyUser(user, chair, 0, port::GetProfileString(section.c_str(), "Name", "", ini)));
    s.otherPlayers.back().silver = Int(section.c_str(), "Silver", kDefaultSilver, ini);
  }
  for (int i = 1; i <= TABLE_MAX_LOOKERS; ++i) {
    std::string section = Section("Looker", i);
    int user = Int(section.c_str(), "User", 0, ini);
    if (i == 1) s.lookers.clear();
    if (user <= 0) continue;
    // A looker has no chair (-1), is marked as looking on and keeps the default silver.
    s.lookers.push_back(MakeLobbyUser(user, -1, 1, port::GetProfileString(section.c_str(), "Name", "", ini)));
  }
  return true;
}

bool WriteTableSeating(const std::string& ini, const LobbySeating& s) {
  auto put = [&](const std::string& section, const char* key, const std::string& value) {
    return port::WriteProfileString(section.c_str(), key, value.c_str(), ini);
  };
  // The chain stops at the first write that fails; keys written before it stay in the file.
  bool ok = put("Table", "Kind", RoomKindName(s.roomKind)) && put("Table", "Game", std::to_string(s.gameId)) &&
            put("Table", "Server", s.serverAddress) &&
            put("Table", "Port", std::to_string(s.serverPort)) && put("Table", "User", std::to_string(s.userId)) &&
            put("Table", "Table", std::to_string(s.tableNo)) && put("Table", "Chair", std::to_string(s.chairNo)) &&
            put("Table", "LookOn", std::to_string(s.lookOn)) && put("Table", "Title", s.title) &&
            put("Table", "RoomOptions", std::to_string(s.roomOptions)) &&
            put("Table", "RoomConfigs", std::to_string(s.roomConfigs)) &&
            put("Table", "Silver", std::to_string(s.silver)) && put("Table", "SilverMin", std::to_string(s.silverMin)) &&
            put("Table", "SilverMax", std::to_string(s.silverMax)) &&
            put("Table", "RobotsAgreeQuit", s.robotsAgreeQuit ? "1" : "0") &&
            put("Match", "Id", std::to_string(s.matchId)) && put("Match", "Name", s.matchName) &&
            put("Match", "Round", std::to_string(s.knockoutRound)) &&
            put("Match", "Rounds", std::to_string(s.matchRounds));
  // Sections count from 1, as the reader expects, and entries beyond its limit are not written
  // because it would not look for them.
  for (std::size_t i = 0; ok && i < s.otherPlayers.size() && i < TABLE_MAX_OTHER_PLAYERS; ++i) {
    std::string section = Section("Player", static_cast<int>(i) + 1);
    ok = put(section, "User", std::to_string(s.otherPlayers[i].userId)) &&
         put(section, "Chair", std::to_string(s.otherPlayers[i].chairNo)) &&
         put(section, "Name", s.otherPlayers[i].userName) &&
         put(section, "Silver", std::to_string(s.otherPlayers[i].silver));
  }
  for (std::size_t i = 0; ok && i < s.lookers.size() && i < TABLE_MAX_LOOKERS; ++i) {
    std::string section = Section("Looker", static_cast<int>(i) + 1);
    // Chair and silver are left out, since the reader gives each looker the same fixed values.
    ok = put(section, "User", std::to_string(s.lookers[i].userId)) && put(section, "Name", s.lookers[i].userName);
  }
  return ok;
}

// True means the user is at the table, not that he has a seat: an onlooker gives true with chair
// -1. When the result is false, chairNo is unchanged.
bool FindSeatedUser(const LobbySeating& s, std::int32_t userId, std::int32_t& chairNo) {
  if (userId <= 0) return false;
  // The own user is tested first and so wins over a list entry with the same id.
  if (userId == s.userId) {
    chairNo = s.lookOn ? -1 : s.chairNo;
    return true;
  }
  for (const UserInfo& u : s.otherPlayers)
    if (u.userId == userId) return chairNo = u.chairNo, true;
  for (const UserInfo& u : s.lookers)
    if (u.userId == userId) return chairNo = -1, true;
  return false;
}

std::int32_t SeatedSilver(const LobbySeating& s, std::int32_t userId) {
  if (userId <= 0) return 0;
  // An own user who looks on falls through to the players and gets 0 unless one of them has the
  // same id. Lookers are not searched, so their silver counts as 0 too.
  if (userId == s.userId && !s.lookOn) return s.silver;
  for (const UserInfo& u : s.otherPlayers)
    if (u.userId == userId) return u.silver;
  return 0;
}
