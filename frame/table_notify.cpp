/*
 * Carries out the notices the game server sends to a table. Dispatch wraps the raw bytes in a
 * NoticeBody and calls the handler for the id; the handler checks that the fields it reads are
 * there, then updates the shared tables, shows something through the frame, or relays the body to
 * the main game and the subsystem. A handler returns false for a body it cannot use, and true also
 * when the notice is valid but does not concern the present state. Field positions are byte
 * offsets, and the frame and both scene objects may be absent.
 */
#include "frame/table_notify.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/widgets/rich_text_quote.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "platform/framework_utils.h"
#include "platform/game_connection.h"
#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/message_box.h"
#include "port/modal_message_box.h"
#include "port/text.h"
#include "port/window_channel.h"

namespace {

constexpr std::uint32_t kNameColour = 32768;      // the called user's name
constexpr std::uint32_t kQuitColour = 2906200;    // quit answers
// Bytes of one player record inside a notice. OnNotice211011 checks for this many and then copies
// a whole ServerPlayerRecord, so the structure must not be larger.
constexpr std::size_t kPlayerRecordSize = 136;
// The start times take bytes 28 to 59 and the end times begin at 60, which leaves room for exactly
// 8 of each.
constexpr std::int32_t kMaxOpenPeriods = 8;
// Bounds the copy into the shared ranking record in OnMatchPlayers.
constexpr std::int32_t kMaxRankingEntries = 100;
// Room option bit: seats may change even while the state flag is set.
constexpr std::int32_t kRoomConfigSeatsDuringGame = 0x1000;
constexpr std::int32_t kMatchStageRunning = 500;
constexpr std::int32_t kMatchStageOver = 600;

// Copies a text into a fixed field, cut before a character that would not
// fit, always NUL-terminated.
void CopyField(char* field, std::size_t size, const std::string& text) {
  // One byte is kept for the NUL, so size must be at least 1. In a field of 8 bytes, four two-byte
  // characters are cut to three. The rest of the field is zeroed, which leaves nothing of a longer
  // old text behind.
  const std::size_t n = port::GbkCutLength(text, size - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

}  // namespace

// ---- dispatch ---------------------------------------------------------------------------

bool CTableNotify::HasHandler(std::uint32_t id) {
  switch (id) {
    case NTF_SERVER_TEXT: case NTF_CALL_PLAYER: case NTF_CHAT: case NTF_QUIT_REQUEST: case NTF_QUIT_ANSWER:
    case NTF_SERVER_MESSAGE_BOX: case NTF_FORCED_END: case NTF_PLAYER_LEFT: case NTF_PLAYER_SEATED:
    case NTF_LOOKER_LEAVE: case NTF_LOBBY_RELAY: case NTF_RANDOM_TABLE: case NTF_USER_SCORES:
    case NTF_SILVER_NOT_ENOUGH: case NTF_PLAYER_NOT_SEATED: case NTF_SCORE_NOT_ENOUGH: case NTF_SCORE_OVER_LIMIT:
    case NTF_PLAYER_BOUTS_LIMIT: case NTF_TABLE_BOUTS_LIMIT: case NTF_OUT_OF_OPEN_HOURS: case NTF_TABLE_END_TEXT:
    case NTF_ELIMINATION_ROUND: case NTF_MATCH_PLAYERS: case NTF_MATCH_OVER: case NTF_MATCH_RESULT:
    case NTF_MATCH_STARTED: case NTF_NOTICE_211200: case NTF_MATCH_SYSTEM_CANCEL: case NTF_NOTICE_211202:
    case NTF_SIGN_UP_OK: case NTF_WITHDRAWN: case NTF_SIGN_UP_FAILED: case NTF_WITHDRAW_FAILED:
    case NTF_ELIMINATION_FULL: case NTF_WAIT_OTHER_TABLES: case NTF_GAME_TIMEOUT: case NTF_NOTICE_211241:
    case NTF_NOTICE_211242: case NTF_NOTICE_211243: case NTF_NOTICE_211400: case NTF_GAME_RESULT:
    case NTF_NOTICE_211430: case NTF_NOTICE_211440: case NTF_NOTICE_211510: case NTF_NOTICE_211600:
    case NTF_TABLE_CHANGED: case NTF_IDLE_BOUTS: case NTF_NOTICE_211900: case NTF_NOTICE_211910:
    case NTF_IDLE_KICK: case NTF_NOTICE_214100: case NTF_NOTICE_214101: case NTF_NOTICE_214102:
    case NTF_NOTICE_214103:
      return true;
    default:
      return false;
  }
}

// Returns 0 only when a handler refused the body, which is also logged with its length. An unknown
// id changes nothing and still gives 1.
int CTableNotify::Dispatch(std::uint32_t id, const void* data, std::size_t length) {
  const NoticeBody body(data, length);
  bool ok = true;
  switch (id) {
    case NTF_SERVER_TEXT: ok = OnServerText(body); break;
    case NTF_CALL_PLAYER: ok = OnCallPlayer(body); break;
    case NTF_CHAT: ok = OnChatMessage(body); break;
    case NTF_QUIT_REQUEST: ok = OnQuitRequest(body); break;
    case NTF_QUIT_ANSWER: ok = OnQuitAnswer(body); break;
    case NTF_SERVER_MESSAGE_BOX: ok = OnServerMessageBox(body); break;
    case NTF_FORCED_END: ok = OnDisconnectNotice(body); break;
    case NTF_PLAYER_LEFT: ok = OnPlayerLeft(body); break;
    case NTF_PLAYER_SEATED: ok = OnNotice211011(body); break;
    case NTF_LOOKER_LEAVE: ok = OnLookerLeave(body); break;
    case NTF_LOBBY_RELAY: ok = OnLobbyRelay(body); break;
    case NTF_RANDOM_TABLE: ok = OnRandomTableAssigned(body); break;
    case NTF_USER_SCORES: ok = OnUserScores(body); break;
    case NTF_SILVER_NOT_ENOUGH: ok = OnSilverNotEnough(body); break;
    case NTF_PLAYER_NOT_SEATED: ok = OnPlayerNotSeated(body); break;
    case NTF_SCORE_NOT_ENOUGH: ok = OnScoreNotEnough(body); break;
    case NTF_SCORE_OVER_LIMIT: ok = OnScoreOverLimit(body); break;
    case NTF_PLAYER_BOUTS_LIMIT: ok = OnPlayerBoutsOverLimit(body); break;
    case NTF_TABLE_BOUTS_LIMIT: ok = OnTableBoutsOverLimit(body); break;
    case NTF_OUT_OF_OPEN_HOURS: ok = OnOutOfOpenHours(body); break;
    case NTF_TABLE_END_TEXT: ok = OnTableEndText(body); break;
    case NTF_ELIMINATION_ROUND: ok = OnEliminationRound(body); break;
    case NTF_MATCH_PLAYERS: ok = OnMatchPlayers(body); break;
    case NTF_MATCH_OVER: ok = OnNotice211190(body); break;
    case NTF_MATCH_RESULT: ok = OnNotice211191(body); break;
    case NTF_MATCH_STARTED: ok = OnMatchStarted(body); break;
    case NTF_NOTICE_211200: ok = OnNotice211200(body); break;
    case NTF_MATCH_SYSTEM_CANCEL: ok = OnMatchSystemCancel(body); break;
    case NTF_NOTICE_211202: ok = OnNotice211202(body); break;
    case NTF_SIGN_UP_OK: ok = OnSignUpSucceeded(body); break;
    case NTF_WITHDRAWN: ok = OnWithdrawn(body); break;
    case NTF_SIGN_UP_FAILED: ok = OnSignUpFailed(body); break;
    case NTF_WITHDRAW_FAILED: ok = OnWithdrawFailed(body); break;
    case NTF_ELIMINATION_FULL: ok = OnEliminationFull(body); break;
    case NTF_WAIT_OTHER_TABLES: ok = OnWaitOtherTables(body); break;
    case NTF_GAME_TIMEOUT: ok = OnGameTimeout(); break;
    case NTF_NOTICE_211241: ok = OnNotice211241(body); break;
    case NTF_NOTICE_211242: ok = OnNotice211242(body); break;
    case NTF_NOTICE_211243: ok = OnNotice211243(body); break;
    case NTF_NOTICE_211400: ok = OnNotice211400(body); break;
    case NTF_GAME_RESULT: ok = OnGameResult(body); break;
    case NTF_NOTICE_211430: ok = OnNotice211430(body); break;
    case NTF_NOTICE_211440: ok = OnNotice211440(body); break;
    case NTF_NOTICE_211510: ok = OnNotice211510(body); break;
    case NTF_NOTICE_211600: ok = OnNotice211600(body); break;
    case NTF_TABLE_CHANGED: ok = OnTableChanged(body); break;
    case NTF_IDLE_BOUTS: ok = OnIdleBouts(body); break;
    case NTF_NOTICE_211900: ok = OnNotice211900(body); break;
    case NTF_NOTICE_211910: ok = OnNotice211910(body); break;
    case NTF_IDLE_KICK: ok = OnIdleKick(body); break;
    case NTF_NOTICE_214100: ok = OnNotice214100(body); break;
    case NTF_NOTICE_214101: ok = OnNotice214101(body); break;
    case NTF_NOTICE_214102: ok = OnNotice214102(body); break;
    case NTF_NOTICE_214103: ok = OnNotice214103(body); break;
    default: break;  // not the framework's: ignored
  }
  if (!ok) KslLog("notice %u refused: its body of %zu bytes lacks a field", id, body.length());
  return ok ? 1 : 0;
}

// Keeps only the id, the length and the time; the body is not read. The length is capped at
// 0x7fffffff so that it stays positive in its signed field.
void CTableNotify::SetLastNotice(std::uint32_t id, const void*, std::size_t length) {
  m_nLastNoticeId = static_cast<std::int32_t>(id);
  m_nLastInnerId = 0;
  m_nLastNoticeLen = static_cast<std::int32_t>(std::min<std::size_t>(length, 0x7fffffff));
  m_dwLastNoticeTick = port::TickCount();
}

// Order of the words: id, inner id, length, tick. The tick is stored as signed, so a large one
// comes out negative.
void CTableNotify::GetLastNoticeWords(std::int32_t out[4]) const {
  out[0] = m_nLastNoticeId;
  out[1] = m_nLastInnerId;
  out[2] = m_nLastNoticeLen;
  out[3] = static_cast<std::int32_t>(m_dwLastNoticeTick);
}

// ---- helpers ------------------------------------------------------------------------------

CGameFrame* CTableNotify::Frame() { return app_.GetGameFrame(); }
SceneObject* CTableNotify::MainGame() { return app_.GetMainGame(); }
SceneObject* CTableNotify::SubSystem() { return app_.GetSubSystem(); }

// Calls the receiver directly instead of queueing, so the event is finished when this returns.
// SendBody and its short-lived buffer depend on that.
void CTableNotify::Send(SceneObject* receiver, EventType type, EventParam p1, EventParam p2) {
  if (receiver) receiver->OnEvent(MakeEvent(0, type, p1, p2));
}

// param1 is the address of the copy and param2 the length without the added NUL. The copy is gone
// after the call, so a receiver has to take what it wants to keep. Calling this for two receivers
// gives each a buffer of its own, and one cannot alter what the other sees.
void CTableNotify::SendBody(SceneObject* receiver, EventType type, const NoticeBody& body) {
  if (!receiver) return;
  // The body and a NUL after it: a receiver that reads a text at the start
  // never runs past the end.
  std::vector<std::uint8_t> copy(body.data(), body.data() + body.length());
  copy.push_back(0);
  receiver->OnEvent(MakeEvent(0, type, reinterpret_cast<EventParam>(copy.data()), body.length()));
}

void CTableNotify::ShowEndingBox(const std::string& text, std::int32_t seconds) {
  if (!app_.MainWindow()) return;  // without a main window the text is dropped
  app_.ShowConfirmBox(text.c_str(), seconds, 1, nullptr);
}

// Quoted because the name is put into chat text with markup such as <c=...>; characters in a name
// must show as text, not act as markup.
std::string CTableNotify::QuotedName(std::int32_t userId) { return QuoteRichText(app_.GetUserDisplayName(userId)); }

// strnlen keeps the read inside the field even if the name fills it without a NUL. An unknown user
// gives an empty name, and the notice is still shown.
std::string CTableNotify::UserName(std::int32_t userId) {
  const UserInfo* user = app_.Tables().FindUser(userId);
  return user ? std::string(user->userName, strnlen(user->userName, sizeof user->userName)) : std::string();
}

// While this is true, OnPlayerLeft and OnNotice211011 accept their notices without changing a
// seat. With the state flag set, room options of 0x1000 give false and options of 0 give true.
bool CTableNotify::SeatChangesHeld() {
  return app_.IsStateFlagSet() && !(app_.GetRoomConfigs() & kRoomConfigSeatsDuringGame);
}

// ---- texts and boxes ----------------------------------------------------------------------

bool CTableNotify::OnServerText(const NoticeBody& body) {
  SendBody(MainGame(), FMSG_SERVER_TEXT, body);
  SendBody(SubSystem(), FMSG_SERVER_TEXT, body);
  return true;
}

bool CTableNotify::OnCallPlayer(const NoticeBody& body) {
  // Checking the last field is enough: a body that holds bytes 16 to 19 also holds the caller at
  // 0. Other handlers use the same shortcut.
  if (!body.Has(16, 4)) return false;
  const std::int32_t caller = body.Word(0), called = body.Word(16);
  app_.AppendChatText(FormatText(" %s呼叫 <c=%u>%s\n", QuotedName(caller).c_str(), kNameColour, QuotedName(called).c_str()));
  // Everyone at the table gets the chat line, but only the called user hears the sound.
  if (called == app_.GetUserID())
    if (CGameFrame* frame = Frame()) frame->PlaySound("SndAhoo", 1, nullptr);
  return true;
}

bool CTableNotify::OnChatMessage(const NoticeBody& body) {
  SendBody(SubSystem(), FMSG_CHAT_MESSAGE, body);
  return true;
}

bool CTableNotify::OnQuitRequest(const NoticeBody& body) {
  if (CGameFrame* frame = Frame()) frame->ShowQuitRequest(body.data(), body.length());
  return true;
}

// The answering user is at 0, the one who asked to quit at 16 and the answer at 20, where anything
// but 0 agrees. Only a refusal resets the tick of the quit state.
bool CTableNotify::OnQuitAnswer(const NoticeBody& body) {
  if (!body.Has(20, 4)) return false;
  const bool agreed = body.Word(20) != 0;
  app_.AppendChatText(FormatText(" <c=%u>%s%s%s的退出请求 \r\n", kQuitColour, QuotedName(body.Word(0)).c_str(),
                             agreed ? "答应" : "拒绝", QuotedName(body.Word(16)).c_str()));
  if (!agreed) app_.QuitState().tick = 0;
  return true;
}

bool CTableNotify::OnServerMessageBox(const NoticeBody& body) {
  // The whole body is the text, so an empty one is refused instead of opening a blank box.
  if (body.length() == 0) return false;
  port::MessageBoxRequest request;
  request.text = body.Text(0);
  // The box has an owner only if there is a main window; without one it is still shown.
  if (port::Window* wnd = app_.MainWindow()) request.owner = wnd->handle();
  port::ModalMessageBox box(port::CurrentMessageBox());
  box.Show(request);
  return true;
}

bool CTableNotify::OnDisconnectNotice(const NoticeBody&) {
  if (CGameFrameWnd* wnd = app_.GetFrameWnd()) wnd->m_bCloseAllowed = 0;
  app_.ShowWaitText(nullptr, 0);
  app_.CloseConnection();
  return true;
}

bool CTableNotify::OnSilverNotEnough(const NoticeBody& body) {
  if (!body.Has(0, 4)) return false;
  ShowEndingBox(FormatText("%s的银子不够了，这一桌游戏结束。", UserName(body.Word(0)).c_str()), 5);
  return true;
}

bool CTableNotify::OnPlayerNotSeated(const NoticeBody&) {
  ShowEndingBox("有玩家未入座，游戏结束。", 5);
  return true;
}

bool CTableNotify::OnScoreNotEnough(const NoticeBody& body) {
  if (!body.Has(0, 4)) return false;
  ShowEndingBox(FormatText("%s的积分不够了，这一桌游戏结束。", UserName(body.Word(0)).c_str()), 5);
  return true;
}

bool CTableNotify::OnScoreOverLimit(const NoticeBody& body) {
  if (!body.Has(0, 4)) return false;
  ShowEndingBox(FormatText("%s的积分超出限制，这一桌游戏结束。", UserName(body.Word(0)).c_str()), 5);
  return true;
}

// The user is at 0 and the limit at 12; the words between are not used here.
bool CTableNotify::OnPlayerBoutsOverLimit(const NoticeBody& body) {
  if (!body.Has(12, 4)) return false;
  ShowEndingBox(FormatText("%s的总局数超出限制(%d局)，这一桌游戏结束。", UserName(body.Word(0)).c_str(), body.Word(12)), 30);
  return true;
}

bool CTableNotify::OnTableBoutsOverLimit(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  ShowEndingBox(FormatText("这一桌的局数超出限制(%d局)，游戏结束。", body.Word(8)), 30);
  return true;
}

bool CTableNotify::OnOutOfOpenHours(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  const std::int32_t count = body.Word(8);
  // Checked before count is turned into a size: a negative value would become a huge one, and more
  // than 8 starts would run into the end times.
  if (count < 0 || count > kMaxOpenPeriods) return false;
  // The end times lie behind the start times, so a body that holds all ends holds all starts too.
  if (count > 0 && !body.Has(60, 4 * static_cast<std::size_t>(count))) return false;
  std::string text = "已超出限定时间，不能继续游戏。";
  if (count > 0) {
    text += "下列时间段开放：\r\n\r\n";
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t start = body.Word(28 + 4 * i), end = body.Word(60 + 4 * i);
      // Times are written as hour x 100 + minute: 930 gives 9 and 30, and 2200 gives 22 and 00.
      text += FormatText("%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100, end % 100);
    }
  }
  ShowEndingBox(text, 60);
  return true;
}

bool CTableNotify::OnTableEndText(const NoticeBody& body) {
  // Eight bytes are enough, so the text itself may be empty.
  if (!body.Has(8, 0)) return false;
  ShowEndingBox(body.Text(8), 60);
  return true;
}

bool CTableNotify::OnIdleBouts(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  // Shown only if both the user and the chair are this player's own and he is not watching. For
  // others the notice is accepted and nothing happens.
  if (body.Word(0) == app_.GetUserID() && body.Word(4) == app_.GetChairNO() && !app_.IsLookOn())
    ShowEndingBox(FormatText("您已经连续%d局未参与本桌游戏了，请您换张桌子！", body.Word(8)), 5);
  return true;
}

bool CTableNotify::OnEliminationFull(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  app_.AppendChatText(FormatText(" <z=zv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
                             body.Word(8)));
  return true;
}

bool CTableNotify::OnGameTimeout() {
  app_.AppendChatText(" <z=zv系统通知>#r 游戏超时，本局结束!\r\n");
  return true;
}

// The text at byte 32 is a message, optionally followed by "|" and a link. Only the first bar
// separates, so further bars stay in the link; without a bar the whole text is the message and the
// link is empty.
bool CTableNotify::OnGameResult(const NoticeBody& body) {
  if (!body.Has(32, 0)) return false;
  app_.GetConnection()->Disconnect();  // before anything is shown
  const std::string text = body.Text(32);
  // The table ends here whatever the box can show: the log keeps why.
  KslLog("notice %u: the game's result closes the connection; its box says \"%s\"", NTF_GAME_RESULT, text.c_str());
  const std::size_t bar = text.find('|');
  const std::string message = text.substr(0, bar);
  const std::string link = bar == std::string::npos ? std::string() : text.substr(bar + 1);
  if (CGameFrame* frame = Frame())
    frame->ShowConfirmBoxEx(message.c_str(), link.c_str(), 1, 60, 1, nullptr, "查看成绩", "退出");
  return true;
}

// ---- users and tables -----------------------------------------------------------------------

bool CTableNotify::OnUserScores(const NoticeBody& body) {
  constexpr std::size_t kEntriesAt = 20, kEntrySize = 52;
  if (!body.Has(0, 4)) return false;
  const std::int32_t count = body.Word(0);
  // The sign is tested before the conversion to a size, for a negative count would pass as a huge
  // one. Entry i starts at 20 + 52 x i, so the third is at 124.
  if (count < 0 || !body.Has(kEntriesAt, kEntrySize * static_cast<std::size_t>(count))) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = kEntriesAt + kEntrySize * static_cast<std::size_t>(i);
    UserInfo* user = app_.Tables().FindUserSlot(body.Word(at));
    // A user unknown at this table is skipped; the entries after him are still applied.
    if (!user) continue;
    user->score = body.Word(at + 8);
    user->silver = body.Word(at + 12);
    user->level = body.Word(at + 16);
    // The title is read from at most 32 bytes of the entry and cut again to the size of the local
    // field.
    CopyField(user->levelTitle, sizeof user->levelTitle, body.Text(at + 20, 32));
  }
  return true;
}

bool CTableNotify::OnLobbyRelay(const NoticeBody& body) {
  if (!body.Has(0, 4)) return false;
  // Posted and not sent, so this handler does not wait for the lobby.
  port::PostChannelMessage(app_.GetLobbyWnd(), app_.GetMainChannel(), WM_LOBBY_RELAY, app_.GetMainChannel(),
                           body.Word(0));
  return true;
}

bool CTableNotify::OnLookerLeave(const NoticeBody& body) {
  if (!body.Has(0, 4)) return false;
  UserInfo* user = app_.Tables().FindUserSlot(body.Word(0));
  if (user)
    if (CGameFrame* frame = Frame()) frame->OnLookerLeave(user);
  return true;
}

// Handled in a fixed order: check that the notice fits the stored user, tell the player, tell the
// frame, and only then clear the records. The box text and the frame both need data that the
// clearing removes.
bool CTableNotify::OnPlayerLeft(const NoticeBody& body) {
  if (!body.Has(32, 4)) return false;
  if (SeatChangesHeld()) return true;
  CPlatformTables& tables = app_.Tables();
  UserInfo* user = tables.FindUserSlot(body.Word(0));
  const std::int32_t chair = body.Word(4);
  // The user must still sit at the named table and chair as a player. A notice that no longer
  // matches, such as a repeated one after the record was cleared, ends here and does not lower the
  // player count again.
  if (!user || user->tableNo != body.Word(28) || user->chairNo != chair || user->lookOn != 0) return true;
  CGameFrame* frame = Frame();
  // For a watcher the own chair number is that of the watched player, so his leaving ends the
  // watching. For the player himself, a non-zero word at 32 means that the others agreed to his
  // quitting.
  if (chair == app_.GetChairNO() && frame) {
    if (app_.IsLookOn())
      frame->ShowConfirmBox(FormatText("%s 已经离开，旁观结束。", app_.GetChairDisplayName(chair).c_str()).c_str(), 10,
                            0x30, "qmf抱歉");
    else if (body.Word(32) != 0)
      frame->ShowConfirmBox("其他玩家同意您退出游戏！", 10, 0x30, "qmf胜利");
  }
  UserInfo* slot = tables.PlayerSlot(chair);
  // The frame gets the slot while it is still filled; the line below clears it.
  if (app_.IsChairTaken(chair) && frame && slot) frame->OnPlayerLeave(slot);
  if (slot) std::memset(slot, 0, sizeof *slot);
  TableInfo& table = tables.TableRecord();
  // Never drops below 0, even if the stored count was already too low.
  table.playerCount = std::max(0, table.playerCount - 1);
  std::memset(user, 0, sizeof *user);
  return true;
}

// Seats a player from his record. The chair is taken from byte 16 and overwritten with the new
// data, whoever was stored there before.
bool CTableNotify::OnNotice211011(const NoticeBody& body) {
  if (SeatChangesHeld()) return true;
  if (!body.Has(0, kPlayerRecordSize)) return false;
  if (body.Word(0) <= 0) return true;
  const std::int32_t chair = body.Word(16);
  CPlatformTables& tables = app_.Tables();
  UserInfo* slot = tables.PlayerSlot(chair);
  // A slot may exist for a chair number that this table does not have, so the chair count is
  // tested as well.
  if (!slot || chair >= app_.GetChairCount()) return true;  // not a chair of this table
  // Counts only a chair that was free. If 3 of 4 chairs are taken, a newcomer makes it 4; a second
  // notice for the same chair updates the record and leaves the 4. This has to be tested before
  // the slot is filled.
  if (!app_.IsChairTaken(chair)) {
    TableInfo& table = tables.TableRecord();
    table.playerCount = std::min(table.playerCount + 1, app_.GetChairCount());
  }
  ServerPlayerRecord record;
  // Copied into a local structure because the bytes of a body need not be aligned for direct
  // access.
  std::memcpy(&record, body.data(), sizeof record);
  // Cleared first, so fields the conversion does not set hold zero and not the previous player's
  // data.
  std::memset(slot, 0, sizeof *slot);
  tables.ConvertPlayerRecord(*slot, record);
  EndTexts(*slot);
  if (CGameFrame* frame = Frame()) frame->OnPlayerEnter(slot);
  return true;
}

// Moves the client to a table picked by the server. The count at 8 tells how many player records
// follow from byte 64, and one more record, the own one, stands behind them. With 3 players it
// starts at 64 + 3 x 136 = 472, so the body needs 608 bytes.
bool CTableNotify::OnRandomTableAssigned(const NoticeBody& body) {
  constexpr std::size_t kRecordsAt = 64;
  if (!body.Has(8, 4)) return false;
  const std::int32_t count = body.Word(8);
  // Limits the count before it is multiplied, which keeps the computed offset small.
  if (count < 0 || count > MAX_PLAYER_SLOTS) return false;
  const std::size_t ownAt = kRecordsAt + kPlayerRecordSize * static_cast<std::size_t>(count);
  if (!body.Has(ownAt, kPlayerRecordSize)) return false;
  // The tables must hold the new data before the frame is told, since the frame's call carries
  // none of it.
  if (!app_.Tables().ApplyTableInfo(body.data(), body.length())) return false;
  if (CGameFrame* frame = Frame()) frame->OnRandomTableAssigned();
  return OnOwnTableRecord(NoticeBody(body.data() + ownAt, kPlayerRecordSize));
}

bool CTableNotify::OnOwnTableRecord(const NoticeBody&) { return true; }

bool CTableNotify::OnTableChanged(const NoticeBody& body) {
  if (!app_.Tables().ApplyTableUpdate(body.data(), body.length())) return false;
  if (CGameFrame* frame = Frame()) frame->OnTableChanged();
  return true;
}

bool CTableNotify::OnNotice211430(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  // Relayed only if the tables accepted the change, so game and subsystem do not react to one that
  // was not applied. OnNotice211440 follows the same rule.
  if (app_.Tables().UpdateUserStatus(body.Word(0), body.Word(4), body.Word(8))) {
    SendBody(MainGame(), FMSG_NOTICE_211430, body);
    SendBody(SubSystem(), FMSG_NOTICE_211430, body);
  }
  return true;
}

bool CTableNotify::OnNotice211440(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  if (app_.Tables().UpdateUser(body.Word(0), body.Word(4), body.Word(8))) {
    SendBody(MainGame(), FMSG_NOTICE_211440, body);
    SendBody(SubSystem(), FMSG_NOTICE_211440, body);
  }
  return true;
}

bool CTableNotify::OnNotice211510(const NoticeBody& body) {
  if (!body.Has(0, 64)) return false;
  app_.Tables().OnNotice211510(body.data(), body.length());
  return true;
}

bool CTableNotify::OnNotice211600(const NoticeBody& body) {
  if (!body.Has(0, 20)) return false;
  app_.Tables().OnNotice211600(body.data(), body.length());
  return true;
}

bool CTableNotify::OnNotice211910(const NoticeBody& body) {
  // The minimum size follows the table: with 4 chairs at 52 bytes each it is 208.
  if (!body.Has(0, 52 * static_cast<std::size_t>(app_.GetChairCount()))) return false;
  app_.Tables().OnNotice211910(body.data(), body.length());
  return true;
}

// ---- match ------------------------------------------------------------------------------------

bool CTableNotify::OnEliminationRound(const NoticeBody& body) {
  // The new table's block and records, and its players (the own chair) from them.
  if (!app_.Tables().ApplyMatchTableBlock(body.data(), body.length())) return false;
  app_.Tables().ApplyMatchTable();
  if (CGameFrame* frame = Frame()) frame->ShowEliminationRound();
  // From here on SeatChangesHeld is true unless the room's options allow seat changes, so later
  // notices of players leaving or sitting down are passed over.
  app_.SetStateFlag(true);
  return true;
}

// Takes the ranking over as a block, then copies each entry's values to the match player with that
// user id. The body has the layout of MatchRanking: 24 bytes of head, then 64 per entry, so 100
// entries make 6424 bytes.
bool CTableNotify::OnMatchPlayers(const NoticeBody& body) {
  constexpr std::size_t kEntriesAt = 24, kEntrySize = 64;
  if (!body.Has(4, 4)) return false;
  const std::int32_t count = body.Word(4);
  if (count < 0 || count > kMaxRankingEntries) return false;
  const std::size_t size = kEntriesAt + kEntrySize * static_cast<std::size_t>(count);
  if (!body.Has(0, size)) return false;
  MatchRanking& ranking = app_.Tables().RankingRecord();
  // Copies only what arrived; in the shared record, entries behind count keep their former bytes,
  // so readers have to go by the count.
  std::memcpy(&ranking, body.data(), size);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = kEntriesAt + kEntrySize * static_cast<std::size_t>(i);
    // An entry whose player is not known here remains in the ranking but updates nobody.
    if (MatchPlayerRecord* player = app_.Tables().FindMatchPlayer(body.Word(at))) {
      player->matchScore = body.Word(at + 4);
      player->matchSilver = body.Word(at + 8);
      player->carried100[21] = body.Word(at + 12);  // the word at byte 184
    }
  }
  // OnMatchData gets a copy of the full record, the same size whatever the number of entries
  // received, and not the shorter body itself.
  std::vector<std::uint8_t> whole(sizeof(MatchRanking));
  std::memcpy(whole.data(), &ranking, sizeof ranking);
  app_.Tables().OnMatchData(whole.data(), whole.size());
  return true;
}

