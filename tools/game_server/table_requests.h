// The table requests of the game-server stand-in, for the one table the
// stand-ins describe (tools/table): entering it (a match room's players
// through the match's enter), the keep-alive and leaving. Entering gives the
// session its seat; the later requests act only for that seat, whatever ids
// they carry.
//
// A player who enters while a round runs is answered as one who comes back
// to a running game (210210), an onlooker with the table (210220), anyone
// else as a new player (210200); a match player with the match's waiting
// state (210500).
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
constexpr std::size_t ENTER_MATCH_REQUEST_SIZE = 176;
constexpr std::size_t LEAVE_REQUEST_SIZE = 96;

std::vector<std::uint8_t> BuildEnterReplyData(const LobbySeating& seating);

// Told when a session sat down at the table or left it (may be empty).
using SeatChanged = std::function<void(ServerSession&)>;

// Whether a round is being played at the table (may be empty: never).
using RoundRunning = std::function<bool()>;

void RegisterTableRequests(RequestDispatcher& dispatcher, const LobbySeating& seating,
                           const SeatChanged& entered = {}, const SeatChanged& left = {},
                           const RoundRunning& running = {});
