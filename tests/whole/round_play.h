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
  std::string stage;    // "table", "dealt", "shown", "trick", "result", "disconnect"
  std::string shot;     // the screenshot's file ("" when none was taken)
  std::string failure;  // empty: the screen showed what it should
};

struct PlayReport {
  std::vector<StageOutcome> stages;
  bool Passed() const;
  std::string Describe() const;  // a line per stage
};

// The table and its start button; start pressed, the cards dealt.
PlayReport PlayStart(TableRun& run);

// The round to its result box; stops at the first failing stage.
PlayReport PlayRound(TableRun& run);

// The server drops the connection once the cards are dealt: the client
// must show its message box, keep answering and close when asked.
PlayReport PlayDisconnect(TableRun& run);

}  // namespace whole
