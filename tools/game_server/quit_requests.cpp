#include "tools/game_server/quit_requests.h"

#include <cstring>

#include "platform/game_codes.h"
#include "tools/game_server/server_session.h"

namespace {

// The notices to the other players carry their requests' numbers.
constexpr std::uint32_t NTF_QUIT_REQUEST_ID = REQ_FORCE_QUIT;
constexpr std::uint32_t NTF_QUIT_ANSWER_ID = REQ_ANSWER_QUIT;
// A player left the table: user 0, chair 4, table 28, the others' agreement 32.
constexpr std::uint32_t NTF_PLAYER_LEFT_ID = 211010;

std::int32_t Word(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

void SetWord(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

std::optional<Reply> Code(std::uint32_t code) { return Reply{code, {}}; }

bool SeatedPlayer(const ServerSession& session) {
  const SessionSeat& seat = const_cast<ServerSession&>(session).seat();
  return seat.userId != 0 && !seat.lookOn && seat.chairNo >= 0;
}

std::vector<std::uint8_t> QuitAnswer(std::int32_t answering, std::int32_t asking, bool agree) {
  std::vector<std::uint8_t> body(QUIT_ANSWER_NOTICE_SIZE, 0);
  SetWord(body, 0, answering);
  SetWord(body, 16, asking);
  SetWord(body, 20, agree ? 1 : 0);
  return body;
}

}  // namespace

void RegisterQuitRequests(RequestDispatcher& dispatcher, const LobbySeating& seating, QuitTable& table) {
  // Whether leaving breaks a game; the answer carries the room's options.
  dispatcher.On(REQ_QUERY_LEAVE, [seating, &table](ServerSession& session, const IncomingRequest&) {
    Reply reply{SeatedPlayer(session) && table.RoundRunning() ? RSP_QUERY_LEAVE_OK : RSP_ACCEPTED, {}};
    PutWord(reply.data, static_cast<std::uint32_t>(seating.roomOptions));
    return std::optional<Reply>(reply);
  });
  // A force-quit request goes to the other players' clients with the
  // asking user's id in front of the reason; robots refuse at once.
  dispatcher.On(REQ_FORCE_QUIT, [seating, &table](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < FORCE_QUIT_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    if (!SeatedPlayer(session)) return Code(RSP_OBJECT_NOT_FOUND);
    const std::int32_t asking = session.seat().userId;
    std::vector<std::uint8_t> notice(r.data.begin(), r.data.begin() + FORCE_QUIT_REQUEST_SIZE);
    SetWord(notice, 0, asking);
    notice.back() = 0;  // the reason ends inside the record
    if (table.NoticeOtherPlayers(session.id(), NTF_QUIT_REQUEST_ID, notice) != 0) return Code(RSP_ACCEPTED);
    // No other client: the robots answer at once. They refuse, unless the
    // room lets them agree; then every one answers, and the asking player
    // is told that the others let him go.
    for (const UserInfo& robot : seating.otherPlayers) {
      if (robot.lookOn) continue;
      table.NoticeUser(asking, NTF_QUIT_ANSWER_ID, QuitAnswer(robot.userId, asking, seating.robotsAgreeQuit));
      if (!seating.robotsAgreeQuit) break;  // one refusal ends the request
    }
    if (seating.robotsAgreeQuit) {
      const SessionSeat& seat = session.seat();
      std::vector<std::uint8_t> left(PLAYER_LEFT_NOTICE_SIZE, 0);
      SetWord(left, 0, asking);
      SetWord(left, 4, seat.chairNo);
      SetWord(left, 28, seat.tableNo);
      SetWord(left, 32, 1);  // the others agreed
      table.NoticeUser(asking, NTF_PLAYER_LEFT_ID, left);
    }
    return Code(RSP_ACCEPTED);
  });
  // An answer to another player's request goes to him.
  dispatcher.On(REQ_ANSWER_QUIT, [&table](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < ANSWER_QUIT_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    const std::int32_t asking = Word(r.data, 16), agree = Word(r.data, 20);
    if (agree != 0 && agree != 1) return Code(RSP_REQUEST_FAILED);
    if (!SeatedPlayer(session) || asking == session.seat().userId) return Code(RSP_OBJECT_NOT_FOUND);
    if (!table.NoticeUser(asking, NTF_QUIT_ANSWER_ID, QuitAnswer(session.seat().userId, asking, agree != 0)))
      return Code(RSP_OBJECT_NOT_FOUND);
    return Code(RSP_ACCEPTED);
  });
}

void RegisterClaimRequests(RequestDispatcher& dispatcher) {
  auto seated = [](ServerSession& session) { return SeatedPlayer(session); };
  // The relief configuration: the value asked about, the amount a claim
  // gives, how many claims are left.
  dispatcher.On(REQ_GET_RELIEF_CONFIG, [seated](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < 24) return Code(RSP_REQUEST_FAILED);
    if (!seated(session)) return Code(RSP_OBJECT_NOT_FOUND);
    Reply reply{RSP_ACCEPTED, std::vector<std::uint8_t>(124, 0)};
    SetWord(reply.data, 0, Word(r.data, 20));
    SetWord(reply.data, 4, STAND_IN_RELIEF_AMOUNT);
    SetWord(reply.data, 8, 3);
    return std::optional<Reply>(reply);
  });
  for (std::uint32_t id : {REQ_CLAIM_RELIEF, REQ_CLAIM_RELIEF_EX}) {
    dispatcher.On(id, [seated](ServerSession& session, const IncomingRequest& r) {
      if (r.data.size() < 60) return Code(RSP_REQUEST_FAILED);
      const std::int32_t kind = Word(r.data, 56);
      if (!seated(session) || (kind != 0 && kind != 1)) return Code(RSP_OBJECT_NOT_FOUND);
      Reply reply{RSP_ACCEPTED, {}};
      PutWord(reply.data, static_cast<std::uint32_t>(STAND_IN_RELIEF_AMOUNT));
      return std::optional<Reply>(reply);
    });
  }
  // A silver reward up to the stand-in's largest.
  dispatcher.On(REQ_GET_SILVER_REWARD, [seated](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < 24) return Code(RSP_REQUEST_FAILED);
    const std::int32_t amount = Word(r.data, 20);
    if (!seated(session)) return Code(RSP_OBJECT_NOT_FOUND);
    return Code(amount > 0 && amount <= STAND_IN_MAX_REWARD ? RSP_ACCEPTED : RSP_REWARD_FAILED);
  });
  dispatcher.On(REQ_201302, [seated](ServerSession& session, const IncomingRequest&) {
    return Code(seated(session) ? RSP_ACCEPTED : RSP_OBJECT_NOT_FOUND);
  });
}
