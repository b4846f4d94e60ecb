#!/usr/bin/env python3
# One colour meaning on every dialog: a button that says yes (YesButton, AcceptButton) is green,
# one that says no (NoButton, DeclineButton) is red, in every scene and template, so a child who
# cannot read learns once which one goes on and which one stops.
#   yes-no-colours.py SOURCE_DIR
import glob, json, os, sys

YES, NO = "#43A047", "#E53935"
WANT = {"YesButton": YES, "AcceptButton": YES, "NoButton": NO, "DeclineButton": NO}

def walk(obj, path, file, faults, seen):
    if "name" not in obj:
        return
    path = f"{path}/{obj['name']}"
    want = WANT.get(obj["name"])
    if want:
        colours = [c.get("color", "").upper() for c in obj.get("components", []) if c["type"] == "Image"]
        seen.append(path)
        if colours != [want]:
            faults.append(f"{file}: {path} is {colours or 'uncoloured'}, expected {want}")
    for child in obj.get("children", []):
        walk(child, path, file, faults, seen)

root = sys.argv[1]
faults, seen = [], []
files = sorted(glob.glob(os.path.join(root, "assets", "scenes", "*.json")) +
               glob.glob(os.path.join(root, "assets", "resources", "**", "*.json"), recursive=True))
for file in files:
    with open(file, encoding="utf-8") as f:
        data = json.load(f)
    roots = data.get("objects") or ([data["object"]] if "object" in data else [])
    for obj in roots:
        walk(obj, "", os.path.relpath(file, root), faults, seen)
for fault in faults:
    print(fault)
if not seen:
    print("no yes or no buttons found under", root)
    sys.exit(1)
print(f"{len(faults)} of {len(seen)} yes/no buttons in the wrong colour")
sys.exit(1 if faults else 0)
