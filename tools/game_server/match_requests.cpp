#include "tools/game_server/match_requests.h"

#include <algorithm>
#include <string_view>

#include "platform/game_codes.h"
#include "tools/game_server/server_session.h"

namespace {

constexpr std::uint32_t kNoticeSignedUp = 211203;
constexpr std::uint32_t kNoticeWithdrawn = 211204;
constexpr std::uint32_t kNoticeSignUpFailed = 211205;
constexpr std::uint32_t kNoticeWithdrawFailed = 211206;

std::optional<Reply> Code(std::uint32_t code) { return Reply{code, {}}; }

// The failure notices carry their text from byte 16.
std::vector<std::uint8_t> Text(std::string_view text) {
  std::vector<std::uint8_t> out(16 + text.size() + 1, 0);
  std::copy(text.begin(), text.end(), out.begin() + 16);
  return out;
}

}  // namespace

void RegisterMatchRequests(RequestDispatcher& dispatcher) {
  auto answer = [](std::uint32_t ok, std::uint32_t failed) {
    return [ok, failed](ServerSession& session, const IncomingRequest&) {
      // A session that has not said who it is (no version check passed) is refused.
      if (session.GreetingAccepted()) session.SendNotice(ok, {});
      else session.SendNotice(failed, Text("not entered"));
      return Code(RSP_ACCEPTED);
    };
  };
  dispatcher.On(REQ_MATCH_SIGN_UP, answer(kNoticeSignedUp, kNoticeSignUpFailed));
  dispatcher.On(REQ_MATCH_WITHDRAW, answer(kNoticeWithdrawn, kNoticeWithdrawFailed));
  dispatcher.On(REQ_201161, [](ServerSession&, const IncomingRequest&) { return Code(RSP_ACCEPTED); });
  dispatcher.On(REQ_201221, [](ServerSession&, const IncomingRequest&) { return Code(RSP_ACCEPTED); });
}
