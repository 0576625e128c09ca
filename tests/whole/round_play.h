// A round played at a TableRun as its user would: the start button
// pressed by synthetic input, the client's auto-play switched on, and at
// each stage the stand-in signals, once the screen has settled, a
// screenshot saved in the run folder and checked. A stage that fails ends
// the play with the reason; nothing waits past its limit.
#pragma once

#include <string>
#include <vector>

#include "tests/whole/table_run.h"

namespace whole {

struct StageOutcome {
  std::string stage;    // "table", "start", "dealt", "shown", "trick", "result", "next", "disconnect"
  std::string shot;     // the screenshot's file ("" when none was taken)
  std::string failure;  // empty: the screen showed what it should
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

}  // namespace whole