// The stage is set before anyone is told, so a receiver that asks for it during the call already
// sees the match as over. OnMatchStarted keeps the same order.
bool CTableNotify::OnNotice211190(const NoticeBody& body) {
  app_.Tables().SetMatchStage(kMatchStageOver);
  Send(SubSystem(), FMSG_MATCH_OVER);
  if (CGameFrame* frame = Frame()) frame->SendEvent27(body.data(), body.length());
  return true;
}

bool CTableNotify::OnNotice211191(const NoticeBody& body) {
  if (CGameFrame* frame = Frame()) frame->QueueEvent29(body.data(), body.length());
  return true;
}

bool CTableNotify::OnMatchStarted(const NoticeBody& body) {
  app_.Tables().SetMatchStage(kMatchStageRunning);
  if (CGameFrame* frame = Frame()) frame->OnMatchBegin(body.data(), body.length());
  return true;
}

bool CTableNotify::OnMatchSystemCancel(const NoticeBody&) {
  if (CGameFrame* frame = Frame()) frame->ShowSystemCancelBoard();
  return true;
}

bool CTableNotify::OnNotice211202(const NoticeBody&) { return true; }

bool CTableNotify::OnSignUpSucceeded(const NoticeBody&) {
  if (CGameFrame* frame = Frame()) frame->OnSignUpSucceeded();
  return true;
}

