#!/usr/bin/env bash
# The client under a flood of chat lines, measured end to end: the lobby
# and game-server stand-ins and the client under Xvfb; once the cards are
# dealt the server sends chat lines as fast as the client takes them.
#
#   scripts/bench_flood.sh [BUILD_DIR] [SECONDS]     (build/release, 30)
#
# Prints the client's resident memory at rest (cards dealt), at its peak
# during the flood and after it, beside the bound of 100 MB above rest, and
# how often the top of the table (the speaker's chat bubble, line after
# line) showed a new picture during the flood (its pixels looked at about
# every 10 ms). Status 1 when a run fails or the
# peak passes the bound.
set -euo pipefail

build=${1:-build/release}
seconds=${2:-30}
program="$build/tests/whole/flood_bench"
if [[ ! -x "$program" ]]; then
  cmake --build "$build" --target flood_bench >/dev/null
fi
mkdir -p "$build/run"
errors="$build/run/bench-flood-errors.txt"
status=0
out=$(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$program" "$build/run/bench-flood" "$seconds" 2>"$errors") || status=$?
if ((status != 0)); then
  echo "the run failed (status $status): $(grep -a -m1 '^flood_bench:' "$errors" || echo 'no reason given')" >&2
  echo "  its whole report: $errors" >&2
  exit 1
fi
declare -A v
while read -r key value; do v[$key]=$value; done <<<"$out"
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
growth=$((v[rss_peak_kb] - v[rss_rest_kb]))
echo "a ${seconds} s flood of chat lines                measured    bound"
printf "resident memory at rest (cards dealt)   %8s MB\n" "$(mb "${v[rss_rest_kb]}")"
printf "resident memory at the peak            %8s MB  rest + 100 MB\n" "$(mb "${v[rss_peak_kb]}")"
printf "resident memory after the flood        %8s MB\n" "$(mb "${v[rss_after_kb]}")"
printf "pictures per second during the flood     %8s     (looked at %s times a second)\n" "${v[fps_during]}" \
  "${v[looks_per_second]}"
printf "longest time the picture stood still     %8s ms\n" "${v[longest_still_ms]}"
if ((growth > 100 * 1024)); then
  echo "the peak is $(mb "$growth") MB above rest: past the bound" >&2
  exit 1
fi
