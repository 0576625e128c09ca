// The request builders of CGameConnection: each fills its zeroed record
// from the application's identity, sends it, and turns the reply into a
// result, a text or a call into the application. Reply data is read only
// within its length and is always freed before a builder returns.
//
// Sections: helpers / texts of codes / table and enter / leaving /
// one-way requests / safe box / relief.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/game_codes.h"
#include "platform/game_connection.h"
#include "platform/ksl_log.h"
#include "port/clock.h"

// ---- helpers -----------------------------------------------------------------

void RequestRecord::PutWord(std::size_t offset, std::int32_t value) {
  // A write that would cross the record's end is dropped without a trace, so the size a builder
  // chooses decides which offsets count: in a 16-byte record the last word that fits is at 12.
  if (offset + 4 > bytes_.size()) return;
  auto v = static_cast<std::uint32_t>(value);
  // The bytes go out lowest first whatever the host's own order, so 0x12345678 is stored as 78 56
  // 34 12. Going through the unsigned copy keeps the shifts well defined for negative values.
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Stores text in a fixed field, cut to the smallest of its length, maxChars and fieldSize - 1. No
// terminator is written: the closing zero is the one the zeroed record already holds, so a field
// should be filled once. Lengths are in bytes, not characters; with a field of 80 and a maximum of
// 61, a 100-byte text leaves 61 bytes and 19 zeros.
void RequestRecord::PutText(std::size_t offset, std::size_t fieldSize, std::size_t maxChars, const char* text) {
  // A null text leaves the field as zeros, so callers may pass an optional text straight through.
  // A field that does not fit wholly inside the record is skipped, not shortened.
  if (!text || offset + fieldSize > bytes_.size() || fieldSize == 0) return;
  std::size_t n = std::min({std::strlen(text), maxChars, fieldSize - 1});
  std::memcpy(bytes_.data() + offset, text, n);
}

namespace {

// Decides the length of the EnterGame request: with this bit set the own player's record follows
// the enter record.
constexpr std::int32_t kRoomConfigEnterHead = 0x40;
// SendRequest201302 needs this bit and the next one together; either alone is not enough.
constexpr std::int32_t kRoomConfigBit1 = 0x2;
constexpr std::int32_t kRoomConfigBit7 = 0x80;
// Upper limit for both times reported by SendPulse: 90000 ms goes out as 60000.
constexpr std::uint32_t kPulseCapMs = 60000;

// A request's answer; the data block is freed with it.
struct Answer {
  // Whether the request succeeded as ProcoessRequest reports it. The code is kept apart because it
  // can matter even when this is 0: QueryLeave looks for a timeout there and SendEnter for a
  // server text.
  int ok = 0;
  std::uint32_t code = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t length = 0;

  Answer() = default;
  // Copying is barred because two answers holding one block would both free it.
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  // Runs on every return path of a builder, so pointers into the data, including those handed to
  // the application's callbacks, end with the builder's scope.
  ~Answer() { KslMessage_FreeData(data); }

  // Word i of the data; 0 beyond its end.
  std::int32_t Word(std::size_t i) const {
    // A word counts only when all four of its bytes arrived. In a 6-byte reply Word(0) is read and
    // Word(1) is 0, though two of its bytes are there. Callers that must tell a missing word from
    // a real 0 have to check the length first.
    if (!data || (i + 1) * 4 > length) return 0;
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<std::uint32_t>(data[i * 4 + b]) << (8 * b);
    return static_cast<std::int32_t>(v);
  }
  // Joins two words, the low one first, so Long(1) covers bytes 8 to 15. Both words pass through
  // an unsigned 32-bit type; otherwise a low word with its top bit set would be sign-extended over
  // the high half. Words 0x80000000 and 1 give 0x180000000.
  std::int64_t Long(std::size_t i) const {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(Word(i * 2 + 1))) << 32) |
                                     static_cast<std::uint32_t>(Word(i * 2)));
  }
  bool HasData() const { return data && length > 0; }
};

// The one path by which the builders here reach ProcoessRequest. A non-zero wait asks for the
// reply, and 0 sends without waiting for it.
void Send(CGameConnection& connection, std::string& text, std::uint32_t id, RequestRecord& record, int wait,
          Answer& answer) {
  // The length works both ways: it carries the request's size in and the reply's length out.
  answer.length = record.size();
  answer.ok = connection.ProcoessRequest(text, id, &answer.length, record.data(), &answer.code, &answer.data, wait);
  // Without a block the length may still be the request's own size. Left alone, a 32-byte request
  // with no reply data would pass QueryLeave's length test and set the room options to 0.
  if (!answer.data) answer.length = 0;
}

// A request sent without waiting: ProcoessRequest's result, any data ignored.
int SendOneWay(CGameConnection& connection, std::uint32_t id, RequestRecord& record) {
  // A text produced during the send is dropped with this local; builders that hand a text back to
  // their caller use Send directly.
  std::string text;
  Answer answer;
  Send(connection, text, id, record, 0, answer);
  return answer.ok;
}

// Copies at most capacity bytes of the data into a game buffer.
void CopyInto(std::uint8_t* buffer, std::size_t capacity, const std::uint8_t* data, std::size_t length,
              const char* what) {
  // An empty reply or a missing buffer is no error: the buffer keeps its earlier contents, since
  // nothing is cleared first.
  if (!buffer || !data || length == 0) return;
  // An oversized reply is logged and its head still copied, so 1000 bytes into a buffer of 800
  // keep the first 800.
  if (length > capacity) KslLog("%s: reply of %zu bytes cut to the buffer's %zu", what, length, capacity);
  std::memcpy(buffer, data, std::min(length, capacity));
}

