/*
 * Turns window messages into calls on the application, the connection and the scene. WindowProc is
 * the single entry: it handles a message here, or passes it to CKestrionWnd. Lobby records and
 * notices arrive as heap blocks that belong to the receiver, so their handlers free them, and
 * OnUndeliveredMessage does so for those never handled. Timers drive the lobby check, the delayed
 * close, the pulse and the notice download. There are two ways out: OnClose may refuse, while
 * OnStop leaves whatever the answer; both end in WM_DESTROY, which stops the timers and posts the
 * quit message.
 */
#include "frame/game_frame_wnd.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/widgets/area_widget.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/notice_download.h"
#include "frame/quit_rules.h"
#include "frame/table_notify.h"
#include "platform/game_connection.h"
#include "platform/ksl_log.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_wire.h"
#include "port/clock.h"
#include "port/message_loop.h"

// ---- creation ------------------------------------------------------------------------------

CGameFrameWnd::CGameFrameWnd(CGameFrameApp& app) : app_(app) {}

// Destroy is called here and not left to the base destructor, because a WM_DESTROY sent at this
// point still reaches this class's WindowProc, and so the timers are stopped while its members are
// alive.
CGameFrameWnd::~CGameFrameWnd() { Destroy(); }

bool CGameFrameWnd::Create(std::string_view title) {
  port::WindowClass windowClass;
  windowClass.name = "CGameFrameWnd";
  windowClass.style = port::CS_DBLCLKS;
  windowClass.cursor = port::IDC_ARROW;
  return port::Window::Create(windowClass, title, kStyle, port::GetWorkArea());
}

// Gives null when there is no root or the root is not a CGameFrame, so callers have to test the
// result.
CGameFrame* CGameFrameWnd::GetFrame() const { return dynamic_cast<CGameFrame*>(GetRoot()); }

// ---- messages ------------------------------------------------------------------------------

std::intptr_t CGameFrameWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case port::WM_CREATE: {
      const std::intptr_t result = CKestrionWnd::WindowProc(message, wParam, lParam);
      // A result of -1 means that creation was refused, and then no timer may be left running for
      // the window.
      if (result != -1) m_nLobbyWatchTimer = port::SetTimer(handle(), FRAME_TIMER_LOBBY_WATCH, FRAME_LOBBY_WATCH_MS, nullptr);
      return result;
    }
    case port::WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<port::MinMaxInfo*>(lParam));
      return 0;
    case port::WM_TIMER:
      // The engine's own timer shares this message and must go to the base class. Its id therefore
      // has to differ from every FRAME_TIMER_ value, or that frame timer would never reach
      // OnTimer.
      if (wParam == GetTimerId()) return CKestrionWnd::WindowProc(message, wParam, lParam);
      OnTimer(wParam);
      return 0;
    case port::WM_CLOSE:
      if (DeferCloseForBoxes()) return 0;  // asked again once the box has returned
      // The default handling of WM_CLOSE destroys the window, so it is reached only when OnClose
      // agrees. Returning 0 without it keeps the window open.
      if (OnClose()) DefWindowProc(message, wParam, lParam);
      return 0;
    case port::WM_DESTROY:
      // Done before the base class handles the message, while the window handle that the timers
      // belong to is still in use.
      KillFrameTimers();
      CKestrionWnd::WindowProc(message, wParam, lParam);
      port::PostQuitMessage(0);  // the main window ends the program
      return 0;
    case WM_GAME_LOBBY_RECORD: {
      // The sender gave the record away with the message, so it is freed when this case ends.
      // wParam must not be null, since the record is used without a test.
      std::unique_ptr<LobbyInbound> record(reinterpret_cast<LobbyInbound*>(wParam));
      OnLobbyRecord(*record);
      return 0;
    }
    case WM_GAME_INIT_DONE:
      OnGameInitDone();
      return 0;
    case WM_GAME_STOP:
      if (DeferCloseForBoxes(WM_GAME_STOP)) return 0;  // again once the box has returned
      OnStop();
      return 0;
    case WM_URL_OPENED:
      app_.ShowWaitText(nullptr, 0);
      return 0;
    case WM_KSL_NOTIFY:
      OnNotify(reinterpret_cast<KslPacketInfo*>(wParam), reinterpret_cast<KslMessage*>(lParam));
      return 0;
    case WM_NOTICE_DOWNLOADED:
      OnNoticeDownloaded(wParam);
      return 0;
    case WM_GAME_CHAT_EVENT:
      if (SceneObject* side = app_.GetSubSystem())
        side->OnEvent(MakeEvent(0, FMSG_CHAT_TEXT, static_cast<EventParam>(wParam), 0));
      return 0;
    default:
      return CKestrionWnd::WindowProc(message, wParam, lParam);
  }
}

