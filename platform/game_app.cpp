/*
 * Takes the client from its command line to its shutdown. InitInstance starts the communication
 * thread and connects; CreateMainFrame then opens the window and registers with the lobby, whose
 * launch data comes back through the inbox and leads, by a posted message, to Enter. Requests to
 * the server that may block run on a worker while the calling thread keeps the windows alive, and
 * a shared stop flag ends these waits early. Records and texts that cross threads are heap blocks:
 * a successful post hands them to the receiver, a failed one leaves them to the sender.
 * ExitInstance takes everything down in order of dependence.
 */
#include "platform/game_app.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ksl_log.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_wire.h"
#include "platform/lobby_messages.h"
#include "port/message_box.h"
#include "port/message_loop.h"
#include "port/text.h"
#include "port/wait_cursor.h"
#include "port/window_messages.h"

namespace {

constexpr std::uint32_t kLogFlags = 0xA001D;
constexpr std::uint32_t kMainStyle = 0x23080000u;  // minimised, clip children, maximised, system menu
constexpr int kChairCount = 4;
constexpr int kCaptionHeight = 24;

// How often a wait redraws the wait window.
constexpr std::uint32_t kWaitRefreshMs = 20;

}  // namespace

// ---- lobby inbox -------------------------------------------------------------------

bool CLobbyInbox::Open(port::WindowHandle window, const CLobbyLink* link, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  // Window, key and guard are in place before the channel opens, because OnChannelMessage reads
  // the first two on the channel's thread as soon as a message arrives.
  window_ = window;
  std::memcpy(key_, key, sizeof key_);
  if (link) link->Guard(channel_);
  return channel_.Open([this](const port::ChannelMessage& m) { return OnChannelMessage(m); });
}

// On the channel's thread: check and decipher, then hand over to the
// window's thread. Query answers go to the wait dialog, not here.
std::intptr_t CLobbyInbox::OnChannelMessage(const port::ChannelMessage& m) {
  // The answer is 1 only when the record was posted to the window; filtered, undecipherable and
  // unposted messages give 0.
  if (!m.copyData || !IsLobbyOnlyCopyData(m.message) || m.message == COPYDATA_QUERY_REPLY) return 0;
  auto record = std::make_unique<LobbyInbound>();
  if (!DecodeLobbyCopyData(m.message, m.data, key_, *record)) {
    KslLog("lobby record %u could not be deciphered (%zu bytes)", m.message, m.data.size());
    return 0;
  }
  // On a failed post the unique_ptr still owns the record and frees it. After a successful one the
  // window's thread may already have deleted it, so nothing here may touch its contents.
  if (!port::PostMessage(window_, WM_GAME_LOBBY_RECORD, reinterpret_cast<std::uintptr_t>(record.get()), 0)) return 0;
  record.release();  // the window's thread owns it now
  return 1;
}

// A posted record is owned by its queued message alone, so one that never reaches WindowProc has
// to be deleted here or it leaks.
void CLobbyInbox::FreeUndelivered(const port::QueuedMessage& message) {
  if (message.message == WM_GAME_LOBBY_RECORD) delete reinterpret_cast<LobbyInbound*>(message.wParam);
}

// ---- main window ------------------------------------------------------------------

CGameMainWnd::~CGameMainWnd() { Destroy(); }

