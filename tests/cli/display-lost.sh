#!/bin/sh
# The X server killed under a windowed run: the game must save (the explicit save), say so in
# zembrala.log and on standard error, and end with status 3 (the display was lost), keeping the
# progress written before.
#   display-lost.sh ZEMBRALA ASSETS SCENE
set -u
work="$(mktemp -d)"
xvfb="" game=""
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill -9 "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "display-lost: $*" >&2
    for f in "$work/err.txt" "$work/data/zembrala.log" "$work/xvfb.log"; do
        [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; tail -5 "$f" >&2; }
    done
    exit 1
}

# An X server of its own on a free display, so the test can kill it.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

printf 'set-pref DisplayLostCheck int 7\nwait 120\n' >"$work/long.zbs"
# x11 named: SDL would otherwise fall back to drawing offscreen when X does not answer at once,
# and that run has no display to lose.
DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    "$1" --assets "$2" --scene "$3" --data-dir "$work/data" --script "$work/long.zbs" \
    >"$work/out.txt" 2>"$work/err.txt" &
game=$!
# Frames shown for a while, then the X server goes away under the game.
for _ in $(seq 600); do grep -q "frames are shown" "$work/data/zembrala.log" 2>/dev/null && break; sleep 0.1; done
grep -q "frames are shown" "$work/data/zembrala.log" 2>/dev/null || fail "the window never showed a frame"
sleep 1
kill -TERM "$xvfb"  # as abrupt for the game as SIGKILL, and leaves no stale lock behind
xvfb=""
# The game must end by itself, well before its script would.
for _ in $(seq 300); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game still runs 30 s after the display went away"
wait "$game"
status=$?
game=""
[ "$status" -eq 3 ] || fail "exit status $status, expected 3; stderr: $(cat "$work/err.txt")"
grep -q "the display was lost" "$work/data/zembrala.log" || fail "zembrala.log does not say the display was lost"
grep -q "the display was lost" "$work/err.txt" || fail "standard error does not say the display was lost"
# The explicit save ends with a truncating checkpoint: nothing is left in the write-ahead log.
[ -s "$work/data/progress.db-wal" ] && fail "the progress was not saved: the write-ahead log still holds writes"
printf 'expect-pref DisplayLostCheck == 7\n' >"$work/check.zbs"
"$1" --headless --assets "$2" --scene "$3" --data-dir "$work/data" --script "$work/check.zbs" \
    || fail "the progress written before the loss is gone"
echo "display-lost: status 3, logged, progress kept"
