// The match requests of the game-server stand-in: sign-up and withdraw are
// answered by their notices (211203 signed up, 211204 withdrawn), for the
// session's own seat only; request 201161 is accepted and 201221 (one-way)
// taken. A seated session's user-details request (201230, one-way) is
// answered by the rank-detail notice (211241, 160 bytes) of the asked user
// when the table has that user, and refused (logged, nothing sent) when not.
// Match notices of the server's own (the tables still playing, the begin,
// the result) go out with GameServer::SendNotice or SendNoticeToSeated.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/game_server/request_dispatch.h"
#include "tools/table/table_seating.h"

constexpr std::uint32_t kUserDetailNotice = 211241;
constexpr std::size_t kUserDetailRecordSize = 160;

// The detail record of a user of the table (id at 0, character at 16,
// NUL-ended name at 20); empty when the table has no such user.
std::vector<std::uint8_t> BuildUserDetailRecord(const LobbySeating& seating, std::int32_t userId);

void RegisterMatchRequests(RequestDispatcher& dispatcher, const LobbySeating& seating);
