#include "tools/game_server/panel_requests.h"

#include "platform/game_codes.h"
#include "tools/game_server/server_session.h"

namespace {

std::int32_t Word(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

std::optional<Reply> Code(std::uint32_t code) { return Reply{code, {}}; }

// The chair an onlooker of the table watches; -1 for anyone else.
std::int32_t WatchedChair(const LobbySeating& seating, std::int32_t userId) {
  for (const UserInfo& u : seating.lookers)
    if (userId > 0 && u.userId == userId) return u.chairNo;
  return -1;
}

}  // namespace

void RegisterPanelRequests(RequestDispatcher& dispatcher, const LobbySeating& seating) {
  // A call: from a seated player to another player of the table.
  dispatcher.On(REQ_CALL_PLAYER, [seating](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < PANEL_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    const SessionSeat& seat = session.seat();
    const std::int32_t called = Word(r.data, 16);
    std::int32_t calledChair = -1;
    if (seat.userId == 0 || seat.chairNo < 0 || called == seat.userId ||
        !FindSeatedUser(seating, called, calledChair) || calledChair < 0)
      return Code(RSP_OBJECT_NOT_FOUND);
    return Code(RSP_ACCEPTED);
  });
  // Allowing (1) or forbidding (0) an onlooker of the player's own chair to
  // watch his cards.
  dispatcher.On(REQ_ANSWER_VIEW_CARDS, [seating](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < PANEL_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    const std::int32_t allow = Word(r.data, 20);
    if (allow != 0 && allow != 1) return Code(RSP_REQUEST_FAILED);
    const SessionSeat& seat = session.seat();
    if (seat.userId == 0 || seat.chairNo < 0 || WatchedChair(seating, Word(r.data, 16)) != seat.chairNo)
      return Code(RSP_OBJECT_NOT_FOUND);
    return Code(RSP_ACCEPTED);
  });
}