// An enter request: false (with the text) when it was not answered; a
// server's own text stays.
bool SendEnter(CGameConnection& connection, std::string& text, std::uint32_t id, RequestRecord& record,
               Answer& answer) {
  Send(connection, text, id, record, 1, answer);
  if (answer.ok) return true;
  // With RSP_SERVER_TEXT the text was already filled during the request, so the general message
  // must not replace it.
  if (answer.code != RSP_SERVER_TEXT) text = "服务器未回应登入请求!";
  return false;
}

std::string TextOf(const std::uint8_t* data, std::size_t length) {
  if (!data) return {};
  const auto* begin = reinterpret_cast<const char*>(data);
  // Stops at the first zero byte or at the given length, whichever comes first, so the reply need
  // not be terminated.
  return std::string(begin, std::find(begin, begin + length, '\0'));
}

const char* const kTextObjectNotFound = "对象不存在。";
// This text and the next are format strings: this one takes the game's title, the next the room's
// limit as a 32-bit value. The arguments given to FormatText must match them.
const char* const kTextForbiddenHere = "系统禁止在【%s】里存放银子。";
const char* const kTextAboveRoomMax = "高于房间最高银子限制【%d两】。";

}  // namespace

// ---- texts of codes ------------------------------------------------------------

void GetSafeBoxErrorText(std::string& text, std::uint32_t code) {
  // Always sets a text, because unknown codes get the general failure message. That is the
  // difference from GetErrorText, which leaves the caller's text alone for codes it does not know.
  switch (code) {
    case 60017: text = "该功能暂不支持。"; break;
    case 60019: text = "非常抱歉，系统正在维护中，请稍候再操作。"; break;
    // Shares the advice to log in again with 60027, whereas GetErrorText reports this same code as
    // a lost connection. The two tables are therefore not interchangeable.
    case 60023:
    case 60027: text = "请求失败，请您重新登录大厅进行身份验证。"; break;
    case 60038: text = "密码位数不正确。"; break;
    case 60039: text = "请先登录游戏大厅。"; break;
    case 60040: text = "对不起，此房间已关闭，请到别的房间。"; break;
    case 60050: text = "该房间暂时关闭，请换一个房间。"; break;
    case 60078: text = "房间未开放。"; break;
    case 60087: text = "服务器繁忙！"; break;
    case 60101: text = "帐户已被禁用，请与管理员联系。"; break;
    default: text = "操作失败！"; break;
  }
}

void GetErrorText(std::string& text, std::uint32_t code) {
  switch (code) {
    case 1000: text = "对象不存在。"; break;
    case 1001: text = "对象已存在。"; break;
    case 1010: text = "请求处理失败。"; break;
    case 1011: text = "无效的参数。"; break;
    case 1020: text = "密码错误。"; break;
    case 10000: text = "不支持的请求。"; break;
    case 60017: text = "该功能暂不支持。"; break;
    case 60019: text = "非常抱歉，系统正在维护中，请稍候再操作。"; break;
    case 60021: text = "密码太简单，容易被盗号，请换一个密码。"; break;
    case 60023: text = "与服务器连接已经断开。"; break;
    case 60027: text = "请求失败，请您重新登录大厅进行身份验证。"; break;
    case 60035: text = "没有许可！"; break;
    case 60038: text = "密码位数不正确。"; break;
    case 60039: text = "请先登录游戏大厅。"; break;
    case 60040: text = "对不起，此房间已关闭，请到别的房间。"; break;
    case 60043: text = "用户名位数不正确。"; break;
    case 60050: text = "该房间暂时关闭，请换一个房间。"; break;
    case 60060: text = "身份证号码无效，请准确输入您本人的身份证号码。"; break;
    case 60061: text = "真实姓名无效，请准确输入您本人的真实姓名。"; break;
    case 60078: text = "房间未开放。"; break;
    case 60087: text = "服务器繁忙！"; break;
    case 60101: text = "帐户已被禁用，请与管理员联系。"; break;
    // An unknown code keeps whatever text the caller passed in, including one set during the
    // request itself.
    default: break;
  }
}

// ---- table and enter -------------------------------------------------------------

int CGameConnection::QueryLeave(std::string& text) {
  RequestHost& app = *GetApp();
  RequestRecord record(32);
  record.PutIdentity(app);
  Answer answer;
  Send(*this, text, REQ_QUERY_LEAVE, record, 1, answer);
  // The options are taken from any reply that holds a full word, whatever the result or code, and
  // before the timeout test can return.
  if (answer.length >= 4) app.SetRoomOptions(answer.Word(0));
  if (!answer.ok && answer.code == RSP_TIMEOUT) {
    // No answer in time says nothing about the game: the player is asked as
    // if it were running rather than leaving (and paying) unwarned.
    KslLog("leave question unanswered in time: taken as a running game");
    return 1;
  }
  // Apart from the timeout above, a failed request and every code other than RSP_QUERY_LEAVE_OK
  // count as no.
  return answer.ok && answer.code == RSP_QUERY_LEAVE_OK ? 1 : 0;
}

int CGameConnection::GetTableInfo(std::string& text) {
  RequestHost& app = *GetApp();
  RequestRecord record(32);
  record.PutIdentity(app);
  Answer answer;
  Send(*this, text, REQ_GET_TABLE_INFO, record, 1, answer);
  // An accepted reply without data is treated as a failure, so a result of 1 means there was table
  // data to copy.
  if (!answer.ok || answer.code != RSP_ACCEPTED || !answer.HasData()) return 0;
  std::size_t capacity = 0;
  // The application reports the buffer's size through capacity; it has to be asked before the
  // copy, since the initial 0 would let no byte through.
  std::uint8_t* buffer = app.GetGameDataPtrB(&capacity);
  CopyInto(buffer, capacity, answer.data, answer.length, "table information");
  return 1;
}

