// flood_bench: the whole client flooded with chat lines, measured from
// outside, on the display in DISPLAY (scripts/bench_flood.sh runs it under
// Xvfb).
//
//   flood_bench RUN_FOLDER [SECONDS]     (30 s by default)
//
// The client sits at a local table (the game-server stand-in, robots in
// the other chairs) and start is pressed; once the first trick is complete
// the server sends chat lines as fast as the client takes them for
// SECONDS, while the round goes on. A screenshot in the middle of the
// flood is saved as during-flood.png in the run folder.
// It prints, one "key value" a line:
//   rss_rest_kb      the client's resident memory with the cards dealt,
//                    before the flood
//   rss_peak_kb      the most seen during the flood and after it (sampled
//                    every 100 ms)
//   rss_after_kb     once the flood is over and the screen has settled
//   fps_during       pictures per second the top of the table (the chat
//                    bubble of the player who speaks, line after line)
//                    showed during the flood, its pixels looked at about
//                    every 10 ms (so at most about 100)
//   looks_per_second how often it could be looked at
//   longest_still_ms the longest time it stood still meanwhile
// Status 0 when the client lived through it and closed cleanly, else 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/whole/round_play.h"
#include "tests/whole/table_run.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kEndLimitMs = 30000;
constexpr unsigned kTrickLimitMs = 60000;
constexpr unsigned kSettleQuietMs = 2000;
constexpr unsigned kSettleLimitMs = 60000;
constexpr auto kLookEvery = std::chrono::milliseconds(10);
constexpr auto kMemoryEvery = std::chrono::milliseconds(100);

int Failed(const whole::TableRun& run, const std::string& why) {
  std::fprintf(stderr, "flood_bench: %s\n%s", why.c_str(), run.Transcript().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: flood_bench RUN_FOLDER [SECONDS]\n");
    return 2;
  }
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 30;
  if (seconds <= 0) return 2;
  whole::RunOptions options{argv[1], "", 0, true};
  options.serverOptions = {"--flood", "chat:" + std::to_string(seconds) + "@trick"};
  whole::TableRun run({LOBBY_PROGRAM, GAME_SERVER_PROGRAM, CLIENT_PROGRAM, KSL_PROGRAM_DIR}, options);
  std::string why;
  if (!run.Start(&why)) return Failed(run, why);
  const whole::PlayReport dealt = whole::PlayStart(run);
  if (!dealt.Passed()) return Failed(run, dealt.Describe());
  const long restKb = run.ClientResidentKb();
  if (!run.WaitStage("trick", kTrickLimitMs)) return Failed(run, "the first trick was not played in time");

  const whole::ScreenRect panel = run.window().Part(0.0, 0.0, 0.75, 0.3);
  whole::ScreenImage last;
  long peakKb = restKb;
  int looks = 0, changes = 0;
  long longestStillMs = 0;
  const auto start = Clock::now();
  auto lastChange = start, nextMemory = start;
  while (Clock::now() - start < std::chrono::seconds(seconds) && run.ClientRunning()) {
    const auto lookAt = Clock::now();
    whole::ScreenImage now;
    if (looks == 500) {
      whole::ScreenImage full;
      if (run.desktop().Capture(full)) full.Save(run.folder() + "during-flood.png");
    }
    if (run.desktop().CaptureRect(panel, now)) {
      ++looks;
      if (last.Width() && now.Differs(last, now.Bounds(), 8) > 0) {
        ++changes;
        lastChange = lookAt;
      }
      longestStillMs = std::max<long>(
          longestStillMs, std::chrono::duration_cast<std::chrono::milliseconds>(lookAt - lastChange).count());
      last = std::move(now);
    }
    if (lookAt >= nextMemory) {
      peakKb = std::max(peakKb, run.ClientResidentKb());
      nextMemory = lookAt + kMemoryEvery;
    }
    std::this_thread::sleep_until(lookAt + kLookEvery);
  }
  if (!run.ClientRunning()) return Failed(run, "the client ended during the flood");
  const double spent = std::chrono::duration<double>(Clock::now() - start).count();
  whole::ScreenImage settled;
  run.Settle(kSettleQuietMs, kSettleLimitMs, settled);
  const long afterKb = run.ClientResidentKb();
  peakKb = std::max(peakKb, afterKb);
  std::printf("rss_rest_kb %ld\nrss_peak_kb %ld\nrss_after_kb %ld\nfps_during %.1f\nlooks_per_second %.1f\n"
              "longest_still_ms %ld\n",
              restKb, peakKb, afterKb, changes / spent, looks / spent, longestStillMs);
  std::fflush(stdout);
  const int status = run.CloseAndWait(kEndLimitMs);
  if (status != 0) return Failed(run, "the lobby ended with status " + std::to_string(status));
  return 0;
}
