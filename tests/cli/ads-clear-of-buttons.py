#!/usr/bin/env python3
# Ads never lie over the game's buttons, dialog cards or pictures: at the 1280x720 reference, each screen
# that shows a banner or the medium rectangle keeps every button, toggle, slider and fixed-size
# image (cards, panels, icons; stretched backgrounds aside) clear of
# where the ad configuration puts it (menu banner 320x50 at the bottom centre, gameplay banner
# 320x50 at the top centre, rectangle 300x250 in the bottom-left corner).
#   ads-clear-of-buttons.py SOURCE_DIR
import json, os, sys

ANCHORS = {  # anchorMin xy, anchorMax xy, pivot xy, as the scene loader reads them
    "center": (.5, .5, .5, .5, .5, .5), "top": (.5, 1, .5, 1, .5, 1), "bottom": (.5, 0, .5, 0, .5, 0),
    "left": (0, .5, 0, .5, 0, .5), "right": (1, .5, 1, .5, 1, .5), "top-left": (0, 1, 0, 1, 0, 1),
    "top-right": (1, 1, 1, 1, 1, 1), "bottom-left": (0, 0, 0, 0, 0, 0), "bottom-right": (1, 0, 1, 0, 1, 0),
    "stretch": (0, 0, 1, 1, .5, .5), "stretch-top": (0, 1, 1, 1, .5, 1), "stretch-bottom": (0, 0, 1, 0, .5, 0),
    "stretch-left": (0, 0, 0, 1, 0, .5), "stretch-right": (1, 0, 1, 1, 1, .5),
    "stretch-horizontal": (0, .5, 1, .5, .5, .5), "stretch-vertical": (.5, 0, .5, 1, .5, .5)}
# Canvas units, origin bottom-left, +y up.
MENU_BANNER = ("the menu banner", (480, 0, 320, 50))
GAMEPLAY_BANNER = ("the gameplay banner", (480, 670, 320, 50))
RECTANGLE = ("the rectangle", (0, 0, 300, 250))
# Scene, the subtree shown with the ad, the ads it shows there.
SCREENS = [("Home.json", "/Canvas", [MENU_BANNER]),
           ("Main Menu.json", "/Canvas", [MENU_BANNER]),
           ("Game Play.json", "/CANVAS/Ride", [MENU_BANNER]),
           ("GamePlay.json", "/CANVAS/GameplayScreen", [GAMEPLAY_BANNER]),
           ("GamePlay.json", "/CANVAS/PauseScreen", [GAMEPLAY_BANNER, RECTANGLE]),
           ("GamePlay.json", "/CANVAS/LevelFailedScreen", [GAMEPLAY_BANNER, RECTANGLE])]
TOUCHED = {"Button", "Toggle", "Slider", "InputField"}

def place(rect, parent):
    if rect is None:
        return parent
    px, py, pw, ph = parent
    a = ANCHORS[rect.get("anchor", "center")]
    pos, size = rect.get("pos", [0, 0]), rect.get("size", [0, 0])
    w, h = (a[2] - a[0]) * pw + size[0], (a[3] - a[1]) * ph + size[1]
    ax, ay = px + pw * (a[0] + (a[2] - a[0]) * a[4]), py + ph * (a[1] + (a[3] - a[1]) * a[5])
    return (ax + pos[0] - w * a[4], ay + pos[1] - h * a[5], w, h)

def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]

def walk(obj, parent, path, found):
    if "name" not in obj:
        return
    r, p = place(obj.get("rect"), parent), f"{path}/{obj['name']}"
    types = {c["type"] for c in obj.get("components", [])}
    rect_of = obj.get("rect") or {}
    # Controls, and every fixed-size picture or panel (stretched backgrounds aside).
    fixed = "Image" in types and not rect_of.get("anchor", "center").startswith("stretch")
    if types & TOUCHED or fixed:
        found.append((p, r))
    for child in obj.get("children", []):
        walk(child, r, p, found)

root = sys.argv[1]
faults, checked = [], 0
for scene, under, ads in SCREENS:
    with open(os.path.join(root, "assets", "scenes", scene), encoding="utf-8") as f:
        data = json.load(f)
    found = []
    for obj in data["objects"]:
        walk(obj, (0, 0, 1280, 720), "", found)
    found = [(p, r) for p, r in found if p == under or p.startswith(under + "/")]
    if not found:
        faults.append(f"{scene}: nothing found under {under}")
    for p, r in found:
        checked += 1
        for name, box in ads:
            if overlap(r, box):
                faults.append(f"{scene}: {name} covers {p} at {[round(v) for v in r]}")
for fault in faults:
    print(fault)
print(f"{len(faults)} faults among {checked} controls and pictures")
sys.exit(1 if faults else 0)
