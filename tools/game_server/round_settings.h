// The settings and the watched state of the game-server stand-in's table
// of the game (RoundTable), apart from the table itself so that the server's
// configuration needs no rules engine.
#pragma once

#include <cstdint>
#include <vector>

// The stand-in's choices where the clients leave them to the server.
struct RoundSettings {
  std::uint32_t robotDelayMs = 800;   // before each robot action
  std::uint32_t trickPauseMs = 0;     // more before a robot leads after a complete trick
  std::uint32_t firstTrickPauseMs = 0;  // the same after a round's first trick (0: trickPauseMs)
  std::uint32_t ackWaitMs = 12000;    // longest wait for the clients' deal and bury-phase messages
  std::uint32_t graceMs = 5000;       // past a client's clock before the robot acts for it
  std::uint32_t seed = 0;             // 0: the engine shuffles; else the deals follow the seed
  std::vector<std::int32_t> deck;     // a given deal (108 card ids) for the next round
  bool everyRound = false;            // the given deal for every round, not the first only
  bool bidding = false;               // score bidding and level-card calls instead of shows
  std::int32_t showChance = 60;       // percent of the times a robot shows a trump when it can
  bool longLeads = false;             // a robot leads its longest shape whenever it has one
  std::uint32_t options = 0;          // the table's rule bits
  std::int32_t roundLimit = 0;        // rounds to play, 0 = no limit
};

enum class RoundPhase : std::int32_t {
  kWaitingStart,
  kDealing,     // the clients deal; shows are taken
  kBidding,     // bidding tables
  kCalling,     // shows (or calls) and passes
  kBuryWait,    // the banker takes the bottom
  kBurying,
  kPicking,
  kThrowing,
};
const char* RoundPhaseName(RoundPhase phase);

// What a test may watch: the phase, rounds finished and throws applied.
struct RoundState {
  RoundPhase phase = RoundPhase::kWaitingStart;
  std::int32_t rounds = 0;
  std::int64_t throws = 0;
  std::int32_t refused = 0;  // requests refused
  std::int32_t showChair = -1;  // the chair whose trump show stands this round, -1 for none
  std::int32_t seated = 0;      // clients that entered the table and have not left
  // The throw the table waits for: its chair (-1 outside the throws), the
  // throws already in its trick, and whether a client plays that chair (or
  // is away from it).
  std::int32_t turnChair = -1;
  std::int32_t trickThrows = 0;
  bool clientTurn = false;
  // Clients lost mid-round, clients that took their chair back mid-round and
  // onlookers that came in mid-round: how many so far, and the chair of the
  // latest.
  std::int32_t aways = 0, awayChair = -1;
  std::int32_t rejoins = 0, rejoinChair = -1;
  std::int32_t lookIns = 0, lookInChair = -1;
  // Bids (and passes) a client made, and the chair of the latest.
  std::int32_t clientBids = 0, bidChair = -1;
  // A match: the waits that every client has ended (the first before the
  // first round, then one after each round's result), and the match's end.
  std::int32_t matchWaits = 0;
  bool matchOver = false;
  // The round's banker once its trump is fixed (-1 before), the round's
  // level and the level of each chair's side as the banker's (1 the twos ..
  // 13 the aces).
  std::int32_t banker = -1;
  std::int32_t level = 0;
  std::int32_t levels[4] = {0, 0, 0, 0};
};

