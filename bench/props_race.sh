#!/usr/bin/env bash
# What props on the road cost: the windowed race of career level 1 (bench/windowed_race.zbs)
# under Xvfb with Mesa's software renderer at 1280x720, once as it is and once with PROPS extra
# props beside the road (bench/add_props.py: half coins, half plain boxes). For each: processor
# time a frame over the benchmark frames, the game's threads and the X server's together (the
# X server draws and copies every frame, so its share counts), and the game's peak memory.
# Fails when the props add more than 10 % to the processor time a frame or 10 MB to the peak.
#
#   bench/props_race.sh [ZEMBRALA] [FRAMES] [PROPS]   (default build/release/src/app/zembrala, 600, 1000)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/src/app/zembrala}"
frames="${2:-600}"
props="${3:-1000}"
max_cpu_ratio=1.10
max_extra_mb=10

for tool in xvfb-run /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "props_race: $tool is missing" >&2; exit 2; }
done
[ -x "$game" ] || { echo "props_race: no game at $game (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/add_props.py" "$root/assets" "$work/assets-props" "$props" >/dev/null
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# One race. Prints "CPU_MS_A_FRAME PEAK_MB" on standard output. The X server's processor time is
# sampled every 50 ms; the share inside the benchmark frames is what it used over the last
# SECONDS the game ran (the game prints how long its benchmark frames took; it ends right after).
race() {
    local assets="$1" tag="$2"
    xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
        work="$1" tag="$2"
        shift 2
        xpid=""
        for p in /proc/[0-9]*; do
            if { tr "\0" " " <"$p/cmdline"; } 2>/dev/null | grep -q "^Xvfb $DISPLAY "; then xpid="${p#/proc/}"; fi
        done
        [ -n "$xpid" ] || { echo "props_race: no X server for $DISPLAY" >&2; exit 1; }
        /usr/bin/time -v -o "$work/time-$tag.txt" "$@" >"$work/out-$tag.txt" 2>"$work/err-$tag.txt" &
        gpid=$!
        while kill -0 "$gpid" 2>/dev/null; do
            read -r -a st <"/proc/$xpid/stat"
            echo "$(date +%s.%N) $((st[13] + st[14]))" >>"$work/x-$tag.txt"
            sleep 0.05
        done
        wait "$gpid"' _ "$work" "$tag" \
        "$game" --assets "$assets" --data-dir "$work/data-$tag" --scene GamePlay \
        --script "$root/bench/windowed_race.zbs" --benchmark-frames "$frames" || {
        echo "props_race: the game failed ($tag):" >&2
        cat "$work/err-$tag.txt" "$work/out-$tag.txt" >&2
        exit 1
    }
    local line
    line="$(grep '^benchmark:' "$work/out-$tag.txt")" || { echo "props_race: no figures ($tag)" >&2; exit 1; }
    local secs game_ms peak_kb hz
    secs="$(sed -n 's/.* in \([0-9.]*\) s,.*/\1/p' <<<"$line")"
    game_ms="$(sed -n 's/.*, \([0-9.]*\) ms of processor time a frame.*/\1/p' <<<"$line")"
    peak_kb="$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p' "$work/time-$tag.txt")"
    hz="$(getconf CLK_TCK)"
    awk -v secs="$secs" -v g="$game_ms" -v n="$frames" -v hz="$hz" -v kb="$peak_kb" '
        { t[NR] = $1; x[NR] = $2 }
        END {
            from = t[NR] - secs; x0 = x[1]
            for (i = 1; i <= NR; ++i) if (t[i] <= from) x0 = x[i]
            xms = (x[NR] - x0) * 1000 / hz / n
            printf "%.2f %.0f %.2f %.2f\n", g + xms, kb / 1024, g, xms
        }' "$work/x-$tag.txt"
}

read -r base_ms base_mb base_game base_x < <(race "$root/assets" plain)
read -r with_ms with_mb with_game with_x < <(race "$work/assets-props" props)
ratio="$(awk -v a="$with_ms" -v b="$base_ms" 'BEGIN { printf "%.3f", a / b }')"
extra_mb=$((with_mb - base_mb))
echo "career level 1: $base_ms ms of processor time a frame (game $base_game, X server $base_x), peak $base_mb MB"
echo "with $props extra props: $with_ms ms (game $with_game, X server $with_x), peak $with_mb MB"
echo "props: x$ratio processor time a frame (at most x$max_cpu_ratio), +$extra_mb MB peak (at most $max_extra_mb)"
awk -v r="$ratio" -v m="$max_cpu_ratio" 'BEGIN { exit !(r <= m) }' || { echo "props_race: props cost too much processor time" >&2; exit 1; }
[ "$extra_mb" -le "$max_extra_mb" ] || { echo "props_race: props cost too much memory" >&2; exit 1; }
