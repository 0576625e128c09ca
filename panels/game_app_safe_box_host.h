// GameAppSafeBoxHost: the safe-box dialogs' view of the application: the
// game connection, the own player's silver, the room's permission, the
// game's name (the lobby command line's text), the communication thread's
// wait text, the client ini and the per-user data file, the pay address
// and the text channel to the lobby. The frame's message box is handed in;
// GameFrameMessageBox is the running client's: the frame application's
// system message box.
#pragma once

#include "panels/safe_box_host.h"

class CGameApp;
class CGameFrameApp;

class GameFrameMessageBox : public FrameMessageBox {
 public:
  explicit GameFrameMessageBox(CGameFrameApp& app) : app_(app) {}
  void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel, std::int32_t countdown,
                      std::uint32_t style, const char* picture) override;

 private:
  CGameFrameApp& app_;
};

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
