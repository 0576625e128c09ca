// A round played at a TableRun as its user would: the start button
// pressed by synthetic input, the client's auto-play switched on, and at
// each stage the stand-in signals, the screen captured until it shows what
// the stage must (bounded), the last screenshot saved in the run folder. A
// stage that fails ends the play with the reason; nothing waits past its
// limit.
#pragma once

#include <string>
#include <vector>

#include "tests/whole/table_run.h"

namespace whole {

struct StageOutcome {
  std::string stage;    // "table", "start", "dealt", "shown", "trick", "result", "next", "disconnect", ...
  std::string shot;     // the screenshot's file ("" when none was taken)
  std::string failure;  // empty: the screen showed what it should
  std::string known;    // what it showed of a fault already being mended: told, not failed
};

struct PlayReport {
  std::vector<StageOutcome> stages;
  bool Passed() const;
  std::string Describe() const;  // a line per stage
};

// The table as it stands before any round.
PlayReport PlayTable(TableRun& run);

// The table, its start button pressed, the cards dealt and shown.
PlayReport PlayStart(TableRun& run);

// The round to its result box, then its continue button to the next
// round's deal (the run plays two rounds at least); the caller closes the
// window in that round. Stops at the first failing stage.
PlayReport PlayRound(TableRun& run);

// The server drops the connection (the run's dropAt stage): mid-round
// once start was pressed and the cards dealt, else at the table before
// any round. The client must show its message box and stay alive.
PlayReport PlayDisconnect(TableRun& run, bool midRound);

// A match of `rounds` rounds (a match room's run): each round dealt once
// the match has begun or the previous result's wait is over, played by
// the client's auto-play to its result (the continue box; after the last
// round the box with OK), and the match's end.
PlayReport PlayMatch(TableRun& run, int rounds);

// Start pressed and the cards dealt; once the own chair is to follow a
// lead, its client is killed. The lobby starts it again (the run's
// relaunches), it comes back to the running round and must show it (own
// hand, the others' hands, the trick's throws, the clock, the base score),
// then its auto-play plays on to the result.
PlayReport PlayRejoin(TableRun& run);

// At the player's table, start pressed and the cards dealt; once its chair
// is to follow a lead (its client waits for its user), the onlooker's run
// (a looker of that table, not started yet) comes in and must show the
// running round.
PlayReport PlayLookIn(TableRun& player, TableRun& onlooker);

// The series' last round (a series of one): played by the auto-play to
// the box with OK; its OK button must bring the start button back, which
// must deal the next round (the run plays two).
PlayReport PlaySeriesEnd(TableRun& run);

// A bidding room: the cards dealt, the client's auto-play bids and plays,
// and a trick's four throws show without the score-bidding box (the first
// trick, or a later one where a loaded machine shows the first too late).
PlayReport PlayBiddingTricks(TableRun& run);

// A silver room whose own player has less silver than the room's least:
// start pressed, the refusal's box (the safe-box offer) must show, and the
// start button again. The offer's OK takes what is lacking from the safe
// box (its success box answered); the side panel's safe-box menu opens the
// safe-box dialog, which is closed; start then deals the round.
PlayReport PlaySilverRefusal(TableRun& run);

}  // namespace whole