bool CTableNotify::OnWithdrawn(const NoticeBody&) {
  if (CGameFrame* frame = Frame()) frame->OnWithdrawn();
  return true;
}

bool CTableNotify::OnSignUpFailed(const NoticeBody& body) {
  if (!body.Has(16, 0)) return false;
  std::string text = body.Text(16);
  // A failure without a reason from the server still shows something. OnWithdrawFailed does the
  // same with its own text.
  if (text.empty()) text = "报名失败,请重试!";
  if (CGameFrame* frame = Frame()) frame->ShowSystemBoard(text.c_str(), 0xffffff, 16);
  return true;
}

bool CTableNotify::OnWithdrawFailed(const NoticeBody& body) {
  if (!body.Has(16, 0)) return false;
  std::string text = body.Text(16);
  if (text.empty()) text = "退赛失败,请重试!";
  if (CGameFrame* frame = Frame()) frame->ShowSystemBoard(text.c_str(), 0xffffff, 16);
  return true;
}

bool CTableNotify::OnWaitOtherTables(const NoticeBody& body) {
  if (!body.Has(16, 12)) return false;  // mode, tables, players; the text may be empty
  if (CGameFrame* frame = Frame()) frame->ShowMatchNotice(body.data(), body.length());
  return true;
}

bool CTableNotify::OnNotice211241(const NoticeBody& body) {
  if (CGameFrame* frame = Frame()) frame->ShowPlayerBoardOf(body.data(), body.length());
  return true;
}

