#include "panels/list_host.h"

#include <cstring>

#include "platform/game_app.h"

std::int32_t CAppListHost::GetUserID() const { return app_.GetUserID(); }
std::int32_t CAppListHost::GetChairNO() const { return app_.GetChairNO(); }
std::int32_t CAppListHost::GetRoomID() const { return app_.GetRoomID(); }
std::int32_t CAppListHost::GetTableNO() const { return app_.GetTableNO(); }
bool CAppListHost::IsLookOn() const { return app_.IsLookOn(); }
std::int32_t CAppListHost::GetChairCount() const { return app_.Tables().chairCount(); }
std::int32_t CAppListHost::GetRoomOptions() const { return app_.GetRoomOptions(); }
bool CAppListHost::IsRandomTableRoom() const { return app_.IsRandomTableRoom(); }
bool CAppListHost::IsStateFlagSet() const { return app_.IsStateFlagSet(); }

const UserInfo* CAppListHost::GetPlayer(int chair) const {
  const UserInfo* user = app_.Tables().Player(chair);
  return user && user->userId != 0 ? user : nullptr;
}

const UserInfo* CAppListHost::GetLooker(int slot) const {
  const UserInfo* user = app_.Tables().Looker(slot);
  return user && user->userId != 0 ? user : nullptr;
}

std::int32_t CAppListHost::GetUserChairNO(std::int32_t userId) const { return app_.GetUserChairNO(userId); }
bool CAppListHost::IsLookerUser(std::int32_t userId) const { return app_.Tables().IsLookerUser(userId); }

std::string CAppListHost::GetUserNameByID(std::int32_t userId) const {
  const UserInfo* user = app_.Tables().FindUser(userId);
  return user ? std::string(user->userName, strnlen(user->userName, sizeof user->userName)) : std::string();
}

std::string CAppListHost::GetMatchName() const {
  const MatchInfo& info = app_.Tables().matchInfo();
  return std::string(info.matchName, strnlen(info.matchName, sizeof info.matchName));
}

const MatchRanking* CAppListHost::GetMatchRanking() const { return app_.IsMatch() ? &app_.Tables().ranking() : nullptr; }

const MatchPlayerRecord* CAppListHost::FindMatchPlayer(std::int32_t userId) const {
  if (userId == 0) return nullptr;
  for (int i = 0; i < MAX_PLAYER_SLOTS; ++i)
    if (app_.Tables().matchPlayer(i).userId == userId) return &app_.Tables().matchPlayer(i);
  return nullptr;
}

bool CAppListHost::IsMatchRunning() const { return app_.Tables().IsMatchRunning(); }
int CAppListHost::CallPlayer(std::int32_t userId) { return app_.GetConnection()->CallPlayer(userId); }
int CAppListHost::AnswerViewCards(std::int32_t userId, std::int32_t allow) {
  return app_.GetConnection()->AnswerViewCards(userId, allow);
}
int CAppListHost::GetUserDetail(std::int32_t userId) { return app_.GetConnection()->GetUserDetail(userId); }
