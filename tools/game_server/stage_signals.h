// The stages of a round as lines a watching process can wait for: the
// game-server stand-in writes them (--stage-file) while it plays, so that an
// end-to-end run knows when to look at the client's screen.
//
//   entered          a client entered the table (once)
//   dealt R          round R was dealt
//   shown C R        chair C's trump show stands in round R
//   banker C R L L0 L1 L2 L3
//                    round R's trump is fixed with chair C the banker; the
//                    round's level L and chairs 0 to 3's (1 the twos .. 13
//                    the aces)
//   lead C R         chair C, a client's, is to lead a trick in round R
//   bid C R          chair C's client bid (or passed) in round R
//   trick R          the first trick of round R is complete (four throws)
//   follow C R       chair C, a client's, is to follow a trick's lead in
//                    round R (once per trick)
//   away C R         chair C's client was lost in round R
//   rejoined C R     a client took chair C back in round R
//   looked in C R    an onlooker of chair C came in during round R
//   over R           round R was settled (the result went out)
//   waited R         every match client ended its wait after round R (0:
//                    the wait for the match's first round)
//   match over       the match's last round was settled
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
  bool bankerTold_ = false;
  std::int64_t followAt_ = -1;  // the throw count at the last follow told
  std::int32_t aways_ = 0, rejoins_ = 0, lookIns_ = 0, matchWaits_ = 0, clientBids_ = 0;
  bool matchOver_ = false;
};