std::intptr_t CGameMainWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case port::WM_TIMER:
      if (wParam == PULSE_TIMER_ID) app_.GetConnection()->SendPulse();
      if (wParam == CLOSE_TIMER_ID) {
        // The timer would repeat, so it is ended on its first tick. When closing is not allowed at
        // that moment, the tick passes without effect and is not tried again.
        port::KillTimer(handle(), CLOSE_TIMER_ID);
        if (closeAllowed_) Post(port::WM_CLOSE);
      }
      return 0;
    case WM_GAME_LOBBY_RECORD: {
      // Ownership is taken before the dispatch, so the record is freed whichever handler it goes
      // to.
      std::unique_ptr<LobbyInbound> record(reinterpret_cast<LobbyInbound*>(wParam));
      DispatchLobbyRecord(*record, *this);
      return 0;
    }
    // Posted by OnLaunchData, so that entering starts from the message loop and not inside the
    // dispatch of the launch record.
    case WM_GAME_INIT_DONE:
      app_.Enter();
      return 0;
    case WM_GAME_STOP:
      KslLog("stop signal: the client ends");
      // The window is destroyed directly, without the WM_CLOSE that the other endings post.
      Destroy();
      return 0;
    case WM_KSL_NOTIFY:
      // The frame's notice handling takes these once it exists.
      KslFreeNotify(reinterpret_cast<KslPacketInfo*>(wParam), reinterpret_cast<KslMessage*>(lParam));
      return 0;
    case port::WM_DESTROY:
      port::KillTimer(handle(), PULSE_TIMER_ID);
      port::KillTimer(handle(), CLOSE_TIMER_ID);
      port::PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

// ---- lobby records ------------------------------------------------------------------

void CGameMainWnd::OnLaunchRecord(const void* data, std::size_t length) { app_.OnLaunchData(data, length); }

void CGameMainWnd::OnLookerRecord(const UserInfo& user) { app_.Tables().AddLooker(user); }

// The player details belong to the frame scene; until it exists the window
// only notes the request.
void CGameMainWnd::OnShowPlayerRecord(const UserInfo& user) {
  KslLog("the lobby asks to show player %d", user.userId);
}

void CGameMainWnd::OnPlayerLeftRecord(const LobbySeatRecord& seat) {
  // A looker-on sends no request about the player who left, but gets the same text and the same
  // delayed close.
  if (!app_.IsLookOn()) app_.GetConnection()->SendRequest201120(seat.userId, seat.chairNo);
  OnPlayerQuitGameOver(seat);
}

std::int32_t CGameMainWnd::OwnTableNo() const { return app_.GetTableNO(); }

std::uint32_t CGameMainWnd::LobbyWindow() const { return app_.CommandLine().lobbyWnd; }

void CGameMainWnd::OnPlayerQuitGameOver(const LobbySeatRecord& seat) {
  char text[256];
  std::snprintf(text, sizeof text, "%s已经退出,游戏结束。", app_.GetChairDisplayName(seat.chairNo).c_str());
  app_.ShowWaitTextFor(text, 3);
  // The text is shown for 3 seconds; the close itself depends on this timer and on closeAllowed_
  // when it fires.
  port::SetTimer(handle(), CLOSE_TIMER_ID, CLOSE_DELAY_MS, nullptr);
}

// Frees the two kinds of message whose parameters own memory, the same two that WindowProc
// releases on delivery. A new message that carries a heap block needs a branch in both places.
void CGameMainWnd::OnUndeliveredMessage(const port::QueuedMessage& message) {
  CLobbyInbox::FreeUndelivered(message);
  if (message.message == WM_KSL_NOTIFY)
    KslFreeNotify(reinterpret_cast<KslPacketInfo*>(message.wParam), reinterpret_cast<KslMessage*>(message.lParam));
}

// ---- construction ---------------------------------------------------------------------

CGameApp::CGameApp(std::string name, int port, int major, int minor, ProgramStarter& starter)
    : name_(std::move(name)),
      port_(port),
      major_(major),
      minor_(minor),
      settings_(name_),
      launch_(port, starter),
      tables_(launch_.fields(), kChairCount, settings_.IsMatchMode()) {
  // Widths up to and including 800 count as a small screen.
  smallScreen_ = port::GetScreenRect().right < 801;
  matchMode_ = settings_.IsMatchMode();
  connection_.SetApp(this);
  connection_.SetClientVersion(major, minor);
}

CGameApp::~CGameApp() {
  ExitInstance();
  // The new copy starts as this one ends, its connection already closed.
  if (relaunchOnExit_) launch_.Relaunch();
}

// ---- start-up ------------------------------------------------------------------------------

