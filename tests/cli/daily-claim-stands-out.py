#!/usr/bin/env python3
# The one thing to press on the daily rewards screen is unmistakable: a card's claim button is
# bigger each way than every other button of the screen, green for go, and carries something
# that shakes (a child who cannot read "Claim" still finds it).
#   daily-claim-stands-out.py SOURCE_DIR
import json, os, sys

GO = "#43A047"
root = sys.argv[1]
prefab = os.path.join(root, "assets", "resources", "Prefab")
with open(os.path.join(prefab, "RewardCard.json"), encoding="utf-8") as f:
    card = json.load(f)["object"]
with open(os.path.join(prefab, "DailyRewardsScreen.json"), encoding="utf-8") as f:
    screen = json.load(f)["object"]

def buttons(obj, path=""):
    path = f"{path}/{obj['name']}"
    if any(c["type"] == "Button" for c in obj.get("components", [])):
        yield path, obj
    for child in obj.get("children", []):
        yield from buttons(child, path)

def has_shake(obj):
    return any(c["type"] == "Shake" for c in obj.get("components", [])) or \
        any(has_shake(c) for c in obj.get("children", []))

faults = []
claim = next((o for o in card.get("children", []) if o["name"] == "Claim"), None)
if claim is None:
    faults.append("RewardCard has no Claim button")
else:
    w, h = claim["rect"]["size"]
    for path, other in buttons(screen):
        # The claim panel's OK comes after the claim, over the screen, once the claim button is gone.
        if "/ClaimPanel/" in path:
            continue
        ow, oh = other["rect"]["size"]
        if ow >= w or oh >= h:
            faults.append(f"{path} ({ow}x{oh}) is as wide or as high as the claim button ({w}x{h})")
    colours = [c.get("color", "").upper() for c in claim["components"] if c["type"] == "Image"]
    if colours != [GO]:
        faults.append(f"the claim button is {colours}, expected {GO}")
    if not has_shake(claim):
        faults.append("nothing on the claim button shakes")
for fault in faults:
    print(fault)
print(f"{len(faults)} faults")
sys.exit(1 if faults else 0)
