// The side panel's requests to the game-server stand-in: calling a player to
// the table and a player's answer to an onlooker who asked to watch his
// cards. Both act only for the session's seated user, whatever ids the
// request carries, and only on users of the table the stand-ins describe.
#pragma once

#include <cstddef>

#include "tools/game_server/request_dispatch.h"
#include "tools/table/table_seating.h"

// Identity (16 bytes), the user asked about, a second value (his chair, or
// the allow flag), then room to the record's size.
constexpr std::size_t PANEL_REQUEST_SIZE = 40;

void RegisterPanelRequests(RequestDispatcher& dispatcher, const LobbySeating& seating);
