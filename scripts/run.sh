#!/usr/bin/env bash
# The local table, as `make run` starts it (the build is made first):
#
#   scripts/run.sh BUILD_DIR [ROOM [QUIT]]
#
# ROOM is the room's kind: normal (the default), bidding, silver or match
# (tools/table/room_kinds.h). QUIT is how the robots answer the player's
# force-quit request: refuse (the default) or agree.
#
# With a display (DISPLAY set and answering) the client opens its window
# there at a table of that kind with three robots; closing the window ends
# the client, the lobby and the game-server stand-ins, and an interrupt
# stops all three.
#
# Without one (a server, CI) it starts Xvfb and plays the room by itself (a
# round with start pressed by synthetic input and the client's auto-play;
# a silver room's refused start; a match's three rounds), saves a
# screenshot of each stage into a run folder, prints their paths and what
# happened, and ends.
#
# Everything a run writes (the client's ini and logs, the stand-ins' files,
# the screenshots) stays in BUILD_DIR/run/.
set -euo pipefail

build=${1:?usage: scripts/run.sh BUILD_DIR [ROOM [QUIT]]}
room=${2:-normal}
case "$room" in
  normal|bidding|silver|match) ;;
  *) echo "run.sh: no room kind \"$room\" (normal, bidding, silver or match)" >&2; exit 2 ;;
esac
options=(--room "$room")
case "${3:-refuse}" in
  refuse) ;;
  agree) options+=(--agree-quit) ;;
  *) echo "run.sh: QUIT is refuse or agree, not \"$3\"" >&2; exit 2 ;;
esac
program="$build/tests/whole/table_round"
[[ -x "$program" ]] || { echo "run.sh: $program is not built" >&2; exit 1; }

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program" "${options[@]}" --interactive "$build/run/table-$room"
fi

echo "No display: the $room room under Xvfb, played by itself."
folder="$build/run/$room-$(date +%Y%m%d-%H%M%S)"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$program" "${options[@]}" "$folder"
