/*
 * Builds the main window with its scene and then routes calls between that scene, the platform's
 * tables and the lobby link. Most methods look up their target at the moment of the call and do
 * nothing, or return an empty value, when it is absent, so they may be called before the window
 * exists or after exit. The shared state is the raw window pointer, set while the main window is
 * made and cleared on exit; the scene, the table view and the side panel are all reached through
 * it. Server replies arrive with raw bytes and end as chat lines, boxes or boards on the scene.
 */
#include "frame/frame_utils.h"
#include "frame/game_frame_app.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/app_replay_host.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_wnd.h"
#include "frame/main_game.h"
#include "platform/game_codes.h"
#include "frame/table_notify.h"
#include "platform/ksl_log.h"
#include "port/profile.h"

namespace {
// Tested against the room's config word; the bit being set is what forbids the request.
constexpr std::int32_t kRoomConfigNoForceQuit = 0x2;
constexpr std::int32_t kMaxForceQuitRequests = 2;

// The length stops at the first zero byte or at the field's size, so a fixed-width field filled to
// its last byte without a terminator is still read within its bounds.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

// ---- construction ------------------------------------------------------------------------

CGameFrameApp::CGameFrameApp(std::string name, int port, int major, int minor)
    : CGameApp(std::move(name), port, major, minor) {
  Tables().SetListener(this);
}

CGameFrameApp::~CGameFrameApp() {
  // Virtual calls no longer reach a derived class at this point, so the call names its class
  // outright. It runs here, not in the base destructor, because this class's members still exist
  // while the window goes.
  CGameFrameApp::ExitInstance();
  Tables().SetListener(nullptr);  // the tables outlive this part of the object
}

int CGameFrameApp::ExitInstance() {
  const int result = CGameApp::ExitInstance();  // the window goes with it
  // This pointer does not own the window, so it must be cleared once the base has destroyed it;
  // GetGameFrame and the calls built on it then see null instead of a dangling address.
  frameWnd_ = nullptr;
  return result;
}

int CGameFrameApp::InitInstance(std::string_view commandLine) {
  const int result = CGameApp::InitInstance(commandLine);
  const std::string ini = Settings().GetIniPath();
  m_strShopUrl = port::GetProfileString("Links", "Shop", "", ini);
  // Without a lobby link the host list is not read at all, while the shop address is still set.
  if (CLobbyLink* link = Link()) {
    const std::string hosts = port::GetProfileString("Links", "SignedHosts", "", ini);
    std::size_t start = 0;
    // The bound is inclusive so that an empty list still ends normally and the text after the last
    // comma is handled. For "a, b" (size 4) the first pass takes "a" and moves to 2, the second
    // takes " b", trims it to "b" and moves to 5, which ends the loop.
    while (start <= hosts.size()) {
      std::size_t end = hosts.find(',', start);
      if (end == std::string::npos) end = hosts.size();
      std::string host = hosts.substr(start, end - start);
      // For an entry of blanks only, the search gives npos and the erase empties the string; on
      // the next line npos + 1 wraps to 0, which is a valid erase position, and the entry is then
      // skipped.
      host.erase(0, host.find_first_not_of(' '));
      host.erase(host.find_last_not_of(' ') + 1);
      if (!host.empty()) link->AllowSignedHost(host);
      start = end + 1;
    }
  }
  return result;
}

// ---- frame ----------------------------------------------------------------------------------

CGameFrame* CGameFrameApp::CreateGameFrame() { return new CGameFrame(*this); }

std::unique_ptr<CTableNotify> CGameFrameApp::CreateNotifyHandler() { return std::make_unique<CTableNotify>(*this); }

// The handler is made on first use rather than in the constructor, so the virtual
// CreateNotifyHandler reaches a derived class's version. Later calls return the same object, which
// the application owns.
CTableNotify* CGameFrameApp::GetNotifyHandler() {
  if (!notify_) notify_ = CreateNotifyHandler();
  return notify_.get();
}

std::unique_ptr<CGameFrameWnd> CGameFrameApp::NewFrameWnd() { return std::make_unique<CGameFrameWnd>(*this); }

std::unique_ptr<port::Window> CGameFrameApp::MakeMainWindow() {
  std::unique_ptr<CGameFrameWnd> window = NewFrameWnd();
  if (!window->Create(GetTitleText())) return nullptr;
  // Set before the scene is made and the engine started, so code run by either can already find
  // the window through GetFrameWnd. If Create failed, the pointer stays as it was.
  frameWnd_ = window.get();
  CGameFrame* frame = CreateGameFrame();
  window->InitEngine(frame);
  // A root other than this scene means the engine did not take it over, so it is deleted here. The
  // window is still returned, and callers must go on checking for a missing scene.
  if (window->GetRoot() != frame) {
    KslLog("the frame scene could not be registered");
    delete frame;
  }
  return window;
}

void CGameFrameApp::StartPulseTimer() {
  if (frameWnd_) frameWnd_->StartPulseTimer();
}

CGameFrame* CGameFrameApp::GetGameFrame() const {
  return frameWnd_ ? frameWnd_->GetFrame() : nullptr;
}

SceneObject* CGameFrameApp::GetMainGame() const {
  CGameFrame* frame = GetGameFrame();
  return frame ? frame->GetMainGame() : nullptr;
}

SceneObject* CGameFrameApp::GetSubSystem() const {
  CGameFrame* frame = GetGameFrame();
  return frame ? frame->GetSubSystem() : nullptr;
}

// ---- chat and boxes ---------------------------------------------------------------------------

void CGameFrameApp::AppendChatText(const std::string& text) {
  // The event carries a bare pointer into the caller's string, so a receiver that keeps the text
  // beyond that string's life has to copy it.
  if (SceneObject* side = GetSubSystem())
    side->OnEvent(MakeEvent(0, FMSG_CHAT_TEXT, reinterpret_cast<EventParam>(text.c_str()), 0));
}

void CGameFrameApp::ShowConfirmBox(const char* text, std::int32_t seconds, std::uint32_t style, const char* picture) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowConfirmBox(text, seconds, style, picture);
}