// A message taken off the queue without reaching WindowProc would leak the blocks it carries. Any
// new message that owns heap memory needs a line here as well.
void CGameFrameWnd::OnUndeliveredMessage(const port::QueuedMessage& message) {
  CLobbyInbox::FreeUndelivered(message);
  if (message.message == WM_KSL_NOTIFY)
    KslFreeNotify(reinterpret_cast<KslPacketInfo*>(message.wParam), reinterpret_cast<KslMessage*>(message.lParam));
}

void CGameFrameWnd::OnGetMinMaxInfo(port::MinMaxInfo* info) {
  if (!info) return;
  CGameFrame* frame = GetFrame();
  // Only a frame that is not maximised limits the window to its fitting size. Otherwise the values
  // already in info stand.
  if (frame && !frame->m_bMaximized) {
    info->maxWidth = frame->GetFitWidth();
    info->maxHeight = frame->GetFitHeight();
  }
}

// ---- lobby records ---------------------------------------------------------------------------

void CGameFrameWnd::OnLobbyRecord(const LobbyInbound& record) {
  // This call picks out the record's kind and comes back through the LobbyRecordHost overrides
  // below, such as OnLaunchRecord and OnLookerRecord.
  DispatchLobbyRecord(record, *this);
  // Every record then goes to the scene's root, as copied data does.
  if (AreaWidget* root = GetRoot()) {
    // Only points into the record's bytes. The record is freed once the message is done, so the
    // root has to copy whatever it wants to keep.
    const port::CopyData data{record.type, static_cast<std::uint32_t>(record.length), record.plain.data()};
    root->OnCopyData(&data);
  }
}

void CGameFrameWnd::OnLaunchRecord(const void* data, std::size_t length) {
  // The seconds are a four-byte value at offset 288, hence the minimum of 292 bytes. A shorter
  // record merely sets no timer and is still passed on.
  if (app_.IsMatch() && length >= 292) {
    std::int32_t seconds = 0;
    std::memcpy(&seconds, static_cast<const std::uint8_t*>(data) + 288, 4);
    // Accepts 1 second up to one day. The upper limit also keeps the product in range: 86400 *
    // 1000 = 86400000 fits in 32 bits.
    if (seconds > 0 && seconds <= 24 * 3600)
      m_nNoticeTimer = port::SetTimer(handle(), FRAME_TIMER_NOTICE, static_cast<std::uint32_t>(seconds) * 1000u, nullptr);
  }
  app_.OnLaunchData(data, length);
}

void CGameFrameWnd::OnLookerRecord(const UserInfo& user) {
  // The frame is given the stored slot and not the user argument, because the argument does not
  // outlive the message. A null slot means that the looker was not added, so nothing is announced.
  UserInfo* slot = app_.Tables().AddLooker(user);
  if (!slot) return;
  if (CGameFrame* frame = GetFrame()) frame->OnLookerEnter(slot);
}

void CGameFrameWnd::OnShowPlayerRecord(const UserInfo& user) {
  CGameFrame* frame = GetFrame();
  if (!frame) return;
  // A board already shown for the user is drawn again where it stands.
  const bool shown = frame->IsDetailShownFor(user.userId);
  // Whether the board was shown had to be asked before this call, which may itself change the
  // answer. Only a board not yet shown is placed at the cursor, whose position is turned from
  // screen into client coordinates.
  frame->ShowPlayerDetail(user);
  if (!shown) {
    port::Point p;
    port::GetCursorPos(p);
    p = ScreenToClient(p);
    frame->ShowPlayerBoard(user.userId, p.x, p.y);
  }
}

void CGameFrameWnd::OnPlayerLeftRecord(const LobbySeatRecord& seat) {
  // A looker holds no seat in the game, so only a player sends this request; the text and the
  // delayed close follow for both.
  if (!app_.IsLookOn()) app_.GetConnection()->SendRequest201120(seat.userId, seat.chairNo);
  OnPlayerQuitGameOver(seat);
}

