#include "platform/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/ksl_log.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_wire.h"
#include "platform/lobby_messages.h"
#include "port/message_box.h"
#include "port/message_loop.h"
#include "port/text.h"
#include "port/window_messages.h"

namespace {

constexpr std::uint32_t kLogFlags = 0xA001D;
constexpr std::uint32_t kMainStyle = 0x23080000u;  // minimised, clip children, maximised, system menu
constexpr int kChairCount = 4;
constexpr int kCaptionHeight = 24;

// The wait dialog of the program until a desktop window can live on the
// communication thread: its texts on the terminal.
class TerminalWaitView : public WaitDialogView {
 public:
  void Show(const std::string& text) override { std::fprintf(stderr, "%s\n", port::GbkToUtf8(text).c_str()); }
  void Hide() override {}
  void Paint(const CWaitBar&) override {}
};

}  // namespace

// ---- lobby inbox -------------------------------------------------------------------

bool CLobbyInbox::Open(port::WindowHandle window, const CLobbyLink* link, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  window_ = window;
  std::memcpy(key_, key, sizeof key_);
  if (link) link->Guard(channel_);
  return channel_.Open([this](const port::ChannelMessage& m) { return OnChannelMessage(m); });
}

// On the channel's thread: check and decipher, then hand over to the
// window's thread.
std::intptr_t CLobbyInbox::OnChannelMessage(const port::ChannelMessage& m) {
  if (!m.copyData || !IsLobbyOnlyCopyData(m.message) || m.message == COPYDATA_QUERY_REPLY) return 0;
  auto record = std::make_unique<LobbyInbound>();
  if (!DecodeLobbyCopyData(m.message, m.data, key_, *record)) {
    KslLog("lobby record %u could not be deciphered (%zu bytes)", m.message, m.data.size());
    return 0;
  }
  if (!port::PostMessage(window_, WM_GAME_LOBBY_RECORD, reinterpret_cast<std::uintptr_t>(record.get()), 0)) return 0;
  record.release();  // the window's thread owns it now
  return 1;
}

void CLobbyInbox::FreeUndelivered(const port::QueuedMessage& message) {
  if (message.message == WM_GAME_LOBBY_RECORD) delete reinterpret_cast<LobbyInbound*>(message.wParam);
}

// ---- main window ------------------------------------------------------------------

CGameMainWnd::~CGameMainWnd() { Destroy(); }

std::intptr_t CGameMainWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case port::WM_TIMER:
      if (wParam == PULSE_TIMER_ID) app_.GetConnection()->SendPulse();
      return 0;
    case WM_GAME_LOBBY_RECORD: {
      std::unique_ptr<LobbyInbound> record(reinterpret_cast<LobbyInbound*>(wParam));
      app_.OnLobbyRecord(*record);
      return 0;
    }
    case WM_GAME_INIT_DONE:
      app_.Enter();
      return 0;
    case WM_KSL_NOTIFY:
      // The frame's notice handling takes these once it exists.
      KslFreeNotify(reinterpret_cast<KslPacketInfo*>(wParam), reinterpret_cast<KslMessage*>(lParam));
      return 0;
    case port::WM_DESTROY:
      port::KillTimer(handle(), PULSE_TIMER_ID);
      port::PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

void CGameMainWnd::OnUndeliveredMessage(const port::QueuedMessage& message) {
  CLobbyInbox::FreeUndelivered(message);
  if (message.message == WM_KSL_NOTIFY)
    KslFreeNotify(reinterpret_cast<KslPacketInfo*>(message.wParam), reinterpret_cast<KslMessage*>(message.lParam));
}

// ---- construction ---------------------------------------------------------------------

CGameApp::CGameApp(std::string name, int port, int major, int minor)
    : name_(std::move(name)),
      port_(port),
      major_(major),
      minor_(minor),
      settings_(name_),
      launch_(port),
      tables_(launch_.fields(), kChairCount, settings_.IsMatchMode()) {
  smallScreen_ = port::GetScreenRect().right < 801;
  matchMode_ = settings_.IsMatchMode();
  connection_.SetApp(this);
  connection_.SetClientVersion(major, minor);
}

CGameApp::~CGameApp() { ExitInstance(); }

// ---- start-up ------------------------------------------------------------------------------

