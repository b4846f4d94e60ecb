#!/usr/bin/env bash
# The generated scenes and templates in assets/ are exactly what tools/gen-scenes.py writes: a
# generated file edited by hand, or a generator changed without running it, fails here.
#   generated-scenes.sh SOURCE_DIR OUT_DIR
set -euo pipefail
root=$1
out=$2
rm -rf "$out"
python3 "$root/tools/gen-scenes.py" "$out"
count=0
differing=0
while IFS= read -r -d '' file; do
  rel=${file#"$out"/}
  count=$((count + 1))
  if ! cmp -s "$file" "$root/assets/$rel"; then
    echo "assets/$rel differs from what tools/gen-scenes.py writes (run it again, or change the generator)"
    differing=$((differing + 1))
  fi
done < <(find "$out" -type f -print0)
[ "$count" -gt 0 ] || { echo "tools/gen-scenes.py wrote nothing"; exit 1; }
echo "$differing of $count generated files differ from assets/"
[ "$differing" -eq 0 ]
