// The match requests of the game-server stand-in: sign-up and withdraw are
// answered by their notices (211203 signed up, 211204 withdrawn), for the
// session's own seat only; request 201161 is accepted and 201221 (one-way)
// taken. Match notices of the server's own (the tables still playing, the
// begin, the result) go out with GameServer::SendNotice.
#pragma once

#include "tools/game_server/request_dispatch.h"

void RegisterMatchRequests(RequestDispatcher& dispatcher);
