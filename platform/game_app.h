// CGameApp: the client's application object. It starts the client from the
// lobby's command line (logger, command line, communication thread,
// connection and version check), makes the main window, enters the table
// with one request and keeps the 60 s keep-alive going; at exit it closes
// the connection, joins the communication thread and closes the logger last.
// It is the one host of the request builders (RequestHost).
//
// Sections: construction / start-up / entering / identity / exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/client_settings.h"
#include "platform/comm_thread.h"
#include "platform/framework_requests.h"
#include "platform/game_connection.h"
#include "platform/lobby_command_line.h"
#include "platform/lobby_link.h"
#include "platform/lobby_records.h"
#include "platform/platform_tables.h"
#include "platform/wait_window.h"
#include "port/window.h"

constexpr std::uintptr_t PULSE_TIMER_ID = 1;
// The delayed close after a player left the table.
constexpr std::uintptr_t CLOSE_TIMER_ID = 3;
constexpr std::uint32_t CLOSE_DELAY_MS = 3000;
constexpr std::uint32_t PULSE_INTERVAL_MS = 60000;
// Posted to the main window once the launch data is accepted.
constexpr std::uint32_t WM_GAME_INIT_DONE = 0x85B1;
// A lobby record deciphered on the channel's thread, handed to the main
// window's thread (wParam: a LobbyInbound the window frees).
constexpr std::uint32_t WM_GAME_LOBBY_RECORD = 0x8680;
// Posted to the main window when the program must end now (a stop
// signal): it leaves as a confirmed force-quit would, without asking, and
// closes.
constexpr std::uint32_t WM_GAME_STOP = 0x8681;
// How long a request may still wait for its answer once the program must
// end (the leave request among them).
constexpr std::uint32_t STOP_REQUEST_WAIT_MS = 800;

class CGameApp;

// The lobby's records for the main window: an endpoint on the window
// channel that takes the records the lobby sends (only from the lobby's
// window where only the lobby may send them), deciphers each on the
// channel's thread after checking its length, and posts it to the window as
// WM_GAME_LOBBY_RECORD.
class CLobbyInbox {
 public:
  ~CLobbyInbox() { Close(); }
  bool Open(port::WindowHandle window, const CLobbyLink* link, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);
  void Close() { channel_.Close(); }
  port::ChannelHandle handle() const { return channel_.handle(); }
  // Frees a record that was posted but never handled.
  static void FreeUndelivered(const port::QueuedMessage& message);

 private:
  std::intptr_t OnChannelMessage(const port::ChannelMessage& message);

  port::WindowHandle window_ = 0;
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE]{};
  port::WindowChannelEndpoint channel_;
};

// The main window until a frame fills it: it takes the lobby's records (the
// launch data, lookers, players to show, players who left), enters once the
// launch data is accepted, ends the program when it is closed, sends the
// keep-alive on its pulse timer and frees the notices the communication
// thread relays to it.
class CGameMainWnd : public port::Window, public LobbyRecordHost {
 public:
  explicit CGameMainWnd(CGameApp& app) : app_(app) {}
  ~CGameMainWnd() override;
  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void OnUndeliveredMessage(const port::QueuedMessage& message) override;

  // ---- lobby records ----
  void OnLaunchRecord(const void* data, std::size_t length) override;
  void OnLookerRecord(const UserInfo& user) override;
  void OnShowPlayerRecord(const UserInfo& user) override;
  void OnPlayerLeftRecord(const LobbySeatRecord& seat) override;
  bool IsCloseAllowed() const override { return closeAllowed_; }
  std::int32_t OwnTableNo() const override;
  std::uint32_t LobbyWindow() const override;
  // The forced-end notice clears it: no delayed close then.
  void SetCloseAllowed(bool on) { closeAllowed_ = on; }
  // "<name> left, the game is over" for three seconds, then the window
  // closes itself unless closing is no longer allowed.
  void OnPlayerQuitGameOver(const LobbySeatRecord& seat);

 private:
  CGameApp& app_;
  bool closeAllowed_ = true;
};

