#!/usr/bin/env python3
"""The six classic vehicles: physics bikes on the BikeController, each with its own body and its
own ride. Writes assets/resources/Prefab/Vehicles/Vehicle1.json ... Vehicle6.json:

    tools/scenegen/vehicles.py            (writes into assets/resources/Prefab/Vehicles)
    tools/scenegen/vehicles.py OUT_DIR    (writes OUT_DIR/Vehicle1.json ...; to compare)

Other generators import it (standard library only):

    vehicle_tree(n, at=None)  the template's object tree as a dict, to inline in a scene. `at` is
                              the object path the tree gets there ("@/Vehicles/Vehicle3"); the
                              references inside it are written for that path (default
                              "@/VehicleN", the template's own root). Put scene children first
                              with tree["children"][:0] = [...].
    vehicle_model(n)          the body and rider only, no physics or sounds: a display model
    VEHICLE_NAMES[n - 1]      the name a child sees
    VEHICLE_PRICES[n - 1]     coins; vehicle 1 is free
    SCORE_TAGS                the tags of the score items
"""
import copy, json, math, os, sys

VEHICLE_NAMES = ["PIP", "BRUNO", "ZIGGY", "DUKE", "FLASH", "NOVA"]
VEHICLE_PRICES = [0, 250, 500, 1000, 1500, 2500]
# What the classic levels score: the autopilot of a classic vehicle rides through these.
SCORE_TAGS = ["plus", "football", "bottle", "bottlePref", "plan", "coca", "box", "block", "egg"]

BLACK = "#212121"
TYRE = "#263238"
CHROME = "#CFD8DC"
WHITE = "#FFFFFF"

# ---- parts ----------------------------------------------------------------------------------

def r2(v):
    return [round(x, 3) for x in v]

def part(name, shape, size, color, pos, rot=None, material=None, segments=None):
    c = {"type": "MeshRenderer", "primitive": shape, "size": r2(size), "color": color}
    if material: c["material"] = material
    if segments: c["segments"] = segments
    o = {"name": name, "position": r2(pos)}
    if rot: o["rotation"] = r2(rot)
    o["components"] = [c]
    return o

def wheel(name, x, z, radius, width, color=TYRE, hub=None, material=None):
    """A wheel lying across the bike, its centre at its own radius above the road."""
    w = part(name, "cylinder", (radius * 2, width, radius * 2), color, (x, radius, z), (0, 0, 90),
             material, segments=20)
    if hub:
        w["children"] = [part("Hub", "cylinder", (radius * 0.9, width * 1.1, radius * 0.9), hub,
                              (0, 0, 0), material="metal", segments=16)]
    return w