int CGameApp::InitInstance(std::string_view commandLine) {
  KslLogInit("Game", kLogFlags);
  loggerOpen_ = true;
  if (!launch_.ParseCommandLine(commandLine, soloMode_)) return 0;
  // Stays false in solo mode, which later keeps DisableLobbyNotice from asking for a relaunch.
  commandLineTaken_ = !soloMode_;
  LobbyCommandLine& line = launch_.fields();
  // The room words from the command line are set now, so they can be read before the launch data
  // arrives.
  tables_.PresetRoomWords(line.roomOptions, line.roomConfigs, line.launchFlags);
  // The key has to be loaded before the link is built with it; CreateMainFrame later gives the
  // same key to the inbox.
  LoadLobbyKey(settings_.GetIniPath(), lobbyKey_);
  link_ = std::make_unique<CLobbyLink>(line, lobbyKey_, *this);
  link_->SetStandAlone(soloMode_);
  link_->SetMatchMode(matchMode_);
  port::SetApplicationTitle(line.title);
  // Sockets need no start-up here; the thread does.
  if (!StartCommThread()) {
    port::ShowAppMessageBox("通讯线程创建失败。", port::MessageBoxButtons::kOk, port::MessageBoxIcon::kError);
    return 0;
  }
  return ConnectServer();
}

// Makes the wait window only if no view is set yet; an existing view is used as it is, and
// RunWhileWaiting then finds no wait window and runs its requests directly.
int CGameApp::StartCommThread() {
  if (!waitView_) {
    // The desktop serves windows on this thread only: the dialog's window is
    // made here, and the communication thread hands it what to show.
    auto window = std::make_unique<CWaitWindow>();
    if (!window->CreateHidden()) return 0;
    waitWindow_ = std::move(window);
    ownView_ = std::make_unique<DesktopWaitView>(*waitWindow_);
    waitView_ = ownView_.get();
  }
  // The thread is kept in a local until it has started, so a set comm_ means a thread that can be
  // posted to.
  auto thread = std::make_unique<CGameCommThread>(*waitView_);
  if (!thread->Start(settings_.GetSkinIniPath())) return 0;
  comm_ = std::move(thread);
  return 1;
}

void CGameApp::StopCommThread() {
  if (!comm_) return;
  comm_->Stop();
  comm_.reset();
}

void CGameApp::BeginWaitCursor() { port::BeginWaitCursor(); }
void CGameApp::EndWaitCursor() { port::EndWaitCursor(); }

void CGameApp::ShowWaitText(const char* text, int show) {
  if (!comm_) return;
  // A block of 0 tells the thread to hide the text; this happens for show 0 as well as for a null
  // text.
  std::uintptr_t block = show && text ? NewWaitText(text) : 0;
  if (!port::PostThreadMessage(comm_->ThreadTarget(), WM_COMM_WAIT_TEXT, block, 0) && block) FreeWaitText(block);
}

void CGameApp::ShowWaitTextFor(const char* text, int seconds) {
  if (!comm_ || !text) return;
  std::uintptr_t block = NewWaitText(text);
  // The seconds travel in the last parameter, where ShowWaitText passes 0.
  if (!port::PostThreadMessage(comm_->ThreadTarget(), WM_COMM_WAIT_TEXT, block, seconds)) FreeWaitText(block);
}

// Waits in slices of at most 20 ms, the last one shortened to the time left, so that windows stay
// served. A stop request ends the wait early, so callers cannot count on the full time.
void CGameApp::Pause(std::uint32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (auto now = std::chrono::steady_clock::now(); now < end && !StopRequested();
       now = std::chrono::steady_clock::now()) {
    KeepWindowsAliveWhileWaiting();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        end - now, std::chrono::milliseconds(kWaitRefreshMs)));
  }
}

void CGameApp::KeepWindowsAliveWhileWaiting() {
  std::vector<port::WindowHandle> closes;
  // Closing a window during a wait is taken as the wish to end the client. The flag test below
  // keeps further closes from being logged again.
  port::KeepWindowsAlive(&closes);
  if (!closes.empty() && !StopRequested()) {
    KslLog("a window was closed while the client waited: it ends");
    RequestStop();
  }
  if (waitWindow_) waitWindow_->Refresh();
}

