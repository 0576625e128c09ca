// A room's silver limits on the game-server stand-in: a player whose silver
// is below the room's least (tools/table, SilverMin) or above its most
// (SilverMax) may not start. The start requests (201160, 201165) and
// request 201302 are answered with 210541 or 210542 then, their record
// the user at 0, the chair at 4, the player's silver at 8 and the limit
// at 12; within the limits the request goes on to the handler it had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/game_server/request_dispatch.h"
#include "tools/table/table_seating.h"

constexpr std::size_t SILVER_LIMIT_RECORD_SIZE = 16;

// The own user's silver now (the safe box moves it); the other players'
// silver is the seating's.
using OwnSilver = std::function<std::int32_t()>;

// The refusal of a start for the user's silver, or no reply when it is
// within the room's limits.
std::optional<Reply> CheckSilverLimits(const LobbySeating& seating, std::int32_t userId, std::int32_t chair,
                                       std::int32_t silver);

// Puts the check in front of the start requests' handlers (registered
// before); nothing when the room has no limits.
void RegisterSilverLimits(RequestDispatcher& dispatcher, const LobbySeating& seating, const OwnSilver& ownSilver);