def limb(name, a, b, thick, color, axis="z"):
    """A box from point a to point b in the bike's side plane (x of a is kept)."""
    dy, dz = b[1] - a[1], b[2] - a[2]
    length = math.hypot(dy, dz)
    mid = (a[0], (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)
    if axis == "z":  # the box's length along its own z: turning about x tips +z down
        angle = math.degrees(math.atan2(-dy, dz))
        size = (thick, thick, length)
    else:
        angle = math.degrees(math.atan2(dz, dy))
        size = (thick, length, thick)
    return part(name, "box", size, color, mid, (angle, 0, 0))

def rider(seat, bar, peg, suit, helmet, lean=20, visor=WHITE, visor_material=None,
          legs="#37474F"):
    """A rider sitting at `seat` (y, z), hands on `bar` (y, z), feet on `peg` (y, z); `lean` tips
    the torso forward, in degrees."""
    sy, sz = seat
    t = math.radians(lean)
    torso_len = 0.55
    hip = (0, sy + 0.06, sz)
    shoulder = (0, hip[1] + math.cos(t) * torso_len, hip[2] + math.sin(t) * torso_len)
    torso_mid = (0, (hip[1] + shoulder[1]) / 2, (hip[2] + shoulder[2]) / 2)
    head = (0, shoulder[1] + 0.2 * math.cos(t) + 0.06, shoulder[2] + 0.2 * math.sin(t) + 0.02)
    parts = [
        part("Torso", "box", (0.4, torso_len, 0.26), suit, torso_mid, (lean, 0, 0)),
        part("Helmet", "sphere", (0.34, 0.34, 0.34), helmet, head, material="metal"),
        part("Visor", "box", (0.24, 0.1, 0.1), visor, (0, head[1], head[2] + 0.14),
             material=visor_material),
    ]
    for side, x in (("Left", -0.25), ("Right", 0.25)):
        parts.append(limb("Arm" + side, (x, shoulder[1] - 0.05, shoulder[2]), (x, bar[0], bar[1]),
                          0.1, suit))
    for side, x in (("Left", -0.21), ("Right", 0.21)):
        knee = (x, (hip[1] + peg[0]) / 2 + 0.12, max(hip[2], peg[1]) + 0.18)
        parts.append(limb("Thigh" + side, (x, hip[1], hip[2]), knee, 0.13, legs))
        parts.append(limb("Shin" + side, knee, (x, peg[0], peg[1]), 0.12, legs, axis="y"))
    return {"name": "Rider", "children": parts}

# ---- the six --------------------------------------------------------------------------------
# Each vehicle: what the rider feels (`ride`: BikeController tuning), how it sits on its wheels
# (`frame`: wheel and suspension sizes the body is drawn to), its body and the engine's voice.
# All ride well holding only the go arrow with the assists on; they differ in top speed, in how
# quickly they get there and in how fast they can take a bend (grip and handling).

def pip():
    """A small red pit bike: slow, gentle, the one every child starts on."""
    r = 0.27
    body = [
        wheel("FrontWheel", 0, 0.56, r, 0.14, hub="#FFEB3B"),
        wheel("RearWheel", 0, -0.56, r, 0.16, hub="#FFEB3B"),
        part("Frame", "box", (0.26, 0.26, 0.95), "#E53935", (0, 0.5, 0), material="metal"),
        part("Tank", "box", (0.34, 0.22, 0.36), "#E53935", (0, 0.7, 0.18), material="metal"),
        part("Seat", "box", (0.28, 0.1, 0.46), BLACK, (0, 0.7, -0.25)),
        part("Fork", "box", (0.07, 0.5, 0.07), CHROME, (0, 0.55, 0.5), (-18, 0, 0)),
        part("Handlebar", "box", (0.56, 0.05, 0.05), CHROME, (0, 0.86, 0.43)),
        part("NumberPlate", "box", (0.3, 0.24, 0.04), "#FFEB3B", (0, 0.72, 0.56), (-18, 0, 0)),
        part("FrontFender", "box", (0.16, 0.04, 0.36), "#FFEB3B", (0, 0.58, 0.58)),
        part("RearFender", "box", (0.18, 0.04, 0.4), "#FFEB3B", (0, 0.62, -0.6), (-12, 0, 0)),
        rider((0.72, -0.2), (0.86, 0.4), (0.36, 0.02), "#1E88E5", "#E53935"),
    ]
    return {
        "comment": "PIP, the small pit bike: gentle and slow, for a first ride.",
        "ride": {"topSpeed": 19, "acceleration": 7.5, "braking": 11, "handling": 1, "grip": 1.1,
                 "leanAngle": 28, "airPitchRate": 3},
        "frame": {"mass": 140, "wheelBase": 1.15, "wheelRadius": r, "suspensionHeight": 0.55,
                  "suspensionTravel": 0.43, "collider": [0.46, 0.8, 1.3], "colliderY": 0.7},
        "engine": (1.1, 2.3),
        "body": body,
    }

def bruno():
    """A chunky orange quad-like scrambler on four fat tyres: sure-footed in the bends."""
    r = 0.34
    body = [wheel(f"Wheel{side}{end}", x, z, r, 0.3, hub="#FFB74D")
            for end, z in (("Front", 0.65), ("Rear", -0.65)) for side, x in (("Left", -0.42), ("Right", 0.42))]
    body += [
        part("Body", "box", (0.62, 0.3, 1.2), "#FB8C00", (0, 0.62, 0), material="metal"),
        part("FenderFront", "box", (1.2, 0.08, 0.5), "#FB8C00", (0, 0.74, 0.65)),
        part("FenderRear", "box", (1.2, 0.08, 0.5), "#FB8C00", (0, 0.74, -0.65)),
        part("RackFront", "box", (0.7, 0.06, 0.3), "#5D4037", (0, 0.86, 0.72)),
        part("RackRear", "box", (0.8, 0.06, 0.4), "#5D4037", (0, 0.86, -0.72)),
        part("Seat", "box", (0.4, 0.14, 0.55), BLACK, (0, 0.84, -0.2)),
        part("Steering", "box", (0.08, 0.4, 0.08), CHROME, (0, 0.9, 0.4), (-20, 0, 0)),
        part("Handlebar", "box", (0.82, 0.07, 0.07), BLACK, (0, 1.1, 0.34)),
        part("Lamp", "sphere", (0.2, 0.2, 0.2), "#FFF59D", (0, 0.76, 0.92), material="glow"),
        rider((0.86, -0.2), (1.1, 0.32), (0.52, 0.1), "#26A69A", "#FB8C00", lean=12),
    ]
    return {
        "comment": "BRUNO, the chunky scrambler on four fat tyres: grips in every bend.",
        "ride": {"topSpeed": 21, "acceleration": 9.5, "braking": 12, "handling": 0.85, "grip": 1.45,
                 "leanAngle": 12, "airPitchRate": 3},
        "frame": {"mass": 190, "wheelBase": 1.3, "wheelRadius": r, "suspensionHeight": 0.65,
                  "suspensionTravel": 0.46, "collider": [0.9, 0.85, 1.7], "colliderY": 0.75},
        "engine": (0.7, 1.6),
        "body": body,
    }

def ziggy():
    """A lime dirt bike on tall forks and long springs: quick off the mark, nimble."""
    r = 0.36
    body = [
        wheel("FrontWheel", 0, 0.74, r, 0.13, hub=CHROME),
        wheel("RearWheel", 0, -0.72, r, 0.17, hub=CHROME),
        part("Frame", "box", (0.24, 0.3, 1.1), "#ECEFF1", (0, 0.72, -0.05), material="metal"),
        part("Tank", "box", (0.36, 0.26, 0.42), "#C6FF00", (0, 0.96, 0.22)),
        part("Seat", "box", (0.28, 0.1, 0.8), "#7B1FA2", (0, 1.0, -0.28)),
        part("ForkLeft", "box", (0.06, 0.95, 0.06), "#FFC107", (-0.1, 0.8, 0.66), (-22, 0, 0),
             material="metal"),
        part("ForkRight", "box", (0.06, 0.95, 0.06), "#FFC107", (0.1, 0.8, 0.66), (-22, 0, 0),
             material="metal"),
        part("Handlebar", "box", (0.76, 0.05, 0.05), BLACK, (0, 1.24, 0.5)),
        part("FrontFender", "box", (0.18, 0.04, 0.52), "#C6FF00", (0, 0.9, 0.8), (8, 0, 0)),
        part("RearFender", "box", (0.2, 0.04, 0.55), "#C6FF00", (0, 1.0, -0.75), (-18, 0, 0)),
        part("NumberPlate", "box", (0.32, 0.26, 0.04), WHITE, (0, 1.06, 0.6), (-22, 0, 0)),
        rider((1.0, -0.15), (1.24, 0.48), (0.48, 0.02), "#8E24AA", "#C6FF00", lean=22),
    ]
    return {
        "comment": "ZIGGY, the dirt bike on tall forks: quick off the mark and nimble.",
        "ride": {"topSpeed": 23, "acceleration": 10.5, "braking": 12.5, "handling": 1.2,
                 "grip": 1.2, "leanAngle": 32, "airPitchRate": 3.6},
        "frame": {"mass": 145, "wheelBase": 1.45, "wheelRadius": r, "suspensionHeight": 0.8,
                  "suspensionTravel": 0.6, "collider": [0.5, 0.9, 1.65], "colliderY": 0.88},
        "engine": (0.95, 2.1),
        "body": body,
    }

def duke():
    """A long black chopper with flames and a raked-out fork: fast on the straights, slow to get
    going, wide in the bends."""
    r = 0.36
    body = [
        wheel("FrontWheel", 0, 0.92, r, 0.1, hub=CHROME),
        wheel("RearWheel", 0, -0.88, r, 0.26, hub=CHROME),
        part("Frame", "box", (0.24, 0.22, 1.55), BLACK, (0, 0.55, -0.05), material="metal"),
        part("Tank", "box", (0.36, 0.26, 0.55), "#D32F2F", (0, 0.86, 0.18), material="metal"),
        part("FlameLeft", "box", (0.02, 0.12, 0.4), "#FFA000", (-0.185, 0.84, 0.22)),
        part("FlameRight", "box", (0.02, 0.12, 0.4), "#FFA000", (0.185, 0.84, 0.22)),
        part("Seat", "box", (0.36, 0.1, 0.5), "#5D4037", (0, 0.72, -0.38)),
        part("Backrest", "box", (0.3, 0.5, 0.05), CHROME, (0, 0.98, -0.72), (-10, 0, 0)),
        part("ForkLeft", "box", (0.05, 1.1, 0.05), CHROME, (-0.08, 0.8, 0.7), (-36, 0, 0),
             material="metal"),
        part("ForkRight", "box", (0.05, 1.1, 0.05), CHROME, (0.08, 0.8, 0.7), (-36, 0, 0),
             material="metal"),
        part("ApeHangerLeft", "box", (0.05, 0.4, 0.05), CHROME, (-0.3, 1.38, 0.4)),
        part("ApeHangerRight", "box", (0.05, 0.4, 0.05), CHROME, (0.3, 1.38, 0.4)),
        part("Handlebar", "box", (0.66, 0.05, 0.05), CHROME, (0, 1.2, 0.42)),
        part("Exhaust", "cylinder", (0.12, 1.2, 0.12), CHROME, (0.26, 0.36, -0.35), (90, 0, 0),
             material="metal", segments=12),
        part("Lamp", "sphere", (0.22, 0.22, 0.22), "#FFF59D", (0, 1.06, 0.6), material="glow"),
        rider((0.72, -0.38), (1.56, 0.32), (0.4, 0.45), "#6D4C41", BLACK, lean=-8,
              legs="#1A237E"),
    ]
    return {
        "comment": "DUKE, the long chopper: fast on a straight, slow to get going, wide in a bend.",
        "ride": {"topSpeed": 27, "acceleration": 6.5, "braking": 10, "handling": 0.9, "grip": 0.97,
                 "leanAngle": 28, "airPitchRate": 2.6},
        "frame": {"mass": 170, "wheelBase": 1.8, "wheelRadius": r, "suspensionHeight": 0.65,
                  "suspensionTravel": 0.44, "collider": [0.5, 0.8, 1.9], "colliderY": 0.72},
        "engine": (0.55, 1.4),
        "body": body,
    }

def flash():
    """A blue and white sports bike with a pointed fairing: fast, quick, grippy."""
    r = 0.32
    body = [
        wheel("FrontWheel", 0, 0.7, r, 0.14, hub="#FFFFFF"),
        wheel("RearWheel", 0, -0.7, r, 0.2, hub="#FFFFFF"),
        part("Frame", "box", (0.3, 0.32, 1.2), "#1565C0", (0, 0.6, 0), material="metal"),
        part("Fairing", "wedge", (0.42, 0.42, 0.6), "#1565C0", (0, 0.78, 0.55), (0, 180, 0),
             material="metal"),
        part("Screen", "wedge", (0.3, 0.16, 0.24), "#81D4FA", (0, 1.05, 0.42), (0, 180, 0)),
        part("Stripe", "box", (0.44, 0.06, 0.9), WHITE, (0, 0.74, 0.05)),
        part("Tank", "box", (0.38, 0.22, 0.42), "#1565C0", (0, 0.88, 0.1), material="metal"),
        part("Seat", "box", (0.28, 0.1, 0.36), BLACK, (0, 0.84, -0.3)),
        part("Tail", "wedge", (0.3, 0.2, 0.44), WHITE, (0, 0.86, -0.62)),
        part("Handlebar", "box", (0.5, 0.05, 0.05), BLACK, (0, 0.98, 0.36)),
        rider((0.84, -0.26), (0.98, 0.34), (0.5, -0.2), WHITE, "#1565C0", lean=58,
              legs="#1565C0"),
    ]
    return {
        "comment": "FLASH, the sports bike: fast, quick to speed and grippy.",
        "ride": {"topSpeed": 30, "acceleration": 11.5, "braking": 14, "handling": 1.1,
                 "grip": 1.32, "leanAngle": 34, "airPitchRate": 4},
        "frame": {"mass": 150, "wheelBase": 1.4, "wheelRadius": r, "suspensionHeight": 0.62,
                  "suspensionTravel": 0.45, "collider": [0.5, 0.8, 1.7], "colliderY": 0.75},
        "engine": (1.0, 2.4),
        "body": body,
    }

def nova():
    """A glowing future bike: dark purple, cyan light rings for wheels, magenta light strips.
    The fastest of all and the best in the bends."""
    r = 0.33
    cyan, magenta = "#18FFFF", "#FF4081"
    body = [
        wheel("FrontWheel", 0, 0.75, r, 0.16, color=cyan, hub="#311B92", material="glow"),
        wheel("RearWheel", 0, -0.75, r, 0.2, color=cyan, hub="#311B92", material="glow"),
        part("Body", "box", (0.34, 0.34, 1.3), "#311B92", (0, 0.66, 0), material="metal"),
        part("Nose", "wedge", (0.34, 0.34, 0.5), "#311B92", (0, 0.66, 0.9), (0, 180, 0),
             material="metal"),
        part("StripLeft", "box", (0.02, 0.06, 1.5), magenta, (-0.18, 0.7, 0.1), material="glow"),
        part("StripRight", "box", (0.02, 0.06, 1.5), magenta, (0.18, 0.7, 0.1), material="glow"),
        part("FinLeft", "wedge", (0.04, 0.3, 0.5), cyan, (-0.2, 0.95, -0.55), material="glow"),
        part("FinRight", "wedge", (0.04, 0.3, 0.5), cyan, (0.2, 0.95, -0.55), material="glow"),
        part("Seat", "box", (0.28, 0.08, 0.5), "#B0BEC5", (0, 0.87, -0.25), material="metal"),
        part("Handlebar", "box", (0.56, 0.05, 0.05), cyan, (0, 1.0, 0.4), material="glow"),
        part("Core", "sphere", (0.24, 0.24, 0.24), magenta, (0, 0.9, 0.2), material="glow"),
        rider((0.87, -0.22), (1.0, 0.38), (0.5, -0.1), "#B0BEC5", WHITE, lean=40, visor=cyan,
              visor_material="glow", legs="#546E7A"),
    ]
    return {
        "comment": "NOVA, the glowing future bike: the fastest of all and the best in a bend.",
        "ride": {"topSpeed": 33, "acceleration": 13, "braking": 15, "handling": 1.35, "grip": 1.6,
                 "leanAngle": 36, "airPitchRate": 4.4},
        "frame": {"mass": 150, "wheelBase": 1.5, "wheelRadius": r, "suspensionHeight": 0.64,
                  "suspensionTravel": 0.46, "collider": [0.5, 0.85, 1.8], "colliderY": 0.74},
        "engine": (1.2, 2.8),
        "body": body,
    }

VEHICLES = [pip, bruno, ziggy, duke, flash, nova]

# ---- what the other generators use ----------------------------------------------------------

def _spec(n):
    if not 1 <= n <= len(VEHICLES):
        raise ValueError(f"vehicle {n}: the classic vehicles are numbered 1 to {len(VEHICLES)}")
    return VEHICLES[n - 1]()

def vehicle_model(n):
    """The vehicle's body and rider, no physics: one object named VehicleN."""
    return {"name": f"Vehicle{n}", "children": _spec(n)["body"]}

def vehicle_tree(n, at=None):
    """The template's object tree: the root VehicleN with its RigidBody, collider,
    BikeController and a BikeAutopilot (off until `autopilot on`) that rides through the score
    items, the body parts and the "Sounds" child with the engine loop. `at` is the path
    of the root in the scene that holds it."""
    v = _spec(n)
    at = at or f"@/Vehicle{n}"
    fr = v["frame"]
    w, h, length = fr["collider"]
    controller = {"type": "BikeController", "sounds": f"{at}/Sounds", "wheelsSkipLoose": True}
    controller.update(v["ride"])
    for key in ("wheelBase", "wheelRadius", "suspensionHeight", "suspensionTravel"):
        controller[key] = fr[key]
    low, high = v["engine"]
    sounds = {"name": "Sounds", "components": [
        {"type": "AudioSource", "clip": "engine", "loop": True, "playOnAwake": True,
         "volume": 0.45},
        {"type": "EnginePitch", "idlePitch": low, "topPitch": high,
         "topSpeed": v["ride"]["topSpeed"]}]}
    return {
        "name": f"Vehicle{n}",
        "comment": v["comment"],
        "components": [
            {"type": "RigidBody", "mass": fr["mass"], "centerOfMass": [0, 0.55, 0], "bounciness": 1},
            {"type": "BoxCollider", "size": fr["collider"], "center": [0, fr["colliderY"], 0]},
            controller,
            {"type": "BikeAutopilot", "enabled": False, "collect": SCORE_TAGS}],
        "children": copy.deepcopy(v["body"]) + [sounds],
    }

def write(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for n in range(1, len(VEHICLES) + 1):
        path = os.path.join(out_dir, f"Vehicle{n}.json")
        with open(path, "w") as f:
            json.dump({"object": vehicle_tree(n)}, f, indent=1)
            f.write("\n")

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "assets", "resources", "Prefab", "Vehicles")
    write(sys.argv[1] if len(sys.argv) > 1 else default)