void CGameApp::RequestStop() {
  // The exchange lets only the first caller through, so the waits are cut and the window told
  // once.
  if (stopRequested_.exchange(true)) return;
  // Shortens the waits of a request in progress, since RunWhileWaiting does not return before its
  // request does.
  GetConnection()->CutRequestWaits(STOP_REQUEST_WAIT_MS);
  if (port::WindowHandle window = mainHandle_.load()) port::PostMessage(window, WM_GAME_STOP, 0, 0);
}

// Runs the request on a worker and serves the windows here until it is done. The request may
// capture the caller's locals by reference, because the worker is joined before the return; it
// must not touch windows that belong to this thread.
bool CGameApp::RunWhileWaiting(const std::function<bool()>& request) {
  if (!waitWindow_) return request();
  std::atomic<bool> done{false};
  bool result = false;
  std::thread worker;
  try {
    worker = std::thread([&] {
      // The plain bool needs no lock: it is written before done is set and read only after the
      // join.
      result = request();
      done = true;
    });
  } catch (const std::system_error&) {
    KslLog("no worker for a request: it runs without the wait window");
    // The exception means that the thread never started, so the request has not run yet and runs
    // exactly once here.
    return request();
  }
  while (!done) {
    KeepWindowsAliveWhileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitRefreshMs));
  }
  worker.join();
  waitWindow_->Refresh();
  return result;
}

void CGameApp::NotifyLobbyOfFailure() {
  if (!link_) return;
  link_->SetFailedVersion(failedMajor_, failedMinor_);
  link_->SendLobbyNotice(0);
}

int CGameApp::ConnectServer() {
  if (soloMode_) return 1;
  ShowWaitText("正在连接游戏服务器......", 1);
  CGameConnection& connection = *GetConnection();
  // Keys, network and proxy settings are all applied before Connect, which depends on them.
  connection.LoadChannelKey(settings_.GetIniPath());
  connection.ApplyNetworkSettings(KslReadNetworkSettings(settings_.GetIniPath()));
  connection.LoadProxySettings(settings_.GetLobbyIniPath());
  connection.SetChannelKey();
  // Until the main window exists, notices go to the communication thread; CreateMainFrame
  // redirects them later.
  if (comm_) connection.SetOwnerThread(comm_->ThreadTarget());
  const LobbyCommandLine& line = launch_.fields();
  bool proxyFailed = false;
  const bool connected = RunWhileWaiting([&] {
    return connection.Connect("", line.serverAddress, static_cast<std::uint16_t>(line.serverPort), &proxyFailed);
  });
  // The stop is tested before the result: a request cut short also looks like a failure and would
  // otherwise show a misleading error and pause.
  if (StopRequested()) {
    KslLog("the start-up stops: the client ends");
    NotifyLobbyOfFailure();
    return 0;
  }
  if (!connected) {
    char text[256];
    if (proxyFailed)
      std::snprintf(text, sizeof text, "无法连接代理服务器【%s】，请检查设置是否正确。",
                    connection.GetProxyHost().c_str());
    else
      std::snprintf(text, sizeof text, "%s", "无法连接游戏服务器，请稍后再试。");
    KslLog("connecting to %s:%d failed", line.serverAddress, line.serverPort);
    ShowWaitText(text, 1);
    Pause(2000);
    NotifyLobbyOfFailure();
    return 0;
  }
  std::string text;
  // The worker writes to locals, and the members are set only after it has been joined.
  int failedMajor = 0, failedMinor = 0;
  const bool versionAgrees = RunWhileWaiting([&] { return connection.CheckVersion(text, &failedMajor, &failedMinor) != 0; });
  failedMajor_ = failedMajor;
  failedMinor_ = failedMinor;
  if (StopRequested()) {
    KslLog("the start-up stops: the client ends");
    NotifyLobbyOfFailure();
    return 0;
  }
  if (!versionAgrees) {
    KslLog("version check failed: client %d.%d", major_, minor_);
    // The text to show was filled in by CheckVersion.
    ShowWaitText(text.c_str(), 1);
    Pause(3000);
    NotifyLobbyOfFailure();
    return 0;
  }
  ShowWaitText(nullptr, 0);
  return 1;
}

