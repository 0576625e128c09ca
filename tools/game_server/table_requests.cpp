/*
 * Answers the requests by which a session takes, keeps and gives up its seat at one table.
 * RegisterTableRequests installs a handler per request code; the enter handlers check the request
 * against the seating and fill session.seat(), and the pulse and leave handlers then go by that
 * seat. A user id of 0 in the seat means the session sits nowhere.
 */
#include "tools/game_server/table_requests.h"

#include <cstring>

#include "platform/game_codes.h"
#include "tools/game_server/match_records.h"
#include "tools/game_server/server_session.h"

namespace {

constexpr std::int32_t kRoomId = 1;

// Reads four bytes, least significant first: 01 02 00 00 gives 513. There is no bounds check here,
// so each handler compares the data size with its request's minimum before it calls this.
std::int32_t Word(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

ServerPlayerRecord PlayerRecord(const UserInfo& user, std::int32_t tableNo) {
  ServerPlayerRecord r{};
  r.userId = user.userId;
  r.tableNo = tableNo;
  r.chairNo = user.chairNo;
  r.imageId = user.imageId;
  std::memcpy(r.userName, user.userName, sizeof r.userName);
  r.userName[sizeof r.userName - 1] = 0;
  r.silver = user.silver;
  r.level = user.level;
  r.score = user.score;
  return r;
}

std::optional<Reply> Code(std::uint32_t code) { return Reply{code, {}}; }

bool IsValidSeatChair(std::int32_t chair) { return chair >= 0 && chair < 4; }

}  // namespace

// An own user who looks on is counted among the lookers but gets no record: with three other
// players and no other looker the head says 3 and 1, and three records follow.
std::vector<std::uint8_t> BuildEnterReplyData(const LobbySeating& s) {
  std::vector<ServerPlayerRecord> players;
  if (!s.lookOn) players.push_back(PlayerRecord(OwnLobbyUser(s), s.tableNo));
  for (const UserInfo& u : s.otherPlayers) players.push_back(PlayerRecord(u, s.tableNo));
  std::vector<std::uint8_t> out;
  PutWord(out, kRoomId);
  PutWord(out, static_cast<std::uint32_t>(s.tableNo));
  PutWord(out, static_cast<std::uint32_t>(players.size()));
  PutWord(out, static_cast<std::uint32_t>(s.lookers.size() + (s.lookOn ? 1 : 0)));
  out.resize(ENTER_REPLY_HEAD_SIZE, 0);
  for (const ServerPlayerRecord& r : players) {
    // The records go out as their bytes in memory, so a change to the struct's layout changes the
    // reply.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    out.insert(out.end(), bytes, bytes + sizeof r);
  }
  return out;
}

// The handlers capture copies of the seating and the callbacks, so they may outlive the arguments,
// and later changes to the caller's seating do not reach them.
void RegisterTableRequests(RequestDispatcher& dispatcher, const LobbySeating& seating, const SeatChanged& entered,
                           const SeatChanged& left, const RoundRunning& running) {
  // Enter: the user must be one of the table's, on its own chair (or
  // looking on); the session then sits there.
  dispatcher.On(REQ_ENTER_GAME, [seating, entered, running](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < ENTER_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    std::int32_t userId = Word(r.data, 0), tableNo = Word(r.data, 16), chairNo = Word(r.data, 20);
    bool lookOn = Word(r.data, 56) != 0;
    std::int32_t seatedChair = -1;
    // A negative seatedChair marks an onlooker, and the request's look-on flag has to agree with
    // it. A player seated on chair 2 is refused when asking for chair 3 or asking to look on.
    if (!FindSeatedUser(seating, userId, seatedChair) || tableNo != seating.tableNo ||
        (!lookOn && chairNo != seatedChair) || (lookOn != (seatedChair < 0)))
      return Code(RSP_OBJECT_NOT_FOUND);
    // An onlooker watches the chair it asked for (none when it names none).
    const std::int32_t watched = IsValidSeatChair(chairNo) ? chairNo : -1;
    // Asked before the entered callback runs, so a round which that callback starts does not turn
    // a new player into a returning one.
    const bool comesBack = !lookOn && running && running();
    session.seat() = SessionSeat{userId, tableNo, lookOn ? watched : seatedChair, lookOn};
    if (entered) entered(session);
    const std::uint32_t code = lookOn ? RSP_ENTER_TABLE : comesBack ? RSP_ENTER_RUNNING : RSP_ENTER_NEW;
    return std::optional<Reply>(Reply{code, BuildEnterReplyData(seating)});
  });
  // A match's enter: user 0, table 20 (the chair it names is 0 until the
  // match table tells it its own); only a player of a match room.
  dispatcher.On(REQ_ENTER_MATCH, [seating, entered](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < ENTER_MATCH_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    const std::int32_t userId = Word(r.data, 0), tableNo = Word(r.data, 20);
    std::int32_t seatedChair = -1;
    if (seating.roomKind != RoomKind::kMatch || !FindSeatedUser(seating, userId, seatedChair) || seatedChair < 0 ||
        tableNo != seating.tableNo)
      return Code(RSP_OBJECT_NOT_FOUND);
    session.seat() = SessionSeat{userId, tableNo, seatedChair, false};
    if (entered) entered(session);
    return std::optional<Reply>(Reply{RSP_MATCH_WAIT, BuildMatchWaitReply(seating)});
  });
  auto seated = [](ServerSession& session) { return session.seat().userId != 0; };
  dispatcher.On(REQ_PULSE, [seated](ServerSession& session, const IncomingRequest&) {
    return Code(seated(session) ? RSP_ACCEPTED : RSP_OBJECT_NOT_FOUND);
  });
  // Leave: only the session's own user leaves through it.
  dispatcher.On(REQ_LEAVE_GAME, [left](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < LEAVE_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    // The test for 0 comes first, since a request naming user 0 would otherwise match an empty
    // seat.
    if (session.seat().userId == 0 || Word(r.data, 0) != session.seat().userId) return Code(RSP_OBJECT_NOT_FOUND);
    // Told before the seat is cleared, so the callback can still read who left and from which
    // chair.
    if (left) left(session);
    session.seat() = SessionSeat{};
    return Code(RSP_ACCEPTED);
  });
}
