/*
 * Answers queries and forwards actions by asking the application anew on each call, with no copy
 * kept here. People and match data come from its tables, colours from its settings, and requests
 * go out through its connection. Names are copied into strings, but records are returned as
 * pointers into data owned elsewhere, so a caller must not hold them longer than that data lives.
 */
#include "panels/list_host.h"

#include <cstring>

#include "platform/game_app.h"
#include "platform/game_connection.h"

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
  // A record with user id 0 counts as an empty seat, so callers get null for it just as for a
  // missing record.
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
  // The length is bounded by the array, so a name that fills it without a terminator is not read
  // past its end. An unknown user gives an empty string.
  return user ? std::string(user->userName, strnlen(user->userName, sizeof user->userName)) : std::string();
}

std::string CAppListHost::GetMatchName() const {
  const MatchInfo& info = app_.Tables().matchInfo();
  return std::string(info.matchName, strnlen(info.matchName, sizeof info.matchName));
}

// Outside a match the answer is null, even though the tables still have a ranking object.
const MatchRanking* CAppListHost::GetMatchRanking() const { return app_.IsMatch() ? &app_.Tables().ranking() : nullptr; }

const MatchPlayerRecord* CAppListHost::FindMatchPlayer(std::int32_t userId) const {
  // Without this test, id 0 would match the first slot that holds no user.
  if (userId == 0) return nullptr;
  for (int i = 0; i < MAX_PLAYER_SLOTS; ++i)
    if (app_.Tables().matchPlayer(i).userId == userId) return &app_.Tables().matchPlayer(i);
  return nullptr;
}

std::int32_t CAppListHost::GetMatchClock() const { return app_.Tables().MatchSeconds(); }
bool CAppListHost::IsMatchRunning() const { return app_.Tables().IsMatchRunning(); }

// ---- skin ----------------------------------------------------------------------------------

std::uint32_t CAppListHost::GetPlayerViewHeaderColor() const { return app_.Settings().GetPlayerViewHeaderColor(); }
std::uint32_t CAppListHost::GetPlayerViewTextColor() const { return app_.Settings().GetPlayerViewTextColor(); }

// ---- actions -------------------------------------------------------------------------------

// Without a connection (before the table is entered, or alone) nothing goes out.
int CAppListHost::CallPlayer(std::int32_t userId) {
  // Fetched at each call because the connection can be absent at one time and present at another;
  // without one the result is 0.
  CGameConnection* connection = app_.GetConnection();
  return connection ? connection->CallPlayer(userId) : 0;
}

int CAppListHost::AnswerViewCards(std::int32_t userId, std::int32_t allow) {
  CGameConnection* connection = app_.GetConnection();
  return connection ? connection->AnswerViewCards(userId, allow) : 0;
}

int CAppListHost::GetUserDetail(std::int32_t userId) {
  CGameConnection* connection = app_.GetConnection();
  return connection ? connection->GetUserDetail(userId) : 0;
}

void CAppListHost::AppendChatText(const std::string& markup) { app_.AppendChatText(markup); }
