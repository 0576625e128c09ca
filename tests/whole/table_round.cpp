// table_round: the whole client at a local table on the display in
// DISPLAY, as `make run` and the benchmark script start it.
//
//   table_round RUN_FOLDER                 one round, played by itself
//   table_round --interactive RUN_FOLDER   a table for a person, until the
//                                          client's window is closed
//   table_round --measure RUN_FOLDER       start-up time and memory
//
// The run folder becomes the client's program folder (the skins linked in,
// its ini and logs kept) and holds the stand-ins' files.
//
// One round: the lobby stand-in starts the game-server stand-in (a given
// deal, robots without delay) and the client; start is pressed by
// synthetic input, the client's auto-play plays, a screenshot of each stage
// goes into the run folder; it prints their paths and what happened, and
// closes the client. Its status is 0 when the programs ran and ended as
// they should, whatever stage the round reached (the lines say), else 1.
//
// Interactive: the server's own deals and delays, rounds without end; an
// interrupt or terminate stops the lobby, which stops the other two.
//
// Measure: prints "first_frame_ms", "table_ms" (from the client's process
// start to its first picture and to the table shown), "rss_table_kb" (the
// client's resident memory at the table with all four seated) and, once
// start is pressed and the cards dealt, "rss_dealt_kb" (else "-").
#include <cstdio>
#include <cstring>
#include <string>

#include "port/process.h"
#include "tests/whole/round_play.h"

namespace {

constexpr unsigned kEndLimitMs = 20000;

whole::RunPrograms Programs() { return {LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR}; }

int Failed(const whole::TableRun& run, const std::string& why) {
  std::fprintf(stderr, "table_round: %s\n%s", why.c_str(), run.Transcript().c_str());
  return 1;
}

int Close(whole::TableRun& run) {
  const int status = run.CloseAndWait(kEndLimitMs);
  if (status != 0) return Failed(run, "the lobby ended with status " + std::to_string(status));
  return 0;
}

int PlayOneRound(const std::string& folder) {
  whole::TableRun run(Programs(), {folder, "", 2, true});  // the round, then the next one's deal
  std::string why;
  if (!run.Start(&why)) return Failed(run, why);
  const whole::PlayReport report = whole::PlayRound(run);
  std::fputs(report.Describe().c_str(), stdout);
  if (report.Passed())
    std::printf("the round was played to its result, and continue dealt the next one\n");
  else
    std::printf("the round stopped at \"%s\"; see the line above\n", report.stages.back().stage.c_str());
  std::fflush(stdout);
  if (Close(run) != 0) return 1;
  std::printf("the client closed and the stand-ins stopped; logs and screenshots in %s\n", run.folder().c_str());
  return 0;
}

int Interactive(const std::string& folder) {
  port::BlockStopSignals();
  whole::TableRun run(Programs(), {folder, "", 0, false});
  std::string why;
  if (!run.Launch(&why)) return Failed(run, why);
  std::printf("the lobby starts the client; close its window to end (logs in %s)\n", run.folder().c_str());
  std::fflush(stdout);
  for (;;) {
    if (port::StopSignalArrived(100)) {
      run.Stop(kEndLimitMs);
      return 0;
    }
    const int status = run.WaitEnded(0);
    if (status != port::kProcessRunning) return status == 0 ? 0 : Failed(run, "the lobby ended with status " + std::to_string(status));
  }
}

int Measure(const std::string& folder) {
  whole::TableRun run(Programs(), {folder, "", 1, true});
  whole::StartupFigures figures;
  std::string why;
  if (!run.Start(&why, &figures)) return Failed(run, why);
  // Every seat filled once the table is shown.
  const whole::PlayReport table = whole::PlayTable(run);
  if (!table.Passed()) return Failed(run, table.Describe());
  const long atTable = run.ClientResidentKb();
  const whole::PlayReport dealt = whole::PlayStart(run);
  const long afterDeal = dealt.Passed() ? run.ClientResidentKb() : 0;
  std::printf("first_frame_ms %.0f\ntable_ms %.0f\nrss_table_kb %ld\n", figures.firstFrameMs, figures.tableMs, atTable);
  if (afterDeal)
    std::printf("rss_dealt_kb %ld\n", afterDeal);
  else
    std::printf("rss_dealt_kb -\nnot dealt: %s", dealt.Describe().c_str());
  std::fflush(stdout);
  return Close(run);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return PlayOneRound(argv[1]);
  if (argc == 3 && std::strcmp(argv[1], "--interactive") == 0) return Interactive(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return Measure(argv[2]);
  std::fprintf(stderr, "usage: table_round [--interactive | --measure] RUN_FOLDER\n");
  return 2;
}