void CGameFrameApp::ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                   std::int32_t seconds, std::uint32_t style, const char* picture) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowMessageBox(text, ok, cancel, seconds, style, picture);
}

// ---- game and replay -------------------------------------------------------------------------

std::int32_t CGameFrameApp::HasLaunchFlagBit17() const {
  // The cast is needed because Tables() is not const; the room record is only read. The mask
  // 0x20000 is 1 << 17, and the result is reduced to 0 or 1.
  return (const_cast<CGameFrameApp*>(this)->Tables().room().launchFlags & 0x20000) != 0 ? 1 : 0;
}

std::int32_t CGameFrameApp::ShouldUploadReplay() const {
  // Asked through the virtual IsReplayMode, so a derived class that overrides it also decides this
  // answer; the tables are not consulted during a replay.
  if (IsReplayMode()) return 0;
  return const_cast<CGameFrameApp*>(this)->Tables().ShouldUploadReplay() ? 1 : 0;
}

CReplayHost* CGameFrameApp::GetReplayHost() {
  if (!replayHost_) replayHost_ = std::make_unique<CAppReplayHost>(*this);
  return replayHost_.get();
}

namespace {
// A failed relief request in the chat, with the server's text or ours.
void ReliefFailure(CGameFrameApp& app, const std::string& text, const char* fallback) {
  // snprintf limits the line to 511 bytes and a terminator, so a longer server text is cut.
  char line[512];
  std::snprintf(line, sizeof line, " <z=zv系统通知> <c=255>%s\r\n", text.empty() ? fallback : text.c_str());
  app.AppendChatText(line);
}
}  // namespace

// A result of 0 means failure. Success shows nothing here, and the last two arguments are not
// used.
void CGameFrameApp::OnReliefConfig(int result, const std::string& text, std::int32_t, const std::uint8_t*) {
  if (!result) ReliefFailure(*this, text, "获取低保活动配置失败!");
}

void CGameFrameApp::OnReliefClaimed(int result, const std::string& text, std::int32_t, std::int32_t,
                                    std::int32_t amount) {
  if (!result) {
    ReliefFailure(*this, text, "领取银子失败!");
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "已赠送银子%d两到%s中!", amount, "游戏");
  const EventRecord none{};
  ShowMessageBox(line, &none, &none, 0, 0x10, "qmf财神");
}

// ---- start replies ----------------------------------------------------------------------------

void CGameFrameApp::OnSilverBelowMin(const void* data, std::size_t length) { OnSilverLimit(data, length, true); }

void CGameFrameApp::OnSilverAboveMax(const void* data, std::size_t length) { OnSilverLimit(data, length, false); }

