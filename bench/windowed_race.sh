#!/usr/bin/env bash
# The windowed game racing under Xvfb with Mesa's software renderer at 1280x720, in rounds: each
# round runs glxgears, then a benchmark race (the frames after the script drawn as fast as they
# go), then a normal race (frames capped as when a child plays); glxgears runs once more at the
# end, so the machine's pace is sampled between the races, not only around them.
#
# For the benchmark races: the processor time a frame of the game (all its threads, the software
# renderer's included) plus the X server's (its processor time over the run over the frames it
# was shown): the figure that reads the same however busy the machine is. Beside it the frames
# per second and the frame times. For the normal races (their last seconds, the bike under way):
# frames per second and the frame times. Frame times are taken at each buffer swap by Mesa
# (GALLIUM_HUD's frame time, dumped to a file, not drawn) where it offers that, else from the
# game's own swap times (--frame-times): p50, p95, p99, the longest, and the share of frames over
# 20 ms and over 33 ms.
#
# Fails only on what holds on a busy machine: the benchmark's processor time a frame over
# $max_cpu_ms ms, or a run's peak memory at 250 MB or more. The frame-rate and frame-time
# targets are printed beside the figures, not enforced: they follow the machine's load.
#
#   bench/windowed_race.sh [--two-cores] [--render-scale S] [ZEMBRALA] [FRAMES]
#     --two-cores        everything (X server, game, glxgears) on processors 0 and 1 only
#     --render-scale S   passed to the game (auto, the default, or 0.5 to 1.0)
#     ZEMBRALA           default build/release/src/app/zembrala; FRAMES benchmark frames in all
#                        (default 900, split over the rounds)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pin=()
where=""
scale=auto
while [ $# -gt 0 ]; do
    case "$1" in
        --two-cores) pin=(taskset -c 0,1) where=", on processors 0 and 1" ;;
        --render-scale)
            [ $# -ge 2 ] || { echo "windowed_race: --render-scale needs a value" >&2; exit 2; }
            scale="$2"
            shift ;;
        --*) echo "windowed_race: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
    shift
done
game="${1:-$root/build/release/src/app/zembrala}"
frames="${2:-900}"
rounds=3
capped_seconds=10   # of riding in each normal race
counted_seconds=8   # its last seconds, the ones counted
max_cpu_ms=40       # today about 28 ms on a 15-processor machine; a regression gate, not the target
max_mb=250

for tool in xvfb-run /usr/bin/time glxgears taskset; do
    command -v "$tool" >/dev/null || { echo "windowed_race: $tool is missing (packages xvfb, time, mesa-utils, util-linux)" >&2; exit 2; }
