#!/usr/bin/env python3
"""Writes a copy of the asset tree whose career level 1 carries COUNT extra props beside the
road, for the windowed props benchmark: half are coins (gold discs with trigger spheres, as the
level's own coins) and half are plain boxes (static scenery, no collider), both placed from
templates. They stand outside the rails on both sides, so the ride is the same as on the real
level.

    bench/add_props.py ASSETS OUT COUNT
"""
import json, os, shutil, sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    src, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if os.path.exists(out):
        shutil.rmtree(out)
    shutil.copytree(src, out)

    track = json.load(open(os.path.join(out, "tracks", "career01.json")))
    half = track.get("width", 8) / 2
    straights = [s for s in track["segments"] if s["type"] == "straight"]
    coins = count // 2
    boxes = count - coins

    # Two templates: a coin as the track builds them (gold disc on edge, trigger sphere) and a
    # plain box. Track items must stay on the road, so the coins come as templates too.
    coin = {"object": {"name": "BenchCoin", "children": [{
        "name": "Disc", "position": [0, 0.8, 0], "rotation": [90, 0, 0], "components": [
            {"type": "MeshRenderer", "primitive": "cylinder", "size": [0.8, 0.12, 0.8],
             "color": "#FFC733", "material": "metal"},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.6}]}]}}
    box = {"object": {"name": "BenchBox", "children": [{
        "name": "Body", "position": [0, 0.4, 0], "components": [
            {"type": "MeshRenderer", "primitive": "box", "size": [0.8, 0.8, 0.8],
             "color": "#8D6E63"}]}]}}
    for template in (coin, box):
        name = template["object"]["name"]
        with open(os.path.join(out, "resources", "Prefab", name + ".json"), "w") as f:
            json.dump(template, f, indent=1)

    length = sum(s.get("length", 0) for s in straights) + sum(
        abs(s.get("angle", 0)) * 3.14159265 / 180 * s.get("radius", 0)
        for s in track["segments"] if s["type"] == "curve")
    scene_file = os.path.join(out, "scenes", "GamePlay.json")
    scene = json.load(open(scene_file))
    levels = next(o for o in scene["objects"] if o["name"] == "Levels")
    career = next(o for o in levels["children"] if o["name"] == "Career01")
    comp = next(c for c in career["components"] if c["type"] == "Track")
    props = comp.setdefault("props", [])
    # Along the whole road in rows on both sides, outside the rails.
    for kind, n, near in (("Prefab/BenchCoin", coins, 2.5), ("Prefab/BenchBox", boxes, 5.5)):
        for i in range(n):
            side = 1 if i % 2 == 0 else -1
            at = 2 + (length - 4) * (i // 2) / max(n // 2, 1)
            offset = side * (half + near + (i // 2) % 2 * 1.5)
            props.append({"prop": kind, "at": round(at, 2), "offset": offset,
                          "turn": (i * 37) % 90})
    json.dump(scene, open(scene_file, "w"), indent=1)
    print(f"career level 1 with {coins} extra coins and {boxes} extra boxes in {out}")


main()