// Serves both limits: `below` picks the texts, the picture and the direction of the subtraction.
void CGameFrameApp::OnSilverLimit(const void* data, std::size_t length, bool below) {
  constexpr std::uint32_t kPicture = 0x30, kPictureAndCancel = 0x31;
  // In this branch the reply's bytes are never looked at, so a short or null record still gets its
  // box.
  if (!HasRoomConfigBit24()) {
    ShowConfirmBox(below ? kSilverShortText : kSilverExcessText, 0, kPicture, below ? "qmf没钱" : "qmf财神");
    return;
  }
  CGameFrame* frame = GetGameFrame();
  // The offer is an event addressed to the input bar's id, so without the bar no box is shown.
  SceneObject* inputBar = frame ? frame->FindObjectByName(FRAME_INPUT_BAR_NAME) : nullptr;
  if (!inputBar) return;
  // The amounts lie at bytes 8 to 11 and 12 to 15, so 16 bytes is the least that can be read.
  if (!data || length < 16) {
    KslLog("silver limit reply of %zu bytes: no amounts to offer", length);
    return;
  }
  std::int32_t silver = 0, limit = 0;
  // Copied with memcpy because the buffer has no guaranteed alignment for a 32-bit read.
  std::memcpy(&silver, static_cast<const std::uint8_t*>(data) + 8, 4);
  std::memcpy(&limit, static_cast<const std::uint8_t*>(data) + 12, 4);
  // One operand is widened first, so the subtraction cannot overflow 32 bits, and the type matches
  // %lld in both formats. With a minimum of 5000 and 3200 carried the gap is 1800; with a maximum
  // of 10000 and 12500 carried it is 2500.
  const long long gap = below ? static_cast<long long>(limit) - silver : static_cast<long long>(silver) - limit;
  char text[256];
  std::snprintf(text, sizeof text, below ? kSilverTakeFormat : kSilverStoreFormat, limit, silver, gap);
  // The event carries the limit itself and not the gap: in the first example 5000, not 1800.
  const EventRecord quickSet = MakeEvent(inputBar->GetId(), FMSG_INPUT_BAR_QUICK_SET, static_cast<EventParam>(limit), 0);
  const EventRecord none{};
  ShowMessageBox(text, &quickSet, &none, 0, kPictureAndCancel, "qmf财神");
}

void CGameFrameApp::OnStartAccepted() {
  // The cast gives null both when there is no table view and when it is of another type, and the
  // reply is then dropped.
  if (auto* table = dynamic_cast<CMainGame*>(GetMainGame())) table->OnStartAccepted();
}

// ---- enter relays ------------------------------------------------------------------------------

void CGameFrameApp::RelayEvent11(const void* data, std::size_t length) {
  // The base gets the payload first; the frame's call takes no arguments, so it learns only that
  // the event came.
  CGameApp::RelayEvent11(data, length);
  if (CGameFrame* frame = GetGameFrame()) frame->RelayEvent11();
}

void CGameFrameApp::RelayEvent12(const void* data, std::size_t length) {
  CGameApp::RelayEvent12(data, length);
  if (CGameFrame* frame = GetGameFrame()) frame->RelayEvent12();
}

void CGameFrameApp::RelayEvent13(const void* data, std::size_t length) {
  CGameApp::RelayEvent13(data, length);
  if (CGameFrame* frame = GetGameFrame()) frame->RelayEvent13();
}

// ---- users --------------------------------------------------------------------------------------

bool CGameFrameApp::IsChairTaken(std::int32_t chair) const {
  const UserInfo* user = const_cast<CGameFrameApp*>(this)->Tables().Player(chair);
  // A record with user id 0 counts as an empty chair, so a non-null pointer alone is not enough.
  return user && user->userId != 0;
}

std::string CGameFrameApp::GetUserNameByID(std::int32_t userId) const {
  const UserInfo* user = const_cast<CGameFrameApp*>(this)->Tables().FindUser(userId);
  return user ? FieldText(user->userName, sizeof user->userName) : std::string();
}

std::string CGameFrameApp::GetMatchName() const {
  const MatchInfo& match = const_cast<CGameFrameApp*>(this)->Tables().matchInfo();
  return FieldText(match.matchName, sizeof match.matchName);
}

int CGameFrameApp::GetChairCount() const { return const_cast<CGameFrameApp*>(this)->Tables().chairCount(); }

std::string CGameFrameApp::GetRoomName() const {
  const RoomInfo& room = const_cast<CGameFrameApp*>(this)->Tables().room();
  return FieldText(room.roomName, sizeof room.roomName);
}

