/*
 * Answers a player's match sign-up and withdrawal, two requests that need nothing but acceptance,
 * and the request for a user's details. The handlers hang on the dispatcher, and what the player
 * learns travels in a notice sent through the session, while the handler's return value carries
 * only a code. The details come from the table's seating, turned into a fixed-size record that
 * stays empty when the user is unknown.
 */
#include "tools/game_server/match_requests.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "tools/game_server/server_session.h"

namespace {

constexpr std::uint32_t kNoticeSignedUp = 211203;
constexpr std::uint32_t kNoticeWithdrawn = 211204;
constexpr std::uint32_t kNoticeSignUpFailed = 211205;
constexpr std::uint32_t kNoticeWithdrawFailed = 211206;

std::optional<Reply> Code(std::uint32_t code) { return Reply{code, {}}; }

// The failure notices carry their text from byte 16.
std::vector<std::uint8_t> Text(std::string_view text) {
  // The extra byte keeps a NUL after the text: "not entered" has 11 characters, so the body is 16
  // + 11 + 1 = 28 bytes.
  std::vector<std::uint8_t> out(16 + text.size() + 1, 0);
  std::copy(text.begin(), text.end(), out.begin() + 16);
  return out;
}

// Low byte first: 1000 (0x3E8) is stored as E8 03 00 00. The caller must have sized the buffer to
// at least at + 4.
void PutWordAt(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// No bounds check here, so callers check the size first.
std::int32_t WordAt(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The result points into the seating and holds only as long as its lists stay unchanged.
const UserInfo* FindTableUser(const LobbySeating& seating, std::int32_t userId) {
  for (const auto* list : {&seating.otherPlayers, &seating.lookers})
    for (const UserInfo& u : *list)
      if (u.userId == userId) return &u;
  return nullptr;
}

}  // namespace

std::vector<std::uint8_t> BuildUserDetailRecord(const LobbySeating& seating, std::int32_t userId) {
  if (userId <= 0) return {};
  // Declared out here because `user` may point at it until the record is filled.
  UserInfo own{};
  const UserInfo* user = FindTableUser(seating, userId);
  if (!user && userId == seating.userId) {
    own = OwnLobbyUser(seating);
    user = &own;
  }
  if (!user) return {};
  std::vector<std::uint8_t> out(kUserDetailRecordSize, 0);
  PutWordAt(out, 0, user->userId);
  PutWordAt(out, 16, user->imageId);
  const std::size_t nameLength = strnlen(user->userName, sizeof user->userName - 1);
  std::memcpy(out.data() + 20, user->userName, nameLength);  // the field's last byte stays 0
  return out;
}

// The details handler keeps its own copy of the seating, so later changes to the caller's do not
// reach it.
void RegisterMatchRequests(RequestDispatcher& dispatcher, const LobbySeating& seating) {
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
  // 201221 (a match's wait is over) is taken here; a table that plays
  // rounds answers it itself (registered after, it takes the id).
  dispatcher.On(REQ_201221, [](ServerSession&, const IncomingRequest&) { return Code(RSP_ACCEPTED); });
  // User details: room 0, own user 4, asked user 8; only for the session's own user.
  dispatcher.On(REQ_GET_USER_DETAIL, [seating](ServerSession& session, const IncomingRequest& r) {
    // The asked id takes bytes 8 to 11, so 12 bytes are the least that WordAt can read.
    if (r.data.size() < 12) return Code(RSP_REQUEST_FAILED);
    const std::int32_t own = WordAt(r.data, 4), asked = WordAt(r.data, 8);
    // Without the zero test, a session with no user could pass by sending 0 as its own id.
    if (session.seat().userId == 0 || own != session.seat().userId) {
      KslLog("game server: user details refused, user %d is not the session's", own);
      return Code(RSP_OBJECT_NOT_FOUND);
    }
    std::vector<std::uint8_t> record = BuildUserDetailRecord(seating, asked);
    if (record.empty()) {
      KslLog("game server: user details refused, no user %d at the table", asked);
      return Code(RSP_OBJECT_NOT_FOUND);
    }
    session.SendNotice(kUserDetailNotice, std::move(record));
    return Code(RSP_ACCEPTED);
  });
}
