#!/bin/sh
# A ride of career level 1 is kept as the level's best, replays to the same finish, fails to when
# one input is flipped, is refused cut short or stamped by another version, rides as the ghost
# in the next race, is not replaced by a slower ride, and a damaged best is moved aside.
# usage: replay-best-ride.sh ZEMBRALA RIDE_EDIT SCRIPTS WORK
set -u
zembrala=$1 edit=$2 scripts=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
data=$work/data best=$work/data/replays/career-1.replay
fail() { echo "FAIL: $*"; exit 1; }
run() { "$zembrala" --headless --data-dir "$data" "$@"; }

first=$(run --script "$scripts/ride_career_1.zbs") || fail "the ride of career level 1 did not run"
[ -f "$best" ] || fail "no $best after a finished ride"
size=$(wc -c < "$best")
[ "$size" -lt 16384 ] || fail "$best takes $size bytes"

out=$(run --replay "$best") ; status=$?
echo "$out"
[ $status -eq 0 ] || fail "the replay of the ride ended with $status"
echo "$out" | grep -q ": finished, .* the same" || fail "the replay did not say it finished the same"

"$edit" flip "$best" "$work/flipped.replay" 200 || fail "ride-edit flip"
run --replay "$work/flipped.replay"; status=$?
[ $status -eq 1 ] || fail "the replay with one input flipped ended with $status, not 1"

head -c 300 "$best" > "$work/cut.replay"
err=$(run --replay "$work/cut.replay" 2>&1); status=$?
[ $status -eq 2 ] || fail "the cut ride ended with $status, not 2"
echo "$err" | grep -q "cut.replay: is truncated or damaged" || fail "the cut ride was not named: $err"

"$edit" version "$best" "$work/foreign.replay" 0.0-other || fail "ride-edit version"
err=$(run --replay "$work/foreign.replay" 2>&1); status=$?
[ $status -eq 2 ] || fail "the foreign ride ended with $status, not 2"
echo "$err" | grep -q "foreign.replay: was recorded by game version 0.0-other" || fail "the foreign ride was not named: $err"

"$edit" mode "$best" "$work/arcade.replay" arcade || fail "ride-edit mode"
err=$(run --replay "$work/arcade.replay" 2>&1); status=$?
[ $status -eq 2 ] || fail "the ride of another mode ended with $status, not 2"
echo "$err" | grep -q "arcade.replay: a ride of the mode \"arcade\", which this build does not replay" || fail "the ride of another mode was not named: $err"

run --script "$scripts/ghost_career_1.zbs" || fail "the ghost did not ride the best ride"

# The same ride with the ghost beside it: the ghost touches nothing, so it ends the same.
again=$(run --script "$scripts/ride_career_1.zbs") || fail "the ride beside the ghost did not run"
[ "$first" = "$again" ] || fail "the ride beside the ghost ended otherwise: $first / $again"

cp "$best" "$work/best-before.replay"
run --script "$scripts/ride_career_1_slower.zbs" || fail "the slower ride did not run"
cmp -s "$best" "$work/best-before.replay" || fail "a slower ride replaced the best"

printf 'ZBRIDE\001 not a ride at all' > "$best"
run --script "$scripts/ride_career_1_slower.zbs" || fail "the ride over a damaged best did not run"
[ -f "$best.damaged" ] || fail "the damaged best was not moved aside"
grep -q "career-1.replay: is truncated or damaged.*moved aside to" "$data/zembrala.log" || fail "no line about the damaged best in the log"
run --replay "$best" > /dev/null || fail "the ride kept after the damaged best does not replay"
echo "all well"
