// table_round: one round of the whole client on the display in DISPLAY,
// the way `make run` plays it where no one sits before a screen.
//
//   table_round RUN_FOLDER
//
// It starts the lobby stand-in (which starts the game-server stand-in and
// the client) with the run folder as the client's program folder, presses
// start by synthetic input, lets the client's auto-play play, saves a
// screenshot at each stage of the round into the run folder, prints their
// paths and what happened, and closes the client. Its status is 0 when
// the programs ran and ended as they should, whatever stage the round
// reached (the lines say), else 1.
#include <cstdio>
#include <string>

#include "port/process.h"
#include "tests/whole/round_play.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: table_round RUN_FOLDER\n");
    return 2;
  }
  whole::TableRun run({LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR}, {argv[1], "", 1});
  std::string why;
  if (!run.Start(&why)) {
    std::fprintf(stderr, "table_round: %s\n%s", why.c_str(), run.Transcript().c_str());
    return 1;
  }
  std::printf("the client's window is at %d,%d (%dx%d)\n", run.window().left, run.window().top, run.window().Width(),
              run.window().Height());
  const whole::PlayReport report = whole::PlayRound(run);
  std::fputs(report.Describe().c_str(), stdout);
  std::printf(report.Passed() ? "the round was played to its result\n"
                              : "the round stopped at \"%s\"; see the lines above\n",
              report.stages.empty() ? "" : report.stages.back().stage.c_str());
  const int status = run.CloseAndWait(20000);
  if (status != 0) {
    std::fprintf(stderr, "table_round: the lobby ended with status %d\n%s", status, run.Transcript().c_str());
    return 1;
  }
  std::printf("the client closed; the stand-ins stopped\nlogs and screenshots: %s\n", run.folder().c_str());
  return 0;
}
