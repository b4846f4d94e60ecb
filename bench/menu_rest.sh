#!/usr/bin/env bash
# The windowed game under Xvfb with Mesa's software renderer at 1280x720:
#  1. the home menu at rest: the processor time a second that the game and the X server spend
#     while nothing on the menu moves (from /proc/PID/stat, over REST seconds);
#  2. the live flow (bench/scene_changes.zbs: splash, home, bike, mode and level selection, a
#     race, and home again): the longest frame of each scene change, from the game's log.
# Fails when the menu at rest costs more than 2 ms a second, or a scene change has a frame over
# 50 ms.
#
#   bench/menu_rest.sh [ZEMBRALA] [REST]    (default build/release/src/app/zembrala, 20)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/src/app/zembrala}"
rest="${2:-20}"
max_rest_ms=2
max_frame_ms=50

for tool in xvfb-run getconf; do
    command -v "$tool" >/dev/null || { echo "menu_rest: $tool is missing (package xvfb)" >&2; exit 2; }
done
[ -x "$game" ] || { echo "menu_rest: no game at $game (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# A returning player: consent answered, name set, today's reward claimed, so Home opens on the
# menu itself.
seed() {
    rm -rf "$1"
    printf 'set-pref Consent int 1\nset-pref NameSet int 1\nset-pref lastClaimedTime string "%s"\nquit\n' \
        "$(date +'%m/%d/%Y %H:%M:%S')" >"$work/seed.zbs"
    "$game" --headless --assets "$root/assets" --data-dir "$1" --script "$work/seed.zbs" >/dev/null
}

# 1. At rest. The script prints a line once the menu has settled, then idles; utime + stime of
# the game and of the X server are read when that line appears and REST seconds later.
seed "$work/rest"
cat >"$work/rest.zbs" <<EOF
ads appopen nofill
wait-until scene Home 20
wait 3
print pref NameSet
wait $((rest + 5))
quit
EOF
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    game="$1" work="$2" rest="$3" assets="$4"
    "$game" --assets "$assets" --data-dir "$work/rest" --script "$work/rest.zbs" >"$work/rest-out.txt" 2>"$work/rest-err.txt" &
    pid=$!
    server="$(ps -eo pid=,args= | awk -v d="$DISPLAY" "\$2 ~ /Xvfb\$/ && \$3 == d { print \$1; exit }")"
    ticks() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
    # Each thread of the game: its name and ticks (the audio device has a thread of its own).
    threads() { for t in /proc/"$pid"/task/*; do echo "$(tr " " _ <"$t/comm") $(awk "{ print \$14 + \$15 }" "$t/stat")"; done; }
    for _ in $(seq 300); do
        grep -q "^1$" "$work/rest-out.txt" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "^1$" "$work/rest-out.txt" || { echo "menu_rest: the menu never settled" >&2; kill "$pid"; exit 1; }
    threads >"$work/threads-0.txt"
    g0="$(ticks "$pid")"; x0="$(ticks "$server")"; t0="$(date +%s.%N)"
    sleep "$rest"
    g1="$(ticks "$pid")"; x1="$(ticks "$server")"; t1="$(date +%s.%N)"
    threads >"$work/threads-1.txt"
    echo "$g0 $g1 $x0 $x1 $t0 $t1" >"$work/rest-ticks.txt"
    wait "$pid"' _ "$game" "$work" "$rest" "$root/assets" || {
    echo "menu_rest: the game failed at rest:" >&2
    cat "$work/rest-err.txt" >&2 || true
    exit 1
}
read -r g0 g1 x0 x1 t0 t1 <"$work/rest-ticks.txt"
hz="$(getconf CLK_TCK)"
rest_ms="$(awk -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    'BEGIN { printf "%.2f %.2f %.2f", (g1 - g0) * 1000 / hz / (t1 - t0), (x1 - x0) * 1000 / hz / (t1 - t0),
             (g1 - g0 + x1 - x0) * 1000 / hz / (t1 - t0) }')"
read -r game_ms server_ms total_ms <<<"$rest_ms"
echo "home menu at rest: $total_ms ms of processor time a second (game $game_ms, X server $server_ms; at most $max_rest_ms)"
paste "$work/threads-0.txt" "$work/threads-1.txt" | awk -v hz="$hz" -v s="$rest" \
    '$1 == $3 && $4 > $2 { printf "  thread %s: %.2f ms a second\n", $1, ($4 - $2) * 1000 / hz / s }'

# 2. The live flow.
seed "$work/flow"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --assets "$root/assets" --data-dir "$work/flow" \
    --script "$root/bench/scene_changes.zbs" >"$work/flow-out.txt" 2>"$work/flow-err.txt" || {
    echo "menu_rest: the live flow failed:" >&2
    cat "$work/flow-err.txt" "$work/flow-out.txt" >&2
    exit 1
}
changes="$(grep -o 'scene change to .*' "$work/flow/zembrala.log" || true)"
[ -n "$changes" ] || { echo "menu_rest: the log names no scene change" >&2; exit 1; }
echo "$changes"
worst="$(sed -n 's/.*took \([0-9.]*\) ms$/\1/p' <<<"$changes" | sort -g | tail -n 1)"
echo "longest frame of a scene change: $worst ms (at most $max_frame_ms)"

status=0
awk -v v="$total_ms" -v m="$max_rest_ms" 'BEGIN { exit !(v <= m) }' || { echo "menu_rest: the menu does not rest" >&2; status=1; }
awk -v v="$worst" -v m="$max_frame_ms" 'BEGIN { exit !(v <= m) }' || { echo "menu_rest: a scene change freezes a frame" >&2; status=1; }
exit "$status"
