#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, several at
# once, and fails when any of them finds a crash, a leak, undefined
# behaviour or a time-out.
#
#   fuzz/run.sh BUILD_DIR SECONDS [JOBS]
#
# Each target's line gives its runs and its rate, libFuzzer's own
# stat::average_exec_per_sec (runs over the whole run time, start-up and
# corpus loading included). A rate under FUZZ_MIN_RATE (default 1000 runs a
# second) is marked "below 1000/s" and counted at the end; it does not fail
# the run, since the rate depends on the machine and its load.
#
# Each target starts from its seed corpus (fuzz/corpus/<name>/, read only)
# and from what earlier runs found (BUILD_DIR/fuzz-corpus/<name>/, where new
# inputs go). A failing input is written to BUILD_DIR/fuzz-artifacts/; once
# mended, copy it into the seed corpus so that every test run replays it.
#
# Every target runs with:
#   -entropic=0  libFuzzer's plain choice of the next input to mutate
#                instead of its entropic one, which keeps a count for every
#                feature every input reaches: on the targets that drive the
#                whole client (thousands of features an input) that count
#                took a third of the run. The mutations and the coverage
#                feedback are the same.
#   -reload=0    no re-reading of the target's new-input folder each second
#                (for processes that share a folder; here only one writes it).
#   -print_funcs=0  no "NEW_FUNC" lines: naming a newly reached function
#                starts a symbolizer that reads the whole program's debug
#                information during the run. A finding's report still names
#                every function of its stacks.
# and ASan's quarantine of freed blocks at 64 MB (ASAN_OPTIONS given to the
# script still win): an access to a block freed within the last 64 MB of
# frees, a few hundred inputs of the heaviest target, is still reported as
# a use after free. With the default 256 MB a run of seconds never reused a
# block, so every allocation touched fresh pages and the page faults took
# more time than the code under test.
set -euo pipefail

build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [JOBS]}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS [JOBS]}
jobs=${3:-$(nproc 2>/dev/null || echo 2)}
min_rate=${FUZZ_MIN_RATE:-1000}
seeds="$(cd "$(dirname "$0")" && pwd)/corpus"
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

work="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"
mkdir -p "$work" "$artifacts" "$logs"

targets=()
for program in "$build"/fuzz/fuzz_*; do
  [[ -x "$program" && -f "$program" ]] && targets+=("$program")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

# One target: fuzz it, print one line, keep its log.
run_one() {
  local program=$1 name
  name=$(basename "$program")
  name=${name#fuzz_}
  mkdir -p "$work/$name"
  local log="$logs/$name.log"
  local corpora=("$work/$name")
  [[ -d "$seeds/$name" ]] && corpora+=("$seeds/$name")
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -entropic=0 -reload=0 -print_funcs=0 \
       -artifact_prefix="$artifacts/$name-" "${corpora[@]}" >"$log" 2>&1; then
    local runs rate mark=""
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    [[ $rate =~ ^[0-9]+$ && $rate -ge $min_rate ]] || mark=" (below ${min_rate}/s)"
    echo "fuzz $name: passed, $runs runs, $rate/s$mark"
  else
    echo "fuzz $name: FAILED (log: $log)"
    tail -n 40 "$log"
    return 1
  fi
}
export -f run_one
export seconds work artifacts logs seeds min_rate

echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time"
passed=0
failed=0
slow=0
while read -r line; do
  echo "$line"
  case "$line" in
    "fuzz "*": passed"*"(below "*) passed=$((passed + 1)) slow=$((slow + 1)) ;;
    "fuzz "*": passed"*) passed=$((passed + 1)) ;;
    "fuzz "*": FAILED"*) failed=$((failed + 1)) ;;
  esac
done < <(printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" || true' _ {})
if [[ $slow -gt 0 ]]; then
  echo "fuzz: $slow of ${#targets[@]} targets ran below ${min_rate}/s"
else
  echo "fuzz: every target ran at ${min_rate}/s or more"
fi
if [[ $failed -eq 0 && $passed -eq ${#targets[@]} ]]; then
  echo "fuzz: all ${#targets[@]} targets ran clean"
else
  echo "fuzz: $((${#targets[@]} - passed)) of ${#targets[@]} targets failed" >&2
  exit 1
fi
