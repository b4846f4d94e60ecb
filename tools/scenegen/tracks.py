"""The tracks as the generators see them: a track file's centre line, points along it and the
cut-scene flights over it."""
import json, math, os

from .ui import obj

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
TRACKS_DIR = os.path.join(ASSETS, "tracks")

def load_track(track_file):
    """A track description by its asset path ("tracks/career01.json") or file name."""
    with open(os.path.join(TRACKS_DIR, os.path.basename(track_file))) as f:
        return json.load(f)

# Frames a metre apart at most (half a metre on ramps, four on straights), each placed from its
# segment's start as src/platform/vehicle/track_line.cpp places them: tests/cli/centre-lines.py
# holds the two lines together, so spawn points and flights sit on the road the game builds.
SPACING = {"straight": 4, "ramp": 0.5}

def smooth(t):
    return t * t * (3 - 2 * t)

def centre_line(desc):
    """Points (x, y, z, heading, s) along the road from the start to the finish (the game's
    run-out after it left out), as the track builds its road."""
    x = y = z = 0.0
    h = 0.0
    s = 0.0
    pts = [(x, y, z, h, s)]
    for seg in desc["segments"]:
        t = seg["type"]
        turn = math.radians(seg.get("angle", 0.0)) if t in ("curve", "bank") else 0.0
        if t == "curve":
            length = abs(turn) * seg["radius"]
        else:
            length = seg.get("length", 10 if t == "bank" else 0)
        rise = -seg.get("drop", 0.0) if t in ("down", "gap") else seg.get("rise", 0.0)
        steps = max(1, math.ceil(length / SPACING.get(t, 1)))
        x0, y0, z0, h0, s0 = pts[-1]
        for k in range(1, steps + 1):
            u = k / steps
            h = h0
            if t == "curve":
                # Round the centre of the bend, which lies to the side the road turns to.
                side = seg["radius"] * (1 if turn > 0 else -1)
                h = h0 + turn * u
                px, pz = x0 + math.cos(h0) * side, z0 - math.sin(h0) * side
                x, y, z = px - math.cos(h) * side, y0, pz + math.sin(h) * side
            else:
                x, z = x0 + math.sin(h0) * length * u, z0 + math.cos(h0) * length * u
                if t == "ramp":
                    y = y0 + rise * u * u
                elif t in ("up", "down"):
                    y = y0 + rise * smooth(u)
                else:
                    y = y0 + rise * u
            pts.append((x, y, z, h, s0 + length * u))
    return pts

def point_at(pts, s):
    for a, b in zip(pts, pts[1:]):
        if b[4] >= s:
            u = (s - a[4]) / max(1e-6, b[4] - a[4])
            return tuple(a[i] + (b[i] - a[i]) * u for i in range(4))
    return pts[-1][:4]

def cut_scene(track_file, spawn):
    """A fly-back from high over the finish along the road to behind the bike at the start."""
    desc = load_track(track_file)
    pts = centre_line(desc)
    total = pts[-1][4]
    duration = 5.0
    pos_keys, rot_keys = [], []
    n = 5
    prev_yaw = None
    for k in range(n):
        u = k / (n - 1)
        s = total * (1 - u) * 0.95 + spawn * u
        x, y, z, h = point_at(pts, min(max(s, 0), total))
        height = 22 - 14 * u
        # Looks back the way the camera flies: towards the start.
        yaw = math.degrees(h) + 180
        if prev_yaw is not None:
            while yaw - prev_yaw > 180: yaw -= 360
            while yaw - prev_yaw < -180: yaw += 360
        prev_yaw = yaw
        back = 10
        cx = x + math.sin(h) * back
        cz = z + math.cos(h) * back
        t = round(u * (duration - 1.5), 3)
        pos_keys.append({"t": t, "value": [round(cx, 2), round(y + height, 2), round(cz, 2)]})
        rot_keys.append({"t": t, "value": [round(30 - 10 * u, 1), round(yaw, 1), 0]})
    # Swings round and settles behind the bike, where the countdown view takes over.
    x, y, z, h = point_at(pts, spawn)
    yaw = prev_yaw - 180
    pos_keys.append({"t": duration, "value": [round(x - math.sin(h) * 7, 2), round(y + 3, 2),
                                              round(z - math.cos(h) * 7, 2)]})
    rot_keys.append({"t": duration, "value": [12, round(yaw, 1), 0]})
    return obj("CutScene", [{"type": "Timeline", "duration": duration, "wrapMode": "hold",
                             "tracks": [{"target": "Camera", "property": "position", "keys": pos_keys},
                                        {"target": "Camera", "property": "rotation", "keys": rot_keys}]}],
               [obj("Camera", [{"type": "Camera", "fov": 55}])], active=False)

# The track builds each "coca" item as Coca0, Coca1, ... and keeps what the scene gives those
# children: here a MeshDamage, so a knocked prop shows its dent. Crates and parked cars stand on
# straights beside the riding line, clear of a bike ridden straight down the middle; `side` is
# metres in from the road's edge (negative: the left edge).

def dentable_cocas(desc):
    count = sum(item.get("count", 1) for seg in desc["segments"] for item in seg.get("items", [])
                if item["type"] == "coca")
    return [obj(f"Coca{k}", [{"type": "MeshDamage", "maxMoveDelta": 0.4, "maxCollisionStrength": 6,
                              "demolutionRange": 0.5, "impactDirManipulator": 1}])
            for k in range(count)]
