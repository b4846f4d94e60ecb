#!/bin/sh
# Classic rides: a finished ride of a level scene is kept as classic-N.replay and one of
# "Game Play" as classic-play-N.replay, apart; each replays to the same end, and not with one input
# flipped; a faster ride with fewer points does not replace the best (points come first); the
# best rides as the ghost in the next ride of its level and scene, and touches nothing there.
# usage: replay-classic-best.sh ZEMBRALA RIDE_EDIT SCRIPTS WORK
set -u
zembrala=$1 edit=$2 scripts=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
data=$work/data level=$work/data/replays/classic-4.replay play=$work/data/replays/classic-play-4.replay
fail() { echo "FAIL: $*"; exit 1; }
run() { "$zembrala" --headless --data-dir "$data" "$@"; }
replays() {  # FILE: the replay ends as recorded, with its points
    out=$(run --replay "$1"); status=$?
    echo "$out"
    [ $status -eq 0 ] || fail "the replay of $1 ended with $status"
    echo "$out" | grep -q ": finished, .* points .* the same" || fail "the replay of $1 did not say it finished the same"
}

run --script "$scripts/level_4_slower.zbs" || fail "the slower ride of classic level 4 did not run"
[ -f "$level" ] || fail "no $level after a finished ride"
replays "$level"

"$edit" flip "$level" "$work/flipped.replay" 300 || fail "ride-edit flip"
run --replay "$work/flipped.replay"; status=$?
[ $status -eq 1 ] || fail "the classic replay with one input flipped ended with $status, not 1"

cp "$level" "$work/best-before.replay"
faster=$(run --script "$scripts/level_4.zbs") || fail "the faster ride of classic level 4 did not run"
cmp -s "$level" "$work/best-before.replay" || fail "a faster ride with fewer points replaced the best"

run --script "$scripts/play_4.zbs" || fail "the ride of level 4 in \"Game Play\" did not run"
[ -f "$play" ] || fail "no $play after a finished ride in \"Game Play\""
cmp -s "$level" "$work/best-before.replay" || fail "the ride in \"Game Play\" replaced the level scene's best"
replays "$play"

run --script "$scripts/ghost_4.zbs" || fail "the ghost did not ride the best of classic level 4"
run --script "$scripts/ghost_play_4.zbs" || fail "the ghost did not ride the best of level 4 in \"Game Play\""
# The faster ride again, with the best ride as its ghost this time: it ends as it did.
again=$(run --script "$scripts/level_4.zbs") || fail "the ride beside the ghost did not run"
[ -n "$faster" ] && [ "$faster" = "$again" ] || fail "the ride beside the ghost ended otherwise: $faster / $again"
echo "all well"
