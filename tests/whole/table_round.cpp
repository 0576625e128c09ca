// table_round: the whole client at a local table on the display in
// DISPLAY, as `make run` and the benchmark script start it.
//
//   table_round [--room KIND] [--agree-quit] RUN_FOLDER         played by itself
//   table_round [--room KIND] [--agree-quit] --interactive RUN_FOLDER
//                                          a table for a person, until the
//                                          client's window is closed
//   table_round --measure RUN_FOLDER       start-up time and memory
//
// KIND is the room's kind (tools/table/room_kinds.h): normal (the default),
// bidding, silver or match. With --agree-quit the robots agree to the
// player's force-quit request (they refuse it otherwise). The run folder becomes the client's program
// folder (the skins linked in, its ini and logs kept) and holds the
// stand-ins' files.
//
// Played by itself: the lobby stand-in starts the game-server stand-in (a
// given deal, robots without delay) and the client; a screenshot of each
// stage goes into the run folder; it prints their paths and what happened,
// and closes the client. A normal or bidding room plays one round (start
// pressed by synthetic input, the client's auto-play), its continue button
// dealing the next; a silver room's start is refused by the room's least
// silver, with its box; a match plays its three rounds with the match's
// waits. Its status is 0 when the programs ran and ended as they should,
// whatever stage the play reached (the lines say), else 1.
//
// Interactive: the server's own deals and delays, rounds without end (a
// match: the match's rounds); an interrupt or terminate stops the lobby,
// which stops the other two.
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

constexpr int kMatchRounds = 3;

int PlayByItself(const std::string& folder, RoomKind room, bool agreeQuit) {
  const bool match = room == RoomKind::kMatch;
  // A round, then the next one's deal; a match's rounds.
  whole::RunOptions options;
  options.folder = folder;
  options.rounds = match ? kMatchRounds : 2;
  options.room = room;
  options.robotsAgreeQuit = agreeQuit;
  if (match) {
    // Short rounds: a deal of pairs whose robots lead at once.
    options.pairsDeal = true;
    options.trickPauseMs = options.firstTrickPauseMs = 0;
  }
  whole::TableRun run(Programs(), options);
  std::string why;
  if (!run.Start(&why)) return Failed(run, why);
  whole::PlayReport report;
  switch (room) {
    case RoomKind::kSilver: report = whole::PlaySilverRefusal(run); break;
    case RoomKind::kMatch: report = whole::PlayMatch(run, kMatchRounds); break;
    default: report = whole::PlayRound(run); break;
  }
  std::fputs(report.Describe().c_str(), stdout);
  if (!report.Passed())
    std::printf("the play stopped at \"%s\"; see the line above\n", report.stages.back().stage.c_str());
  else if (room == RoomKind::kSilver)
    std::printf("the room's least silver refused the start with its box\n");
  else if (match)
    std::printf("the match's %d rounds were played, each dealt after the previous result's wait\n", kMatchRounds);
  else
    std::printf("the round was played to its result, and continue dealt the next one\n");
  std::fflush(stdout);
  if (Close(run) != 0) return 1;
  std::printf("the client closed and the stand-ins stopped; logs and screenshots in %s\n", run.folder().c_str());
  return 0;
}

int Interactive(const std::string& folder, RoomKind room, bool agreeQuit) {
  port::BlockStopSignals();
  whole::RunOptions options;
  options.folder = folder;
  options.rounds = 0;
  options.scripted = false;
  options.room = room;
  options.robotsAgreeQuit = agreeQuit;
  whole::TableRun run(Programs(), options);
  std::string why;
  if (!run.Launch(&why)) return Failed(run, why);
  std::printf("a %s room: the lobby starts the client; close its window to end (logs in %s)\n", RoomKindName(room),
              run.folder().c_str());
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

int Usage() {
  std::fprintf(stderr, "usage: table_round [--room KIND] [--agree-quit] [--interactive] RUN_FOLDER\n"
                       "       table_round --measure RUN_FOLDER\n"
                       "KIND: normal, bidding, silver or match\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  RoomKind room = RoomKind::kNormal;
  bool interactive = false, measure = false, agreeQuit = false;
  int i = 1;
  for (; i < argc - 1; ++i) {
    if (std::strcmp(argv[i], "--room") == 0 && i + 1 < argc - 1) {
      if (!ParseRoomKind(argv[++i], room)) return Usage();
    } else if (std::strcmp(argv[i], "--interactive") == 0) {
      interactive = true;
    } else if (std::strcmp(argv[i], "--agree-quit") == 0) {
      agreeQuit = true;
    } else if (std::strcmp(argv[i], "--measure") == 0) {
      measure = true;
    } else {
      return Usage();
    }
  }
  if (i != argc - 1 || (measure && (interactive || agreeQuit || room != RoomKind::kNormal))) return Usage();
  const std::string folder = argv[i];
  if (measure) return Measure(folder);
  return interactive ? Interactive(folder, room, agreeQuit) : PlayByItself(folder, room, agreeQuit);
}
