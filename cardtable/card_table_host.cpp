/*
 * Answers the table view's questions by asking the card-game application on every call, so nothing
 * is cached here and an answer is as fresh as the application's own state. The frame, the
 * connection, the side panel and the notification handler may be absent; they are fetched anew
 * each time and tested, and without them a request is dropped or answered with 0. Names and match
 * texts leave as strings of their own, cut at the first zero byte or at the end of their field.
 */
#include "cardtable/card_table_host.h"

#include <cstring>

#include "cardtable/card_game_app.h"
#include "frame/game_frame.h"
#include "frame/table_notify.h"
#include "panels/sub_system.h"

namespace {
// Tested as a mask: a configuration of 6 gives 6 & 2 = 2, so true; 5 gives 0, so false.
constexpr std::int32_t kRoomConfigSoloWait = 0x2;
}  // namespace

std::int32_t CAppTableHost::GetChairCount() const { return app_.GetChairCount(); }
std::int32_t CAppTableHost::GetChairNO() const { return app_.GetChairNO(); }
bool CAppTableHost::IsLookOn() const { return app_.IsLookOn(); }

// Writes out only on success, so after false the caller still holds its old values. With four
// chairs, -1 and 4 are refused before the tables are asked.
bool CAppTableHost::GetPlayer(std::int32_t chair, BoardPlayer& out) const {
  if (chair < 0 || chair >= app_.GetChairCount()) return false;
  const UserInfo* user = app_.Tables().Player(chair);
  // A record with user id 0 counts as an empty chair, just like no record.
  if (!user || user->userId == 0) return false;
  // The bound matters when a name fills its whole array and has no terminating zero.
  out.name.assign(user->userName, strnlen(user->userName, sizeof user->userName));
  out.character = user->imageId;
  out.userId = user->userId;
  return true;
}

ObjectId CAppTableHost::GetGameFrameId() const {
  CGameFrame* frame = app_.GetGameFrame();
  return frame ? frame->GetId() : 0;
}

bool CAppTableHost::IsMatch() const { return app_.IsMatch(); }
bool CAppTableHost::IsReplayMode() const { return app_.IsReplayMode() != 0; }
bool CAppTableHost::IsStateFlagSet() const { return app_.IsStateFlagSet(); }
bool CAppTableHost::HasRoomConfigBit1() const { return (app_.GetRoomConfigs() & kRoomConfigSoloWait) != 0; }
bool CAppTableHost::IsRelaunched() const { return app_.CommandLine().relaunched != 0; }
std::int32_t CAppTableHost::GetTrumpSuit() const { return app_.GetTrumpSuit(); }
std::int32_t CAppTableHost::GetTrumpRank() const { return app_.GetTrumpRank(); }
void CAppTableHost::SetLargeLayout(std::int32_t on) { app_.SetLargeLayout(on); }

void CAppTableHost::SendMatchWaitOver() {
  if (CGameConnection* connection = app_.GetConnection()) connection->SendRequest201221();
}

void CAppTableHost::UpdateScoreBar() {
  // The cast yields null both for no panel and for a panel of another class, so one test covers
  // both.
  if (auto* side = dynamic_cast<CSubSystem*>(app_.GetSubSystem())) side->UpdateScoreBar();
}

void CAppTableHost::FlashMainWindow() { app_.FlashMainWindow(); }
CGameDataBase* CAppTableHost::GetGameData() { return app_.GetGameData(); }
std::string CAppTableHost::GetReplayPath() const { return app_.GetReplayPath(); }
// The same card connection also answers GetThrowSender and GetBidRequests, each time seen through
// another interface.
CardTableRequests* CAppTableHost::GetCardRequests() { return app_.GetCardConnection(); }
CardThrowSender* CAppTableHost::GetThrowSender() { return app_.GetCardConnection(); }

void CAppTableHost::DispatchNotice(std::uint32_t noticeId, const void* data, std::uint32_t length) {
  if (CTableNotify* notify = app_.GetNotifyHandler()) notify->Dispatch(noticeId, data, length);
}

// ---- bidding and the info panel ----------------------------------------------------------------

std::int32_t CAppTableHost::GetBidEndSeconds() const { return app_.GetBidEndSeconds(); }
std::int32_t CAppTableHost::GetTrumpDecidedSeconds() const { return app_.GetTrumpDecidedSeconds(); }

CardBidRequests* CAppTableHost::GetBidRequests() { return app_.GetCardConnection(); }

std::int32_t CAppTableHost::IsLargeLayout() const { return app_.IsLargeLayout(); }

bool CAppTableHost::HasOwnMatchRecord() const {
  // Id 0 means no user yet and is ruled out before the search, so it cannot match a record.
  const std::int32_t own = app_.GetUserID();
  return own != 0 && app_.Tables().FindMatchPlayer(own) != nullptr;
}

namespace {
// The size must come from the caller, where sizeof still sees the array; in here field is only a
// pointer.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

std::string CAppTableHost::GetMatchSystemName() const {
  const MatchInfo& info = app_.Tables().matchInfo();
  return FieldText(info.matchName, sizeof info.matchName);
}

std::int32_t CAppTableHost::GetKnockoutRound() const { return app_.Tables().KnockoutRound(); }

std::string CAppTableHost::GetMatchSystemText() const {
  const MatchInfo& info = app_.Tables().matchInfo();
  return FieldText(info.matchString, sizeof info.matchString);
}
