#!/usr/bin/env bash
# The local table, as `make run` starts it (the build is made first):
#
#   scripts/run.sh BUILD_DIR
#
# With a display (DISPLAY set and answering) the client opens its window
# there at a table with three robots; closing the window ends the client,
# the lobby and the game-server stand-ins, and an interrupt stops all three.
#
# Without one (a server, CI) it starts Xvfb, plays one round by itself
# (start pressed by synthetic input, then the client's auto-play), saves a
# screenshot of each stage into a run folder, prints their paths and what
# happened, and ends.
#
# Everything a run writes (the client's ini and logs, the stand-ins' files,
# the screenshots) stays in BUILD_DIR/run/.
set -euo pipefail

build=${1:?usage: scripts/run.sh BUILD_DIR}
program="$build/tests/whole/table_round"
[[ -x "$program" ]] || { echo "run.sh: $program is not built" >&2; exit 1; }

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program" --interactive "$build/run/table"
fi

echo "No display: one round under Xvfb, played by itself."
folder="$build/run/round-$(date +%Y%m%d-%H%M%S)"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$folder"