int CGameConnection::FillEnterHead(ServerPlayerRecord& out) {
  // Cleared before the user is looked up, so the caller holds a defined, empty record even when
  // the result is 0.
  std::memset(&out, 0, sizeof out);
  const UserInfo* user = GetApp()->FindOwnUser();
  if (!user) return 0;
  GetApp()->ConvertUserRecord(out, *user);
  return 1;
}

namespace {

// The fields the two enter records share; 1 when the own user is known.
template <typename Record>
int FillEnterCommon(const RequestHost& app, Record& out) {
  // Clearing first gives the fields not set here a defined value, among them those the two callers
  // add afterwards.
  std::memset(&out, 0, sizeof out);
  const UserInfo* user = app.FindOwnUser();
  if (user) {
    out.userId = user->userId;
    out.userFlags = user->userFlags;
  }
  // The place and machine fields are filled even when the own user is unknown; only the return
  // value tells the caller that the user's fields stayed 0.
  out.gameId = app.GetGameID();
  out.roomId = app.GetRoomID();
  out.tableNo = app.GetTableNO();
  out.chairNo = app.GetChairNO();
  app.GetMachineID(out.machineId);
  // The last byte is forced to zero so that the id ends inside its field whatever GetMachineID
  // wrote there.
  out.machineId[sizeof out.machineId - 1] = '\0';
  out.lookOn = app.IsLookOn() ? 1 : 0;
  out.roomWord76 = app.GetRoomWord76();
  return user ? 1 : 0;
}

}  // namespace

int CGameConnection::FillEnterRequest(EnterRequest& out) {
  int found = FillEnterCommon(*GetApp(), out);
  out.forwardNotify = GetApp()->ShouldForwardNotify();
  return found;
}

int CGameConnection::FillEnterMatchRequest(EnterMatchRequest& out) {
  int found = FillEnterCommon(*GetApp(), out);
  out.matchId = GetApp()->GetMatchID();
  out.roomWord74 = GetApp()->GetRoomWord74();
  return found;
}

void CGameConnection::CheckEnterReplyUsers(const std::uint8_t* data, std::uint32_t length) {
  std::size_t capacity = 0;
  // This reply goes to the application's buffer A, while the other two enter replies and
  // GetTableInfo use buffer B.
  std::uint8_t* buffer = GetApp()->GetGameDataPtrA(&capacity);
  CopyInto(buffer, capacity, data, length, "enter reply 210200");
}

void CGameConnection::StoreEnterReply210210(const std::uint8_t* data, std::uint32_t length) {
  RequestHost& app = *GetApp();
  std::size_t capacity = 0;
  std::uint8_t* buffer = app.GetGameDataPtrB(&capacity);
  // For a player in a random-table room the reply begins with a table record: a 60-byte head with
  // the player count at byte 8, then that many player records, then the game's own data. In other
  // rooms, and for onlookers, the whole reply is game data.
  if (app.IsRandomTableRoom() && !app.IsLookOn()) {
    constexpr std::size_t kPlayersAt = 60;
    if (!data || length < kPlayersAt) {
      KslLog("enter reply 210210: %u bytes, too short for its table record", length);
      return;
    }
    std::int32_t count;
    // Copied out rather than read through a cast pointer, because the block is plain bytes and
    // need not be aligned for a 32-bit read. The length test above guarantees these bytes exist.
    std::memcpy(&count, data + 8, 4);
    // A negative count is taken as no players; converted directly it would become a huge unsigned
    // number.
    std::size_t players = count < 0 ? 0 : static_cast<std::size_t>(count);
    // The slot limit is tested first, so the size calculation works with a small count and cannot
    // wrap. With 3 players the reply needs at least 60 bytes plus three player records; exactly
    // that length is accepted and leaves no game data.
    if (players > MAX_PLAYER_SLOTS || kPlayersAt + players * sizeof(ServerPlayerRecord) > length) {
      KslLog("enter reply 210210: %d players do not fit its %u bytes", count, length);
      return;
    }
    // Receives the reply from its first byte, head included, and runs only after the count has
    // been checked against the length.
    app.ApplyTablePlayers(data, length);
    std::size_t rest = kPlayersAt + players * sizeof(ServerPlayerRecord);
    // Only what follows the last player record reaches the game's buffer. When nothing follows,
    // CopyInto leaves the buffer unchanged.
    CopyInto(buffer, capacity, data + rest, length - rest, "enter reply 210210");
    return;
  }
  CopyInto(buffer, capacity, data, length, "enter reply 210210");
}

void CGameConnection::StoreEnterReply210220(const std::uint8_t* data, std::uint32_t length) {
  std::size_t capacity = 0;
  std::uint8_t* buffer = GetApp()->GetGameDataPtrB(&capacity);
  CopyInto(buffer, capacity, data, length, "enter reply 210220");
}

