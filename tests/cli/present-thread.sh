#!/bin/sh
# The windowed program under a real X server, where its frames are shown by a thread of their
# own: a short benchmark race must finish, and the log must say that thread showed them.
#   present-thread.sh ZEMBRALA ASSETS SCRIPT CPUS
# It runs on the processors CPUS only (a taskset list: "0" or "0,1"), as on a small machine.
# The server ends when its last client leaves (-terminate): the game's check for a display
# must hold its connection until the window is open. Without it, an ordinary server resets in
# that gap and a window opened then gets SDL's offscreen driver, where no second context can
# be current on the window; on a busy machine that happened in every other run.
set -eu
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy taskset -c "$4" \
    xvfb-run -a -s "-terminate -screen 0 1280x720x24" \
    "$1" --assets "$2" --data-dir "$work/data" --scene GamePlay --script "$3" --benchmark-frames 120 \
    | tee "$work/out.txt"
grep -Eq '^[0-9.]+ fps$' "$work/out.txt"
grep "frames are shown" "$work/data/zembrala.log"
grep -q "frames are shown from a thread of their own" "$work/data/zembrala.log"
