// CGameFrameApp as the listener of the platform's tables: after a game's
// result, a notice or a ranking changed the players' records, the side
// panel's bars and the frame scene's detail board are told to show them
// again. Every receiver may be missing (before the frame, in a match
// without the room's bars): then nothing is told.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "port/window.h"

namespace {

// A relayed record is handed on in a zeroed copy of at least this size
// (and one NUL byte more), so that no receiver reads past a short one.
constexpr std::size_t kRelayedRecordMinimum = 64;

void Tell(SceneObject* receiver, EventType type) {
  if (receiver) receiver->OnEvent(MakeEvent(0, type, 0, 0));
}

std::vector<std::uint8_t> PaddedCopy(const void* record, std::size_t length) {
  std::vector<std::uint8_t> copy(std::max(length, kRelayedRecordMinimum) + 1, 0);
  if (record && length) std::memcpy(copy.data(), record, length);
  return copy;
}

}  // namespace

void CGameFrameApp::ShowAdvertBar() {
  if (CGameFrame* frame = GetGameFrame()) Tell(frame->FindObjectByName(FrameAdvertBar::kName), FMSG_SCORE_HISTORY);
}

void CGameFrameApp::SetWindowTitle(const char* title) {
  if (port::Window* wnd = MainWindow(); wnd && title) wnd->SetText(title);
}

void CGameFrameApp::RefreshUserListBar() {
  if (CGameFrame* frame = GetGameFrame()) Tell(frame->FindObjectByName(FRAME_USER_LIST_BAR_NAME), FMSG_USER_LIST_REFRESH);
}

void CGameFrameApp::ResetUserListBar() {
  if (CGameFrame* frame = GetGameFrame()) Tell(frame->FindObjectByName(FRAME_USER_LIST_BAR_NAME), FMSG_USER_LIST_RESET);
}

void CGameFrameApp::RefreshPlayerDetail() {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowPlayerDetailAtCursor();
}

std::int32_t CGameFrameApp::ShownDetailUser() {
  CGameFrame* frame = GetGameFrame();
  return frame ? frame->GetDetailUser() : 0;
}

void CGameFrameApp::OnSilverNotice(const void* record, std::size_t length) {
  CGameFrame* frame = GetGameFrame();
  if (!frame) return;
  const std::vector<std::uint8_t> copy = PaddedCopy(record, length);
  frame->OnSilverNotice(copy.data());
}

void CGameFrameApp::RelayNameNotice(const void* record, std::size_t length) {
  CGameFrame* frame = GetGameFrame();
  if (!frame) return;
  const std::vector<std::uint8_t> copy = PaddedCopy(record, length);
  frame->RelayEvent62(copy.data());
}

void CGameFrameApp::OnRankingChanged() {
  // The seated players' scores from the ordered ranking, before the children hear of it.
  std::int32_t users[MatchScoreRecord::kMaxEntries] = {};
  const std::int32_t chairs = std::min(GetChairCount(), MatchScoreRecord::kMaxEntries);
  for (std::int32_t chair = 0; chair < chairs; ++chair)
    if (const UserInfo* user = Tables().Player(chair)) users[chair] = user->userId;
  matchScores_ = BuildMatchScores(Tables().ranking(), users, chairs, GetUserID());
  Tell(GetSubSystem(), FMSG_MATCH_DATA);
  Tell(GetMainGame(), FMSG_MATCH_DATA);
}
