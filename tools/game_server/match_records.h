// The records of a match as the game-server stand-in sends them: the
// answer to a client's match enter (its match record and the match's
// state), the match table of a knockout round with its players' match
// records in chair order, the ranking after each round, and the end of
// the match with each player's result. Layouts are the platform's
// (platform/platform_records.h); the result record is 224 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/table/table_seating.h"

// Notices of a match.
constexpr std::uint32_t NTF_MATCH_TABLE = 211150;    // the knockout round's table and players
constexpr std::uint32_t NTF_MATCH_RANKING = 211170;  // the players' match scores and places
constexpr std::uint32_t NTF_MATCH_ENDED = 211190;    // the match is over
constexpr std::uint32_t NTF_MATCH_PLACE = 211191;    // a player's final result
constexpr std::uint32_t NTF_MATCH_BEGUN = 211199;    // the match has begun

constexpr std::size_t MATCH_ENDED_SIZE = 40;
constexpr std::size_t MATCH_PLACE_SIZE = 224;

// The match's stage as the enter answer tells it: waiting for its start.
constexpr std::int32_t kMatchStageWaiting = 100;

// One player of a match table: the user on each chair and its match score.
struct MatchSeat {
  std::int32_t userId = 0;
  std::int32_t score = 0;
};
using MatchSeats = std::array<MatchSeat, 4>;

// The answer to a match enter (RSP_MATCH_WAIT): the own user's match
// record (its first 260 bytes), then the match's state, waiting.
std::vector<std::uint8_t> BuildMatchWaitReply(const LobbySeating& seating);
// The knockout round's table: the block, then a match record per chair.
std::vector<std::uint8_t> BuildMatchTable(const LobbySeating& seating, const MatchSeats& seats);
// The ranking: each player's match score, silver, place (1 the best;
// equal scores share a place) and name, in chair order.
std::vector<std::uint8_t> BuildMatchRanking(const LobbySeating& seating, const MatchSeats& seats);
// The end of the match (its id first) and a player's result: its place
// among the seats and the rank points it gained.
std::vector<std::uint8_t> BuildMatchEnded(const LobbySeating& seating);
std::vector<std::uint8_t> BuildMatchPlace(const MatchSeats& seats, std::int32_t userId);

// The place of a chair by match score (1 the best; equal scores share it).
std::int32_t MatchPlace(const MatchSeats& seats, std::size_t chair);
