// CGameFrameWnd: the client's one window: the engine window CKestrionWnd
// with what the table client needs of it. It takes the lobby's records
// (launch data, lookers, a player to show, a player who left), receives the
// notices the communication thread relays and hands them to the
// notification handler under the engine's update lock, runs the frame
// timers (lobby watchdog, delayed close, keep-alive), applies the quit rules
// when it is asked to close, and shows the disconnect box. The game's main
// frame derives from it.
//
// Sections (game_frame_wnd.cpp): creation / messages / lobby records /
// notices / entering / timers / quit rules / notice download.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/host/kestrion_wnd.h"
#include "platform/lobby_messages.h"
#include "platform/lobby_records.h"

class CGameFrameApp;
class CGameFrame;
class NoticeDownloads;
struct KslMessage;
struct KslPacketInfo;

class CGameFrameWnd : public CKestrionWnd, public LobbyRecordHost {
 public:
  // The style of the borderless main window.
  static constexpr std::uint32_t kStyle = 0x830A0000u;

  explicit CGameFrameWnd(CGameFrameApp& app);
  ~CGameFrameWnd() override;

  using CKestrionWnd::Create;
  // Over the desktop's work area, with the title, borderless, maximised.
  bool Create(std::string_view title);
  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void OnUndeliveredMessage(const port::QueuedMessage& message) override;

  // ---- its own operations ----
  virtual void* GetDialogBar() { return nullptr; }
  virtual void SetPulseTimer(std::int32_t seconds);
  virtual void StartPulseTimer() { SetPulseTimer(60); }
  virtual void OnConnectionLost();
  // A player left the table (the lobby's record): the text for 3 s, then
  // the window closes itself unless a forced end comes first.
  virtual void OnPlayerQuitGameOver(const LobbySeatRecord& record);

  CGameFrame* GetFrame() const;
  // ---- notice download ----
  // Fetches the room's notice file on a worker (timer 2 in match mode, the
  // side panel on request); its text goes to the side panel's chat.
  virtual void StartNoticeDownload();
  NoticeDownloads& Downloads();
  // Cleared by the forced-end notice: the delayed close and the lobby's
  // player-left record act only while it is set.
  std::int32_t m_bCloseAllowed = 1;
  std::uintptr_t m_nLobbyWatchTimer = 0;
  std::uintptr_t m_nNoticeTimer = 0;
  std::uintptr_t m_nCloseTimer = 0;
  std::uintptr_t m_nPulseTimer = 0;
  std::uint32_t m_dwLastSocketEventTick = 0;

 protected:
  // Each record by the platform's rules, then to the scene's root as copied
  // data.
  virtual void OnLobbyRecord(const LobbyInbound& record);
  void OnLaunchRecord(const void* data, std::size_t length) override;
  void OnLookerRecord(const UserInfo& user) override;
  void OnShowPlayerRecord(const UserInfo& user) override;
  void OnPlayerLeftRecord(const LobbySeatRecord& seat) override;
  bool IsCloseAllowed() const override { return m_bCloseAllowed != 0; }
  std::int32_t OwnTableNo() const override;
  std::uint32_t LobbyWindow() const override;
  virtual void OnNotify(KslPacketInfo* info, KslMessage* message);
  virtual void OnTimer(std::uintptr_t id);
  // The quit rules; false keeps the window.
  virtual bool OnClose();
  // Sends the leave request; true when left (the lobby is told and the
  // communication thread stopped).
  bool Leave();
  // WM_GAME_STOP (a stop signal): leaves as a confirmed force-quit does,
  // without asking and whatever the server answers (its answer is waited
  // for briefly), tells the lobby and closes.
  void OnStop();
  void OnGetMinMaxInfo(port::MinMaxInfo* info);
  void KillFrameTimers();
  // WM_GAME_INIT_DONE (the launch data was taken): the frame scene starts
  // and enters the game, then the side panel's advert bar loads its page.
  void OnGameInitDone();
  // WM_NOTICE_DOWNLOADED: the finished download's text to the side panel.
  void OnNoticeDownloaded(std::uintptr_t context);

 private:
  CGameFrameApp& app_;
  // Destroyed after the window's handle: a worker still running posts to a
  // closed handle, and is waited for here.
  std::unique_ptr<NoticeDownloads> downloads_;
};
