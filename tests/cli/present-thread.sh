#!/bin/sh
# The windowed program under a real X server, where its frames are shown by a thread of their
# own: a short benchmark race must finish, and the log must say that thread showed them.
#   present-thread.sh ZEMBRALA ASSETS SCRIPT
set -eu
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$1" --assets "$2" --data-dir "$work/data" --scene GamePlay --script "$3" --benchmark-frames 120 \
    | tee "$work/out.txt"
grep -Eq '^[0-9.]+ fps$' "$work/out.txt"
grep "frames are shown" "$work/data/zembrala.log"
grep -q "frames are shown from a thread of their own" "$work/data/zembrala.log"
