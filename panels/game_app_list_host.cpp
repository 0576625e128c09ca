/*
 * Asks the application for its frame or notification handler at each call, so the host can exist
 * before them; without one, a request gives an empty path or is dropped.
 */
#include "panels/game_app_list_host.h"

#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/notice_body.h"
#include "frame/table_notify.h"

CGameAppListHost::CGameAppListHost(CGameFrameApp& app) : CAppListHost(app), frameApp_(app) {}

std::string CGameAppListHost::GetCharacterImagePath(std::int32_t figure, int size) const {
  CGameFrame* frame = frameApp_.GetGameFrame();
  return frame ? frame->BuildCharacterImagePath(figure, size) : std::string();
}

void CGameAppListHost::ShowUserDetails(std::int32_t userId, int hideBoard) {
  if (CGameFrame* frame = frameApp_.GetGameFrame()) frame->PopupPlayerMenu(userId, hideBoard);
}

void CGameAppListHost::OnCallPlayer(const CallPlayerRecord& record) {
  // The handler takes a notice as bytes, so the record goes in by address and size.
  if (CTableNotify* notify = frameApp_.GetNotifyHandler()) notify->OnCallPlayer(NoticeBody(&record, sizeof record));
}
