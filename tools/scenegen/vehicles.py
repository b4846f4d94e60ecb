#!/usr/bin/env python3
"""The ten vehicles: the four live bikes and the six classic vehicles, physics bikes on the
BikeController with their bodies, riders and the RiderPose that moves them. Writes
assets/resources/Prefab/Bikes/Bike0.json ... Bike3.json and
assets/resources/Prefab/Vehicles/Vehicle1.json ... Vehicle6.json:

    tools/scenegen/vehicles.py            (writes into assets/resources/Prefab; prints triangles)
    tools/scenegen/vehicles.py OUT_DIR    (writes OUT_DIR/Vehicle1.json ..., OUT_DIR/Bikes/...)
    tools/scenegen/vehicles.py --home     (gives Home's bike selection models the live bodies)

Other generators import it (standard library only):

    vehicle_tree(n, at=None)  the template's object tree as a dict, to inline in a scene. `at` is
                              the object path the tree gets there ("@/Vehicles/Vehicle3"); the
                              references inside it are written for that path (default
                              "@/VehicleN", the template's own root). Put scene children first
                              with tree["children"][:0] = [...].
    vehicle_model(n)          the body and rider only, no physics or sounds: a display model
    bike_tree(i), bike_model(i)  the same for live bike i (0 to 3): template tree, body parts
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
# Chunky and rounded: capsules, spheres and few-sided cylinders, nothing thinner than 0.1 m, big
# wheels and a big helmet. Sizes repeat across the vehicles so the renderer can share meshes.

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

def group(name, pos, children, rot=None):
    o = {"name": name, "position": r2(pos)}
    if rot: o["rotation"] = r2(rot)
    o["children"] = children
    return o

def capsule(name, a, b, thick, color, material=None):
    """A capsule from point a to point b (x of a is kept), `thick` across."""
    dy, dz = b[1] - a[1], b[2] - a[2]
    length = math.hypot(dy, dz) + thick
    mid = (a[0], (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)
    # A capsule runs along its own y; turning about x by t points it at (0, cos t, sin t).
    return part(name, "capsule", (thick, length, thick), color, mid,
                (math.degrees(math.atan2(dz, dy)), 0, 0), material, segments=10)

def lying(name, size, color, pos, material=None):
    """A capsule lying along the bike: size is (across, tall ignored, long)."""
    return part(name, "capsule", (size[0], size[2], size[0]), color, pos, (90, 0, 0), material,
                segments=12)

def spin(name, x, radius, width, tyre, rim, spokes):
    """A wheel that turns about its own x: a tyre, a rim a shade wider so its colour shows, and a
    cross of spokes standing out of both sides, so the turn reads at any speed."""
    return group(name, (x, 0, 0), [
        part("Tyre", "cylinder", (radius * 2, width, radius * 2), tyre, (0, 0, 0), (0, 0, 90),
             segments=14),
        part("Rim", "cylinder", (radius * 1.3, width + 0.02, radius * 1.3), rim, (0, 0, 0),
             (0, 0, 90), "metal", segments=14),
        part("SpokeUp", "box", (width + 0.06, radius * 1.25, 0.1), spokes, (0, 0, 0)),
        part("SpokeAcross", "box", (width + 0.06, 0.1, radius * 1.25), spokes, (0, 0, 0)),
    ])

def wheel_group(name, z, radius, width, tyre, rim, spokes, xs=(0,), fork=None):
    """The wheels on one axle at their resting place: the group the suspension moves. `fork`
    (colour) adds the sliding lower legs of a telescopic fork, which move with the wheel."""
    kids = [spin("Spin" if len(xs) == 1 else f"Spin{'Left' if x < 0 else 'Right'}", x, radius,
                 width, tyre, rim, spokes) for x in xs]
    if fork:
        for side, x in (("Left", -1), ("Right", 1)):
            kids.append(part("Slider" + side, "capsule", (0.1, 0.42, 0.1), fork,
                             (x * (width / 2 + 0.07), 0.17, 0), material="metal", segments=10))
    return group(name, (0, radius, z), kids)

def rider(hip, bar, peg, suit, helmet, lean=20, visor=WHITE, visor_material=None,
          legs="#37474F", gloves=BLACK, boots=BLACK):
    """A rider sitting with the hips at `hip` (y, z), hands on `bar` (y, z), feet on `peg`
    (y, z); `lean` tips the torso forward, in degrees. The upper body turns at the hips and the
    right arm at the shoulder, so the pose can lean, crouch and wave."""
    hy, hz = hip
    t = math.radians(lean)
    torso = 0.5
    shoulder = (math.cos(t) * torso, math.sin(t) * torso)  # from the hips
    neck = (shoulder[0] + math.cos(t) * 0.2, shoulder[1] + math.sin(t) * 0.2)
    upper = [
        capsule("Torso", (0, 0.02, 0), (0, shoulder[0], shoulder[1]), 0.42, suit),
        part("Helmet", "sphere", (0.5, 0.5, 0.5), helmet, (0, neck[0] + 0.08, neck[1] + 0.02),
             material="metal", segments=14),
        part("Visor", "capsule", (0.16, 0.36, 0.16), visor,
             (0, neck[0] + 0.08, neck[1] + 0.22), (0, 0, 90), visor_material, segments=10),
    ]
    for side, x in (("Left", -0.26), ("Right", 0.26)):
        sy, sz = shoulder[0] - 0.05, shoulder[1]
        dy, dz = bar[0] - hy - sy, bar[1] - hz - sz
        reach = math.hypot(dy, dz)
        # The arm's own z points from the shoulder to the grip.
        upper.append(group("Arm" + side, (x, sy, sz), [
            part("Sleeve", "capsule", (0.14, reach, 0.14), suit, (0, 0, reach / 2), (90, 0, 0),
                 segments=10),
            part("Glove", "sphere", (0.16, 0.16, 0.16), gloves, (0, 0, reach), segments=10),
        ], rot=(math.degrees(math.atan2(-dy, dz)), 0, 0)))
    parts = [group("Upper", (0, 0, 0), upper)]
    py, pz = peg[0] - hy, peg[1] - hz
    for side, x in (("Left", -0.17), ("Right", 0.17)):
        knee = (x, py / 2 + 0.14, max(0.0, pz) + 0.26)
        parts.append(capsule("Thigh" + side, (x, 0, 0), knee, 0.17, legs))
        parts.append(capsule("Shin" + side, knee, (x, py, pz), 0.14, legs))
        parts.append(part("Boot" + side, "sphere", (0.18, 0.18, 0.18), boots,
                          (x, py, pz + 0.05), segments=10))
    return group("Rider", (0, hy, hz), parts)

def bike(r, wheels, body, rider_part, tyre=TYRE, rim=CHROME, spokes="#FFD23F", fork=CHROME,
         widths=(0.16, 0.2), swing=CHROME, head=None):
    """A two-wheeler: front and rear wheel groups at (z front, z rear), a telescopic fork whose
    upper legs come down from `head` (y, z) to the front slider, a swing arm from the frame to
    the rear axle, the body parts and the rider."""
    zf, zr = wheels
    wf, wr = widths
    hy, hz = head or (r + 0.62, zf - 0.12)
    parts = [wheel_group("FrontWheel", zf, r, wf, tyre, rim, spokes, fork=fork),
             wheel_group("RearWheel", zr, r, wr, tyre, rim, spokes)]
    for side, x in (("Left", -1), ("Right", 1)):
        parts.append(capsule("Fork" + side, (x * (wf / 2 + 0.07), hy, hz),
                             (x * (wf / 2 + 0.07), r + 0.3, zf), 0.12, fork, "metal"))
    pivot = (0, r + 0.12, zr + 0.62)
    arms = []
    for side, x in (("Left", -1), ("Right", 1)):
        arms.append(capsule("Arm" + side, (x * (wr / 2 + 0.07), 0, 0),
                            (x * (wr / 2 + 0.07), r - pivot[1], zr - pivot[2]), 0.12, swing,
                            "metal"))
    parts.append(group("SwingArm", pivot, arms))
    return parts + body + [rider_part]

def pose(at, bike_parts, radius, axles=1):
    """The RiderPose of a body built by bike() or with FrontWheel/RearWheel groups."""
    names = {p["name"] for p in bike_parts}
    spins = []
    for g in ("FrontWheel", "RearWheel"):
        spins += [f"{at}/{g}/{s['name']}" for s in next(p for p in bike_parts if p["name"] == g)["children"]
                  if s["name"].startswith("Spin")]
    c = {"type": "RiderPose", "wheels": spins, "wheelRadius": radius,
         "frontSuspension": f"{at}/FrontWheel", "rearSuspension": f"{at}/RearWheel",
         "rider": f"{at}/Rider", "upperBody": f"{at}/Rider/Upper",
         "wavingArm": f"{at}/Rider/Upper/ArmRight"}
    if "SwingArm" in names: c["swingArm"] = f"{at}/SwingArm"
    return c

def triangles(tree):
    """Triangles drawn for a tree of parts, as the mesh builders make them."""
    n = 0
    for c in tree.get("components", []):
        if c.get("type") != "MeshRenderer": continue
        shape, seg = c["primitive"], max(3, c.get("segments", 16))
        if shape == "box": n += 12
        elif shape == "wedge": n += 8
        elif shape == "cylinder": n += 4 * seg
        elif shape == "sphere": n += 2 * max(2, seg // 2) * seg - 2 * seg
        elif shape == "capsule": n += 2 * (2 * max(1, seg // 4) + 1) * seg - 2 * seg
    for k in tree.get("children", []):
        n += triangles(k)
    return n

# ---- the ten -------------------------------------------------------------------------------
# The four live bikes and the six classic vehicles. Each classic vehicle: what the rider feels
# (`ride`: BikeController tuning), how it sits on its wheels (`frame`: wheel and suspension sizes
# the body is drawn to), its body and the engine's voice. All ride well holding only the go arrow
# with the assists on; they differ in top speed, in how quickly they get there and in how fast
# they can take a bend (grip and handling). The drawn wheels may be a little bigger than the
# physics wheels: they rest on the road either way.

def handlebar(bar, width, color=BLACK):
    return part("Handlebar", "capsule", (0.1, width, 0.1), color, (0, bar[0], bar[1]), (0, 0, 90),
                segments=10)

def lamp(y, z, size=0.22, color="#FFF59D"):
    return part("Lamp", "sphere", (size, size, size), color, (0, y, z), material="glow",
                segments=12)

def plate(y, z, color, size=0.34):
    return part("NumberPlate", "cylinder", (size, 0.06, size), color, (0, y, z), (90, 0, 0),
                segments=12)

def fender(name, y, z, color, length=0.42, tilt=0):
    return part(name, "capsule", (0.16, length, 0.16), color, (0, y, z), (90 + tilt, 0, 0),
                segments=10)

def pip():
    """A small red pit bike with yellow plates: slow, gentle, the one every child starts on."""
    r = 0.3
    red, yellow = "#E8463C", "#FFD23F"
    hip, bar, peg = (0.82, -0.22), (0.94, 0.38), (0.36, 0.02)
    body = [
        lying("Frame", (0.3, 0, 0.8), red, (0, 0.52, -0.02), "metal"),
        part("Engine", "cylinder", (0.36, 0.3, 0.36), "#8A93A6", (0, 0.36, 0.02), (0, 0, 90),
             "metal", segments=10),
        lying("Tank", (0.38, 0, 0.5), red, (0, 0.74, 0.14), "metal"),
        lying("Seat", (0.28, 0, 0.5), BLACK, (0, 0.76, -0.26)),
        plate(0.86, 0.5, yellow),
        handlebar(bar, 0.62),
        fender("FrontFender", 2 * r + 0.07, 0.56, yellow, 0.4),
        fender("RearFender", 2 * r + 0.1, -0.6, yellow, 0.44, -12),
    ]
    body = bike(r, (0.56, -0.56), body, rider(hip, bar, peg, "#3FA7F5", red), spokes=yellow,
                head=(0.9, 0.44), widths=(0.16, 0.18))
    return {
        "comment": "PIP, the small pit bike: gentle and slow, for a first ride.",
        "ride": {"topSpeed": 19, "acceleration": 7.5, "braking": 11, "handling": 1, "grip": 1.1,
                 "leanAngle": 28, "airPitchRate": 3},
        "frame": {"mass": 140, "wheelBase": 1.15, "wheelRadius": 0.27, "suspensionHeight": 0.55,
                  "suspensionTravel": 0.43, "collider": [0.46, 0.8, 1.3], "colliderY": 0.7},
        "engine": (1.1, 2.3),
        "drawnRadius": r,
        "body": body,
    }

def bruno():
    """A chunky orange quad-like scrambler on four fat tyres: sure-footed in the bends."""
    r = 0.36
    orange, wood = "#FF9F1C", "#B5773F"
    xs = (-0.46, 0.46)
    body = [
        wheel_group("FrontWheel", 0.65, r, 0.3, TYRE, "#FFD23F", wood, xs=xs),
        wheel_group("RearWheel", -0.65, r, 0.3, TYRE, "#FFD23F", wood, xs=xs),
        lying("Body", (0.62, 0, 1.2), orange, (0, 0.62, 0), "metal"),
        part("FenderFront", "capsule", (0.2, 1.3, 0.2), orange, (0, 0.82, 0.65), (0, 0, 90),
             segments=10),
        part("FenderRear", "capsule", (0.2, 1.3, 0.2), orange, (0, 0.82, -0.65), (0, 0, 90),
             segments=10),
        lying("RackFront", (0.16, 0, 0.5), wood, (0, 0.94, 0.74)),
        lying("RackRear", (0.16, 0, 0.6), wood, (0, 0.94, -0.72)),
        lying("Seat", (0.4, 0, 0.6), BLACK, (0, 0.9, -0.2)),
        capsule("Steering", (0, 0.8, 0.5), (0, 1.12, 0.36), 0.12, CHROME, "metal"),
        handlebar((1.14, 0.34), 0.86),
        lamp(0.78, 0.92, 0.24),
        rider((0.94, -0.2), (1.14, 0.32), (0.56, 0.1), "#3DDC97", orange, lean=12),
    ]
    return {
        "comment": "BRUNO, the chunky scrambler on four fat tyres: grips in every bend.",
        "ride": {"topSpeed": 21, "acceleration": 9.5, "braking": 12, "handling": 0.85, "grip": 1.45,
                 "leanAngle": 12, "airPitchRate": 3},
        "frame": {"mass": 190, "wheelBase": 1.3, "wheelRadius": 0.34, "suspensionHeight": 0.65,
                  "suspensionTravel": 0.46, "collider": [0.9, 0.85, 1.7], "colliderY": 0.75},
        "engine": (0.7, 1.6),
        "drawnRadius": r,
        "body": body,
    }

def ziggy():
    """A white and lime dirt bike on tall gold forks and long springs: quick off the mark."""
    r = 0.38
    lime, gold, purple = "#C6FF00", "#FFC107", "#8E5BD9"
    hip, bar, peg = (1.04, -0.16), (1.3, 0.5), (0.5, 0.02)
    body = [
        lying("Frame", (0.28, 0, 1.0), "#F4F8FF", (0, 0.74, -0.05), "metal"),
        part("Engine", "cylinder", (0.38, 0.3, 0.38), "#8A93A6", (0, 0.52, 0.02), (0, 0, 90),
             "metal", segments=10),
        lying("Tank", (0.4, 0, 0.46), lime, (0, 0.98, 0.2)),
        lying("Seat", (0.28, 0, 0.8), purple, (0, 1.02, -0.28)),
        handlebar(bar, 0.8),
        fender("FrontFender", 0.96, 0.8, lime, 0.56, 10),
        fender("RearFender", 1.04, -0.76, lime, 0.6, -18),
        plate(1.08, 0.62, WHITE, 0.36),
    ]
    body = bike(r, (0.74, -0.72), body, rider(hip, bar, peg, purple, lime, lean=22),
                spokes=gold, fork=gold, head=(1.24, 0.58), widths=(0.14, 0.18))
    return {
        "comment": "ZIGGY, the dirt bike on tall forks: quick off the mark and nimble.",
        "ride": {"topSpeed": 23, "acceleration": 10.5, "braking": 12.5, "handling": 1.2,
                 "grip": 1.2, "leanAngle": 32, "airPitchRate": 3.6},
        "frame": {"mass": 145, "wheelBase": 1.45, "wheelRadius": 0.36, "suspensionHeight": 0.8,
                  "suspensionTravel": 0.6, "collider": [0.5, 0.9, 1.65], "colliderY": 0.88},
        "engine": (0.95, 2.1),
        "drawnRadius": r,
        "body": body,
    }

def duke():
    """A long black chopper with flames and a raked-out fork: fast on the straights, slow to get
    going, wide in the bends."""
    r = 0.36
    red, flame = "#D9503F", "#FF9F1C"
    hip, bar, peg = (0.76, -0.4), (1.56, 0.34), (0.42, 0.45)
    body = [
        lying("Frame", (0.26, 0, 1.5), "#3A3F4B", (0, 0.56, -0.05), "metal"),
        part("Engine", "cylinder", (0.4, 0.36, 0.4), CHROME, (0, 0.5, 0.12), (0, 0, 90), "metal",
             segments=10),
        lying("Tank", (0.4, 0, 0.6), red, (0, 0.88, 0.18), "metal"),
        lying("FlameLeft", (0.12, 0, 0.36), flame, (-0.18, 0.86, 0.26)),
        lying("FlameRight", (0.12, 0, 0.36), flame, (0.18, 0.86, 0.26)),
        lying("Seat", (0.36, 0, 0.5), "#6B4A2E", (0, 0.76, -0.38)),
        capsule("Backrest", (0, 0.8, -0.7), (0, 1.22, -0.76), 0.14, CHROME, "metal"),
        capsule("ApeHangerLeft", (-0.3, 1.2, 0.4), (-0.3, 1.56, 0.36), 0.1, CHROME, "metal"),
        capsule("ApeHangerRight", (0.3, 1.2, 0.4), (0.3, 1.56, 0.36), 0.1, CHROME, "metal"),
        handlebar(bar, 0.7, CHROME),
        lying("Exhaust", (0.14, 0, 1.2), CHROME, (0.28, 0.36, -0.4), "metal"),
        lamp(1.06, 0.64),
    ]
    body = bike(r, (0.92, -0.88), body,
                rider(hip, bar, peg, "#6B4A2E", "#3A3F4B", lean=-8, legs="#2E3A59"),
                rim=BLACK, spokes=CHROME, head=(1.2, 0.52), widths=(0.12, 0.26))
    return {
        "comment": "DUKE, the long chopper: fast on a straight, slow to get going, wide in a bend.",
        "ride": {"topSpeed": 27, "acceleration": 6.5, "braking": 10, "handling": 0.9, "grip": 0.97,
                 "leanAngle": 28, "airPitchRate": 2.6},
        "frame": {"mass": 170, "wheelBase": 1.8, "wheelRadius": 0.36, "suspensionHeight": 0.65,
                  "suspensionTravel": 0.44, "collider": [0.5, 0.8, 1.9], "colliderY": 0.72},
        "engine": (0.55, 1.4),
        "drawnRadius": r,
        "body": body,
    }

def flash():
    """A blue and white sports bike with a pointed fairing: fast, quick, grippy."""
    r = 0.33
    blue = "#1565C0"
    hip, bar, peg = (0.88, -0.26), (1.0, 0.36), (0.5, -0.2)
    body = [
        lying("Frame", (0.34, 0, 1.1), blue, (0, 0.6, 0), "metal"),
        part("Fairing", "sphere", (0.5, 0.5, 0.5), blue, (0, 0.82, 0.5), material="metal",
             segments=14),
        part("Screen", "sphere", (0.34, 0.34, 0.34), "#81D4FA", (0, 1.02, 0.44), segments=12),
        lying("Stripe", (0.4, 0, 0.9), WHITE, (0, 0.72, 0.05)),
        lying("Tank", (0.4, 0, 0.46), blue, (0, 0.9, 0.1), "metal"),
        lying("Seat", (0.28, 0, 0.36), BLACK, (0, 0.88, -0.3)),
        part("Tail", "wedge", (0.3, 0.22, 0.46), WHITE, (0, 0.9, -0.62)),
        handlebar(bar, 0.52),
    ]
    body = bike(r, (0.7, -0.7), body,
                rider(hip, bar, peg, WHITE, blue, lean=50, legs=blue),
                rim=WHITE, spokes="#3FA7F5", head=(0.96, 0.5), widths=(0.16, 0.22))
    return {
        "comment": "FLASH, the sports bike: fast, quick to speed and grippy.",
        "ride": {"topSpeed": 30, "acceleration": 11.5, "braking": 14, "handling": 1.1,
                 "grip": 1.32, "leanAngle": 34, "airPitchRate": 4},
        "frame": {"mass": 150, "wheelBase": 1.4, "wheelRadius": 0.32, "suspensionHeight": 0.62,
                  "suspensionTravel": 0.45, "collider": [0.5, 0.8, 1.7], "colliderY": 0.75},
        "engine": (1.0, 2.4),
        "drawnRadius": r,
        "body": body,
    }

def nova():
    """A glowing future bike: dark purple, cyan light rings for wheels, magenta light strips.
    The fastest of all and the best in the bends."""
    r = 0.34
    cyan, magenta, purple = "#18FFFF", "#FF4081", "#311B92"
    hip, bar, peg = (0.9, -0.22), (1.02, 0.38), (0.5, -0.1)
    body = [
        lying("Body", (0.38, 0, 1.3), purple, (0, 0.66, 0), "metal"),
        part("Nose", "sphere", (0.4, 0.4, 0.4), purple, (0, 0.7, 0.68), material="metal",
             segments=14),
        lying("StripLeft", (0.1, 0, 1.4), magenta, (-0.19, 0.7, 0.05), "glow"),
        lying("StripRight", (0.1, 0, 1.4), magenta, (0.19, 0.7, 0.05), "glow"),
        part("FinLeft", "wedge", (0.1, 0.3, 0.5), cyan, (-0.2, 0.98, -0.55), material="glow"),
        part("FinRight", "wedge", (0.1, 0.3, 0.5), cyan, (0.2, 0.98, -0.55), material="glow"),
        lying("Seat", (0.28, 0, 0.5), "#B0BEC5", (0, 0.9, -0.25), "metal"),
        handlebar(bar, 0.58, cyan),
        part("Core", "sphere", (0.26, 0.26, 0.26), magenta, (0, 0.92, 0.2), material="glow",
             segments=12),
    ]
    body = bike(r, (0.75, -0.75), body,
                rider(hip, bar, peg, "#B0BEC5", WHITE, lean=40, visor=cyan,
                      visor_material="glow", legs="#546E7A"),
                tyre=cyan, rim=purple, spokes=magenta, fork="#546E7A", swing="#546E7A",
                head=(0.98, 0.54), widths=(0.16, 0.2))
    for g in body[:2]:
        for s in g["children"]:
            for k in s.get("children", []):
                if k["name"] == "Tyre": k["components"][0]["material"] = "glow"
    return {
        "comment": "NOVA, the glowing future bike: the fastest of all and the best in a bend.",
        "ride": {"topSpeed": 33, "acceleration": 13, "braking": 15, "handling": 1.35, "grip": 1.6,
                 "leanAngle": 36, "airPitchRate": 4.4},
        "frame": {"mass": 150, "wheelBase": 1.5, "wheelRadius": 0.33, "suspensionHeight": 0.64,
                  "suspensionTravel": 0.46, "collider": [0.5, 0.85, 1.8], "colliderY": 0.74},
        "engine": (1.2, 2.8),
        "drawnRadius": r,
        "body": body,
    }

# The live bikes share one frame (the BikeController's standard wheels and springs) and differ in
# tuning and looks. The helmet takes the bike's colour: the profile keeps no colour of its own.
BIKE_NAMES = ["SCOUT", "COMET", "THUNDER", "ROCKET"]
BIKE_RIDES = [
    {"topSpeed": 20, "acceleration": 7, "braking": 11, "handling": 0.9, "grip": 1.1,
     "leanAngle": 28, "airPitchRate": 3},
    {"topSpeed": 23, "acceleration": 8.5, "braking": 12, "handling": 1, "grip": 1.2,
     "leanAngle": 30, "airPitchRate": 3.4},
    {"topSpeed": 26.5, "acceleration": 10, "braking": 13, "handling": 1.15, "grip": 1.3,
     "leanAngle": 33, "airPitchRate": 3.8},
    {"topSpeed": 31, "acceleration": 12, "braking": 14.5, "handling": 1.4, "grip": 1.45,
     "leanAngle": 36, "airPitchRate": 4.3},
]
BIKE_COMMENTS = [
    "SCOUT, the starter bike: gentle and forgiving.",
    "COMET, the all-rounder: a little quicker everywhere.",
    "THUNDER: fast, and grips well in the bends.",
    "ROCKET, the fastest bike: quickest to speed, sharpest in the bends.",
]
LIVE_RADIUS = 0.34

def scout():
    """A green trail bike: tall mudguard, round headlamp, lemon spokes."""
    green, yellow = "#43A047", "#FFD23F"
    hip, bar, peg = (0.92, -0.24), (1.1, 0.5), (0.42, 0.0)
    body = [
        lying("Frame", (0.32, 0, 1.1), green, (0, 0.62, -0.02), "metal"),
        part("Engine", "cylinder", (0.38, 0.32, 0.38), "#8A93A6", (0, 0.42, 0.04), (0, 0, 90),
             "metal", segments=10),
        lying("Tank", (0.4, 0, 0.52), green, (0, 0.88, 0.2), "metal"),
        lying("Seat", (0.3, 0, 0.6), BLACK, (0, 0.88, -0.3)),
        handlebar(bar, 0.74),
        fender("FrontFender", 0.8, 0.72, green, 0.46, 8),
        fender("RearFender", 0.88, -0.74, green, 0.5, -16),
        lamp(0.96, 0.66, 0.24),
    ]
    return bike(LIVE_RADIUS, (0.7, -0.7), body,
                rider(hip, bar, peg, "#FFB300", green), spokes=yellow, head=(1.06, 0.6))

def comet():
    """A blue round-tanked road bike with a bubble fairing and a white stripe."""
    blue = "#1E88E5"
    hip, bar, peg = (0.92, -0.26), (1.04, 0.42), (0.44, -0.04)
    body = [
        lying("Frame", (0.34, 0, 1.1), blue, (0, 0.62, -0.02), "metal"),
        part("Engine", "cylinder", (0.38, 0.34, 0.38), CHROME, (0, 0.42, 0.04), (0, 0, 90),
             "metal", segments=10),
        part("Tank", "sphere", (0.5, 0.5, 0.5), blue, (0, 0.9, 0.18), material="metal",
             segments=14),
        lying("Stripe", (0.14, 0, 0.9), WHITE, (0, 1.1, 0.05)),
        part("Fairing", "sphere", (0.44, 0.44, 0.44), blue, (0, 1.0, 0.58), material="metal",
             segments=14),
        lamp(0.98, 0.78, 0.2, "#FFF59D"),
        lying("Seat", (0.3, 0, 0.56), BLACK, (0, 0.88, -0.32)),
        handlebar(bar, 0.66),
        lying("Exhaust", (0.14, 0, 0.7), CHROME, (0.26, 0.36, -0.44), "metal"),
    ]
    return bike(LIVE_RADIUS, (0.7, -0.7), body,
                rider(hip, bar, peg, "#FF7043", blue, lean=26), rim=WHITE, spokes="#3FA7F5",
                head=(1.02, 0.56))

def thunder():
    """A yellow muscle bike on fat tyres: a big twin engine, twin pipes, black stripes."""
    yellow = "#FDD835"
    hip, bar, peg = (0.9, -0.3), (1.08, 0.4), (0.42, 0.02)
    body = [
        lying("Frame", (0.36, 0, 1.1), yellow, (0, 0.62, -0.04), "metal"),
        capsule("CylinderLeft", (-0.1, 0.36, 0.0), (-0.2, 0.7, 0.2), 0.22, CHROME, "metal"),
        capsule("CylinderRight", (0.1, 0.36, 0.0), (0.2, 0.7, 0.2), 0.22, CHROME, "metal"),
        lying("Tank", (0.46, 0, 0.56), yellow, (0, 0.92, 0.16), "metal"),
        lying("StripeLeft", (0.1, 0, 0.5), BLACK, (-0.1, 1.14, 0.16)),
        lying("StripeRight", (0.1, 0, 0.5), BLACK, (0.1, 1.14, 0.16)),
        lying("Seat", (0.34, 0, 0.56), BLACK, (0, 0.88, -0.34)),
        handlebar(bar, 0.76),
        lying("ExhaustLeft", (0.16, 0, 0.8), CHROME, (-0.3, 0.36, -0.4), "metal"),
        lying("ExhaustRight", (0.16, 0, 0.8), CHROME, (0.3, 0.36, -0.4), "metal"),
        lamp(0.94, 0.64, 0.26),
    ]
    return bike(LIVE_RADIUS, (0.7, -0.7), body,
                rider(hip, bar, peg, "#8E5BD9", yellow, visor=BLACK), rim=BLACK, spokes=yellow,
                widths=(0.24, 0.3), head=(1.04, 0.58))

def rocket():
    """A red racer: a pointed nose, a tail fin, a glowing exhaust, the rider tucked in low."""
    red = "#E53935"
    hip, bar, peg = (0.9, -0.28), (0.98, 0.38), (0.52, -0.22)
    body = [
        lying("Frame", (0.36, 0, 1.2), red, (0, 0.64, 0), "metal"),
        lying("Fairing", (0.46, 0, 0.7), red, (0, 0.82, 0.46), "metal"),
        part("Nose", "sphere", (0.3, 0.3, 0.3), WHITE, (0, 0.78, 0.82), segments=12),
        part("Screen", "sphere", (0.3, 0.3, 0.3), "#81D4FA", (0, 1.02, 0.5), segments=12),
        lying("Seat", (0.28, 0, 0.4), BLACK, (0, 0.9, -0.3)),
        part("Fin", "wedge", (0.1, 0.34, 0.44), WHITE, (0, 1.08, -0.6)),
        lying("Exhaust", (0.2, 0, 0.6), CHROME, (0, 0.64, -0.74), "metal"),
        part("Flame", "sphere", (0.16, 0.16, 0.16), "#FF9F1C", (0, 0.64, -1.06), material="glow",
             segments=10),
        handlebar(bar, 0.54),
    ]
    return bike(LIVE_RADIUS, (0.7, -0.7), body,
                rider(hip, bar, peg, "#00ACC1", red, lean=52), rim=WHITE, spokes=red,
                head=(0.96, 0.52), widths=(0.16, 0.22))

LIVE_BIKES = [scout, comet, thunder, rocket]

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
    BikeController, a BikeAutopilot (off until `autopilot on`) that rides through the score
    items and the RiderPose that moves the wheels and the rider, the body parts and the "Sounds"
    child with the engine loop. `at` is the path of the root in the scene that holds it."""
    v = _spec(n)
    at = at or f"@/Vehicle{n}"
    fr = v["frame"]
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
            {"type": "BikeAutopilot", "enabled": False, "collect": SCORE_TAGS},
            pose(at, v["body"], v["drawnRadius"])],
        "children": copy.deepcopy(v["body"]) + [sounds],
    }

