#!/bin/sh
# A windowed benchmark race at a fixed render scale with --frame-times: the file holds its
# header and a line for every frame shown (the script's and the 120 benchmark frames), each a
# swap time that only rises and the time since the swap before; the log names the scale.
#   frame-times.sh ZEMBRALA ASSETS SCRIPT
set -eu
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$1" --assets "$2" --data-dir "$work/data" --scene GamePlay --script "$3" --benchmark-frames 120 \
    --render-scale 0.5 --frame-times "$work/frames.txt" >"$work/out.txt"
grep -q "scene drawn at 0.5 of the window (fixed)" "$work/data/zembrala.log"
[ "$(head -n 1 "$work/frames.txt")" = "swap_s frame_ms" ]
tail -n +2 "$work/frames.txt" | awk '
    NF != 2 || $1 !~ /^[0-9]+\.[0-9]+$/ || $2 !~ /^[0-9]+\.[0-9]+$/ { print "bad line " NR + 1 ": " $0; bad = 1 }
    NR > 1 && ($1 < last || ($1 - last) * 1000 - $2 > 0.01 || $2 - ($1 - last) * 1000 > 0.01) { print "line " NR + 1 " does not follow the one before"; bad = 1 }
    { last = $1; n++ }
    END { if (n < 121) { print n " frames"; bad = 1 } exit bad }'