std::string CGameFrameApp::GetRoomLocation() const {
  const RoomInfo& room = const_cast<CGameFrameApp*>(this)->Tables().room();
  return FieldText(room.roomLocation, sizeof room.roomLocation);
}

bool CGameFrameApp::IsMatchWaiting() const { return const_cast<CGameFrameApp*>(this)->Tables().IsMatchWaiting(); }
bool CGameFrameApp::IsMatchRunning() const { return const_cast<CGameFrameApp*>(this)->Tables().IsMatchRunning(); }
bool CGameFrameApp::IsMatchOver() const { return const_cast<CGameFrameApp*>(this)->Tables().IsMatchOver(); }

// ---- quit -----------------------------------------------------------------------------------------

bool CGameFrameApp::CanRequestForceQuit() const {
  // With the bit clear, counts 0 and 1 allow a request and 2 refuses it. The count is not changed
  // here; whoever sends a request has to raise it through QuitState().
  return !(GetRoomConfigs() & kRoomConfigNoForceQuit) && quit_.count < kMaxForceQuitRequests;
}

// ---- lobby ----------------------------------------------------------------------------------------

void CGameFrameApp::SendLobbyNotice() {
  if (CLobbyLink* link = Link()) link->SendLobbyNotice(GetMainChannel());
}

void CGameFrameApp::SetLostDuringGame(bool on) {
  if (CLobbyLink* link = Link()) link->SetLostDuringGame(on);
}

bool CGameFrameApp::LobbyWindowExists() {
  CLobbyLink* link = Link();
  return link && link->LobbyWindowExists();
}

int CGameFrameApp::SendTextToLobby(const std::string& text, std::int32_t code) {
  CLobbyLink* link = Link();
  return link ? link->SendTextToLobby(text, code) : 0;
}

void CGameFrameApp::OpenUrl(const std::string& url, bool sign) {
  // An address from which UrlHost gets no host is refused before the link is asked; the log line
  // leaves the address out. `sign` is only handed on.
  if (UrlHost(url).empty()) {
    KslLog("a page that is not http or https was not opened");
    return;
  }
  if (CLobbyLink* link = Link()) link->OpenUrl(url, sign);
}

void CGameFrameApp::FlashMainWindow() {
  // Handle 0 is passed when there is no main window. The leading :: on the call picks the free
  // function; without it the name would find this method.
  port::Window* main = MainWindow();
  ::FlashMainWindow(main ? main->handle() : 0);
}

void CGameFrameApp::StartNoticeDownload() {
  if (frameWnd_) frameWnd_->StartNoticeDownload();
}

void CGameFrameApp::OnMatchData() {
  // A copy is handed in because the tables would otherwise receive a pointer to their own record
  // while processing it.
  const MatchRanking ranking = Tables().ranking();
  Tables().OnMatchData(&ranking, sizeof ranking);  // told on through OnRankingChanged
}

void CGameFrameApp::ShowMatchBoard(std::uint32_t reply, const void* data, std::size_t length) {
  // Done before the scene is looked up, so the tables take in the wait reply even when there is no
  // scene to show a board.
  if (reply == RSP_MATCH_WAIT) {
    // Only the value -1 is replaced, and before the reply is applied; a chair already given on the
    // command line is kept.
    if (CommandLine().chairNo == -1) CommandLine().chairNo = 0;
    Tables().ApplyMatchWaitReply(data, length);
  }
  CGameFrame* frame = GetGameFrame();
  if (!frame) return;
  // A reply code not listed leaves the scene unchanged.
  switch (reply) {
    case RSP_MATCH_WAIT: frame->ShowMatchWaitBoard(); break;
    case RSP_MATCH_NO_SIGN_UP: frame->ShowNoSignUpBoard(); break;
    case RSP_MATCH_WASHOUT: frame->ShowWashoutBoard(); break;
    case RSP_MATCH_STARTED: frame->ShowMatchStartedBoard(); break;
    case RSP_MATCH_END: frame->ShowMatchEndBoard(); break;
    case RSP_MATCH_SYSTEM_CANCEL: frame->ShowSystemCancelBoard(); break;
    case RSP_MATCH_SELF_CANCEL: frame->ShowSelfCancelBoard(); break;
    case RSP_MATCH_WAIT_SIGN_UP_CHECK: frame->ShowWaitSignUpCheckBoard(); break;
    case RSP_MATCH_SYSTEM_REJECTED: frame->ShowSystemRejectedBoard(); break;
    case RSP_MATCH_LATE: frame->ShowMatchLateBoard(); break;
    default: break;
  }
}
