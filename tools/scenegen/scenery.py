"""The world around a track: its theme's ground, sky and fog (an Atmosphere), the start and
finish gates, stands with a cheering crowd, flags, the pillars under the road, a seeded scatter
of trees, rocks and buildings, hills and mountains on the horizon and clouds.

The road runs high over the ground: the ground lies just under the track's crash volume, so a
fall off the road ends before the ground is reached. Nothing here has a collider, and nothing
stands over the road: props keep a clearance from the road's edge that grows around ramps and
gaps, and near the road they stay lower than the road.

Each level's props go to a compact layout file (assets/scenery/NAME.json) of template copies,
which the level's SceneryLayout builds when the level is first switched on; the scene itself
holds only the level's Scenery object with its Atmosphere."""
import json, math, os, random

from . import props
from .props import footprint, height, unit
from .themes import THEMES
from .tracks import centre_line, point_at

ROAD_THICKNESS = 1.0   # the road slab under its surface (src/platform/vehicle/track_builder.cpp)
CRASH_TOP = 11.0       # the crash volume's top under the lowest road point (same file)
GROUND_BELOW = 11.6    # the ground's top under the lowest road point: below the crash volume's top
CLEARANCE = 6.0        # m from the road's edge to the nearest prop
JUMP_CLEARANCE = 14.0  # around ramps and gaps, where the bikes fly
LOW_NEAR = 14.0        # within this of the edge, a prop's top stays under the road
SCATTER_REACH = 60.0   # m beyond the edge
PILLAR_SPACING = 22.0
NEAR_TRIES = 1        # plants and rocks tried on each side every 6 m

class TrackShape:
    """The centre line of one track, with what the scatter asks of it."""
    def __init__(self, desc):
        self.desc = desc
        self.pts = centre_line(desc)
        self.half = desc.get("width", 8) / 2
        self.length = self.pts[-1][4]
        # The run-out goes on straight past the finish; it is road too.
        x, y, z, h, s = self.pts[-1]
        runout = desc.get("runout", 40)
        self.road = self.pts + [(x + math.sin(h) * d, y, z + math.cos(h) * d, h, s + d)
                                for d in range(2, int(runout) + 1, 2)]
        self.spawn = desc.get("spawn", 5)
        self.ground = min(p[1] for p in self.pts) - GROUND_BELOW
        # Where the bikes leave the road: ramps and the gaps after them.
        self.jumps = []
        s = 0.0
        for seg in desc["segments"]:
            t = seg["type"]
            if t == "curve":
                length = abs(math.radians(seg.get("angle", 0.0))) * seg["radius"]
            else:
                length = seg.get("length", 10 if t == "bank" else 0)
            if t in ("ramp", "gap"):
                self.jumps.append((s - 4, s + length + 8))
            s += length
        self.cell = 12.0
        self.grid = {}
        for p in self.road:
            self.grid.setdefault(self._key(p[0], p[2]), []).append(p)

    def _key(self, x, z):
        return (math.floor(x / self.cell), math.floor(z / self.cell))

    def in_jump(self, s):
        return any(a <= s <= b for a, b in self.jumps)

    def clear_of_road(self, x, z, radius, top):
        """True when a prop of `radius` whose top is at height `top` stays off the road: clear of
        every part of the centre line, further still around jumps, and lower than the road
        while it is near."""
        reach = self.half + JUMP_CLEARANCE + radius + LOW_NEAR
        n = int(math.ceil(reach / self.cell))
        kx, kz = self._key(x, z)
        for i in range(kx - n, kx + n + 1):
            for j in range(kz - n, kz + n + 1):
                for p in self.grid.get((i, j), ()):
                    d = math.hypot(p[0] - x, p[2] - z) - radius - self.half
                    need = JUMP_CLEARANCE if self.in_jump(p[4]) else CLEARANCE
                    if d < need:
                        return False
                    if d < LOW_NEAR and top > p[1] - ROAD_THICKNESS - 0.3:
                        return False
        return True

    def frame(self, s):
        if s > self.length:
            x, y, z, h, _ = self.pts[-1]
            return x + math.sin(h) * (s - self.length), y, z + math.cos(h) * (s - self.length), h
        return point_at(self.pts, max(s, 0))

    def bounds(self):
        xs = [p[0] for p in self.road]
        zs = [p[2] for p in self.road]
        return min(xs), max(xs), min(zs), max(zs)