done
[ -x "$game" ] || { echo "windowed_race: no game at $game (build it first)" >&2; exit 2; }
[[ "$frames" =~ ^[0-9]+$ ]] && [ "$frames" -ge "$rounds" ] || { echo "windowed_race: FRAMES must be a whole number of at least $rounds" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{ cat "$root/bench/windowed_race.zbs"; echo "wait $capped_seconds"; } >"$work/capped.zbs"
# llvmpipe, whatever GPU the machine has; no sound device, so the mixer is not measured.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
"${pin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    set -u
    work="$1" game="$2" assets="$3" frames="$4" rounds="$5" scale="$6" script="$7"
    xpid="$(pgrep -n -f "^Xvfb ${DISPLAY}( |$)" || true)"
    xticks() { if [ -n "$xpid" ]; then awk "{ print \$14 + \$15 }" "/proc/$xpid/stat"; else echo 0; fi; }
    [ -n "$xpid" ] || echo "no X server process found: its processor time is left out" >"$work/no-x.txt"
    gears() { timeout -s INT 11 glxgears -geometry 1280x720 >"$work/gears-$1.txt" 2>&1 || true; }
    # race NAME ARGS...: one run of the game, its peak memory and the X server'"'"'s processor time.
    race() {
        local name="$1"
        shift
        mkdir -p "$work/hud-$name"
        local before status=0
        before="$(xticks)"
        GALLIUM_HUD=frametime GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=0 GALLIUM_HUD_DUMP_DIR="$work/hud-$name" \
            /usr/bin/time -v -o "$work/time-$name.txt" "$game" --assets "$assets" --data-dir "$work/data-$name" \
            --scene GamePlay --render-scale "$scale" --frame-times "$work/frames-$name.txt" "$@" \
            >"$work/out-$name.txt" 2>"$work/err-$name.txt" || status=$?
        echo $(($(xticks) - before)) >"$work/x-$name.txt"
        if [ "$status" -ne 0 ]; then echo "$name" >"$work/failed.txt"; exit 1; fi
    }
    for r in $(seq 1 "$rounds"); do
        gears "$r"
        race "bench$r" --script "$script" --benchmark-frames $((frames / rounds))
        race "capped$r" --script "$work/capped.zbs"
    done
    gears end' _ "$work" "$game" "$root/assets" "$frames" "$rounds" "$scale" "$root/bench/windowed_race.zbs" || {
    name="$(cat "$work/failed.txt" 2>/dev/null || echo "the X server")"
    echo "windowed_race: $name failed:" >&2
    cat "$work/err-$name.txt" "$work/out-$name.txt" 2>/dev/null >&2 || true
    exit 1
}
[ -f "$work/no-x.txt" ] && cat "$work/no-x.txt" >&2

tck="$(getconf CLK_TCK)"
# The frame durations of a run, in ms, one a line: Mesa's where it wrote one for every frame the
# game logged, else the game's own.
source_used=mesa
durations() {
    local hud="$work/hud-$1/frametime_(ms)" own
    own=$(($(wc -l <"$work/frames-$1.txt") - 1))
    if [ -s "$hud" ] && [ "$(wc -l <"$hud")" -ge $((own - 2)) ]; then
        cat "$hud"
    else
        source_used=game
        tail -n +2 "$work/frames-$1.txt" | awk '{ print $2 }'
    fi
}
# The last frames of a list covering `seconds`.
last_seconds() { tac | awk -v s="$1" '{ t += $1; if (t > s * 1000) exit; print }'; }
# Frames, seconds and the frame-time figures of a list of durations.
figures() {
    sort -n | awk '{ v[NR] = $1; t += $1; if ($1 > 20) a++; if ($1 > 33) b++ }
        END { n = NR; if (!n) { print "no frames"; exit }
              printf "%.1f fps, frame times p50 %.1f p95 %.1f p99 %.1f max %.1f ms, over 20 ms %.1f %%, over 33 ms %.1f %% (%d frames)\n",
                     n / (t / 1000), v[int((n - 1) * 0.50) + 1], v[int((n - 1) * 0.95) + 1], v[int((n - 1) * 0.99) + 1],
                     v[n], 100 * a / n, 100 * b / n, n }'
}

