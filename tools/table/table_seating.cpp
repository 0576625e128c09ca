#include "tools/table/table_seating.h"

#include <cstdio>

#include "port/files.h"
#include "port/profile.h"
#include "tools/table/table_figures.h"

UserInfo MakeLobbyUser(std::int32_t userId, std::int32_t chairNo, std::int32_t lookOn, const std::string& name) {
  UserInfo user{};
  user.userId = userId;
  user.chairNo = chairNo;
  user.lookOn = lookOn;
  user.silver = 1000;
  user.imageId = FigureOfUser(userId);
  std::snprintf(user.userName, sizeof user.userName, "%s", name.c_str());
  return user;
}

std::vector<std::string> StandInLevelTitles() {
  return {"新手", "入门", "学徒", "熟手", "好手", "能手", "老手", "高手", "强手", "名手",
          "专家", "大师", "宗师", "牌王", "牌圣", "牌神", "传奇", "至尊", "无双", "天尊"};
}

std::string LevelTitleOf(const LobbySeating& seating, std::int32_t level) {
  if (level < 0 || static_cast<std::size_t>(level) >= seating.levelTitles.size()) return {};
  return seating.levelTitles[static_cast<std::size_t>(level)];
}

namespace {

constexpr int kChairs = 4;

int Int(const char* section, const char* key, int def, const std::string& ini) {
  return port::GetProfileInt(section, key, def, ini);
}

std::string Section(const char* kind, int i) { return kind + std::to_string(i); }

}  // namespace

bool ReadTableSeating(const std::string& ini, LobbySeating& s) {
  std::string text;
  if (!port::ReadWholeFile(ini, text)) return false;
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
  if (s.lookOn) s.chairNo = -1;
  for (int i = 1; i <= TABLE_MAX_OTHER_PLAYERS; ++i) {
    std::string section = Section("Player", i);
    int user = Int(section.c_str(), "User", 0, ini);
    int chair = Int(section.c_str(), "Chair", -1, ini);
    if (i == 1) s.otherPlayers.clear();
    if (user <= 0 || chair < 0 || chair >= kChairs || chair == s.chairNo) continue;
    s.otherPlayers.push_back(MakeLobbyUser(user, chair, 0, port::GetProfileString(section.c_str(), "Name", "", ini)));
  }
  for (int i = 1; i <= TABLE_MAX_LOOKERS; ++i) {
    std::string section = Section("Looker", i);
    int user = Int(section.c_str(), "User", 0, ini);
    if (i == 1) s.lookers.clear();
    if (user <= 0) continue;
    s.lookers.push_back(MakeLobbyUser(user, -1, 1, port::GetProfileString(section.c_str(), "Name", "", ini)));
  }
  return true;
}

bool WriteTableSeating(const std::string& ini, const LobbySeating& s) {
  auto put = [&](const std::string& section, const char* key, const std::string& value) {
    return port::WriteProfileString(section.c_str(), key, value.c_str(), ini);
  };
  bool ok = put("Table", "Game", std::to_string(s.gameId)) && put("Table", "Server", s.serverAddress) &&
            put("Table", "Port", std::to_string(s.serverPort)) && put("Table", "User", std::to_string(s.userId)) &&
            put("Table", "Table", std::to_string(s.tableNo)) && put("Table", "Chair", std::to_string(s.chairNo)) &&
            put("Table", "LookOn", std::to_string(s.lookOn)) && put("Table", "Title", s.title) &&
            put("Table", "RoomOptions", std::to_string(s.roomOptions)) &&
            put("Table", "RoomConfigs", std::to_string(s.roomConfigs));
  for (std::size_t i = 0; ok && i < s.otherPlayers.size() && i < TABLE_MAX_OTHER_PLAYERS; ++i) {
    std::string section = Section("Player", static_cast<int>(i) + 1);
    ok = put(section, "User", std::to_string(s.otherPlayers[i].userId)) &&
         put(section, "Chair", std::to_string(s.otherPlayers[i].chairNo)) &&
         put(section, "Name", s.otherPlayers[i].userName);
  }
  for (std::size_t i = 0; ok && i < s.lookers.size() && i < TABLE_MAX_LOOKERS; ++i) {
    std::string section = Section("Looker", static_cast<int>(i) + 1);
    ok = put(section, "User", std::to_string(s.lookers[i].userId)) && put(section, "Name", s.lookers[i].userName);
  }
  return ok;
}

bool FindSeatedUser(const LobbySeating& s, std::int32_t userId, std::int32_t& chairNo) {
  if (userId <= 0) return false;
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
