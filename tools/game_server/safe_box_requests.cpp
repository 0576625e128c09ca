/*
 * Four handlers and the returned silver getter share one state object, so a take or a save shows
 * at once in later balance answers and silver readings. Each handler first matches the request to
 * its session's seated user, then tests the amounts, and changes state last. With a password set,
 * a take needs a protection query before it: the query stores the challenge and the take uses it
 * up. Takes and saves move the same amount between balance and silver, so their sum stays
 * constant.
 */
#include "tools/game_server/safe_box_requests.h"

#include <memory>

#include "platform/game_codes.h"
#include "port/files.h"
#include "port/profile.h"
#include "tools/game_server/server_session.h"

namespace {

constexpr std::uint32_t kNoPassword = 60000;
constexpr std::uint32_t kNotEnough = 60005;
constexpr std::uint32_t kWrongAnswer = 1011;
constexpr std::uint32_t kDailyLimit = 60086;
constexpr std::uint32_t kPartOnly = 60092;

// Reads little-endian: bytes 10 27 00 00 give 0x2710, or 10000. There is no bounds check here, so
// callers must have checked the length through FromSeatedUser first.
std::int32_t Word(const std::vector<std::uint8_t>& data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

std::optional<Reply> Code(std::uint32_t code, std::vector<std::uint32_t> words = {}) {
  Reply reply{code, {}};
  for (std::uint32_t w : words) PutWord(reply.data, w);
  return reply;
}

struct SafeBoxState {
  SafeBoxSettings settings;
  // 0 means that no query is pending, so a take with a password set is refused.
  std::int32_t challenge = 0;  // of the last query; used once
  std::int64_t takenToday = 0;
  std::uint32_t queries = 0;
};

// The request is long enough and made by the session's own seated user.
bool FromSeatedUser(ServerSession& session, const IncomingRequest& r, std::size_t size) {
  // The size test comes first because Word reads four bytes unchecked. User 0 marks an unseated
  // session, and without the middle test a request naming user 0 would match it.
  return r.data.size() >= size && session.seat().userId != 0 && Word(r.data, 0) == session.seat().userId;
}

}  // namespace

// Each current value is passed as its own default, and a failed read returns before out is
// touched.
bool ReadSafeBoxSettings(const std::string& path, SafeBoxSettings& out) {
  std::string text;
  if (!port::ReadWholeFile(path, text)) return false;
  const char* s = "SafeBox";
  out.balance = port::GetProfileInt(s, "Balance", out.balance, path);
  out.silver = port::GetProfileInt(s, "Silver", out.silver, path);
  out.password = port::GetProfileString(s, "Password", std::string_view(out.password), path);
  out.challenge = port::GetProfileInt(s, "Challenge", out.challenge, path);
  out.dailyTakeLimit = port::GetProfileInt(s, "DailyTakeLimit", out.dailyTakeLimit, path);
  out.keepOnSave = port::GetProfileInt(s, "KeepOnSave", out.keepOnSave, path);
  out.protection.groupWidth = port::GetProfileInt(s, "PasswordGroup", out.protection.groupWidth, path);
  out.protection.divisor = port::GetProfileInt(s, "ChallengeDivisor", out.protection.divisor, path);
  return true;
}

std::function<std::int32_t()> RegisterSafeBoxRequests(RequestDispatcher& dispatcher, const SafeBoxSettings& settings) {
  // Handlers run on the service thread only: the state needs no lock.
  auto state = std::make_shared<SafeBoxState>();
  state->settings = settings;
  state->settings.protection = settings.protection.Checked();

  dispatcher.On(REQ_OPEN_SAFEBOX, [state](ServerSession& session, const IncomingRequest& r) {
    if (!FromSeatedUser(session, r, SAFEBOX_QUERY_REQUEST_SIZE)) return Code(RSP_OBJECT_NOT_FOUND);
    Reply reply{RSP_ACCEPTED, {}};
    PutWord(reply.data, static_cast<std::uint32_t>(session.seat().userId));
    PutWord(reply.data, static_cast<std::uint32_t>(state->settings.balance));
    reply.data.resize(SAFEBOX_INFO_SIZE, 0);
    return std::optional<Reply>(reply);
  });

  dispatcher.On(REQ_QUERY_PROTECTION, [state](ServerSession& session, const IncomingRequest& r) {
    if (!FromSeatedUser(session, r, SAFEBOX_QUERY_REQUEST_SIZE)) return Code(RSP_OBJECT_NOT_FOUND);
    // Without a password there is nothing to answer, and a take then skips its answer check too.
    if (state->settings.password.empty()) return Code(kNoPassword);
    ++state->queries;
    // A generated challenge lies in 100000 to 999999, so it can't be the 0 that means none
    // pending. The first query gives 100000 + 7919 = 107919, the second 115838.
    state->challenge = state->settings.challenge
                           ? state->settings.challenge
                           : static_cast<std::int32_t>(100000 + (state->queries * 7919u) % 900000);
    Reply reply{RSP_ACCEPTED, {}};
    PutWord(reply.data, static_cast<std::uint32_t>(session.seat().userId));
    PutWord(reply.data, static_cast<std::uint32_t>(state->challenge));
    reply.data.resize(24, 0);
    return std::optional<Reply>(reply);
  });

  dispatcher.On(REQ_TAKE_DEPOSIT, [state](ServerSession& session, const IncomingRequest& r) {
    if (!FromSeatedUser(session, r, DEPOSIT_REQUEST_SIZE)) return Code(RSP_OBJECT_NOT_FOUND);
    SafeBoxState& s = *state;
    const std::int32_t amount = Word(r.data, 20), answer = Word(r.data, 24);
    if (!s.settings.password.empty()) {
      // Must be computed before the challenge is cleared below.
      const std::int32_t expected = ComputeProtectionAnswer(s.settings.password, s.challenge, s.settings.protection);
      const bool asked = s.challenge != 0;
      // Cleared before the comparison, so a wrong answer also uses it up and the client has to
      // query again.
      s.challenge = 0;  // a challenge answers one take
      if (!asked || answer != expected) return Code(kWrongAnswer);
    }
    // A negative amount would pass the upper-bound tests and move silver the other way.
    if (amount <= 0) return Code(RSP_REQUEST_FAILED);
    if (amount > s.settings.balance) return Code(kNotEnough);
    // With a limit of 5000 and 3000 taken, 2500 more makes 5500 and is refused, with 3000 and 5000
    // in the reply; 2000 still passes.
    if (s.settings.dailyTakeLimit > 0 && s.takenToday + amount > s.settings.dailyTakeLimit)
      return Code(kDailyLimit, {static_cast<std::uint32_t>(s.takenToday),
                                static_cast<std::uint32_t>(s.settings.dailyTakeLimit)});
    // Summed in 64 bits, since the 32-bit addition below must not overflow.
    if (static_cast<std::int64_t>(s.settings.silver) + amount > INT32_MAX) return Code(RSP_REQUEST_FAILED);
    s.settings.balance -= amount;
    s.settings.silver += amount;
    s.takenToday += amount;
    return Code(RSP_ACCEPTED);
  });

  dispatcher.On(REQ_SAVE_DEPOSIT, [state](ServerSession& session, const IncomingRequest& r) {
    if (!FromSeatedUser(session, r, DEPOSIT_REQUEST_SIZE)) return Code(RSP_OBJECT_NOT_FOUND);
    SafeBoxState& s = *state;
    const std::int32_t amount = Word(r.data, 20);
    if (amount <= 0) return Code(RSP_REQUEST_FAILED);
    if (amount > s.settings.silver) return Code(kNotEnough);
    // The rest may equal the minimum: with 1000 silver and 300 to keep, saving 700 passes and 701
    // is refused.
    if (s.settings.keepOnSave > 0 && s.settings.silver - amount < s.settings.keepOnSave)
      return Code(kPartOnly, {static_cast<std::uint32_t>(s.settings.silver),
                              static_cast<std::uint32_t>(s.settings.keepOnSave)});
    if (static_cast<std::int64_t>(s.settings.balance) + amount > INT32_MAX) return Code(RSP_REQUEST_FAILED);
    s.settings.balance += amount;
    s.settings.silver -= amount;
    return Code(RSP_ACCEPTED);
  });
  // The getter holds its own share of the state and reads the current silver at each call.
  return [state] { return state->settings.silver; };
}
