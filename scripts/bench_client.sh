#!/usr/bin/env bash
# The client's start-up time and memory, measured end to end: the lobby and
# game-server stand-ins and the client under Xvfb, several runs.
#
#   scripts/bench_client.sh [BUILD_DIR] [RUNS]     (build/release, 5)
#
# Each run (table_round --measure) gives the time from the client's process
# start to its first presented frame and to the table shown, and the
# client's resident memory at the full table (four seated) and once the
# cards are dealt. The medians are printed beside the goals: 300 ms to the
# first frame, 100 MB at a full table with the cards dealt. A run that fails
# is told with its reason and left out of the medians; the status is then 1.
set -euo pipefail

build=${1:-build/release}
runs=${2:-5}
program="$build/tests/whole/table_round"
if [[ ! -x "$program" ]]; then
  cmake --build "$build" --target table_round >/dev/null
fi

declare -A values
failed=0
errors="$build/run/bench-errors.txt"
mkdir -p "$build/run"
for ((i = 1; i <= runs; ++i)); do
  # A failed run is told with its reason; the others still count.
  status=0
  out=$(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$program" --measure "$build/run/bench" 2>"$errors") || status=$?
  if ((status != 0)); then
    failed=$((failed + 1))
    echo "run $i failed (status $status): $(grep -a -m1 '^table_round:' "$errors" || echo 'no reason given')" >&2
    cp "$errors" "$build/run/bench-run$i-errors.txt"
    echo "  its whole report: $build/run/bench-run$i-errors.txt" >&2
    continue
  fi
  while read -r key value; do
    case "$key" in
      first_frame_ms | table_ms | rss_table_kb | rss_dealt_kb) values[$key]+="$value " ;;
    esac
  done <<<"$out"
  echo "run $i: $(grep -E '^(first_frame_ms|table_ms|rss_)' <<<"$out" | tr '\n' ' ')"
done

# The median of the numbers in $1 ("-" when there are none).
median() {
  tr ' ' '\n' <<<"$1" | grep -E '^[0-9]+$' | sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
mb() { [[ "$1" == "-" ]] && echo "-" || awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

first=$(median "${values[first_frame_ms]:-}")
table=$(median "${values[table_ms]:-}")
rssTable=$(mb "$(median "${values[rss_table_kb]:-}")")
rssDealt=$(mb "$(median "${values[rss_dealt_kb]:-}")")
echo
echo "median of $((runs - failed)) runs                      measured    goal"
printf "start to the first presented frame   %8s ms  300 ms\n" "$first"
printf "start to the table shown             %8s ms\n" "$table"
printf "resident memory, full table          %8s MB\n" "$rssTable"
printf "resident memory, cards dealt         %8s MB  100 MB\n" "$rssDealt"
[[ "$rssDealt" == "-" ]] && echo "(no deal: the client showed no start button to press)"
if ((failed > 0)); then
  echo "$failed of $runs runs failed"
  exit 1
fi
exit 0
