#!/usr/bin/env bash
# The screen tour for people: the whole client at a local table played
# stage by stage (the banker's round, two rounds with score bidding) at
# several window sizes, each stage's screenshot saved and checked:
#
#   scripts/tour.sh BUILD_DIR [SIZE...]
#
# SIZE is WIDTHxHEIGHT of the display the client runs on (its window fills
# the work area); the default is the four sizes `make test` tours:
# 1024x768 1280x800 1280x1024 1600x1000 (the last restored and maximised
# again with the frame's own button). The sizes run side by side, each on
# its own Xvfb. The tour program is built first if it is not.
#
# Each size prints its stages (what was checked and what failed) and the
# time it took; the screenshots stay in
# BUILD_DIR/tests/whole/runs/<case>-<size>/, one PNG per stage, with the
# client's and stand-ins' logs beside them.
set -euo pipefail

build=${1:?usage: scripts/tour.sh BUILD_DIR [WIDTHxHEIGHT...]}
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1024x768 1280x800 1280x1024 1600x1000)
for size in "${sizes[@]}"; do
  [[ "$size" =~ ^[0-9]{3,4}x[0-9]{3,4}$ ]] || { echo "tour.sh: no size \"$size\" (WIDTHxHEIGHT)" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "tour.sh: xvfb-run is missing (scripts/deps.sh installs it)" >&2; exit 1; }
cmake --build "$build" --target tour_tests
program="$build/tests/whole/tour_tests"
runs="$build/tests/whole/runs"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for size in "${sizes[@]}"; do
  maximise=0
  [[ "$size" == 1600x1000 ]] && maximise=1
  KSL_TOUR_MAXIMISE=$maximise xvfb-run -a -s "-screen 0 ${size}x24 -noreset" "$program" >"$logs/$size" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!sizes[@]}"; do
  size=${sizes[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  echo "== $size: $([[ $status -eq 0 ]] && echo "every stage as it should be" || echo "FAILED (status $status)")"
  grep -E '^tour: |took [0-9]+ s$' "$logs/$size" || true
  [[ $status -eq 0 ]] || { failed=1; grep -E 'Failure|Which is|lines of' "$logs/$size" || true; }
done
echo "Screenshots: $runs/<case>-<size>/"
exit $failed