int CGameConnection::EnterGame(std::string& text) {
  RequestHost& app = *GetApp();
  EnterRequest request;
  ServerPlayerRecord head;
  // Both records depend on the own user being known, and the head is built even if the room's
  // setting then keeps it out of the request. If either fails, nothing is sent.
  if (!FillEnterRequest(request) || !FillEnterHead(head)) {
    text = FormatText("%s", kTextObjectNotFound);
    return 0;
  }
  // The head is appended directly behind the enter record, so the request's length itself differs
  // between rooms: configs of 0x42 include it, 0x02 do not.
  bool withHead = (app.GetRoomConfigs() & kRoomConfigEnterHead) != 0;
  RequestRecord record(sizeof request + (withHead ? sizeof head : 0));
  std::memcpy(record.data(), &request, sizeof request);
  if (withHead) std::memcpy(record.data() + sizeof request, &head, sizeof head);
  Answer answer;
  if (!SendEnter(*this, text, REQ_ENTER_GAME, record, answer)) return 0;
  switch (answer.code) {
    case RSP_ENTER_NEW:
      // The three accepted cases keep one order: the rejoined flag, then the game's buffer, then
      // the relayed event. A handler of the event that looks at the flag or the buffer thus finds
      // the new state, not that of an earlier entry.
      app.SetRejoined(false);
      CheckEnterReplyUsers(answer.data, answer.length);
      app.RelayEvent11(answer.data, answer.length);
      return 1;
    case RSP_ENTER_RUNNING:
      // Entering a running game is a rejoin for a player but not for an onlooker.
      app.SetRejoined(!app.IsLookOn());
      StoreEnterReply210210(answer.data, answer.length);
      app.RelayEvent12(answer.data, answer.length);
      return 1;
    case RSP_ENTER_TABLE:
      app.SetRejoined(false);
      StoreEnterReply210220(answer.data, answer.length);
      app.RelayEvent13(answer.data, answer.length);
      return 1;
    case RSP_RESULT_PENDING:
      text = "进入游戏失败，请等待本局结果提交。";
      return 0;
    default:
      // An answered request with any other code fails without a text of its own; the caller's text
      // stays as the request left it.
      return 0;
  }
}

int CGameConnection::EnterMatch(std::string& text) {
  RequestHost& app = *GetApp();
  EnterMatchRequest request;
  if (!FillEnterMatchRequest(request)) {
    text = FormatText("%s", kTextObjectNotFound);
    return 0;
  }
  RequestRecord record(sizeof request);
  std::memcpy(record.data(), &request, sizeof request);
  Answer answer;
  if (!SendEnter(*this, text, REQ_ENTER_MATCH, record, answer)) return 0;
  switch (answer.code) {
    // All these states return 1, even those where no match can be played, such as a missing
    // sign-up or a cancelled match. The request was answered and the match board presents the
    // state; the result does not mean that play begins.
    case RSP_MATCH_WAIT:
    case RSP_MATCH_NO_SIGN_UP:
    case RSP_MATCH_WASHOUT:
    case RSP_MATCH_STARTED:
    case RSP_MATCH_END:
    case RSP_MATCH_SYSTEM_CANCEL:
    case RSP_MATCH_SELF_CANCEL:
    case RSP_MATCH_WAIT_SIGN_UP_CHECK:
    case RSP_MATCH_SYSTEM_REJECTED:
    case RSP_MATCH_LATE:
      app.ShowMatchBoard(answer.code, answer.data, answer.length);
      return 1;
    case RSP_MATCH_TEXT_CLOSE:
      // TextOf makes its own copy of the message, which is not tied to the reply block. The result
      // is 1 here as well, because the application deals with the closing.
      app.ShowTextAndClose(TextOf(answer.data, answer.length));
      return 1;
    default:
      return 0;
  }
}

namespace {

// The start replies shared by the two start requests.
int StartReply(RequestHost& app, const Answer& answer) {
  // Turns the reply into one call into the application and returns 1 only for an accepted start.
  // The silver callbacks get the raw reply, which is valid only during the call.
  if (!answer.ok) return 0;
  switch (answer.code) {
    case RSP_ACCEPTED: app.OnStartAccepted(); return 1;
    case RSP_SILVER_BELOW_MIN: app.OnSilverBelowMin(answer.data, answer.length); return 0;
    case RSP_SILVER_ABOVE_MAX: app.OnSilverAboveMax(answer.data, answer.length); return 0;
    default: return 0;
  }
}

}  // namespace

// Waits for the server's decision and acts on it through StartReply, unlike StartGame, which
// returns once the request is sent.
int CGameConnection::StartGameAlt(std::string& text) {
  RequestRecord record(32);
  record.PutIdentity(*GetApp());
  Answer answer;
  Send(*this, text, REQ_START_GAME_ALT, record, 1, answer);
  return StartReply(*GetApp(), answer);
}

int CGameConnection::SendRequest201302(std::string& text) {
  RequestHost& app = *GetApp();
  std::int32_t configs = app.GetRoomConfigs();
  // Refused before anything is sent unless the user is playing and both bits are set: configs of
  // 0x82 pass, 0x80 alone do not. The text is left untouched in that case.
  if (app.IsLookOn() || !(configs & kRoomConfigBit1) || !(configs & kRoomConfigBit7)) return 0;
  RequestRecord record(32);
  record.PutIdentity(app);
  Answer answer;
  Send(*this, text, REQ_201302, record, 1, answer);
  return StartReply(app, answer);
}

int CGameConnection::ChangeTable(std::string& text) {
  RequestHost& app = *GetApp();
  if (app.IsLookOn()) return 0;
  RequestRecord record(32);
  record.PutIdentity(app);
  Answer answer;
  Send(*this, text, REQ_CHANGE_TABLE, record, 1, answer);
  if (!answer.ok) return 0;
  if (answer.code == RSP_ACCEPTED) return 1;
  // Of the refusals only this one is explained. The message carries the chat window's markup and a
  // line end, and it goes both to the chat and to the caller's text.
  if (answer.code == RSP_CHANGE_TABLE_TOO_OFTEN) {
    text = " <z=zv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
    app.AppendChatText(text);
  }
  return 0;
}