def _live(i):
    if not 0 <= i < len(LIVE_BIKES):
        raise ValueError(f"bike {i}: the live bikes are numbered 0 to {len(LIVE_BIKES) - 1}")
    return LIVE_BIKES[i]()

def bike_model(i):
    """Live bike i's body and rider, no physics: the parts of the menu and finish models."""
    return _live(i)

def bike_tree(i):
    """Live bike i's template: its RigidBody, collider, BikeController and RiderPose, the body
    parts and an empty "Sounds" child, which the race fills."""
    at = f"@/Bike{i}"
    body = _live(i)
    controller = {"type": "BikeController", "sounds": f"{at}/Sounds"}
    controller.update(BIKE_RIDES[i])
    controller["wheelsSkipLoose"] = True
    return {
        "name": f"Bike{i}",
        "comment": BIKE_COMMENTS[i] + " The body matches the menu model in Home.",
        "components": [
            {"type": "RigidBody", "mass": 150, "centerOfMass": [0, 0.55, 0], "bounciness": 1},
            {"type": "BoxCollider", "size": [0.5, 0.95, 1.6], "center": [0, 0.775, 0]},
            controller,
            pose(at, body, LIVE_RADIUS)],
        "children": body + [
            {"name": "Sounds", "comment": "The race fills and switches this; the template keeps it empty."}],
    }