std::int32_t CGameFrameWnd::OwnTableNo() const { return app_.GetTableNO(); }

std::uint32_t CGameFrameWnd::LobbyWindow() const { return app_.GetLobbyWnd(); }

void CGameFrameWnd::OnPlayerQuitGameOver(const LobbySeatRecord& record) {
  char text[256];
  std::snprintf(text, sizeof text, "%s已经退出,游戏结束。", app_.GetChairDisplayName(record.chairNo).c_str());
  app_.ShowWaitTextFor(text, 3);
  // Only starts the delay. OnTimer tests m_bCloseAllowed when the time is up, so clearing the flag
  // in the meantime still prevents the close.
  m_nCloseTimer = port::SetTimer(handle(), FRAME_TIMER_CLOSE, FRAME_CLOSE_DELAY_MS, nullptr);
}

// ---- notices ---------------------------------------------------------------------------------------

void CGameFrameWnd::OnNotify(KslPacketInfo* info, KslMessage* message) {
  // Both blocks are this window's now: freed on every path.
  struct Blocks {
    KslPacketInfo* info;
    KslMessage* message;
    ~Blocks() { KslFreeNotify(info, message); }
  } blocks{info, message};
  // Taken before the checks below, so a notice that is then dropped also counts as socket
  // activity.
  m_dwLastSocketEventTick = port::TickCount();
  // A notice whose tag is not that of the present connection is dropped, so one left over from an
  // earlier connection cannot reach the handler.
  if (!info || !message || info->tag != app_.GetConnection()->GetTag()) return;
  const std::uint32_t id = message->header.messageId;
  if (id == KSL_EVENT_CLOSED || id == KSL_EVENT_ERROR) {
    OnConnectionLost();
    return;
  }
  CTableNotify* notify = app_.GetNotifyHandler();
  // The frame scene's core is this window's: it outlives whatever the
  // handler closes.
  GetCore().Lock();
  const int ok = notify->Dispatch(id, message->data, message->dataLength);
  // A zero from Dispatch marks a notice that was not handled; it is reported to the server side
  // along with four words from the handler. There must be no return before Unlock, or the core
  // would stay locked.
  if (!ok) {
    std::int32_t words[4];
    notify->GetLastNoticeWords(words);
    app_.GetConnection()->ReportNoticeFailure(static_cast<std::int32_t>(id), message->data, message->dataLength, words);
  }
  GetCore().Unlock();
  // Stored last, so that a failure report above still gets the words held from before this notice.
  // The message is freed only when the method returns, so its data can still be read here.
  notify->SetLastNotice(id, message->data, message->dataLength);
}

void CGameFrameWnd::OnConnectionLost() {
  // Read before CloseConnection so that closing cannot change the answer. It is used twice: for
  // the stored flag, and to choose the longer text, which only a player in a running game gets.
  const bool inGame = app_.IsStateFlagSet();
  app_.SetLostDuringGame(inGame);
  app_.CloseConnection();
  std::string text = "与服务器连接断开。";
  if (!app_.IsLookOn() && inGame) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。",
                  app_.GetRoomName().c_str(), app_.GetRoomLocation().c_str());
    text = buffer;
  }
  KslLog("the connection to the game server was lost");
  if (CGameFrame* frame = GetFrame()) frame->ShowConfirmBox(text.c_str(), 30, 0x31, "qmf大哭");
}

// ---- entering -----------------------------------------------------------------------------------------

void CGameFrameWnd::OnGameInitDone() {
  CGameFrame* frame = GetFrame();
  if (!frame) {
    // Without a frame scene nobody else would enter the game, so the application is asked
    // directly. With one, Start does it.
    app_.Enter();
    return;
  }
  frame->Start();
  // Found by name, as the side panel keeps no pointers to its bars.
  if (auto* advert = dynamic_cast<FrameAdvertBar*>(frame->FindObjectByName(FrameAdvertBar::kName)))
    advert->LoadAdvertPage();
}

// ---- timers -------------------------------------------------------------------------------------------

void CGameFrameWnd::SetPulseTimer(std::int32_t seconds) {
  // The old timer goes first, so a new interval replaces it. seconds must be positive, and at most
  // 4294967 for the product to fit in 32 bits; the usual 60 gives 60000 ms.
  if (m_nPulseTimer) port::KillTimer(handle(), FRAME_TIMER_PULSE);
  m_nPulseTimer = port::SetTimer(handle(), FRAME_TIMER_PULSE, static_cast<std::uint32_t>(seconds) * 1000u, nullptr);
}