bool CTableNotify::OnNotice211242(const NoticeBody& body) {
  if (!body.Has(8, 4)) return false;
  // Goes through an unsigned type so that a negative word is not sign-extended: -1 arrives as
  // 0xffffffff even where EventParam is wider than 32 bits.
  const auto value = static_cast<EventParam>(static_cast<std::uint32_t>(body.Word(8)));
  Send(MainGame(), FMSG_MATCH_WAIT_VALUE, value);
  Send(SubSystem(), FMSG_MATCH_WAIT_VALUE, value);
  return true;
}

bool CTableNotify::OnNotice211243(const NoticeBody& body) {
  if (!body.Has(24, 0)) return false;
  if (CGameFrame* frame = Frame()) frame->ShowSystemBoard(body.Text(24).c_str(), 0xffffff, 16);
  return true;
}

// ---- relays -------------------------------------------------------------------------------------

bool CTableNotify::OnNotice211200(const NoticeBody& body) {
  SendBody(SubSystem(), FMSG_NOTICE_211200, body);
  return true;
}

// The text is stored in the application first, so it is kept even when no subsystem is there to
// receive it.
bool CTableNotify::OnNotice211400(const NoticeBody& body) {
  if (!body.Has(32, 0)) return false;
  const std::string text = body.Text(32);
  app_.m_strTableNotice = text;
  if (SceneObject* side = SubSystem()) {
    // The receiver owns the copy and frees it with std::free.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    // The notice itself was valid and its text is stored, so a failed allocation only skips the
    // event.
    if (!copy) return true;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    Send(side, FMSG_ADVERT_TEXT, reinterpret_cast<EventParam>(copy));
  }
  return true;
}

