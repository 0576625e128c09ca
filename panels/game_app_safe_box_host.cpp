/*
 * Forwards the safe-box dialogs' requests to the application and its settings. The objects hold
 * references and no state of their own, so the application and the message box must outlive them.
 */
#include "panels/game_app_safe_box_host.h"

#include "frame/game_frame_app.h"
#include "platform/game_app.h"

void GameFrameMessageBox::ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                         std::int32_t countdown, std::uint32_t style, const char* picture) {
  app_.ShowMessageBox(text, ok, cancel, countdown, style, picture);
}

CGameConnection* GameAppSafeBoxHost::GetConnection() { return app_.GetConnection(); }

std::int32_t GameAppSafeBoxHost::GetOwnSilver() const {
  const UserInfo* user = app_.FindOwnUser();
  // An unknown own user reads as 0, the same as a user with no silver.
  return user ? user->silver : 0;
}

bool GameAppSafeBoxHost::HasRoomConfigBit24() const { return app_.HasRoomConfigBit24(); }

std::string GameAppSafeBoxHost::GetCommandLineText() const { return app_.GetTitleText(); }

void GameAppSafeBoxHost::ShowWaitText(const char* text, std::int32_t show) { app_.ShowWaitText(text, show); }

std::string GameAppSafeBoxHost::GetIniPath() const { return app_.Settings().GetIniPath(); }

// The path follows the user id at the time of the call; one kept across a change of user would
// name the former user's file.
std::string GameAppSafeBoxHost::GetUserDataPath() const { return app_.Settings().GetUserDataPath(app_.GetUserID()); }

std::string GameAppSafeBoxHost::GetPayUrl() const { return app_.Settings().GetPayUrl(); }

void GameAppSafeBoxHost::SendTextToLobby(const std::string& text, std::int32_t code) {
  app_.SendTextToLobby(text, code);
}
