// The stages of a round as lines a watching process can wait for: the
// game-server stand-in writes them (--stage-file) while it plays, so that an
// end-to-end run knows when to look at the client's screen.
//
//   entered          a client entered the table (once)
//   dealt R          round R was dealt
//   shown C R        chair C's trump show stands in round R
//   trick R          the first trick of round R is complete (four throws)
//   over R           round R was settled (the result went out)
//   left             every client has left (each time)
//   dropped          the connections were dropped on purpose (--drop-at)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/game_server/round_settings.h"

class StageTracker {
 public:
  // The stages reached since the last call, given the table's state. Every stage is told once per round, in the
  // order above; a state that jumped past a round's show or first trick
  // skips them.
  std::vector<std::string> Update(const RoundState& state);

  // True when `line` is the stage named by `name` ("dealt", "shown", ...).
  static bool IsStage(const std::string& line, const std::string& name);

 private:
  bool entered_ = false;
  bool seated_ = false;  // a client was at the table at the last update
  std::int32_t round_ = 0;    // the round being played (1-based), 0 before the first deal
  std::int32_t settled_ = 0;  // rounds settled as seen
  std::int64_t throwsAtDeal_ = 0;
  bool trickTold_ = false;
  std::int32_t shownChair_ = -1;
};
