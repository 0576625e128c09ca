// The frame scene's relays: framework messages to the table view ("MainGame")
// and the side panel ("SubSystem"), each sent at once, in a fixed order; a
// child that does not exist is skipped.
#include <cstring>

#include "engine/widgets/area_widget.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/main_game.h"
#include "platform/platform_records.h"

// Calls OnEvent directly and drops its result, so a relay below can name a child that was never
// made. The sender id is 0, as the event comes from no scene object.
void CGameFrame::SendTo(SceneObject* receiver, EventType type, EventParam p1, EventParam p2) {
  if (receiver) receiver->OnEvent(MakeEvent(0, type, p1, p2));
}

namespace {
// The pointer travels as a plain integer and nothing is copied. The cast also loses const and the
// type, so a receiver has to cast it back to the type that belongs to the event, as
// CMainGame::OnEvent does with param1.
EventParam Ptr(const void* p) { return reinterpret_cast<EventParam>(p); }
}  // namespace

// The idle limit is loaded before the reply is sent, so the table's own handling of it can already
// rely on the limit. A null or differently typed m_pMainGame fails the cast and skips just the
// loading.
void CGameFrame::RelayEvent11() {
  if (auto* main = dynamic_cast<CMainGame*>(m_pMainGame)) main->LoadIdleLimit();
  SendTo(m_pMainGame, FMSG_ENTER_REPLY_210200);
  SendTo(m_pSubSystem, FMSG_ENTER_REPLY_210200);
}

void CGameFrame::RelayEvent12() {
  SendTo(m_pMainGame, FMSG_ENTER_REPLY_210210);
  SendTo(m_pSubSystem, FMSG_ENTER_REPLY_210210);
}

void CGameFrame::RelayEvent13() {
  SendTo(m_pMainGame, FMSG_ENTER_REPLY_210220);
  SendTo(m_pSubSystem, FMSG_ENTER_REPLY_210220);
}

void CGameFrame::OnPlayerEnter(UserInfo* user) {
  SendTo(m_pMainGame, FMSG_PLAYER_ENTER, Ptr(user));
  SendTo(m_pSubSystem, FMSG_PLAYER_ENTER, Ptr(user));
  // The refresh goes to the side panel alone and carries no record. It follows the enter event, so
  // the panel has handled the change before it is asked to refresh; the other user relays keep the
  // same order.
  SendTo(m_pSubSystem, FMSG_REFRESH_USERS);
}

void CGameFrame::OnPlayerLeave(UserInfo* user) {
  SendTo(m_pMainGame, FMSG_PLAYER_LEAVE, Ptr(user));
  SendTo(m_pSubSystem, FMSG_PLAYER_LEAVE, Ptr(user));
  SendTo(m_pSubSystem, FMSG_REFRESH_USERS);
}

void CGameFrame::OnLookerEnter(UserInfo* user) {
  SendTo(m_pMainGame, FMSG_LOOKER_ENTER, Ptr(user));
  SendTo(m_pSubSystem, FMSG_LOOKER_ENTER, Ptr(user));
  SendTo(m_pSubSystem, FMSG_REFRESH_USERS);
}

void CGameFrame::OnLookerLeave(UserInfo* user) {
  SendTo(m_pMainGame, FMSG_LOOKER_LEAVE, Ptr(user));
  if (!m_pSubSystem) return;  // the record stays as it is
  SendTo(m_pSubSystem, FMSG_LOOKER_LEAVE, Ptr(user));
  // Must stay after both leave events, which carry this same pointer: cleared any earlier, the
  // children would read zeros. It comes before the refresh, which then runs with the slot already
  // empty.
  if (user) std::memset(user, 0, sizeof *user);  // frees the looker's slot
  SendTo(m_pSubSystem, FMSG_REFRESH_USERS);
}

void CGameFrame::OnRandomTableAssigned() {
  SendTo(m_pMainGame, FMSG_RANDOM_TABLE);
  SendTo(m_pSubSystem, FMSG_RANDOM_TABLE);
  SendTo(m_pSubSystem, FMSG_REFRESH_USERS);
}

void CGameFrame::OnTableChanged() {
  SendTo(m_pMainGame, FMSG_TABLE_CHANGED);
  SendTo(m_pSubSystem, FMSG_TABLE_CHANGED);
  SendTo(m_pSubSystem, FMSG_REFRESH_USERS);
}

void CGameFrame::OnSilverNotice(const void* record) {
  SendTo(m_pMainGame, FMSG_SILVER_NOTICE, Ptr(record));
  SendTo(m_pSubSystem, FMSG_SILVER_NOTICE, Ptr(record));
}

void CGameFrame::RelayEvent62(const void* record) {
  // The side panel first.
  SendTo(App().GetSubSystem(), FMSG_CHAIR_NAMES, Ptr(record));
  SendTo(App().GetMainGame(), FMSG_CHAIR_NAMES, Ptr(record));
}

void CGameFrame::RelayEvent3() { SendTo(m_pMainGame, FMSG_RELOAD_TABLE); }