class CGameApp : public RequestHost, public LobbyLinkHost {
 public:
  // ---- construction ----
  // name: the game (its ini is "<name>.ini"); port: the server port when
  // the command line gives none; major, minor: the client's version;
  // starter: what starts the lobby or a new copy of this program.
  CGameApp(std::string name, int port, int major, int minor, ProgramStarter& starter = SystemProgramStarter());
  ~CGameApp() override;
  CGameApp(const CGameApp&) = delete;
  CGameApp& operator=(const CGameApp&) = delete;

  // Where the wait dialog shows (before InitInstance). By default a window
  // of its own, made on this thread when the communication thread starts.
  void SetWaitView(WaitDialogView* view) { waitView_ = view; }

  // ---- start-up ----
  // 1 when the client is connected and its version agrees.
  virtual int InitInstance(std::string_view commandLine);
  int StartCommThread();
  void StopCommThread();
  int ConnectServer();
  virtual int CreateMainFrame();
  // Shows the wait dialog with the text (show 1) or hides it (show 0).
  void ShowWaitText(const char* text, int show);
  void ShowWaitTextFor(const char* text, int seconds);

  // ---- entering ----
  virtual int Enter();
  virtual int EnterNormalGame();
  virtual int EnterMatchGame();
  // The lobby's launch data (deciphered): fills the tables; on success the
  // main window is told to enter, else the client closes.
  int OnLaunchData(const void* data, std::size_t length);
  // 1 once the enter request succeeded.
  bool IsEntered() const { return entered_; }

  // ---- identity ----
  std::int32_t GetUserID() const override { return launch_.fields().userId; }
  std::int32_t GetRoomID() const override { return tables_.room().roomId; }
  std::int32_t GetTableNO() const override { return launch_.fields().tableNo; }
  std::int32_t GetChairNO() const override { return launch_.fields().chairNo; }
  std::int32_t GetGameID() const override { return launch_.fields().gameId; }
  bool IsLookOn() const override { return launch_.fields().lookOn != 0; }
  std::int32_t GetMatchID() const override { return tables_.GetMatchId(); }
  std::int32_t GetRoomOptions() const { return tables_.room().roomOptions; }
  std::int32_t GetRoomConfigs() const override { return tables_.room().roomConfigs; }
  std::int32_t GetRoomWord74() const override { return tables_.room().roomWord74; }
  std::int32_t GetRoomWord76() const override { return tables_.room().roomWord76; }
  std::string GetTitleText() const override { return launch_.fields().title; }
  const UserInfo* FindOwnUser() const override { return tables_.FindUser(GetUserID()); }
  std::int32_t GetUserChairNO(std::int32_t userId) const override { return tables_.GetUserChairNO(userId); }
  void ConvertUserRecord(ServerPlayerRecord& out, const UserInfo& user) const override {
    tables_.ConvertUserRecord(out, user);
  }
  bool HasRoomConfigBit24() const override;
  bool IsRandomTableRoom() const override;
  void SetRejoined(bool on) override { rejoined_ = on; }
  // The room options word a reply carries (the query-leave reply's).
  void SetRoomOptions(std::int32_t options) override;
  void ApplyTablePlayers(const void* data, std::size_t length) override { tables_.ApplyTablePlayers(data, length); }
  void RelayEvent11(const void* data, std::size_t length) override;
  void RelayEvent12(const void* data, std::size_t length) override;
  void RelayEvent13(const void* data, std::size_t length) override;
  void ShowTextAndClose(const std::string& text) override;
  // "name[second name]" of the user on the chair, or the name; empty for an
  // empty chair.
  std::string GetChairDisplayName(int chair) const;
  void ShowWaitText(const std::string& text, int seconds) override { ShowWaitTextFor(text.c_str(), seconds); }
  // The wait cursor while a lobby query or a page's address is prepared.
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

