// Whole hands of the game's table per second: four robot chairs play from
// the deal to the settlement through the table's server operations (the
// self-play of the tests, with its checks), on one core.
#include <benchmark/benchmark.h>

#include "tests/rules/pemk_self_play.h"

namespace {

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

}  // namespace
