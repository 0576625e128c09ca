// CAppTableHost: what the table's events and game cycle ask of the
// application, its tables, its connection and its frame.
#include <cstring>

#include "cardtable/card_game_app.h"
#include "cardtable/card_table_host.h"
#include "frame/game_frame.h"
#include "engine/core/scene_object.h"
#include "port/message_queue.h"
#include "port/window.h"
#include "port/window_messages.h"

// Built on the virtual GetPlayer, so each host gets it without code of its own. An empty chair or
// one out of range gives an empty string.
std::string CardTableHost::GetChairUserName(std::int32_t chair) const {
  BoardPlayer player;
  return GetPlayer(chair, player) ? player.name : std::string();
}

std::int32_t CAppTableHost::GetUserID() const { return app_.GetUserID(); }
std::int32_t CAppTableHost::GetRoomID() const { return app_.GetRoomID(); }
std::int32_t CAppTableHost::GetTableNO() const { return app_.GetTableNO(); }
// Searches the chairs in order and returns the first match. Id 0 is refused first because a
// chair's record with id 0 stands for an empty chair and would match. With ids 11, 0, 12, 13 on
// four chairs, 12 gives chair 2 and 99 gives -1.
std::int32_t CAppTableHost::GetUserChairNO(std::int32_t userId) const {
  // A player's chair only: an onlooker's record names the chair it watches.
  if (userId == 0) return -1;
  for (std::int32_t chair = 0; chair < app_.GetChairCount(); ++chair) {
    const UserInfo* user = app_.Tables().Player(chair);
    if (user && user->userId == userId) return chair;
  }
  return -1;
}
std::string CAppTableHost::GetChairDisplayName(std::int32_t chair) const { return app_.GetChairDisplayName(chair); }
std::string CAppTableHost::GetUserNameByID(std::int32_t userId) const { return app_.GetUserNameByID(userId); }

// Hands out the pointer the tables return, while FindUser copies three fields into the caller's
// own structure.
const UserInfo* CAppTableHost::FindUserInfo(std::int32_t userId) const { return app_.Tables().FindUser(userId); }

// Fills the same three fields as GetPlayer, but looks up by user id instead of chair. On false,
// out is left as it was.
bool CAppTableHost::FindUser(std::int32_t userId, BoardPlayer& out) const {
  const UserInfo* user = app_.Tables().FindUser(userId);
  if (!user) return false;
  out.name.assign(user->userName, strnlen(user->userName, sizeof user->userName));
  out.character = user->imageId;
  out.userId = user->userId;
  return true;
}

// GetCharacterImage forwards here too, so both give the same path and both are empty while there
// is no frame.
std::string CAppTableHost::GetCharacterImagePath(std::int32_t character, std::int32_t size) const {
  CGameFrame* frame = app_.GetGameFrame();
  return frame ? frame->BuildCharacterImagePath(character, size) : std::string();
}

bool CAppTableHost::IsRandomTableRoom() const { return app_.IsRandomTableRoom(); }
bool CAppTableHost::HasRoomOptionBit2() const { return app_.HasRoomOptionBit2(); }
// The cast gives callers an unsigned word for mask tests; a negative value wraps, -1 becoming
// 0xFFFFFFFF.
std::uint32_t CAppTableHost::GetRoomConfigs() const { return static_cast<std::uint32_t>(app_.GetRoomConfigs()); }
bool CAppTableHost::IsSoloMode() const { return app_.IsSoloMode(); }
bool CAppTableHost::IsEndedByLeave() const { return app_.m_bEndedByLeave != 0; }
std::int32_t CAppTableHost::GetGameGlobal() const { return app_.GetGameGlobal(); }

int CAppTableHost::StartGame(std::string& text) { return app_.GetConnection()->StartGame(text); }
int CAppTableHost::StartGameAlt(std::string& text) { return app_.GetConnection()->StartGameAlt(text); }
int CAppTableHost::ChangeTable(std::string& text) { return app_.GetConnection()->ChangeTable(text); }
int CAppTableHost::SendRequest201302(std::string& text) { return app_.GetConnection()->SendRequest201302(text); }

// Does nothing for a null box. It is also what the application's host falls back on while it has
// no frame.
void CardTableHost::FlashIfInactive(SceneObject* box) {
  if (!box) return;
  box->Show();
  box->NotifyChanged();
}

void CAppTableHost::FlashIfInactive(SceneObject* box) {
  // The base version is called by its qualified name; a plain call would dispatch back to this
  // override and recurse without end.
  if (CGameFrame* frame = app_.GetGameFrame())
    frame->FlashIfInactive(box);
  else
    CardTableHost::FlashIfInactive(box);
}

void CAppTableHost::CloseMainWindow() {
  // Posting only queues the close message, so the caller's current event handling finishes before
  // the window acts on it.
  if (port::Window* window = app_.MainWindow()) port::PostMessage(window->handle(), port::WM_CLOSE, 0, 0);
}

void CAppTableHost::ShowAutoPlaying(std::int32_t show) {
  // Without a frame the value is dropped, not kept for later; a frame made afterwards has to be
  // told again.
  if (CGameFrame* frame = app_.GetGameFrame()) frame->ShowAutoPlaying(show);
}
void CAppTableHost::HideResultBoards() {
  if (CGameFrame* frame = app_.GetGameFrame()) frame->HideResultBoards();
}
void CAppTableHost::HideMatchBoards() {
  if (CGameFrame* frame = app_.GetGameFrame()) frame->HideMatchBoards();
}

// ---- match ranking and scores -------------------------------------------------------------------

bool CAppTableHost::HasMatchRankingText() const { return !app_.m_strTableNotice.empty(); }

// Refreshes by clicking the bar's own link in code, so the text passed must match the link's.
// Nothing happens when there is no frame, no object of that name, or one of another class.
void CAppTableHost::RefreshAdvertRanking() {
  CGameFrame* frame = app_.GetGameFrame();
  if (!frame) return;
  // Found by name, as the side panel keeps no pointers to its bars.
  if (auto* advert = dynamic_cast<FrameAdvertBar*>(frame->FindObjectByName(FrameAdvertBar::kName)))
    advert->ClickLink("刷新排名");
}

// Unlike the base default this always succeeds, so true does not tell that a match is running. The
// caller gets a copy and must ask again to see later scores.
bool CAppTableHost::GetMatchScores(TableMatchScores& out) const {
  out = app_.MatchScores();
  return true;
}
