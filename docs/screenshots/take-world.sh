#!/usr/bin/env bash
# Takes world-KIND-THEME.png here: a career, a ramp and a classic ride in each theme, after 6 s
# of holding only the go arrow, in the window under Xvfb at 1280x720.
#   docs/screenshots/take-world.sh [ZEMBRALA]   (default build/ci/src/app/zembrala)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${1:-$here/../../build/ci/src/app/zembrala}"
# kind level theme [noskip: a level without an opening flight]
shots=("career 1 meadow" "career 2 seaside" "career 3 desert" "career 4 town noskip" "career 5 snow"
       "ramp 2 meadow" "ramp 1 seaside" "ramp 3 desert noskip" "ramp 5 town" "ramp 4 snow"
       "classic 1 meadow" "classic 3 seaside" "classic 2 desert" "classic 5 town" "classic 4 snow")
shot() {
    local kind=$1 n=$2 theme=$3 skip=${4:-} d
    d="$(mktemp -d)"
    printf 'set-pref Consent int 1\nset-pref NameSet int 1\nquit\n' >"$d/seed.zbs"
    "$game" --headless --data-dir "$d/data" --script "$d/seed.zbs" >/dev/null
    if [ "$kind" = classic ]; then
        printf 'ads all nofill\nset-pref Level int %s\nset-pref Vehicle int 1\nscene Level%s\nwait 2\ntap FreeModeGameManager.objectiveok\nwait 1\n' "$n" "$n" >"$d/s.zbs"
    else
        local mode=0
        [ "$kind" = ramp ] && mode=1
        printf 'ads all nofill\nset-pref GameMode int %s\nset-pref level int %s\nscene GamePlay\nwait 2\ntap GameManager.ObjectiveOKButton\nwait 1\n' "$mode" "$n" >"$d/s.zbs"
        [ "$skip" = noskip ] || echo "tap GameManager.SkipCutScene" >>"$d/s.zbs"
        echo "wait-until field GameManager.isGameStarted == true 10" >>"$d/s.zbs"
    fi
    printf 'press throttle\nwait 6\nscreenshot "%s"\nquit\n' "$here/world-$kind-$theme.png" >>"$d/s.zbs"
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$d/data" --script "$d/s.zbs" >"$d/log" 2>&1 ||
        { echo "take-world: $kind $n failed:" >&2; tail -5 "$d/log" >&2; rm -rf "$d"; return 1; }
    rm -rf "$d"
}
for s in "${shots[@]}"; do shot $s & done
wait