def across(h):
    """The unit vector across the road at heading h (to the side a positive curve turns to)."""
    return math.cos(h), -math.sin(h)

def r2(v):
    return round(v, 2)

class Layout:
    """The template copies of one level, in the order they are built."""
    def __init__(self):
        self.templates, self.index, self.props = [], {}, []
        self.counts = {}

    def add(self, template, pos, yaw=0.0, scale=1.0, group="props"):
        if template not in self.index:
            self.index[template] = len(self.templates)
            self.templates.append(f"Prefab/Scenery/{template}")
        row = [self.index[template], r2(pos[0]), r2(pos[1]), r2(pos[2]), round(yaw % 360, 1)]
        row += [r2(scale)] if isinstance(scale, (int, float)) else [r2(v) for v in scale]
        self.props.append(row)
        self.counts[group] = self.counts.get(group, 0) + 1

    def data(self):
        return {"templates": self.templates, "props": self.props}

def post(layout, template, x, bottom, z, top, group):
    """A unit-tall post template stretched from `bottom` to `top`: every post of its kind is one
    mesh, drawn in one batch."""
    length = max(0.2, top - bottom)
    layout.add(template, (x, bottom + length / 2, z), 0, (1, length, 1), group)

# ---- the start and finish gates --------------------------------------------------------------

GATE_POST = unit("GatePost", "cylinder", [1.0, 1, 1.0], "#E8463C", "stripes", 10)
CHEQUERS = unit("Chequers", "box", [1, 0.6, 0.56], "#FFFFFF", "checker")

def gate(layout, shape, s, color_name, color, height_above, posts_out):
    """Two round posts from the ground up past the road's edges, a banner across over the road
    and a chequered top: high over the riders, its posts outside the road's rails."""
    x, y, z, h = shape.frame(s)
    ax, az = across(h)
    out = shape.half + posts_out
    width = 2 * out + 1.0
    knob = unit(f"GateKnob{color_name}", "sphere", [1.3, 1.3, 1.3], color, None, 10)
    banner = unit(f"Banner{color_name}", "box", [1, 1.2, 0.5], color)
    for side in (-1, 1):
        px, pz = x + ax * out * side, z + az * out * side
        post(layout, GATE_POST, px, shape.ground, pz, y + height_above + 0.9, "gates")
        layout.add(knob, (px, y + height_above + 1.3, pz), 0, 1, "gates")
    yaw = math.degrees(h)
    layout.add(banner, (x, y + height_above, z), yaw, (width, 1, 1), "gates")
    layout.add(CHEQUERS, (x, y + height_above + 0.9, z), yaw, (width, 1, 1), "gates")

# ---- stands with a crowd beside the start and the finish -------------------------------------

TOWER = unit("StandTower", "box", [9, 1, 5], "#B5773F")
TIERS = [unit(f"StandTier{n}", "box", [9, 0.7, 1.5], c)
         for n, c in (("Blue", "#3FA7F5"), ("Lemon", "#FFD23F"), ("Mint", "#3DDC97"))]

def stand(layout, shape, s, side, crowd, rng):
    """A stand on its tower beside the road, its top tier level with the road, full of
    cheering spectators and animals, facing the road."""
    x, y, z, h = shape.frame(s)
    ax, az = across(h)
    dist = shape.half + CLEARANCE + 3.5
    cx, cz = x + ax * dist * side, z + az * dist * side
    # Its front (-Z) towards the road.
    yaw = math.degrees(h) + (90 if side > 0 else -90)
    top = y - 1.4
    layout.add(TOWER, (cx, (shape.ground + top) / 2, cz), yaw, (1, top - shape.ground, 1), "stands")
    fx, fz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))    # along the stand
    bx, bz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))     # towards its back
    for tier in range(3):
        ty = top + tier * 0.7
        back = -1.6 + tier * 1.5
        layout.add(TIERS[tier], (cx + bx * back, ty + 0.35, cz + bz * back), yaw, 1, "stands")
        for k in range(4):
            along = -3.3 + k * 2.2 + rng.uniform(-0.2, 0.2)
            layout.add(rng.choice(crowd), (cx + bx * back + fx * along, ty + 0.7, cz + bz * back + fz * along),
                       yaw + 180 + rng.uniform(-15, 15), 1, "crowd")

FLAG_POLE = unit("FlagPole", "cylinder", [0.2, 1, 0.2], "#FFFFFF", None, 6)

