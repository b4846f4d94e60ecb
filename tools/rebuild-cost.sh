#!/usr/bin/env bash
# What one header costs the ci build: for each HEADER, the steps ninja would run after it
# changed, out of the steps of a whole build. Each header's time stamp is put back afterwards,
# so the build stays as it was.
#   tools/rebuild-cost.sh [-C BUILD_DIR] HEADER...
# The build must be up to date first (cmake --build --preset ci): ninja counts what it would
# run, and a step already pending would be counted for every header.
set -euo pipefail

build=build/ci
if [[ ${1:-} == -C ]]; then
    build=${2:?"-C needs a build folder"}
    shift 2
fi
if (($# == 0)); then
    echo "usage: $0 [-C BUILD_DIR] HEADER..." >&2
    exit 2
fi
if [[ ! -f $build/build.ninja ]]; then
    echo "$0: $build/build.ninja not found: configure the ci preset first" >&2
    exit 2
fi

# Through a manifest that only includes the build's own: CMake's re-check of its globs would
# otherwise stop a dry run at "Re-running CMake" before any compile step.
wrapper=$(mktemp)
echo "include build.ninja" >"$wrapper"
steps() { ninja -C "$build" -f "$wrapper" -n "$@" | grep -c '^\[' || true; }

pending=$(steps)
if ((pending > 0)); then
    echo "$0: $build is not up to date ($pending steps to run): build it first" >&2
    exit 2
fi
total=$(ninja -C "$build" -f "$wrapper" -t commands | wc -l)

stamp=$(mktemp)
restore() {
    [[ -n ${header:-} ]] && touch -r "$stamp" "$header"
    rm -f "$stamp" "$wrapper"
}
trap restore EXIT

status=0
for header in "$@"; do
    if [[ ! -f $header ]]; then
        echo "$0: $header: no such file" >&2
        header=
        status=1
        continue
    fi
    touch -r "$header" "$stamp"
    touch "$header"
    n=$(steps)
    touch -r "$stamp" "$header"
    printf '%-45s %4d / %d  (%d%%)\n' "$header" "$n" "$total" $((100 * n / total))
done
header=
exit $status