  bool IsSoloMode() const { return soloMode_; }
  void SetSoloMode(bool on) { soloMode_ = on; }
  bool IsMatch() const { return matchMode_; }
  bool IsStateFlagSet() const { return gameRunning_; }
  void SetStateFlag(bool on) { gameRunning_ = on; }
  bool IsRejoined() const { return rejoined_; }
  bool IsSmallScreen() const { return smallScreen_; }
  int GetMajorVersion() const { return major_; }
  int GetMinorVersion() const { return minor_; }
  int GetFailedMajor() const { return failedMajor_; }
  int GetFailedMinor() const { return failedMinor_; }
  const std::string& GetGameName() const { return name_; }
  virtual CGameConnection* GetConnection() { return &connection_; }
  CPlatformTables& Tables() { return tables_; }
  LobbyCommandLine& CommandLine() { return launch_.fields(); }
  CGameCommThread* CommThread() { return comm_.get(); }
  CWaitWindow* WaitWindow() { return waitWindow_.get(); }
  port::Window* MainWindow() { return mainWnd_.get(); }
  // The lobby link (none before InitInstance): notices, texts, pages.
  CLobbyLink* Link() { return link_.get(); }
  port::ChannelHandle GetLobbyWnd() const { return launch_.fields().lobbyWnd; }
  // The main window's handle on the window channel (0 before it exists).
  port::ChannelHandle GetMainChannel() const { return inbox_.handle(); }
  const CClientSettings& Settings() const { return settings_; }
  // A text record to the lobby (enciphered, with its code); 0 before the
  // lobby link exists.
  int SendTextToLobby(const std::string& text, std::int32_t code) {
    return link_ ? link_->SendTextToLobby(text, code) : 0;
  }

  // ---- stopping ----
  // From any thread (a stop signal): the program must end now. Every
  // request waiting ends and later ones wait briefly; the start-up gives
  // up at its next step; the main window, once there is one, gets
  // WM_GAME_STOP.
  void RequestStop();
  bool StopRequested() const { return stopRequested_.load(); }

  // Stops further notices to the lobby (flag 1) and has the program start
  // itself again, as a player, when the application object ends. Only once
  // the lobby's command line was taken: without it there is nothing to
  // start again with.
  void DisableLobbyNotice(std::int32_t flag);
  bool IsRelaunchOnExit() const { return relaunchOnExit_; }

  // ---- exit ----
  // Closes the connection, joins the communication thread, closes the
  // logger last.
  virtual int ExitInstance();
  void CloseConnection();

 protected:
  // Starts the 60 s keep-alive on the main window (after a normal enter).
  virtual void StartPulseTimer();
  // Makes and creates the main window (not yet shown); the bare window here.
  virtual std::unique_ptr<port::Window> MakeMainWindow();
  // The main window has been shown, before the lobby is told of it.
  virtual void OnMainWindowShown(port::Window&) {}
  // The waits of the failure paths (the wait dialog shows meanwhile); a
  // stop ends them early.
  virtual void Pause(std::uint32_t ms);
  // Runs a request that blocks for an answer. With the wait window, the
  // request runs on a worker while this thread keeps the windows drawn and
  // answers the desktop (dispatching nothing else, so no handler runs in
  // between); the user closing a window meanwhile stops the program.
  bool RunWhileWaiting(const std::function<bool()>& request);
  // One look after the windows during a start-up wait.
  void KeepWindowsAliveWhileWaiting();
  // Tells the lobby that this client ends (code 0).
  virtual void NotifyLobbyOfFailure();

 private:
  void RelayEnter(bool setsRunning);

  std::string name_;
  int port_;
  int major_;
  int minor_;
  CClientSettings settings_;
  CLobbyLaunch launch_;
  CPlatformTables tables_;
  CGameConnection connection_;
  std::unique_ptr<CLobbyLink> link_;
  std::unique_ptr<CGameCommThread> comm_;
  std::unique_ptr<CWaitWindow> waitWindow_;
  std::unique_ptr<WaitDialogView> ownView_;
  WaitDialogView* waitView_ = nullptr;
  std::unique_ptr<port::Window> mainWnd_;
  std::atomic<port::WindowHandle> mainHandle_{0};  // for RequestStop
  std::atomic<bool> stopRequested_{false};
  CLobbyInbox inbox_;
  bool soloMode_ = false;
  bool matchMode_ = false;
  bool smallScreen_ = false;
  bool gameRunning_ = false;
  bool rejoined_ = false;
  bool commandLineTaken_ = false;
  bool relaunchOnExit_ = false;
  bool loggerOpen_ = false;
  bool entered_ = false;
  std::uint8_t lobbyKey_[KSL_CHANNEL_KEY_SIZE]{};
  int failedMajor_ = 0;
  int failedMinor_ = 0;
};