def flag_row(layout, shape, s0, s1, side, flags, rng):
    """Flags on tall poles along one side of the road, their cloths above the road."""
    s = s0
    while s <= s1:
        x, y, z, h = shape.frame(s)
        if not shape.in_jump(s):
            ax, az = across(h)
            out = shape.half + CLEARANCE - 1.5
            px, pz = x + ax * out * side, z + az * out * side
            top = y + 3.5
            post(layout, FLAG_POLE, px, shape.ground, pz, top, "flags")
            layout.add(rng.choice(flags), (px, top - 0.5, pz), math.degrees(h) + (90 if side > 0 else -90),
                       1, "flags")
        s += 13

# ---- the pillars under the road --------------------------------------------------------------

def pillars(layout, shape, theme_name, color):
    template = unit(f"Pillar{theme_name.capitalize()}", "cylinder", [2.2, 1, 2.2], color, None, 10)
    s = PILLAR_SPACING / 2
    while s < shape.length:
        # None where the road leaves the ground for a jump: the ramp's and the landing's slabs
        # are their own.
        if not shape.in_jump(s):
            x, y, z, _ = shape.frame(s)
            # Under the lowest bit of road over its top, so a slope never meets it.
            low = min(shape.frame(s + d)[1] for d in (-2.5, -1.25, 0, 1.25, 2.5))
            post(layout, template, x, shape.ground, z, low - ROAD_THICKNESS - 0.1, "pillars")
        s += PILLAR_SPACING

# ---- the scatter -----------------------------------------------------------------------------

def weighted(rng, table):
    total = sum(w for _, w in table)
    u = rng.uniform(0, total)
    for name, w in table:
        u -= w
        if u <= 0:
            return name
    return table[-1][0]

def scatter(layout, shape, theme, rng):
    """Props on both sides along the whole road: small ones near, buildings further out."""
    placed = {}   # cell -> [(x, z, radius)]
    cell = 8.0

    def free(x, z, radius):
        kx, kz = math.floor(x / cell), math.floor(z / cell)
        for i in range(kx - 2, kx + 3):
            for j in range(kz - 2, kz + 3):
                for (px, pz, pr) in placed.get((i, j), ()):
                    if math.hypot(px - x, pz - z) < pr + radius + 0.6:
                        return False
        return True

    def put(kind, x, z, yaw, scale):
        radius = footprint(kind) * scale
        top = shape.ground + height(kind) * scale
        if not shape.clear_of_road(x, z, radius, top) or not free(x, z, radius):
            return
        placed.setdefault((math.floor(x / cell), math.floor(z / cell)), []).append((x, z, radius))
        layout.add(kind, (x, shape.ground, z), yaw, scale)

    s = 0.0
    while s < shape.length + 20:
        x, y, z, h = shape.frame(s)
        ax, az = across(h)
        fx, fz = math.sin(h), math.cos(h)
        for side in (-1, 1):
            # Near: plants and rocks.
            for _ in range(NEAR_TRIES):
                if rng.random() < 0.65:
                    kind = weighted(rng, theme["near"])
                    d = shape.half + CLEARANCE + 1.5 + (SCATTER_REACH - 10) * rng.random() ** 1.6
                    along = rng.uniform(-3, 3)
                    scale = rng.uniform(0.85, 1.5)
                    put(kind, x + ax * d * side + fx * along, z + az * d * side + fz * along,
                        rng.uniform(0, 360), scale)
            # Now and then a fence along the road, section after section.
            if rng.random() < 0.07:
                d = shape.half + CLEARANCE + 4 + 12 * rng.random()
                yaw = math.degrees(h) + 90
                for k in range(rng.randint(3, 6)):
                    put(theme["fence"], x + ax * d * side + fx * 3.0 * k, z + az * d * side + fz * 3.0 * k,
                        yaw, 1.0)
            # Further out: now and then a building, turned to face the road.
            if rng.random() < 0.22:
                kind = weighted(rng, theme["far"])
                d = shape.half + 22 + 45 * rng.random()
                yaw = math.degrees(h) + (90 if side > 0 else -90) + rng.uniform(-20, 20)
                put(kind, x + ax * d * side, z + az * d * side, yaw, rng.uniform(0.95, 1.3))
        s += 6.0