void CGameFrameWnd::OnTimer(std::uintptr_t id) {
  switch (id) {
    case FRAME_TIMER_LOBBY_WATCH:
      // Solo mode has no lobby to watch. Otherwise a vanished lobby window ends the message loop
      // at once, without the quit rules or a leave request.
      if (!app_.IsSoloMode() && !app_.LobbyWindowExists()) {
        KslLog("the lobby is gone: the client ends");
        port::PostQuitMessage(0);
      }
      break;
    case FRAME_TIMER_CLOSE:
      // Timers repeat until they are killed, so this one is stopped on its first tick to act just
      // once. The close is posted and so still passes through WM_CLOSE and OnClose.
      port::KillTimer(handle(), FRAME_TIMER_CLOSE);
      m_nCloseTimer = 0;
      if (m_bCloseAllowed) Post(port::WM_CLOSE);
      break;
    case FRAME_TIMER_PULSE:
      app_.GetConnection()->SendPulse();
      break;
    case FRAME_TIMER_NOTICE:
      StartNoticeDownload();
      break;
    default:
      break;
  }
}

void CGameFrameWnd::KillFrameTimers() {
  // Each id is set to zero after its timer is killed, so a second call does nothing. A new timer
  // member has to join this list.
  for (std::uintptr_t* timer : {&m_nLobbyWatchTimer, &m_nNoticeTimer, &m_nCloseTimer, &m_nPulseTimer}) {
    if (*timer) port::KillTimer(handle(), *timer);
    *timer = 0;
  }
}

// ---- quit rules -----------------------------------------------------------------------------------------

bool CGameFrameWnd::OnClose() {
  CGameFrame* frame = GetFrame();
  if (app_.IsMatch()) {
    // A match still in progress only opens the quit dialog and keeps the window. Any other match
    // state leaves without RunQuitRules, which is for ordinary tables.
    if (app_.IsMatchRunning() && !app_.IsMatchOver()) {
      if (frame) frame->ShowQuitDialog();
      return false;
    }
    return Leave();
  }
  // The order matters: Leave sends the request, so it must not run when the rules have refused.
  return RunQuitRules(app_, frame) && Leave();
}

bool CGameFrameWnd::Leave() { return LeaveTable(app_, GetFrame()); }

void CGameFrameWnd::OnStop() {
  KslLog("stop signal: the client leaves the table without asking");
  if (!app_.IsSoloMode()) {
    std::string text;
    // A refusal is only logged, since a stop signal must end the client in any case. In solo mode
    // neither the server nor the lobby is told.
    if (app_.GetConnection()->LeaveGame(text, app_.GetUserID(), app_.GetChairNO()) != 0)
      KslLog("the server refused the leave request; the client ends all the same");
    app_.SendLobbyNotice();
  }
  // Stopped before the window is destroyed, so the thread no longer posts notices to a window that
  // is going away.
  app_.StopCommThread();
  Destroy();
}

// ---- notice download ------------------------------------------------------------------------------

NoticeDownloads& CGameFrameWnd::Downloads() {
  // Created on first use. A null downloads_ thus means that no download was ever started, which
  // OnNoticeDownloaded relies on.
  if (!downloads_) downloads_ = std::make_unique<NoticeDownloads>();
  return *downloads_;
}

void CGameFrameWnd::StartNoticeDownload() {
  const RoomInfo& room = app_.Tables().room();
  // The field may fill its array without a closing NUL, so the length is bounded by the array's
  // size.
  const std::string host(room.noticeServer, strnlen(room.noticeServer, sizeof room.noticeServer));
  Downloads().Start(handle(), host, app_.GetGameID(), room.roomSubId, app_.Settings().GetTempDir());
}

void CGameFrameWnd::OnNoticeDownloaded(std::uintptr_t context) {
  if (!downloads_) return;
  std::optional<std::string> text = downloads_->Finish(context);
  if (!text) return;
  // The panel gets a pointer into the local string together with its length. It is valid only
  // during this call, so the panel must copy the text to keep it.
  if (SceneObject* side = app_.GetSubSystem())
    side->OnEvent(MakeEvent(0, FMSG_DOWNLOADED_NOTICE, reinterpret_cast<EventParam>(text->c_str()),
                            static_cast<EventParam>(text->size())));
}
