#include "cardtable/card_table_host.h"

#include <cstring>

#include "cardtable/card_game_app.h"
#include "frame/game_frame.h"

namespace {
constexpr std::int32_t kRoomConfigSoloWait = 0x2;
}  // namespace

std::int32_t CAppTableHost::GetChairCount() const { return app_.GetChairCount(); }
std::int32_t CAppTableHost::GetChairNO() const { return app_.GetChairNO(); }
bool CAppTableHost::IsLookOn() const { return app_.IsLookOn(); }

bool CAppTableHost::GetPlayer(std::int32_t chair, BoardPlayer& out) const {
  if (chair < 0 || chair >= app_.GetChairCount()) return false;
  const UserInfo* user = app_.Tables().Player(chair);
  if (!user || user->userId == 0) return false;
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

std::int32_t CAppTableHost::IsLargeLayout() const { return app_.IsLargeLayout(); }