def horizon(layout, shape, theme, rng):
    """Hills in a ring round the track, mountains behind them, clouds over it all."""
    x0, x1, z0, z1 = shape.bounds()
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    rx, rz = (x1 - x0) / 2, (z1 - z0) / 2
    def ring(kinds, count, margin, size, sink, group):
        for k in range(count):
            a = 2 * math.pi * (k + rng.uniform(-0.3, 0.3)) / count
            m = rng.uniform(*margin)
            x, z = cx + math.cos(a) * (rx + m), cz + math.sin(a) * (rz + m)
            d = rng.uniform(*size)
            kind = rng.choice(kinds)
            if shape.clear_of_road(x, z, d / 2, shape.ground + d * (0.5 - sink)):
                layout.add(kind, (x, shape.ground - d * sink, z), rng.uniform(0, 360), d, group)
    ring(theme["hills"], 12, (110, 220), (90, 170), 0.28, "hills")
    ring(theme["mountains"], 6, (280, 380), (150, 230), 0.0, "mountains")
    for k in range(7):
        a = 2 * math.pi * rng.random()
        m = rng.uniform(40, 300)
        x, z = cx + math.cos(a) * (rx + m), cz + math.sin(a) * (rz + m)
        layout.add("Cloud", (x, shape.ground + rng.uniform(55, 85), z), rng.uniform(0, 360),
                   rng.uniform(0.8, 1.6), "clouds")

SEA = unit("Sea", "box", [1400, 1, 2400], "#3FA7F5", "water")

def build_layout(level_name, desc, theme_name):
    theme = THEMES[theme_name]
    shape = TrackShape(desc)
    rng = random.Random(f"scenery:{level_name}")
    layout = Layout()
    x0, x1, z0, z1 = shape.bounds()
    ground = unit(f"Ground{theme_name.capitalize()}", "box", [3000, 1, 3000], theme["ground"]["color"],
                  theme["ground"]["material"])
    layout.add(ground, ((x0 + x1) / 2, shape.ground - 0.5, (z0 + z1) / 2), 0, 1, "ground")
    if "water" in theme:
        # The sea: a wide sheet beyond one side of the track, a little over the ground.
        layout.add(SEA, (x1 + 130 + 700, shape.ground + 0.05, (z0 + z1) / 2), 0, 1, "ground")
    start = min(shape.spawn + 6, shape.length)
    finish = shape.length
    gate(layout, shape, start, "Tangerine", "#FF9F1C", 6.2, 1.4)
    gate(layout, shape, finish, "Berry", "#8E5BD9", 7.2, 1.6)
    stand(layout, shape, start + 4, 1, theme["crowd"], rng)
    stand(layout, shape, finish - 10, -1, theme["crowd"], rng)
    flag_row(layout, shape, max(0, start - 10), start + 30, -1, theme["flags"], rng)
    flag_row(layout, shape, finish - 35, finish + 6, 1, theme["flags"], rng)
    pillars(layout, shape, theme_name, theme["pillar"])
    scatter(layout, shape, theme, rng)
    horizon(layout, shape, theme, rng)
    return layout

LAYOUTS = {}  # asset path -> layout, written by write()

def build(level_name, desc, theme_name):
    """The Scenery object of one level; its layout is kept for write()."""
    theme = THEMES[theme_name]
    path = f"scenery/{level_name.lower()}.json"
    if path not in LAYOUTS:
        LAYOUTS[path] = build_layout(level_name, desc, theme_name)
    atmosphere = {"type": "Atmosphere", "horizonColor": theme["horizon"], "skyColor": theme["sky"],
                  "fogColor": theme["fog"], "fogStart": theme["fogStart"], "fogEnd": theme["fogEnd"]}
    return {"name": "Scenery",
            "comment": f"The {theme_name} world around the track (tools/scenegen/scenery.py); no colliders.",
            "components": [atmosphere, {"type": "SceneryLayout", "layout": path}]}

def write(out_dir):
    """The layouts of every level built so far and the scenery templates."""
    os.makedirs(os.path.join(out_dir, "scenery"), exist_ok=True)
    for path, layout in sorted(LAYOUTS.items()):
        with open(os.path.join(out_dir, path), "w") as f:
            d = layout.data()
            # One copy a line: small to read and to compare.
            f.write('{"templates": ' + json.dumps(d["templates"]) + ',\n "props": [\n')
            f.write(",\n".join("  " + json.dumps(r) for r in d["props"]))
            f.write("\n]}\n")
    folder = os.path.join(out_dir, "resources", "Prefab", "Scenery")
    os.makedirs(folder, exist_ok=True)
    for name, t in sorted(props.templates().items()):
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(t, f, indent=1)
            f.write("\n")