std::unique_ptr<port::Window> CGameApp::MakeMainWindow() {
  auto window = std::make_unique<CGameMainWnd>(*this);
  port::Rect screen = port::GetScreenRect();
  // Leaves room for two captions below the window: a screen 1080 high gives 1080 - 48 = 1032.
  port::Rect rect{0, 0, screen.right, screen.bottom - 2 * kCaptionHeight};
  port::WindowClass windowClass;
  windowClass.name = "GameFrame";
  windowClass.background = 0;
  if (!window->Create(windowClass, launch_.fields().title, kMainStyle & ~port::WS_MINIMIZE, rect)) return nullptr;
  return window;
}

int CGameApp::CreateMainFrame() {
  std::unique_ptr<port::Window> window = MakeMainWindow();
  if (!window) return 0;
  // The inbox needs the window's handle as its target. If it cannot open, the window is still held
  // by the local pointer and goes away on return.
  if (!inbox_.Open(window->handle(), link_.get(), lobbyKey_)) {
    KslLog("the main window's lobby channel cannot be opened");
    return 0;
  }
  mainWnd_ = std::move(window);
  // The handle is published before the stop flag is read, while RequestStop sets the flag before
  // it reads the handle. A stop arriving in between is thus noticed by at least one side; the
  // window may be told twice.
  mainHandle_ = mainWnd_->handle();
  // A stop that came before there was a window to tell.
  if (StopRequested()) mainWnd_->Post(WM_GAME_STOP);
  mainWnd_->Show(port::SW_SHOW);
  mainWnd_->Update();
  OnMainWindowShown(*mainWnd_);
  // Notices from now on go to the main window.
  if (comm_) port::PostThreadMessage(comm_->ThreadTarget(), WM_COMM_SET_TARGET, mainWnd_->handle(), 0);
  // The lobby answers with the launch data.
  if (link_) link_->RegisterGameWindow(inbox_.handle());
  return 1;
}

// ---- entering ------------------------------------------------------------------------------

int CGameApp::OnLaunchData(const void* data, std::size_t length) {
  int ok = matchMode_ ? tables_.ParseMatchLaunchData(data, length) : tables_.ParseLaunchData(data, length);
  if (ok) {
    if (mainWnd_) mainWnd_->Post(WM_GAME_INIT_DONE);
    return 1;
  }
  const char* text = matchMode_ ? "比赛程序初始化失败!" : "游戏程序初始化失败!";
  KslLog("%s", text);
  ShowWaitText(text, 1);
  Pause(2000);
  if (mainWnd_) mainWnd_->Post(port::WM_CLOSE);
  return 0;
}

int CGameApp::Enter() { return matchMode_ ? EnterMatchGame() : EnterNormalGame(); }

// Solo mode reports success without contacting the server, and entered_ stays as it was. A refusal
// shows the text that EnterGame filled in and closes the window.
int CGameApp::EnterNormalGame() {
  if (soloMode_) return 1;
  std::string text;
  if (!RunWhileWaiting([&] { return GetConnection()->EnterGame(text) != 0; })) {
    KslLog("entering the table failed");
    // RequestStop has already posted WM_GAME_STOP, so neither the error text nor a WM_CLOSE is
    // wanted.
    if (StopRequested()) return 0;  // the main window has been told
    ShowWaitText(text.c_str(), 1);
    Pause(2000);
    if (mainWnd_) mainWnd_->Post(port::WM_CLOSE);
    return 0;
  }
  ShowWaitText(nullptr, 0);
  StartPulseTimer();
  entered_ = true;
  KslLog("entered table %d on chair %d", GetTableNO(), GetChairNO());
  return 1;
}

void CGameApp::StartPulseTimer() {
  if (mainWnd_) port::SetTimer(mainWnd_->handle(), PULSE_TIMER_ID, PULSE_INTERVAL_MS, nullptr);
}

