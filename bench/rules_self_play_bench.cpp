// Whole hands of the game's table per second: four robot chairs play from
// the deal to the settlement through the table's server operations (the
// self-play of the tests, with its checks), on one core (run it under
// taskset, with --benchmark_repetitions=5 on a busy machine). The summary at
// the end takes the fastest repetition of each case (hands per second of
// processor time) and prints it beside its aim with "met" or "missed".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/rules/pemk_self_play.h"

namespace {

constexpr double kAimHandsPerSecond = 6000;

void BM_SelfPlayHands(benchmark::State& state) {
  rules_test::SelfPlayRules rules;
  rules.bidding = state.range(0) != 0;
  rules.options = RULE_JOKER_CALL | RULE_SUIT_OVERCALL;
  rules_test::SelfPlayTable play(20150120, rules, nullptr);
  rules_test::SelfPlayReport report;
  for (auto _ : state) {
    if (!play.PlayRound(report)) {
      state.SkipWithError(report.faults.empty() ? "a hand failed" : report.faults.front().c_str());
      break;
    }
  }
  state.counters["hands_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelfPlayHands)->Arg(0)->Arg(1)->ArgName("bidding");

// Prints as usual and keeps the most hands per second of each case.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto rate = run.counters.find("hands_per_second");
      if (rate == run.counters.end()) continue;
      double& best = best_[run.benchmark_name()];
      best = std::max(best, rate->second.value);
    }
  }

  void Print() const {
    std::printf("\nWhole hands per second, fastest repetition:\n");
    for (const auto& [name, rate] : best_)
      std::printf("%-46s %8.0f  hands/s >= %.0f %s\n", name.c_str(), rate, kAimHandsPerSecond,
                  rate >= kAimHandsPerSecond ? "met" : "missed");
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.Print();
  benchmark::Shutdown();
  return 0;
}
