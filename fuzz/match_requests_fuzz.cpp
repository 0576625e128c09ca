// The match requests into the game-server stand-in (sign-up, withdraw,
// 201161, 201221, user details, the match's enter), from a session seated as
// the table's own user, as another user or not at all, with any bytes:
// every answer is one of the known codes and carries no data, but the
// match's waiting state that answers an enter; a details notice is queued
// only for a user of the table.
//
// Input: a sequence of steps. Each step is one byte: its low three bits pick
// the request, the next two the session's seat (none, own user, another
// player, a stranger); then a length byte and that many bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/game_codes.h"
#include "platform/ksl_channel_key.h"
#include "platform/platform_records.h"
#include "tools/game_server/match_requests.h"
#include "tools/game_server/table_requests.h"
#include "tools/game_server/server_session.h"

namespace {

const std::uint32_t kRequests[] = {REQ_MATCH_SIGN_UP, REQ_MATCH_WITHDRAW, REQ_201161, REQ_201221,
                                   REQ_GET_USER_DETAIL, REQ_GET_USER_DETAIL, REQ_GET_USER_DETAIL, REQ_ENTER_MATCH};
const std::uint32_t kCodes[] = {RSP_ACCEPTED, RSP_OBJECT_NOT_FOUND, RSP_REQUEST_FAILED};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  static const bool keyed = (KslDefaultChannelKey(key), true);
  (void)keyed;
  LobbySeating seating;
  ApplyRoomKind(seating, RoomKind::kMatch);
  seating.otherPlayers.push_back(MakeLobbyUser(56, 0, 0, "north"));
  seating.lookers.push_back(MakeLobbyUser(57, 2, 1, "watcher"));
  RequestDispatcher dispatcher;
  RegisterTableRequests(dispatcher, seating);
  RegisterMatchRequests(dispatcher, seating);
  ServerSession session(key, 0, 1 << 16, 1 << 16);
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t step = data[at++];
    const std::uint8_t length = at < size ? data[at++] : 0;
    IncomingRequest request;
    request.messageId = kRequests[step & 7];
    request.responseWanted = request.messageId != REQ_GET_USER_DETAIL;
    for (std::size_t i = 0; i < length && at < size; ++i) request.data.push_back(data[at++]);
    const int seat = (step >> 3) & 3;
    const std::int32_t user = seat == 1 ? seating.userId : seat == 2 ? 56 : 99;
    session.seat() = seat == 0 ? SessionSeat{} : SessionSeat{user, 3, seat == 2 ? 0 : 2, false};
    const std::optional<Reply> reply = dispatcher.Dispatch(session, request);
    if (!reply) continue;
    bool known = false;
    for (std::uint32_t code : kCodes) known |= reply->code == code;
    const bool waiting = reply->code == RSP_MATCH_WAIT && request.messageId == REQ_ENTER_MATCH &&
                         reply->data.size() == MATCH_WAIT_REPLY_SIZE;
    if (!waiting && (!known || !reply->data.empty())) std::abort();
  }
  // The record builder on its own: a user of the table gets a whole record
  // with the name ended inside its field; anyone else none.
  for (std::int32_t user : {0, -1, 55, 56, 57, 99}) {
    const std::vector<std::uint8_t> record = BuildUserDetailRecord(seating, user);
    const bool known = user == 55 || user == 56 || user == 57;
    if (record.size() != (known ? kUserDetailRecordSize : 0)) std::abort();
    if (known && record[51] != 0) std::abort();
  }
  return 0;
}