def write(out_dir, bikes_dir=None):
    os.makedirs(out_dir, exist_ok=True)
    for n in range(1, len(VEHICLES) + 1):
        path = os.path.join(out_dir, f"Vehicle{n}.json")
        with open(path, "w") as f:
            json.dump({"object": vehicle_tree(n)}, f, indent=1)
            f.write("\n")
    if bikes_dir:
        os.makedirs(bikes_dir, exist_ok=True)
        for i in range(len(LIVE_BIKES)):
            with open(os.path.join(bikes_dir, f"Bike{i}.json"), "w") as f:
                json.dump({"object": bike_tree(i)}, f, indent=1)
                f.write("\n")

def update_home(path):
    """Home is written by hand; its bike selection models get the live bikes' bodies here, each
    keeping its own components and its "Name" label."""
    with open(path) as f:
        scene = json.load(f)
    canvas = next(o for o in scene["objects"] if o["name"] == "Canvas")
    at = canvas
    for name in ("BikeSelection", "Bikes"):
        at = next(c for c in at["children"] if c["name"] == name)
    for i, model in enumerate(at["children"]):
        if model["name"] != f"Bike{i}":
            raise ValueError(f"{path}: /Canvas/BikeSelection/Bikes/{model['name']} is not Bike{i}")
        model["children"] = bike_model(i) + [c for c in model["children"] if c["name"] == "Name"]
    with open(path, "w") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    prefabs = os.path.join(here, "..", "..", "assets", "resources", "Prefab")
    if sys.argv[1:] == ["--home"]:
        update_home(os.path.join(here, "..", "..", "assets", "scenes", "Home.json"))
        sys.exit(0)
    if len(sys.argv) > 1:
        write(sys.argv[1], os.path.join(sys.argv[1], "Bikes"))
    else:
        write(os.path.join(prefabs, "Vehicles"), os.path.join(prefabs, "Bikes"))
    for i in range(len(LIVE_BIKES)):
        print(f"Bike{i} {BIKE_NAMES[i]}: {triangles({'children': bike_model(i)})} triangles")
    for n in range(1, len(VEHICLES) + 1):
        print(f"Vehicle{n} {VEHICLE_NAMES[n - 1]}: {triangles(vehicle_model(n))} triangles")
