// GameAppSafeBoxHost: the safe-box dialogs' view of the application: the
// game connection, the own player's silver, the room's permission, the
// game's name (the lobby command line's text), the communication thread's
// wait text, the client ini and the per-user data file, the pay address
// and the text channel to the lobby. The frame's message box is handed in.
#pragma once

#include "panels/safe_box_host.h"

class CGameApp;

class GameAppSafeBoxHost : public SafeBoxHost {
 public:
  GameAppSafeBoxHost(CGameApp& app, FrameMessageBox& box) : app_(app), box_(box) {}

  CGameConnection* GetConnection() override;
  std::int32_t GetOwnSilver() const override;
  bool HasRoomConfigBit24() const override;
  std::string GetCommandLineText() const override;
  void ShowWaitText(const char* text, std::int32_t show) override;
  FrameMessageBox& GetMessageBox() override { return box_; }
  std::string GetIniPath() const override;
  std::string GetUserDataPath() const override;
  std::string GetPayUrl() const override;
  void SendTextToLobby(const std::string& text, std::int32_t code) override;

 private:
  CGameApp& app_;
  FrameMessageBox& box_;
};
