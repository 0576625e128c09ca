// The leave, force-quit, quit-answer, claim and chat requests into the
// game-server stand-in, from a session that is seated as a player, as an onlooker or not
// at all, with any bytes: every answer is one of the known codes, and what
// goes to other sessions is a whole notice with its reason (or chat text)
// ended inside it and the session's own user as a chat's sender.
//
// Input: a sequence of steps. Each step is one byte: its low three bits pick
// the request, the next two the session's seat (none, player, onlooker,
// player of another user id), bit 5 whether a round runs, bit 6 whether
// another player sits, bit 7 a chat instead; then a length byte and that
// many bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/game_codes.h"
#include "platform/ksl_channel_key.h"
#include "tools/game_server/chat_requests.h"
#include "tools/game_server/quit_requests.h"
#include "tools/game_server/server_session.h"

namespace {

class FakeTable : public QuitTable {
 public:
  bool RoundRunning() const override { return running; }
  std::size_t NoticeOtherPlayers(std::uint32_t, std::uint32_t id, const std::vector<std::uint8_t>& data) override {
    if (id != REQ_FORCE_QUIT || data.size() != FORCE_QUIT_REQUEST_SIZE || data.back() != 0) std::abort();
    return others;
  }
  bool NoticeUser(std::int32_t, std::uint32_t id, const std::vector<std::uint8_t>& data) override {
    if (id != REQ_ANSWER_QUIT || data.size() != QUIT_ANSWER_NOTICE_SIZE) std::abort();
    return true;
  }
  bool running = false;
  std::size_t others = 0;
};

const std::uint32_t kRequests[] = {REQ_QUERY_LEAVE,    REQ_FORCE_QUIT,        REQ_ANSWER_QUIT,
                                   REQ_GET_RELIEF_CONFIG, REQ_CLAIM_RELIEF,   REQ_CLAIM_RELIEF_EX,
                                   REQ_GET_SILVER_REWARD, REQ_201302};
const std::uint32_t kCodes[] = {RSP_ACCEPTED, RSP_QUERY_LEAVE_OK, RSP_OBJECT_NOT_FOUND, RSP_REQUEST_FAILED,
                                RSP_REWARD_FAILED};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  static const bool keyed = (KslDefaultChannelKey(key), true);
  (void)keyed;
  LobbySeating seating;
  seating.otherPlayers.push_back(MakeLobbyUser(56, 0, 0, "north"));
  FakeTable table;
  RequestDispatcher dispatcher;
  RegisterQuitRequests(dispatcher, seating, table);
  RegisterClaimRequests(dispatcher);
  ServerSession session(key, 0, 1 << 16, 1 << 16);
  RegisterChatRequests(dispatcher, [&session](std::int32_t tableNo, std::uint32_t id,
                                              const std::vector<std::uint8_t>& notice) -> std::size_t {
    const SessionSeat& seat = session.seat();
    std::int32_t sender = 0;
    for (int i = 0; i < 4; ++i) sender |= static_cast<std::int32_t>(notice[static_cast<std::size_t>(i)]) << (8 * i);
    if (id != CHAT_LINE_NOTICE || notice.size() != CHAT_LINE_NOTICE_SIZE || notice.back() != 0 ||
        tableNo != seat.tableNo || sender != seat.userId || notice[CHAT_LINE_TEXT_AT] == 0)
      std::abort();
    return 1;
  });
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t step = data[at++];
    const std::uint8_t length = at < size ? data[at++] : 0;
    IncomingRequest request;
    request.messageId = (step & 0x80) ? REQ_CHAT : kRequests[step & 7];
    request.responseWanted = true;
    for (std::size_t i = 0; i < length && at < size; ++i) request.data.push_back(data[at++]);
    const int seat = (step >> 3) & 3;
    session.seat() = seat == 0 ? SessionSeat{} : SessionSeat{seat == 3 ? 56 : 55, 3, seat == 2 ? -1 : 2, seat == 2};
    table.running = (step & 0x20) != 0;
    table.others = (step & 0x40) ? 1 : 0;
    const std::optional<Reply> reply = dispatcher.Dispatch(session, request);
    if (!reply) continue;
    bool known = false;
    for (std::uint32_t code : kCodes) known |= reply->code == code;
    if (!known || reply->data.size() > 124) std::abort();
  }
  return 0;
}
