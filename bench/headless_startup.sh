#!/usr/bin/env bash
# Headless start-up as a whole process: `zembrala --headless --frames 1` from a fresh data
# directory, from exec to exit (loading the first scene, one frame, shutting down), over RUNS
# runs after one warm-up. Prints the minimum and the median; fails when the median is over 30 ms.
#
#   bench/headless_startup.sh [ZEMBRALA] [RUNS]    (default build/release/src/app/zembrala, 21)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/src/app/zembrala}"
runs="${2:-21}"
max_ms=30

[ -x "$game" ] || { echo "headless_startup: no game at $game (build it first)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Bash's own timer: wall seconds of the one child, with nothing else started around it.
TIMEFORMAT=%3R
run_once() {
    rm -rf "$work/data"
    local seconds
    seconds=$({ time "$game" --headless --assets "$root/assets" --data-dir "$work/data" --frames 1 \
        >"$work/out.txt" 2>"$work/err.txt"; } 2>&1) || {
        echo "headless_startup: the game failed:" >&2
        cat "$work/err.txt" "$work/out.txt" >&2
        exit 1
    }
    awk -v s="$seconds" 'BEGIN { printf "%d\n", s * 1000000 }'
}

run_once >/dev/null  # warm-up: the page cache, not the game, would be measured otherwise
for ((i = 0; i < runs; ++i)); do run_once; done | sort -n >"$work/us.txt"
min_us=$(head -n 1 "$work/us.txt")
median_us=$(sed -n "$(((runs + 1) / 2))p" "$work/us.txt")
ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
echo "headless start-up to the first frame: median $(ms "$median_us") ms, min $(ms "$min_us") ms over $runs runs (at most $max_ms ms)"
[ "$median_us" -le $((max_ms * 1000)) ] || { echo "headless_startup: too slow" >&2; exit 1; }
