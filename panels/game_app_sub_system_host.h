// The side panel in the running client: CGameAppSubSystemHost answers the
// side panel's, its lists', its chat box's and input bar's and the advert
// bar's questions from the application (its tables, settings, game data,
// connection, lobby link, frame scene and window) and owns the input bar's
// safe-box host (the application and its message box), and
// CPanelGameFrame / CPanelGameApp are the frame scene and application that
// make the side panel and the splitter bar with it. The game's own frame
// scene makes its side panel with a CGameAppSubSystemHost of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "panels/advert_bar.h"
#include "panels/game_app_list_host.h"
#include "panels/game_app_safe_box_host.h"
#include "panels/panel_host.h"
#include "panels/sub_system.h"

class CGameAppSubSystemHost : public CSubSystemHost, public CAdvertBarHost, public CPanelHost {
 public:
  explicit CGameAppSubSystemHost(CGameFrameApp& app)
      : app_(app), lists_(app), messageBox_(app), safeBox_(app, messageBox_) {}

  // ---- people and table ----
  std::int32_t GetUserID() const override { return app_.GetUserID(); }
  std::string GetUserDisplayName(std::int32_t userId) const override { return app_.GetUserDisplayName(userId); }
  std::string GetUserNameByID(std::int32_t userId) const override { return lists_.GetUserNameByID(userId); }
  bool HasUserFlagBit0(std::int32_t userId) const override;
  bool IsMemberUser(std::int32_t userId) const override;
  std::int32_t GetTableNO() const override { return app_.GetTableNO(); }
  std::int32_t GetChairCount() const override { return app_.GetChairCount(); }
  // The table's base silver of the game's data; 0 without a game.
  std::int32_t GetBaseSilver() const override;
  std::int32_t OwnNameColour() const override;
  std::int32_t NameColour() const override;
  std::int32_t TextColour() const override;

  // ---- the panel ----
  bool IsMatch() const override { return app_.IsMatch(); }
  bool IsLookOn() const override { return app_.IsLookOn(); }
  bool IsRandomTableRoom() const override { return app_.IsRandomTableRoom(); }
  bool IsSoloMode() const override { return app_.IsSoloMode(); }
  int SendChat(const char* text) override;
  std::int32_t GetGameID() const override { return app_.GetGameID(); }
  // The platform's service host: [Links] ServiceHost of the client ini.
  std::string GetAdviceHost() const override;
  int SendTextToLobby(const std::string& text, std::int32_t kind) override { return app_.SendTextToLobby(text, kind); }
  std::string GetGameName() const override { return app_.GetGameName(); }
  std::string GetProgramFolder() const override;
  // The game window's own picture (what its presenter shows).
  bool CaptureScreenToJpeg(const std::string& path, int quality) override;
  void ClearScoreHistory() override { app_.Tables().ClearScoreHistory(); }
  bool HasRoomOptionBit2() const override { return app_.HasRoomOptionBit2(); }
  bool HasRoomConfigBit24() const override { return app_.HasRoomConfigBit24(); }
  int GetUserDetail(std::int32_t userId) override { return lists_.GetUserDetail(userId); }
  CListHost* GetListHost() override { return &lists_; }
  CPanelHost* GetPanelHost() override { return this; }
  std::string GetRoomName() const override { return app_.GetRoomName(); }
  std::string GetRoomLocation() const override { return app_.GetRoomLocation(); }
  CAdvertBarHost* GetAdvertBarHost() override { return this; }
  // The input bar's safe box over the application and its message box.
  SafeBoxHost* GetSafeBoxHost() override { return &safeBox_; }
  // The main window's notice download, once the panel has begun.
  void StartNoticeDownload() override { app_.StartNoticeDownload(); }

  // ---- the chat box and the input bar ----
  // The frame's area of the side panel (none before the frame exists).
  port::Rect GetSubSystemScreenRect() const override;
  // The application's page opener (also the advert bar's and the chat links').
  void OpenUrl(const std::string& url, bool sign) override { app_.OpenUrl(url, sign); }

  // ---- the advert bar ----
  std::string BuildSignedUrl(const std::string& url, bool sign) override;
  int PostToLobbyFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
  bool IsChairTaken(std::int32_t chair) const override { return app_.IsChairTaken(chair); }
  std::string GetChairPlayerName(std::int32_t chair) const override;
  std::int32_t ScoreRounds() const override { return app_.Tables().ScoreRounds(); }
  std::int32_t ScoreTotal(std::int32_t chair) const override;
  std::int32_t ScoreHistory(std::int32_t chair, std::int32_t slot) const override;
  AdvertColors GetAdvertColors() const override;
  std::string GetIniPath() const override { return app_.Settings().GetIniPath(); }
  std::string GetAdvertUrl() const override;
  std::string GetShopUrl() const override { return app_.m_strShopUrl; }
  std::string GetHostListPath() const override;

 private:
  std::int32_t FrameSetting(std::int32_t key, std::int32_t fallback) const;

  CGameFrameApp& app_;
  CGameAppListHost lists_;
  GameFrameMessageBox messageBox_;
  GameAppSafeBoxHost safeBox_;
};

// The frame scene with the side panel and the splitter bar.
class CPanelGameFrame : public CGameFrame {
 public:
  CPanelGameFrame(CGameFrameApp& app, CSubSystemHost& host) : CGameFrame(app), host_(host) {}
  void OnChromeCreated() override;
  FrameSplitter* CreateSplitter() override;
  // The side panel (a CSubSystem here; the game's view replaces it).
  virtual CSubSystem* CreateSubSystem() { return new CSubSystem(&host_); }

 private:
  CSubSystemHost& host_;
};

class CPanelGameApp : public CGameFrameApp {
 public:
  CPanelGameApp(std::string name, int port, int major, int minor);
  CGameFrame* CreateGameFrame() override { return new CPanelGameFrame(*this, subSystemHost_); }
  CGameAppSubSystemHost& SubSystemHost() { return subSystemHost_; }

 private:
  CGameAppSubSystemHost subSystemHost_{*this};
};
