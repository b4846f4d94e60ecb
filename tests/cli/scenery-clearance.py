#!/usr/bin/env python3
"""Every level's scenery keeps off the road the game builds: each part of each copy in the
level's layout (its size turned and scaled as the copy is) stays outside the road's edges along
the game's own centre line, run-out included, unless it hangs high over the riders (the gates'
banners) or stands under the road's slab (the pillars). The scenery templates carry meshes only, no colliders. Every level of the race
scenes has its Atmosphere and layout, and the levels show at least four worlds.
    scenery-clearance.py TRACK_CENTRE_LINE SOURCE_DIR"""
import glob, json, math, os, subprocess, sys

OVERHEAD = 5.5   # m over the road surface: what hangs across the road stays above this
MARGIN = 0.3     # m outside the road's edge for everything else
UNDERSIDE = 1.0  # m from the road's surface down to the bottom of its slab: pillars stop there
WORLDS = 4

def levels(root):
    """(name, track file, layout path, atmosphere) of every level of the race scenes."""
    out = []
    def take(name, o, scenery):
        track = next(c["track"] for c in o["components"] if c["type"] == "Track")
        comps = {c["type"]: c for c in (scenery or {}).get("components", [])}
        out.append((name, track, comps.get("SceneryLayout", {}).get("layout"), comps.get("Atmosphere")))
    scenes = os.path.join(root, "assets", "scenes")
    gameplay = json.load(open(os.path.join(scenes, "GamePlay.json")))
    for root_obj in gameplay["objects"]:
        if root_obj["name"] == "Levels":
            for lv in root_obj["children"]:
                kids = {c["name"]: c for c in lv.get("children", [])}
                take(lv["name"], lv, kids.get("Scenery"))
    for path in sorted(glob.glob(os.path.join(scenes, "Level*.json"))):
        scene = json.load(open(path))
        objs = {o["name"]: o for o in scene["objects"]}
        take(scene["scene"], objs["Level"], objs.get("Scenery"))
    return out

def parts_of(root, template, cache):
    """(position, size, turned, round) of each mesh in a scenery template; fails on a collider."""
    if template not in cache:
        t = json.load(open(os.path.join(root, "assets", "resources", template + ".json")))["object"]
        parts = []
        def walk(o, offset):
            pos = [a + b for a, b in zip(offset, o.get("position", [0, 0, 0]))]
            for c in o.get("components", []):
                if c["type"] != "MeshRenderer":
                    raise SystemExit(f"{template}: scenery carries only meshes, not {c['type']}")
                round_ = c.get("primitive") in ("sphere", "cylinder", "cone", "capsule")
                size = [a * b for a, b in zip(c.get("size", [1, 1, 1]), o.get("scale", [1, 1, 1]))]
                parts.append((pos, size, bool(o.get("rotation")), round_))
            for k in o.get("children", []):
                walk(k, pos)
        walk(t, [0, 0, 0])
        cache[template] = parts
    return cache[template]

def main():
    program, root = sys.argv[1], sys.argv[2]
    found = levels(root)
    if not found:
        print("no levels found in the race scenes")
        return 1
    failures = []
    templates = {}
    worlds = set()
    for name, track, layout_path, atmosphere in found:
        if not layout_path or not atmosphere:
            failures.append(f"{name}: no Scenery with a SceneryLayout and an Atmosphere")
            continue
        worlds.add((atmosphere["horizonColor"], atmosphere["skyColor"]))
        desc = json.load(open(os.path.join(root, "assets", track)))
        half = desc.get("width", 8) / 2
        line = subprocess.run([program, os.path.join(root, "assets", track)], check=True,
                              capture_output=True, text=True).stdout
        road = [tuple(float(v) for v in l.split()[:5]) for l in line.splitlines()]  # s x y z heading
        # Each frame stands for the road from halfway back to the one before to halfway on to
        # the next: (s, x, y, z, heading, back, on).
        road = [p + ((p[0] - road[k - 1][0]) / 2 if k else 0.0,
                     (road[k + 1][0] - p[0]) / 2 if k + 1 < len(road) else 0.0)
                for k, p in enumerate(road)]
        cell = 10.0
        grid = {}
        for p in road:
            grid.setdefault((math.floor(p[1] / cell), math.floor(p[3] / cell)), []).append(p)
        layout = json.load(open(os.path.join(root, "assets", layout_path)))
        for i, row in enumerate(layout["props"]):
            template = layout["templates"][row[0]]
            x, y, z, yaw = row[1:5]
            scale = [row[5]] * 3 if len(row) == 6 else row[5:8]
            c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            for pos, size, turned, round_ in parts_of(root, template, templates):
                px, py, pz = (pos[k] * scale[k] for k in range(3))
                wx, wy, wz = x + px * c + pz * s, y + py, z - px * s + pz * c
                sx, sy, sz = (size[k] * scale[k] for k in range(3))
                if turned:
                    reach = up = 0.5 * math.sqrt(sx * sx + sy * sy + sz * sz)
                elif round_ and len(set(scale[::2])) == 1:
                    reach, up = 0.5 * max(sx, sz), 0.5 * sy
                else:
                    reach, up = 0.5 * math.hypot(sx, sz), 0.5 * sy
                n = int(math.ceil((reach + half + MARGIN) / cell))
                kx, kz = math.floor(wx / cell), math.floor(wz / cell)
                for a in range(kx - n, kx + n + 1):
                    for b in range(kz - n, kz + n + 1):
                        for p in grid.get((a, b), ()):
                            # From the part's centre to the frame's piece of road, less the
                            # part's reach.
                            dx, dz = wx - p[1], wz - p[3]
                            a = dx * math.sin(p[4]) + dz * math.cos(p[4])
                            da = a - p[6] if a > p[6] else (-p[5] - a if a < -p[5] else 0.0)
                            dc = max(0.0, abs(dx * math.cos(p[4]) - dz * math.sin(p[4])) - half)
                            edge = math.hypot(da, dc) - reach
                            if edge < MARGIN and wy - up < p[2] + OVERHEAD and wy + up > p[2] - UNDERSIDE + 0.05:
                                failures.append(f"{layout_path}: /props/{i} ({template}) comes within "
                                                f"{edge:.2f} m of the road's edge at {p[0]:.0f} m, "
                                                f"from {wy - up:.1f} m up to {wy + up:.1f} m, the road at {p[2]:.1f} m")
                                break
                        else:
                            continue
                        break
                    else:
                        continue
                    break
    for f in failures[:20]:
        print(f)
    if len(worlds) < WORLDS:
        failures.append("worlds")
        print(f"only {len(worlds)} different skies over the levels; at least {WORLDS} wanted")
    print(f"{len(found)} levels, {len(worlds)} worlds, {len(failures)} problems")
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
