// The table requests of the game-server stand-in, for the one table the
// stand-ins describe (tools/table): entering it, the keep-alive, leaving
// and chat. Entering gives the session its seat; the later requests act
// only for that seat, whatever ids they carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tools/game_server/request_dispatch.h"
#include "tools/table/table_seating.h"

// The table record that answers an enter request: a 60-byte head (room id,
// table number, player count, looker count) and the players' records.
constexpr std::size_t ENTER_REPLY_HEAD_SIZE = 60;
constexpr std::size_t ENTER_REQUEST_SIZE = 108;
constexpr std::size_t LEAVE_REQUEST_SIZE = 96;

std::vector<std::uint8_t> BuildEnterReplyData(const LobbySeating& seating);

// Told when a session sat down at the table or left it (may be empty).
using SeatChanged = std::function<void(ServerSession&)>;

void RegisterTableRequests(RequestDispatcher& dispatcher, const LobbySeating& seating,
                           const SeatChanged& entered = {}, const SeatChanged& left = {});
