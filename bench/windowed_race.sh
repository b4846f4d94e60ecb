#!/usr/bin/env bash
# The windowed game racing under Xvfb with Mesa's software renderer at 1280x720: frames per
# second over the benchmark frames, the processor time a frame costs over all the game's threads
# (the renderer's included; steadier than the frame rate on a busy machine), and the peak memory
# of the whole run (/usr/bin/time -v).
# glxgears runs in the same X server at the same size, before the race and again after it: its
# frame rate is the software renderer's ceiling for a trivial scene, and the race's share of
# the mean of the two is a figure that holds however busy the machine is (the second run catches
# the machine changing pace during the race). Fails when the race draws under 30 fps or under
# half of glxgears' rate, or the game peaks at 250 MB or more.
#
#   bench/windowed_race.sh [ZEMBRALA] [FRAMES]    (default build/release/src/app/zembrala, 900)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/src/app/zembrala}"
frames="${2:-900}"
min_fps=30
min_ratio=0.5
max_mb=250

for tool in xvfb-run /usr/bin/time glxgears; do
    command -v "$tool" >/dev/null || { echo "windowed_race: $tool is missing (packages xvfb, time, mesa-utils)" >&2; exit 2; }
done
[ -x "$game" ] || { echo "windowed_race: no game at $game (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# llvmpipe, whatever GPU the machine has; no sound device, so the mixer is not measured.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# glxgears reports every 5 s; the second report of each run is taken, after it has warmed up.
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    gears() { timeout -s INT 11 glxgears -geometry 1280x720 >"$1" 2>&1 || true; }
    work="$1"
    shift
    gears "$work/gears-before.txt"
    status=0
    /usr/bin/time -v -o "$@" || status=$?
    gears "$work/gears-after.txt"
    exit "$status"' _ "$work" "$work/time.txt" \
    "$game" --assets "$root/assets" --data-dir "$work/data" --scene GamePlay \
    --script "$root/bench/windowed_race.zbs" --benchmark-frames "$frames" >"$work/out.txt" 2>"$work/err.txt" || {
    echo "windowed_race: the game failed:" >&2
    cat "$work/err.txt" "$work/out.txt" >&2
    exit 1
}

summary="$(grep '^benchmark:' "$work/out.txt" || true)"
fps="$(tail -n 1 "$work/out.txt" | sed -n 's/^\([0-9.]*\) fps$/\1/p')"
peak_kb="$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p' "$work/time.txt")"
renderer="$(grep -o 'window open: .*' "$work/data/zembrala.log" | head -n 1 || true)"
gears_run() { sed -n 's/.* = \([0-9.]*\) FPS$/\1/p' "$work/gears-$1.txt" | tail -n 1; }
before="$(gears_run before)"
after="$(gears_run after)"
[ -n "$fps" ] && [ -n "$peak_kb" ] || { echo "windowed_race: no figures in the output" >&2; cat "$work/out.txt" >&2; exit 1; }
[ -n "$before" ] && [ -n "$after" ] || {
    echo "windowed_race: glxgears printed no frame rate:" >&2
    cat "$work/gears-before.txt" "$work/gears-after.txt" >&2
    exit 1
}
gears="$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (a + b) / 2 }')"
peak_mb=$((peak_kb / 1024))
ratio="$(awk -v f="$fps" -v g="$gears" 'BEGIN { printf "%.2f", f / g }')"

echo "${renderer#window open: }"
echo "$summary"
echo "race: $fps fps (at least $min_fps), peak memory $peak_mb MB (under $max_mb)"
echo "glxgears: $gears fps (before the race $before, after it $after); race / glxgears: $ratio (at least $min_ratio)"
awk -v f="$fps" -v m="$min_fps" 'BEGIN { exit !(f >= m) }' || { echo "windowed_race: too slow" >&2; exit 1; }
awk -v r="$ratio" -v m="$min_ratio" 'BEGIN { exit !(r >= m) }' || { echo "windowed_race: too slow beside glxgears" >&2; exit 1; }
[ "$peak_mb" -lt "$max_mb" ] || { echo "windowed_race: too much memory" >&2; exit 1; }