int CGameConnection::GetSilverReward(std::string& text, std::int32_t amount) {
  RequestHost& app = *GetApp();
  // A negative amount sends nothing and leaves the text as it was; 0 is let through.
  if (amount < 0) return 0;
  RequestRecord record(192);
  record.PutWord(0, app.GetUserID());
  record.PutWord(4, app.GetGameID());
  record.PutWord(8, app.GetRoomID());
  record.PutWord(12, app.GetTableNO());
  record.PutWord(16, app.GetChairNO());
  record.PutWord(20, amount);
  char machine[MACHINE_ID_SIZE] = {};
  app.GetMachineID(machine);
  // The machine id starts at 28, so the word at 24 stays zero. The local buffer is cleared
  // beforehand and PutText keeps room for a closing zero.
  record.PutText(28, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
  Answer answer;
  Send(*this, text, REQ_GET_SILVER_REWARD, record, 1, answer);
  if (!answer.ok) return 0;
  switch (answer.code) {
    case RSP_ACCEPTED: return 1;
    case RSP_REWARD_FAILED: text = "请求处理失败。"; break;
    // The limit is the first word of the reply, and 0 is shown when the reply has none.
    case 229604: text = FormatText(kTextAboveRoomMax, answer.Word(0)); break;
    case 60042: text = FormatText(kTextForbiddenHere, app.GetTitleText().c_str()); break;
    // For a code GetErrorText does not know, the text stays as the request left it.
    default: GetErrorText(text, answer.code); break;
  }
  return 0;
}

// ---- leaving -----------------------------------------------------------------------

namespace {

void FillLeaveRecord(RequestHost& app, RequestRecord& record, std::int32_t userId, std::int32_t chair) {
  record.PutWord(0, userId);
  record.PutWord(4, app.GetRoomID());
  record.PutWord(8, app.GetTableNO());
  record.PutWord(12, chair);
  // Marks a leave made for somebody else. The words before it name the one who leaves, the words
  // from 20 on the sender: if user 7 reports user 9 the mark is 1 and both ids are in the record;
  // if user 7 leaves, it is 0 and the id appears twice.
  record.PutWord(16, userId != app.GetUserID() ? 1 : 0);
  record.PutWord(20, app.GetTableNO());
  record.PutWord(24, app.GetChairNO());
  record.PutWord(28, app.GetUserID());
  char machine[MACHINE_ID_SIZE] = {};
  app.GetMachineID(machine);
  record.PutText(32, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
}

}  // namespace

int CGameConnection::LeaveGame(std::string& text, std::int32_t userId, std::int32_t chair) {
  // Removes a text from an earlier call, so that a 0 result does not return with an old message.
  text.clear();
  RequestRecord record(sizeof(LeaveRecord));
  FillLeaveRecord(*GetApp(), record, userId, chair);
  Answer answer;
  Send(*this, text, REQ_LEAVE_GAME, record, 1, answer);
  if (!answer.ok) return 0;
  switch (answer.code) {
    // A result of 1 goes with a text explaining why the player has to stay or wait. 0 covers an
    // unanswered request as well as every other code, so it does not prove that the server agreed.
    case RSP_LEAVE_KEEP_PLAYING:
      text = "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
      return 1;
    case RSP_LEAVE_RANDOM_WAIT:
      text = FormatText("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。", answer.Word(0));
      return 1;
    case RSP_RESULT_PENDING:
      text = "离开游戏失败，请等待本局结果提交。";
      return 1;
    default:
      return 0;
  }
}

// Sends the same record as LeaveGame under another id and without waiting, so no refusal can come
// back through it.
int CGameConnection::SendRequest201120(std::int32_t userId, std::int32_t chair) {
  RequestRecord record(sizeof(LeaveRecord));
  FillLeaveRecord(*GetApp(), record, userId, chair);
  return SendOneWay(*this, REQ_201120, record);
}

// ---- one-way requests -----------------------------------------------------------

int CGameConnection::StartGame(std::string& text) {
  RequestRecord record(32);
  record.PutIdentity(*GetApp());
  Answer answer;
  Send(*this, text, REQ_START_GAME, record, 0, answer);
  // Without waiting, this tells how the send went and not whether the server accepts the start.
  return answer.ok;
}

int CGameConnection::SendRequest201161(std::string& text) {
  RequestRecord record(32);
  record.PutIdentity(*GetApp());
  Answer answer;
  Send(*this, text, REQ_201161, record, 0, answer);
  return answer.ok;
}

namespace {

int SendChatLike(CGameConnection& connection, std::uint32_t id, const char* text) {
  RequestHost& app = *connection.GetApp();
  RequestRecord record(128);
  record.PutIdentity(app);
  char machine[MACHINE_ID_SIZE] = {};
  app.GetMachineID(machine);
  record.PutText(16, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
  // The 80-byte field ends exactly at the record's 128 bytes; moving or enlarging it without a
  // larger record would make PutText drop the whole text. Messages are cut to 61 bytes, well short
  // of the field.
  record.PutText(48, 80, 61, text);
  return SendOneWay(connection, id, record);
}

int SendTwoValues(CGameConnection& connection, std::uint32_t id, std::int32_t first, std::int32_t second) {
  RequestRecord record(40);
  record.PutIdentity(*connection.GetApp());
  record.PutWord(16, first);
  record.PutWord(20, second);
  return SendOneWay(connection, id, record);
}

int SendMatchEntry(CGameConnection& connection, std::uint32_t id) {
  RequestHost& app = *connection.GetApp();
  RequestRecord record(56);
  // Writes its three words directly; the rest of the 56 bytes stays zero but is still sent as part
  // of the record.
  record.PutWord(0, app.GetUserID());
  record.PutWord(4, app.GetGameID());
  record.PutWord(8, app.GetRoomID());
  return SendOneWay(connection, id, record);
}

}  // namespace

int CGameConnection::SendRequest201210(const char* text) { return SendChatLike(*this, REQ_201210, text); }

int CGameConnection::SendChat(const char* text) { return SendChatLike(*this, REQ_CHAT, text); }

int CGameConnection::CallPlayer(std::int32_t userId) {
  // The chair is looked up at the moment of the call, so the caller needs to know only the user.
  return SendTwoValues(*this, REQ_CALL_PLAYER, userId, GetApp()->GetUserChairNO(userId));
}

int CGameConnection::AnswerQuit(std::int32_t first, std::int32_t second) {
  return SendTwoValues(*this, REQ_ANSWER_QUIT, first, second);
}

int CGameConnection::AnswerViewCards(std::int32_t first, std::int32_t second) {
  return SendTwoValues(*this, REQ_ANSWER_VIEW_CARDS, first, second);
}

int CGameConnection::SendRequest201180(std::int32_t value) {
  RequestRecord record(36);
  record.PutIdentity(*GetApp());
  record.PutWord(16, value);
  return SendOneWay(*this, REQ_201180, record);
}

int CGameConnection::SendPulse() {
  KslRequestStats stats = GetRequestStats();
  // With no requests since the last pulse the mean is 0 rather than a division by zero. The
  // division drops fractions: 3 requests taking 1000 ms in total give 333.
  std::uint32_t mean = stats.count ? stats.totalMs / stats.count : 0;
  RequestRecord record(16);
  record.PutWord(0, GetApp()->GetUserID());
  record.PutWord(4, static_cast<std::int32_t>(std::min(mean, kPulseCapMs)));
  record.PutWord(8, static_cast<std::int32_t>(std::min(stats.longestMs, kPulseCapMs)));
  // The figures are already in the record, so they are cleared whatever the send returns; those of
  // a failed pulse are not reported again. Clearing before they were read would send zeros.
  ResetRequestStats();
  return SendOneWay(*this, REQ_PULSE, record);
}

int CGameConnection::SendRequest201221() {
  RequestHost& app = *GetApp();
  RequestRecord record(32);
  record.PutWord(0, app.GetUserID());
  // The match id stands where many other records carry the game id, so this record cannot be built
  // with the common word order.
  record.PutWord(4, app.GetMatchID());
  record.PutWord(8, app.GetRoomID());
  record.PutWord(12, app.GetRoomWord76());
  return SendOneWay(*this, REQ_201221, record);
}

int CGameConnection::ReportNoticeFailure(std::int32_t noticeId, const void* data, std::uint32_t length,
                                         const std::int32_t handlerWords[4]) {
  RequestHost& app = *GetApp();
  RequestRecord record(128);
  record.PutWord(0, app.GetUserID());
  record.PutWord(4, app.GetRoomID());
  record.PutWord(8, app.GetTableNO());
  // The table number is written twice, at 8 and at 12.
  record.PutWord(12, app.GetTableNO());
  record.PutWord(16, app.IsLookOn() ? 1 : 0);
  record.PutWord(20, noticeId);
  record.PutWord(24, GetNoticeInnerId(noticeId, data, length));
  record.PutWord(28, static_cast<std::int32_t>(length));
  record.PutWord(32, static_cast<std::int32_t>(port::TickCount()));
  // The four words fill offsets 36 to 48. A caller without handler details may pass null and the
  // report goes out with zeros in their place.
  for (int i = 0; i < 4; ++i) record.PutWord(36 + 4 * i, handlerWords ? handlerWords[i] : 0);
  return SendOneWay(*this, REQ_NOTICE_FAILED, record);
}

int CGameConnection::GetUserDetail(std::int32_t userId) {
  RequestHost& app = *GetApp();
  RequestRecord record(32);
  // Here the room comes first, then the asking user, then the user asked about; swapping the last
  // two would turn the question round.
  record.PutWord(0, app.GetRoomID());
  record.PutWord(4, app.GetUserID());
  record.PutWord(8, userId);
  return SendOneWay(*this, REQ_GET_USER_DETAIL, record);
}

int CGameConnection::MatchSignUp() { return SendMatchEntry(*this, REQ_MATCH_SIGN_UP); }

int CGameConnection::MatchWithdraw() { return SendMatchEntry(*this, REQ_MATCH_WITHDRAW); }

int CGameConnection::ForceQuit(const char* reason) {
  RequestRecord record(84);
  record.PutIdentity(*GetApp());
  // The field ends exactly at the record's 84 bytes, and a reason longer than 63 bytes is cut.
  // With a null reason the request still goes out, with an empty field.
  record.PutText(20, 64, 63, reason);
  return SendOneWay(*this, REQ_FORCE_QUIT, record);
}

int CGameConnection::SendRequest214102() {
  RequestHost& app = *GetApp();
  RequestRecord record(428);
  record.PutIdentity(app);
  // If the own user is not known, the name field stays empty and the request is sent all the same.
  if (const UserInfo* user = app.FindOwnUser()) record.PutText(28, 32, 31, user->userName);
  char machine[MACHINE_ID_SIZE] = {};
  app.GetMachineID(machine);
  record.PutText(60, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
  record.PutWord(360, 2);
  return SendOneWay(*this, REQ_214102, record);
}

// ---- safe box -------------------------------------------------------------------------

namespace {

// The safe-box replies are read up to their second word (the balance, the
// challenge): a shorter accepted reply is refused rather than read as 0.
constexpr std::uint32_t kSafeBoxReplyReadBytes = 8;

bool ReachesReadField(const Answer& answer, const char* what) {
  // Eight bytes are two full words, so a 4-byte reply is refused even though its first word could
  // be read. Callers ask this only for accepted replies, since refusals may be shorter.
  if (answer.HasData() && answer.length >= kSafeBoxReplyReadBytes) return true;
  KslLog("%s: accepted reply of %u bytes is too short", what, static_cast<unsigned>(answer.length));
  return false;
}

void FillSafeBoxQuery(RequestHost& app, RequestRecord& record) {
  record.PutWord(0, app.GetUserID());
  record.PutWord(4, app.GetGameID());
  char machine[MACHINE_ID_SIZE] = {};
  app.GetMachineID(machine);
  record.PutText(8, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
}

// One record serves both directions: TakeDeposit passes the protection answer, SaveDeposit passes
// 0 for it, and the direction word tells them apart.
void FillDeposit(RequestHost& app, RequestRecord& record, std::int32_t amount, std::int32_t answer,
                 std::int32_t direction) {
  record.PutWord(0, app.GetUserID());
  record.PutWord(4, app.GetGameID());
  record.PutWord(8, app.GetRoomID());
  record.PutWord(12, app.GetTableNO());
  record.PutWord(16, app.GetChairNO());
  record.PutWord(20, amount);
  record.PutWord(24, answer);
  char machine[MACHINE_ID_SIZE] = {};
  app.GetMachineID(machine);
  record.PutText(48, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
  const UserInfo* user = app.FindOwnUser();
  // The silver the client believes it holds, or 0 when the own user is not found.
  record.PutWord(80, user ? user->silver : 0);
  record.PutWord(84, direction);
}

}  // namespace

int CGameConnection::OpenSafeBox(std::string& text, SafeBoxInfo* info) {
  RequestHost& app = *GetApp();
  if (app.IsLookOn()) return 0;
  RequestRecord record(76);
  FillSafeBoxQuery(app, record);
  Answer answer;
  Send(*this, text, REQ_OPEN_SAFEBOX, record, 1, answer);
  if (!answer.ok) return 0;
  // This test has to come before the accepted case below, which copies the data without checking
  // the pointer again.
  if (answer.code == RSP_ACCEPTED && !ReachesReadField(answer, "safe box")) {
    GetSafeBoxErrorText(text, answer.code);
    return 0;
  }
  if (answer.code == RSP_ACCEPTED) {
    if (info) {
      // Cleared first, because a reply may be shorter than the structure and its tail would
      // otherwise keep old values; a longer reply is cut. The caller may pass null to learn only
      // whether the box opened.
      std::memset(info, 0, sizeof *info);
      std::memcpy(info, answer.data, std::min<std::size_t>(answer.length, sizeof *info));
    }
    return 1;
  }
  GetSafeBoxErrorText(text, answer.code);
  return 0;
}

int CGameConnection::QueryProtection(std::string& text, std::uint8_t reply[PROTECTION_REPLY_SIZE],
                                     std::uint32_t* code) {
  RequestRecord record(76);
  FillSafeBoxQuery(*GetApp(), record);
  Answer answer;
  Send(*this, text, REQ_QUERY_PROTECTION, record, 1, answer);
  // Handed out before the result is tested, so the caller also learns the code of a failed
  // request.
  if (code) *code = answer.code;
  if (!answer.ok) return 0;
  if (answer.code == RSP_ACCEPTED && !ReachesReadField(answer, "protection query")) {
    GetSafeBoxErrorText(text, answer.code);
    return 0;
  }
  if (answer.code == RSP_ACCEPTED) {
    if (reply) {
      std::memset(reply, 0, PROTECTION_REPLY_SIZE);
      std::memcpy(reply, answer.data, std::min<std::size_t>(answer.length, PROTECTION_REPLY_SIZE));
    }
    return 1;
  }
  GetSafeBoxErrorText(text, answer.code);
  return 0;
}

int CGameConnection::TakeDeposit(std::string& text, std::int32_t amount, std::int32_t protectionAnswer) {
  RequestHost& app = *GetApp();
  // Rooms without this setting send no request, and the text stays as it was.
  if (!app.HasRoomConfigBit24()) return 0;
  RequestRecord record(sizeof(DepositRecord));
  FillDeposit(app, record, amount, protectionAnswer, DEPOSIT_TAKE);
  Answer answer;
  Send(*this, text, REQ_TAKE_DEPOSIT, record, 1, answer);
  if (!answer.ok) return 0;
  std::string title = app.GetTitleText();
  switch (answer.code) {
    case RSP_ACCEPTED: text = "银子已经成功划入您指定的游戏。"; return 1;
    case 60042: text = FormatText(kTextForbiddenHere, title.c_str()); break;
    case 60005: text = "您的保险箱里的银子不够。"; break;
    // Handled here because in this request the code means a wrong protection answer, while
    // GetErrorText describes it as an invalid parameter.
    case 1011: text = "保护密码计算结果错误。"; break;
    case 229601: text = "正在玩的游戏不能划帐。"; break;
    case 229600: text = "已经准备的游戏不能划帐。"; break;
    case 229604: text = FormatText(kTextAboveRoomMax, answer.Word(0)); break;
    case 60029: text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"; break;
    case 60086: {
      // The reply holds what was already moved today, then the daily limit. With 3000 used of
      // 10000 the text offers the remaining 7000; with 10000 used of 10000 it says that the limit
      // is reached. The comparison is made in 64 bits so that the difference cannot wrap there.
      std::int32_t used = answer.Word(0), limit = answer.Word(1);
      if (static_cast<std::int64_t>(limit) - used >= 1)
        text = FormatText("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%d两。", title.c_str(), limit,
                      limit - used);
      else
        text = FormatText("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。", title.c_str(), limit);
      break;
    }
    case 60095: {
      // The monthly figures are 64-bit, so the limit begins at byte 8 and the texts need the long
      // format. In a reply of only 8 bytes the limit reads as 0, and any positive use then counts
      // as over the limit.
      long long used = answer.Long(0), limit = answer.Long(1);
      if (limit - used > 0)
        text = FormatText("系统限定每月划入游戏总额不能超过%lld两，\r\n本月您最多还可以划入%lld两。", limit, limit - used);
      else
        text = FormatText("系统限定每月划入游戏不能超过%lld两，\r\n本月您已经超限，到下个月才能划银。", limit);
      break;
    }
    default: GetSafeBoxErrorText(text, answer.code); break;
  }
  return 0;
}

int CGameConnection::SaveDeposit(std::string& text, std::int32_t* amount, std::uint32_t* code) {
  RequestHost& app = *GetApp();
  // The amount is both input and output, so null is refused before it is read for the record.
  if (!app.HasRoomConfigBit24() || !amount) return 0;
  RequestRecord record(sizeof(DepositRecord));
  FillDeposit(app, record, *amount, 0, DEPOSIT_SAVE);
  Answer answer;
  Send(*this, text, REQ_SAVE_DEPOSIT, record, 1, answer);
  // Set before the result is tested, so the caller can recognise 60092, the case in which the
  // amount is changed, although the call returns 0.
  if (code) *code = answer.code;
  if (!answer.ok) return 0;
  switch (answer.code) {
    case RSP_ACCEPTED: text.clear(); return 1;
    case 60042: text = FormatText(kTextForbiddenHere, app.GetTitleText().c_str()); break;
    case 60005: text = "您的划帐数额超过现在拥有的金额。"; break;
    case 229601: text = "正在玩的游戏不能划帐。"; break;
    case 229600: text = "已经准备的游戏不能划帐。"; break;
    case 229603: text = FormatText("低于房间最低银子限制【%d两】。", answer.Word(0)); break;
    case 60070:
      text = FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。", answer.Word(0));
      break;
    case 60071:
      text = FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。", answer.Word(0));
      break;
    case 60092: {
      // The first word less the second is what may be moved: 5000 and 2000 give 3000, with 2000 to
      // remain. The difference replaces the caller's amount, so a new attempt can use it. Nothing
      // has been moved at this point.
      std::int32_t first = answer.Word(0), second = answer.Word(1);
      text = FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)",
                    first - second, second);
      *amount = first - second;
      break;
    }
    default: GetSafeBoxErrorText(text, answer.code); break;
  }
  return 0;
}

// ---- relief ----------------------------------------------------------------------------

int CGameConnection::GetReliefConfig(std::string& text, std::int32_t value, std::uint8_t reply[RELIEF_CONFIG_SIZE]) {
  RequestRecord record(320);
  record.PutIdentity(*GetApp());
  record.PutWord(20, value);
  Answer answer;
  Send(*this, text, REQ_GET_RELIEF_CONFIG, record, 1, answer);
  // An accepted reply without data fails too. On every failure the reply buffer is left untouched,
  // so its contents count only when the result is 1.
  if (!answer.ok || answer.code != RSP_ACCEPTED || !answer.HasData()) return 0;
  if (reply) {
    // A shorter configuration is padded with zeros and a longer one cut, so the caller sees a
    // fully defined buffer.
    std::memset(reply, 0, RELIEF_CONFIG_SIZE);
    std::memcpy(reply, answer.data, std::min<std::size_t>(answer.length, RELIEF_CONFIG_SIZE));
  }
  return 1;
}

namespace {

int Claim(CGameConnection& connection, std::string& text, std::uint32_t id, std::int32_t value, std::int32_t kind,
          std::int32_t* amount) {
  RequestHost& app = *connection.GetApp();
  // Reset before the first return, so that every failure leaves 0 instead of an earlier claim's
  // amount.
  if (amount) *amount = 0;
  // Onlookers and kinds other than 0 and 1 are turned away here, without a request or a text.
  if (app.IsLookOn() || (kind != 0 && kind != 1)) return 0;
  bool extended = id == REQ_CLAIM_RELIEF_EX;
  // The request's id sets its length: the extended form has 136 bytes and adds the machine id at
  // 72, the plain one 104.
  RequestRecord record(extended ? 136 : 104);
  record.PutIdentity(app);
  // The name's field runs from 16 up to the word at 52, but at most 31 bytes of it are used. An
  // unknown user leaves it empty and does not stop the claim.
  if (const UserInfo* user = app.FindOwnUser()) record.PutText(16, 36, 31, user->userName);
  record.PutWord(52, value);
  record.PutWord(56, kind);
  if (extended) {
    char machine[MACHINE_ID_SIZE] = {};
    app.GetMachineID(machine);
    record.PutText(72, MACHINE_ID_SIZE, MACHINE_ID_SIZE - 1, machine);
  }
  Answer answer;
  Send(connection, text, id, record, 1, answer);
  if (!answer.ok || answer.code != RSP_ACCEPTED) return 0;
  // An accepted reply without a full first word reports an amount of 0 and still returns 1, so
  // success has to be read from the result and not from the amount.
  if (amount) *amount = answer.Word(0);
  return 1;
}

}  // namespace

int CGameConnection::ClaimRelief(std::string& text, std::int32_t value, std::int32_t kind, std::int32_t* amount) {
  return Claim(*this, text, REQ_CLAIM_RELIEF, value, kind, amount);
}

int CGameConnection::ClaimReliefEx(std::string& text, std::int32_t value, std::int32_t kind, std::int32_t* amount) {
  return Claim(*this, text, REQ_CLAIM_RELIEF_EX, value, kind, amount);
}