int CGameApp::InitInstance(std::string_view commandLine) {
  KslLogInit("Game", kLogFlags);
  loggerOpen_ = true;
  if (!launch_.ParseCommandLine(commandLine, soloMode_)) return 0;
  LobbyCommandLine& line = launch_.fields();
  tables_.PresetRoomWords(line.roomOptions, line.roomConfigs, line.launchFlags);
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

int CGameApp::StartCommThread() {
  if (!waitView_) {
    ownView_ = std::make_unique<TerminalWaitView>();
    waitView_ = ownView_.get();
  }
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

void CGameApp::ShowWaitText(const char* text, int show) {
  if (!comm_) return;
  std::uintptr_t block = show && text ? NewWaitText(text) : 0;
  if (!port::PostThreadMessage(comm_->ThreadTarget(), WM_COMM_WAIT_TEXT, block, 0) && block) FreeWaitText(block);
}

void CGameApp::ShowWaitTextFor(const char* text, int seconds) {
  if (!comm_ || !text) return;
  std::uintptr_t block = NewWaitText(text);
  if (!port::PostThreadMessage(comm_->ThreadTarget(), WM_COMM_WAIT_TEXT, block, seconds)) FreeWaitText(block);
}

void CGameApp::Pause(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void CGameApp::NotifyLobbyOfFailure() {
  if (!link_) return;
  link_->SetFailedVersion(failedMajor_, failedMinor_);
  link_->SendLobbyNotice(0);
}

int CGameApp::ConnectServer() {
  if (soloMode_) return 1;
  ShowWaitText("正在连接游戏服务器......", 1);
  CGameConnection& connection = *GetConnection();
  connection.LoadChannelKey(settings_.GetIniPath());
  connection.LoadProxySettings(settings_.GetLobbyIniPath());
  connection.SetChannelKey();
  if (comm_) connection.SetOwnerThread(comm_->ThreadTarget());
  const LobbyCommandLine& line = launch_.fields();
  bool proxyFailed = false;
  if (!connection.Connect("", line.serverAddress, static_cast<std::uint16_t>(line.serverPort), &proxyFailed)) {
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
  if (!connection.CheckVersion(text, &failedMajor_, &failedMinor_)) {
    KslLog("version check failed: client %d.%d", major_, minor_);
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
  if (!inbox_.Open(window->handle(), link_.get(), lobbyKey_)) {
    KslLog("the main window's lobby channel cannot be opened");
    return 0;
  }
  mainWnd_ = std::move(window);
  mainWnd_->Show(port::SW_SHOW);
  mainWnd_->Update();
  // Notices from now on go to the main window.
  if (comm_) port::PostThreadMessage(comm_->ThreadTarget(), WM_COMM_SET_TARGET, mainWnd_->handle(), 0);
  // The lobby answers with the launch data.
  if (link_) link_->RegisterGameWindow(inbox_.handle());
  return 1;
}

// ---- entering ------------------------------------------------------------------------------

void CGameApp::OnLobbyRecord(const LobbyInbound& record) {
  if (record.type == COPYDATA_LAUNCH) OnLaunchData(record.plain.data(), record.length);
}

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

int CGameApp::EnterNormalGame() {
  if (soloMode_) return 1;
  std::string text;
  if (!GetConnection()->EnterGame(text)) {
    KslLog("entering the table failed");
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

int CGameApp::EnterMatchGame() {
  if (soloMode_) return 1;
  std::string text;
  if (!GetConnection()->EnterMatch(text)) {
    ShowWaitText(text.c_str(), 1);
    Pause(2000);
    if (mainWnd_) mainWnd_->Post(port::WM_CLOSE);
    return 0;
  }
  ShowWaitText(nullptr, 0);
  entered_ = true;
  return 1;
}

bool CGameApp::HasRoomConfigBit24() const {
  return !IsLookOn() && (GetRoomOptions() & 0x4) && (GetRoomConfigs() & 0x1000000);
}

bool CGameApp::IsRandomTableRoom() const { return (GetRoomConfigs() & 0x8) != 0; }

void CGameApp::RelayEnter(bool setsRunning) {
  if (launch_.fields().chairNo == -1) launch_.fields().chairNo = 0;
  if (setsRunning) gameRunning_ = true;
}

void CGameApp::RelayEvent11(const void*, std::size_t) { RelayEnter(false); }
void CGameApp::RelayEvent12(const void*, std::size_t) { RelayEnter(true); }
void CGameApp::RelayEvent13(const void*, std::size_t) { RelayEnter(true); }

void CGameApp::ShowTextAndClose(const std::string& text) {
  ShowWaitText(text.c_str(), 1);
  Pause(5000);
  ShowWaitText(nullptr, 0);
  if (mainWnd_) mainWnd_->Post(port::WM_CLOSE);
}

// ---- exit ------------------------------------------------------------------------------------

void CGameApp::CloseConnection() { GetConnection()->Disconnect(); }

int CGameApp::ExitInstance() {
  // The connection first, so that no notice is posted to a thread that ends.
  connection_.Disconnect();
  inbox_.Close();
  mainWnd_.reset();
  StopCommThread();
  link_.reset();
  if (loggerOpen_) {
    KslLogClose();
    loggerOpen_ = false;
  }
  return 0;
}
