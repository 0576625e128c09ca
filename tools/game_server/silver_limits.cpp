/*
 * Wraps the handlers of three requests with a silver check that either answers with a refusal or
 * passes the request on unchanged. The wrapper picks the silver figure at request time, and
 * CheckSilverLimits compares it with the room's bounds.
 */
#include "tools/game_server/silver_limits.h"

#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "tools/game_server/server_session.h"

// Both bounds are inclusive, and one of 0 or less is off: with a minimum of 500, 499 is refused
// and 500 passes.
std::optional<Reply> CheckSilverLimits(const LobbySeating& s, std::int32_t userId, std::int32_t chair,
                                       std::int32_t silver) {
  std::uint32_t code = 0;
  std::int32_t limit = 0;
  if (s.silverMin > 0 && silver < s.silverMin) {
    code = RSP_SILVER_BELOW_MIN, limit = s.silverMin;
  } else if (s.silverMax > 0 && silver > s.silverMax) {
    code = RSP_SILVER_ABOVE_MAX, limit = s.silverMax;
  } else {
    return std::nullopt;
  }
  KslLog("game server: user %d may not start with %d silver (the room's %s is %d)", userId, silver,
         code == RSP_SILVER_BELOW_MIN ? "least" : "most", limit);
  Reply reply{code, {}};
  for (std::int32_t word : {userId, chair, silver, limit}) PutWord(reply.data, static_cast<std::uint32_t>(word));
  return reply;
}

void RegisterSilverLimits(RequestDispatcher& dispatcher, const LobbySeating& seating, const OwnSilver& ownSilver) {
  if (seating.silverMin <= 0 && seating.silverMax <= 0) return;
  for (std::uint32_t id : {REQ_START_GAME, REQ_START_GAME_ALT, REQ_201302}) {
    // Fetched before On puts the wrapper under the same id; a handler registered later would not
    // be wrapped.
    RequestDispatcher::Handler inner = dispatcher.Find(id);
    dispatcher.On(id, [seating, ownSilver, inner](ServerSession& session, const IncomingRequest& r) {
      const SessionSeat& seat = session.seat();
      // Onlookers and unseated sessions skip the check and go straight to the earlier handler.
      if (seat.userId != 0 && !seat.lookOn) {
        const std::int32_t silver =
            seat.userId == seating.userId && ownSilver ? ownSilver() : SeatedSilver(seating, seat.userId);
        if (std::optional<Reply> refused = CheckSilverLimits(seating, seat.userId, seat.chairNo, silver)) return refused;
      }
      return inner ? inner(session, r) : std::optional<Reply>(Reply{RSP_UNSUPPORTED, {}});
    });
  }
}