// The subsystem is served before the main game here, the reverse of the other relays to both.
bool CTableNotify::OnNotice211900(const NoticeBody& body) {
  SendBody(SubSystem(), FMSG_NOTICE_211900, body);
  SendBody(MainGame(), FMSG_NOTICE_211900, body);
  return true;
}

bool CTableNotify::OnIdleKick(const NoticeBody& body) {
  SendBody(MainGame(), FMSG_IDLE_KICK_NOTICE, body);
  return true;
}

// This and the next three notices are pure relays: the body goes on unread, main game first, and
// differs only in the event type. Checking the fields is left to the receivers, which get the
// length in param2.
bool CTableNotify::OnNotice214100(const NoticeBody& body) {
  SendBody(MainGame(), FMSG_LOTTERY_STATE, body);
  SendBody(SubSystem(), FMSG_LOTTERY_STATE, body);
  return true;
}

bool CTableNotify::OnNotice214101(const NoticeBody& body) {
  SendBody(MainGame(), FMSG_LOTTERY_STATE2, body);
  SendBody(SubSystem(), FMSG_LOTTERY_STATE2, body);
  return true;
}

bool CTableNotify::OnNotice214102(const NoticeBody& body) {
  SendBody(MainGame(), FMSG_LOTTERY_RESULT, body);
  SendBody(SubSystem(), FMSG_LOTTERY_RESULT, body);
  return true;
}

bool CTableNotify::OnNotice214103(const NoticeBody& body) {
  SendBody(MainGame(), FMSG_LOTTERY_BROADCAST, body);
  SendBody(SubSystem(), FMSG_LOTTERY_BROADCAST, body);
  return true;
}
