// Request dispatch of the game-server stand-in: a handler per request id.
// A handler sees the session the request came on (its seat is the only
// source of the user, table and chair it acts for) and the request, and
// answers the reply; the server sends it only when the client asked for a
// response. Requests without a handler are answered "unsupported".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ksl_wire.h"

class ServerSession;

struct IncomingRequest {
  std::uint32_t messageId = 0;  // the request id (REQ_ family)
  bool responseWanted = false;
  std::vector<std::uint8_t> data;
  KslPacketInfo info{};  // routing of the response
};

struct Reply {
  std::uint32_t code = 0;  // response code (RSP_ family)
  std::vector<std::uint8_t> data;
};

class RequestDispatcher {
 public:
  using Handler = std::function<std::optional<Reply>(ServerSession&, const IncomingRequest&)>;

  void On(std::uint32_t requestId, Handler handler) { handlers_[requestId] = std::move(handler); }
  bool Handles(std::uint32_t requestId) const { return handlers_.count(requestId) != 0; }
  // The request's handler (empty when it has none), to be wrapped by another.
  Handler Find(std::uint32_t requestId) const {
    auto it = handlers_.find(requestId);
    return it == handlers_.end() ? Handler() : it->second;
  }
  // The handler's reply, or "unsupported" for a request without one.
  std::optional<Reply> Dispatch(ServerSession& session, const IncomingRequest& request) const;

 private:
  std::map<std::uint32_t, Handler> handlers_;
};

// The platform's own requests: the version check answers the given version.
void RegisterPlatformRequests(RequestDispatcher& dispatcher, int versionMajor, int versionMinor);

// Word helpers for building replies.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value);