// Follows the same path as EnterNormalGame, but starts no pulse timer.
int CGameApp::EnterMatchGame() {
  if (soloMode_) return 1;
  std::string text;
  if (!RunWhileWaiting([&] { return GetConnection()->EnterMatch(text) != 0; })) {
    if (StopRequested()) return 0;  // the main window has been told
    ShowWaitText(text.c_str(), 1);
    Pause(2000);
    if (mainWnd_) mainWnd_->Post(port::WM_CLOSE);
    return 0;
  }
  ShowWaitText(nullptr, 0);
  entered_ = true;
  return 1;
}

std::string CGameApp::GetChairDisplayName(int chair) const {
  const UserInfo* user = tables_.Player(chair);
  // A record with user id 0 counts as an empty chair and gives an empty name, just like a missing
  // record.
  return user && user->userId != 0 ? tables_.GetUserDisplayName(user->userId) : std::string();
}

bool CGameApp::HasRoomConfigBit24() const {
  // All three conditions must hold: room options 0x6 with configs 0x1000000 pass for a player,
  // while options 0x2 fail because bit 2 is clear.
  return !IsLookOn() && (GetRoomOptions() & 0x4) && (GetRoomConfigs() & 0x1000000);
}

bool CGameApp::IsRandomTableRoom() const { return (GetRoomConfigs() & 0x8) != 0; }

void CGameApp::SetRoomOptions(std::int32_t options) {
  const RoomInfo& room = tables_.room();
  // PresetRoomWords takes all three words, so the current configs and flags are passed back to
  // keep them unchanged.
  tables_.PresetRoomWords(options, room.roomConfigs, room.launchFlags);
}

// Only the chair number -1 is replaced, by 0; a real chair stays. Event 11 leaves gameRunning_
// alone, while 12 and 13 set it.
void CGameApp::RelayEnter(bool setsRunning) {
  if (launch_.fields().chairNo == -1) launch_.fields().chairNo = 0;
  if (setsRunning) gameRunning_ = true;
}

void CGameApp::RelayEvent11(const void*, std::size_t) { RelayEnter(false); }
void CGameApp::RelayEvent12(const void*, std::size_t) { RelayEnter(true); }
void CGameApp::RelayEvent13(const void*, std::size_t) { RelayEnter(true); }

void CGameApp::ShowTextAndClose(const std::string& text) {
  ShowWaitText(text.c_str(), 1);
  // Holds the caller for up to 5 seconds, less when a stop is requested.
  Pause(5000);
  ShowWaitText(nullptr, 0);
  if (mainWnd_) mainWnd_->Post(port::WM_CLOSE);
}

// ---- exit ------------------------------------------------------------------------------------

void CGameApp::CloseConnection() { GetConnection()->Disconnect(); }

void CGameApp::DisableLobbyNotice(std::int32_t flag) {
  // A relaunch needs a nonzero flag and a command line that was taken; a later call with 0
  // withdraws it. The destructor acts on the result.
  relaunchOnExit_ = flag != 0 && commandLineTaken_;
  if (link_) link_->SetRelaunchOnExit(relaunchOnExit_);
}

int CGameApp::ExitInstance() {
  // The connection first, so that no notice is posted to a thread that ends
  // (the one in use: a derived application may hold its own).
  GetConnection()->Disconnect();
  // The inbox closes before its window goes, so the channel's thread has no destroyed window to
  // post to.
  inbox_.Close();
  // Cleared before the window is destroyed, so that a RequestStop from now on finds no handle.
  mainHandle_ = 0;
  mainWnd_.reset();
  StopCommThread();
  // Nothing publishes to the wait window once its thread has ended.
  if (ownView_) {
    // The thread was given a reference to the view, and the view one to the window, so they end in
    // that order: thread, view, window. A view that was not made here is left set.
    waitView_ = nullptr;
    ownView_.reset();
  }
  waitWindow_.reset();
  link_.reset();
  // The destructor calls this method too; the flag keeps the log from being closed a second time.
  if (loggerOpen_) {
    KslLogClose();
    loggerOpen_ = false;
  }
  return 0;
}