peak_kb=0
game_cpu=0 bench_frames=0 x_ms=0 x_frames=0 capped_cpu_ms=0 capped_frames=0
: >"$work/bench-durations.txt"
: >"$work/capped-durations.txt"
for r in $(seq 1 "$rounds"); do
    for kind in bench capped; do
        name="$kind$r"
        kb="$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p' "$work/time-$name.txt")"
        [ -n "$kb" ] && [ "$kb" -gt "$peak_kb" ] && peak_kb="$kb"
    done
    line="$(grep '^benchmark:' "$work/out-bench$r.txt" || true)"
    n="$(sed -n 's/^benchmark: \([0-9]*\) frames.*/\1/p' <<<"$line")"
    ms="$(sed -n 's/.*, \([0-9.]*\) ms of processor time a frame.*/\1/p' <<<"$line")"
    [ -n "$n" ] && [ -n "$ms" ] || { echo "windowed_race: no benchmark figures from round $r" >&2; cat "$work/out-bench$r.txt" >&2; exit 1; }
    game_cpu="$(awk -v a="$game_cpu" -v m="$ms" -v n="$n" 'BEGIN { print a + m * n }')"
    bench_frames=$((bench_frames + n))
    shown=$(($(wc -l <"$work/frames-bench$r.txt") - 1))
    x_ms="$(awk -v a="$x_ms" -v t="$(cat "$work/x-bench$r.txt")" -v k="$tck" 'BEGIN { print a + t * 1000 / k }')"
    x_frames=$((x_frames + shown))
    durations "bench$r" | tail -n "$n" >>"$work/bench-durations.txt"
    durations "capped$r" | last_seconds "$counted_seconds" >>"$work/capped-durations.txt"
    # The normal race's processor time over its whole run (its start-up included), X server too.
    capped_cpu_ms="$(awk -v a="$capped_cpu_ms" -v k="$tck" -v x="$(cat "$work/x-capped$r.txt")" \
        -v u="$(sed -n 's/.*User time (seconds): *//p' "$work/time-capped$r.txt")" \
        -v s="$(sed -n 's/.*System time (seconds): *//p' "$work/time-capped$r.txt")" \
        'BEGIN { print a + (u + s) * 1000 + x * 1000 / k }')"
    capped_frames=$((capped_frames + $(wc -l <"$work/frames-capped$r.txt") - 1))
done
gears_fps() { sed -n 's/.* = \([0-9.]*\) FPS$/\1/p' "$work/gears-$1.txt" | tail -n 1; }
gears_all=""
for g in $(seq 1 "$rounds") end; do gears_all="$gears_all $(gears_fps "$g")"; done
game_ms="$(awk -v c="$game_cpu" -v n="$bench_frames" 'BEGIN { printf "%.1f", c / n }')"
xs_ms="$(awk -v c="$x_ms" -v n="$x_frames" 'BEGIN { printf "%.1f", n ? c / n : 0 }')"
cpu_ms="$(awk -v a="$game_ms" -v b="$xs_ms" 'BEGIN { printf "%.1f", a + b }')"
capped_ms="$(awk -v c="$capped_cpu_ms" -v n="$capped_frames" 'BEGIN { printf "%.1f", n ? c / n : 0 }')"
peak_mb=$((peak_kb / 1024))
renderer="$(grep -ho 'window open: .*' "$work/data-bench1/zembrala.log" | head -n 1 || true)"
scales="$(grep -ho 'scene drawn at [0-9.]* of the window ([0-9x]*)' "$work"/data-*/zembrala.log | sort | uniq -c |
          awk '{ printf "%s%s %s x%s", sep, $5, $9, $1; sep = ", " }' || true)"

echo "${renderer#window open: }"
echo "rounds: $rounds, render scale $scale$where; frame times from $( [ "$source_used" = mesa ] && echo "Mesa at each swap" || echo "the game's swap times")"
echo "benchmark race: processor time a frame $cpu_ms ms (game $game_ms, X server $xs_ms; at most $max_cpu_ms), $(figures <"$work/bench-durations.txt")"
echo "normal race: $(figures <"$work/capped-durations.txt") [targets on two cores: at least 55 fps, p99 at most 20 ms, at most 1 % over 20 ms]"
echo "normal race: processor time a frame over the whole runs $capped_ms ms (game and X server, start-up included)"
[ -n "$scales" ] && echo "scale changes logged: $scales"
echo "peak memory $peak_mb MB (under $max_mb)"
echo "glxgears (before each round, and at the end):$gears_all fps"
awk -v c="$cpu_ms" -v m="$max_cpu_ms" 'BEGIN { exit !(c <= m) }' || { echo "windowed_race: too much processor time a frame" >&2; exit 1; }
[ "$peak_mb" -lt "$max_mb" ] || { echo "windowed_race: too much memory" >&2; exit 1; }
