// Rules operations timed over many random deals. Each operation gets two
// benchmarks: `name` walks the deals in turn (Google Benchmark's mean per
// call over the deals) and `name/each_deal` times every call on its own,
// also walking the deals, and reports the median and the worst deal (the
// least of a few passes each) as counters. After the run, Summary prints per operation the
// mean, the median deal and the worst deal, each from the fastest repetition
// (run with --benchmark_repetitions=5 on a busy machine).
//
// A benchmark program builds its deals, checks the answers of every deal
// before anything is timed (a wrong answer ends the program), registers its
// operations and hands over to Run, with the aims of its figures: an
// operation's worst deal below a bound. The summary prints each aim beside
// its figure with "met" or "missed".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace deal_bench {

constexpr int kPasses = 7;

// Every deal's own cost in nanoseconds, sorted: each call is timed alone,
// walking all the deals in turn (so that no deal finds the branch history
// and caches it left itself), and a deal keeps its least time over the
// passes, less the least time of an empty timing.
template <typename Call>
std::vector<double> CostOfEachDeal(std::size_t deals, Call& call) {
  using Clock = std::chrono::steady_clock;
  double overhead = std::numeric_limits<double>::max();
  for (int i = 0; i < 1000; ++i) {
    const auto start = Clock::now();
    benchmark::ClobberMemory();
    overhead = std::min(overhead, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  std::vector<double> costs(deals, std::numeric_limits<double>::max());
  for (int pass = 0; pass < kPasses; ++pass) {
    for (std::size_t d = 0; d < deals; ++d) {
      const auto start = Clock::now();
      call(d);
      const auto stop = Clock::now();
      costs[d] = std::min(costs[d], std::chrono::duration<double, std::nano>(stop - start).count());
    }
  }
  for (double& cost : costs) cost = std::max(cost - overhead, 0.0);
  std::sort(costs.begin(), costs.end());
  return costs;
}

// Registers the two benchmarks of one operation; call(d) runs it on deal d
// (and keeps its answer from the optimiser).
template <typename Call>
void RegisterOverDeals(const std::string& name, std::size_t deals, Call call) {
  benchmark::RegisterBenchmark(name.c_str(), [deals, call](benchmark::State& state) mutable {
    std::size_t d = 0;
    for (auto _ : state) {
      call(d);
      if (++d == deals) d = 0;
    }
  })->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark((name + "/each_deal").c_str(), [deals, call](benchmark::State& state) mutable {
    std::vector<double> costs;
    for (auto _ : state) costs = CostOfEachDeal(deals, call);
    state.counters["deals"] = static_cast<double>(deals);
    state.counters["median_ns"] = costs[costs.size() / 2];
    state.counters["worst_ns"] = costs.back();
  })->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The aim of an operation: its worst deal under this many nanoseconds.
struct WorstAim {
  std::string operation;
  double belowNs;
};

// Prints as usual and keeps, per operation, the least mean, median and
// worst over the repetitions.
class Summary : public benchmark::ConsoleReporter {
 public:
  explicit Summary(std::vector<WorstAim> aims) : aims_(std::move(aims)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      const std::string each = "/each_deal";
      const auto at = name.find(each);
      if (at == std::string::npos) {
        Keep(figures_[name].mean, run.GetAdjustedRealTime());
        continue;
      }
      name.erase(at);  // and the iteration count behind it
      const auto median = run.counters.find("median_ns"), worst = run.counters.find("worst_ns");
      if (median == run.counters.end() || worst == run.counters.end()) continue;
      Keep(figures_[name].median, median->second.value);
      Keep(figures_[name].worst, worst->second.value);
      if (const auto n = run.counters.find("deals"); n != run.counters.end()) figures_[name].deals = n->second.value;
    }
  }

  void Print() const {
    std::printf("\nPer call over random deals, fastest repetition (ns):\n");
    std::printf("%-46s %6s %8s %8s %8s  %s\n", "", "deals", "mean", "median", "worst", "aim");
    for (const auto& [name, f] : figures_) {
      if (f.deals > 0)
        std::printf("%-46s %6.0f %8.0f %8.0f %8.0f  %s\n", name.c_str(), f.deals, f.mean, f.median, f.worst,
                    AimOf(name, f).c_str());
      else  // one fixed case
        std::printf("%-46s %6s %8.0f %8s %8s\n", name.c_str(), "-", f.mean, "-", "-");
    }
  }

 private:
  struct Figures {
    double deals = 0, mean = 0, median = 0, worst = 0;  // 0 until measured
  };
  // "worst < N ns met" / "missed", or nothing for an operation without an aim.
  std::string AimOf(const std::string& name, const Figures& f) const {
    for (const WorstAim& aim : aims_) {
      if (aim.operation != name) continue;
      char text[64];
      std::snprintf(text, sizeof text, "worst < %.0f ns %s", aim.belowNs, f.worst < aim.belowNs ? "met" : "missed");
      return text;
    }
    return "";
  }
  std::vector<WorstAim> aims_;
  static void Keep(double& figure, double value) { figure = figure == 0 ? value : std::min(figure, value); }
  std::map<std::string, Figures> figures_;
};

// Runs the registered benchmarks and prints the summary with the aims.
inline int Run(int argc, char** argv, std::vector<WorstAim> aims = {}) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary summary(std::move(aims));
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.Print();
  benchmark::Shutdown();
  return 0;
}

// Ends the program before any timing when a deal's answer is wrong.
inline void Require(bool ok, const char* what, std::size_t deal) {
  if (ok) return;
  std::fprintf(stderr, "deal %zu: %s\n", deal, what);
  std::exit(1);
}

}  // namespace deal_bench
