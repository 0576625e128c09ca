// The kinds of room the local stand-ins offer. The kind travels in the
// table description ([Table] Kind) and sets the room's defaults there:
//
//   normal   a room as the platform's plainest: score, shows of trump
//   bidding  the contract is bid for in steps and trump called with level
//            cards (the game server bids instead of taking shows)
//   silver   the players play for silver: room option 0x4, room configs
//            0x40 and 0x80 (the start goes through the room's silver
//            limits) and 0x1000000 (the safe box moves silver in and out);
//            the own user brings less silver than the room's least, so a
//            start is refused until silver comes from the safe box
//   match    a match: the lobby launches a match client with the match's
//            launch data, and the game server plays the match's rounds
//            with its waits, rankings and notices
#pragma once

#include <cstdint>
#include <string>

enum class RoomKind { kNormal, kBidding, kSilver, kMatch };

// "normal", "bidding", "silver", "match".
const char* RoomKindName(RoomKind kind);
// The kind of a name (case as written above); false for any other text.
bool ParseRoomKind(const std::string& name, RoomKind& out);

// Room words of the platform that the kinds set.
constexpr std::int32_t ROOM_OPTION_SILVER = 0x4;        // the results count silver
constexpr std::int32_t ROOM_CONFIG_SILVER_START = 0x40;  // with 0x80: the start asks the room's silver limits
constexpr std::int32_t ROOM_CONFIG_SILVER_LIMITS = 0x80;
constexpr std::int32_t ROOM_CONFIG_LEAVE_IN_GAME = 0x1000;  // a player may leave a running game
constexpr std::int32_t ROOM_CONFIG_SAFE_BOX = 0x1000000;

// Silver a user brings by default, and what the silver room's preset gives.
constexpr std::int32_t kDefaultSilver = 1000;
constexpr std::int32_t kSilverRoomLeast = 500;
constexpr std::int32_t kSilverRoomOwnSilver = 100;
