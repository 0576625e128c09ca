/*
 * Runs a request through the handler stored under its id and answers it as unsupported when there
 * is none; the version check registered here builds its reply from two little-endian words and
 * pads it to a fixed size.
 */
#include "tools/game_server/request_dispatch.h"

#include "platform/game_codes.h"

std::optional<Reply> RequestDispatcher::Dispatch(ServerSession& session, const IncomingRequest& request) const {
  auto it = handlers_.find(request.messageId);
  if (it == handlers_.end()) return Reply{RSP_UNSUPPORTED, {}};
  return it->second(session, request);
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Low byte first: 0x01020304 is appended as 04, 03, 02, 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void RegisterPlatformRequests(RequestDispatcher& dispatcher, int versionMajor, int versionMinor) {
  dispatcher.On(REQ_CHECK_VERSION, [versionMajor, versionMinor](ServerSession&, const IncomingRequest&) {
    Reply reply{RSP_ACCEPTED, {}};
    PutWord(reply.data, static_cast<std::uint32_t>(versionMajor));
    PutWord(reply.data, static_cast<std::uint32_t>(versionMinor));
    reply.data.resize(KSL_VERSION_REPLY_SIZE, 0);  // the words the client does not read
    return std::optional<Reply>(reply);
  });
}
