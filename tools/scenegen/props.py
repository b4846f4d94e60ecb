"""The scenery's models: templates under Prefab/Scenery, each a few primitives of fixed sizes and
colours (so the renderer draws every copy of a part in one batch), standing on their origin.
Copies vary only by position, turn and a uniform scale. None has a collider: the riders never
reach them."""

GRASS, GRASS_DARK = "#7CC55A", "#5FAE3E"
PINE, PINE_DARK = "#4E9A3A", "#3F8A44"
WOOD, WOOD_DARK = "#B5773F", "#8C5A2E"
ROOF = "#D9503F"
WHITE = "#FFFFFF"
TANGERINE, LEMON, MINT, BERRY, BLUE = "#FF9F1C", "#FFD23F", "#3DDC97", "#8E5BD9", "#3FA7F5"
RED = "#E8463C"
SAND, SAND_DARK = "#F2D38B", "#E0B86A"
SNOW, SNOW_SHADE = "#F4F8FF", "#C9D6EA"
STONE, STONE_LIGHT = "#9A9EA8", "#B8BCC6"
SHADE = "#2E3A59"
SKIN = "#F5C9A0"
CACTUS = "#4DAA57"
CREAM = "#FFF4DC"

# Shapes that keep their look when stretched: drawn from one unit mesh scaled to the part's
# size, so every sphere (or box, cone...) of the world with the same surface is one batch.
STRETCHED = ("box", "wedge", "sphere", "cylinder", "cone")

def part(shape, size, color, pos, rot=None, material=None, segments=None):
    stretched = shape in STRETCHED
    mr = {"type": "MeshRenderer", "primitive": shape, "size": [1, 1, 1] if stretched else size,
          "color": color}
    if material: mr["material"] = material
    if segments is None:
        segments = {"sphere": 8, "cylinder": 6, "cone": 6, "capsule": 6}.get(shape)
    if segments is not None: mr["segments"] = segments
    o = {"position": pos, "components": [mr]}
    if rot: o["rotation"] = rot
    if stretched and size != [1, 1, 1]: o["scale"] = size
    return o

def part_size(p):
    """A part's size in its template: its mesh's size times its own scale."""
    size = p["components"][0]["size"]
    scale = p.get("scale", [1, 1, 1])
    return [a * b for a, b in zip(size, scale)]

def model(name, parts, height):
    """A template of `parts`; `height` is how far above its origin its top reaches."""
    children = []
    for k, p in enumerate(parts):
        children.append({"name": f"{name}{k}", **p})
    return {"height": height,
            "template": {"object": {"name": name, "children": children}}}

def spectator(shirt):
    return [part("capsule", [0.7, 1.3, 0.7], shirt, [0, 0.65, 0]),
            part("sphere", [0.62, 0.62, 0.62], SKIN, [0, 1.55, 0]),
            # Arms up: cheering.
            part("capsule", [0.24, 0.8, 0.24], shirt, [-0.42, 1.45, 0], [0, 0, 25]),
            part("capsule", [0.24, 0.8, 0.24], shirt, [0.42, 1.45, 0], [0, 0, -25])]

def flag(color):
    # Its pole is scaled to reach from the ground to above the road; the cloth sits at 1 m, the
    # top of the unit pole, and is placed again by whoever scales it.
    return [part("box", [1.4, 0.9, 0.12], color, [0.72, 0, 0])]

def tree(crown_parts, trunk_height=2.2, trunk_width=0.5):
    return [part("cylinder", [trunk_width, trunk_height, trunk_width], WOOD, [0, trunk_height / 2, 0])] + crown_parts

def pine(color, snow=False):
    tiers = [part("cone", [3.2, 3.0, 3.2], color, [0, 2.7, 0]),
             part("cone", [2.4, 2.6, 2.4], color, [0, 4.3, 0])]
    if snow:
        tiers.append(part("cone", [1.3, 1.2, 1.3], SNOW, [0, 5.35, 0]))
    return tree(tiers, 1.4, 0.45)

def house(wall, roof, w=4.4, d=4.0, h=3.0):
    return [part("box", [w, h, d], wall, [0, h / 2, 0]),
            # Gable roof: two wedges back to back along the house's depth.
            part("wedge", [w + 0.4, 1.6, d / 2 + 0.2], roof, [0, h + 0.8, -d / 4 - 0.05]),
            part("wedge", [w + 0.4, 1.6, d / 2 + 0.2], roof, [0, h + 0.8, d / 4 + 0.05], [0, 180, 0]),
            part("box", [1.0, 1.8, 0.12], WOOD, [0, 0.9, -d / 2 - 0.05]),
            part("box", [0.9, 0.9, 0.12], BLUE, [-w / 2 + 1.0, h * 0.62, -d / 2 - 0.05]),
            part("box", [0.9, 0.9, 0.12], BLUE, [w / 2 - 1.0, h * 0.62, -d / 2 - 0.05])]

def animal(body, head, legs, size=1.0):
    s = size
    out = [part("capsule", [0.9 * s, 1.7 * s, 0.9 * s], body, [0, 1.0 * s, 0], [90, 0, 0]),
           part("sphere", [0.7 * s, 0.7 * s, 0.7 * s], head, [0, 1.35 * s, -1.0 * s])]
    for x in (-0.28, 0.28):
        for z in (-0.55, 0.55):
            out.append(part("cylinder", [0.2 * s, 0.7 * s, 0.2 * s], legs, [x * s, 0.35 * s, z * s]))
    return out

MODELS = {
    # ---- trees and plants
    "RoundTree": model("RoundTree", tree([part("sphere", [3.2, 3.2, 3.2], GRASS_DARK, [0, 3.4, 0]),
                                          part("sphere", [2.0, 2.0, 2.0], GRASS, [0.7, 4.4, 0.3])]), 5.4),
    "TallTree": model("TallTree", tree([part("capsule", [1.8, 4.6, 1.8], GRASS, [0, 4.3, 0])], 2.2, 0.45), 6.6),
    "ConeTree": model("ConeTree", pine(PINE), 5.6),
    "SnowPine": model("SnowPine", pine(PINE_DARK, snow=True), 5.95),
    "SnowPineSmall": model("SnowPineSmall", tree([part("cone", [2.2, 2.6, 2.2], PINE_DARK, [0, 2.1, 0]),
                                                  part("cone", [1.0, 1.0, 1.0], SNOW, [0, 3.0, 0])], 0.9, 0.4), 3.5),
    "Bush": model("Bush", [part("sphere", [1.8, 1.8, 1.8], GRASS_DARK, [0, 0.6, 0]),
                           part("sphere", [1.2, 1.2, 1.2], GRASS, [0.8, 0.45, 0.3])], 1.5),
    "SnowBush": model("SnowBush", [part("sphere", [1.8, 1.8, 1.8], SNOW_SHADE, [0, 0.5, 0]),
                                   part("sphere", [1.2, 1.2, 1.2], SNOW, [0.7, 0.4, 0.3])], 1.4),
    "DryBush": model("DryBush", [part("sphere", [1.4, 1.4, 1.4], "#A8B85A", [0, 0.5, 0]),
                                 part("sphere", [0.9, 0.9, 0.9], "#C2C86A", [0.6, 0.35, 0.2])], 1.2),
    "Flowers": model("Flowers", [part("sphere", [1.0, 1.0, 1.0], GRASS_DARK, [0, 0.3, 0]),
                                 part("sphere", [0.4, 0.4, 0.4], LEMON, [0.3, 0.75, 0]),
                                 part("sphere", [0.4, 0.4, 0.4], BERRY, [-0.3, 0.7, 0.2]),
                                 part("sphere", [0.4, 0.4, 0.4], RED, [0, 0.72, -0.35])], 0.95),
    "Cactus": model("Cactus", [part("capsule", [0.9, 3.6, 0.9], CACTUS, [0, 1.8, 0]),
                               part("capsule", [0.5, 1.5, 0.5], CACTUS, [-0.75, 2.2, 0]),
                               part("capsule", [0.5, 1.3, 0.5], CACTUS, [0.75, 2.6, 0]),
                               part("sphere", [0.35, 0.35, 0.35], BERRY, [0, 3.65, 0])], 3.8),
    "SmallCactus": model("SmallCactus", [part("capsule", [0.9, 1.5, 0.9], CACTUS, [0, 0.75, 0]),
                                         part("sphere", [0.3, 0.3, 0.3], TANGERINE, [0, 1.55, 0])], 1.7),
    "Palm": model("Palm", [part("cylinder", [0.5, 2.4, 0.5], WOOD, [0, 1.2, 0], segments=6),
                           part("cylinder", [0.45, 2.4, 0.45], WOOD_DARK, [0.2, 3.5, 0], [0, 0, -8], segments=6),
                           part("cylinder", [0.4, 2.0, 0.4], WOOD, [0.55, 5.5, 0], [0, 0, -12], segments=6),
                           *[part("box", [0.9, 0.16, 3.0], GRASS if k % 2 else GRASS_DARK,
                                  [0.7, 6.5, 0], [-22, k * 72, 0]) for k in range(5)],
                           part("sphere", [0.45, 0.45, 0.45], WOOD_DARK, [0.5, 6.2, 0.3]),
                           part("sphere", [0.45, 0.45, 0.45], WOOD_DARK, [0.9, 6.2, -0.2])], 7.0),
    # ---- rocks and things on the ground
    "Rock": model("Rock", [part("sphere", [2.0, 2.0, 2.0], STONE, [0, 0.5, 0], segments=6),
                           part("sphere", [1.2, 1.2, 1.2], STONE_LIGHT, [0.9, 0.3, 0.4], segments=6)], 1.5),
    "SnowRock": model("SnowRock", [part("sphere", [2.0, 2.0, 2.0], STONE, [0, 0.5, 0], segments=6),
                                   part("sphere", [1.5, 1.5, 1.5], SNOW, [0, 1.0, 0], segments=6)], 1.75),
    "Snowman": model("Snowman", [part("sphere", [1.6, 1.6, 1.6], SNOW, [0, 0.8, 0]),
                                 part("sphere", [1.1, 1.1, 1.1], SNOW, [0, 2.0, 0]),
                                 part("sphere", [0.8, 0.8, 0.8], SNOW, [0, 2.85, 0]),
                                 part("cone", [0.22, 0.6, 0.22], TANGERINE, [0, 2.85, -0.6], [-90, 0, 0], segments=6),
                                 part("cylinder", [0.7, 0.6, 0.7], SHADE, [0, 3.4, 0]),
                                 part("cylinder", [1.0, 0.12, 1.0], SHADE, [0, 3.12, 0])], 3.7),
    "Umbrella": model("Umbrella", [part("cylinder", [0.14, 2.6, 0.14], WHITE, [0, 1.3, 0], segments=6),
                                   part("cone", [3.0, 0.9, 3.0], TANGERINE, [0, 2.7, 0], material="stripes"),
                                   part("box", [1.0, 0.12, 1.9], BLUE, [0.9, 0.06, 0.6])], 3.15),
    "Ball": model("Ball", [part("sphere", [1.0, 1.0, 1.0], LEMON, [0, 0.5, 0], material="stripes")], 1.0),
    "LampPost": model("LampPost", [part("cylinder", [0.2, 4.0, 0.2], SHADE, [0, 2.0, 0], segments=6),
                                   part("sphere", [0.6, 0.6, 0.6], LEMON, [0, 4.2, 0], material="glow")], 4.5),
    "Bench": model("Bench", [part("box", [2.0, 0.14, 0.6], WOOD, [0, 0.5, 0]),
                             part("box", [2.0, 0.5, 0.12], WOOD, [0, 0.85, 0.3]),
                             part("box", [0.14, 0.5, 0.5], SHADE, [-0.8, 0.25, 0]),
                             part("box", [0.14, 0.5, 0.5], SHADE, [0.8, 0.25, 0])], 1.1),
    # ---- fences: a 3 m section along its X axis, copies set end to end
    "Fence": model("Fence", [part("box", [0.22, 1.2, 0.22], WOOD_DARK, [-1.4, 0.6, 0]),
                             part("box", [0.22, 1.2, 0.22], WOOD_DARK, [1.4, 0.6, 0]),
                             part("box", [3.0, 0.18, 0.12], WOOD, [0, 0.95, 0]),
                             part("box", [3.0, 0.18, 0.12], WOOD, [0, 0.5, 0])], 1.2),
    "FenceWhite": model("FenceWhite", [part("box", [0.22, 1.2, 0.22], WHITE, [-1.4, 0.6, 0]),
                                       part("box", [0.22, 1.2, 0.22], WHITE, [1.4, 0.6, 0]),
                                       part("box", [3.0, 0.18, 0.12], WHITE, [0, 0.95, 0]),
                                       part("box", [3.0, 0.18, 0.12], WHITE, [0, 0.5, 0])], 1.2),
    # ---- buildings, set back from the road
    "House": model("House", house(CREAM, ROOF), 4.6),
    "HouseBlue": model("HouseBlue", house(BLUE, TANGERINE, 3.6, 3.6, 3.6), 5.2),
    "Shop": model("Shop", house(LEMON, BERRY, 5.0, 4.0, 3.2) +
                  [part("box", [5.2, 0.5, 1.2], RED, [0, 2.6, -2.5], material="stripes")], 4.8),
    "Tower": model("Tower", [part("box", [3.6, 8.0, 3.6], CREAM, [0, 4.0, 0]),
                             part("cone", [5.4, 3.0, 5.4], ROOF, [0, 9.5, 0], [0, 45, 0], segments=4),
                             part("cylinder", [1.6, 0.2, 1.6], WHITE, [0, 6.4, -1.85], [90, 0, 0], segments=12)], 11.0),
    "Barn": model("Barn", house(ROOF, WOOD_DARK, 5.6, 6.0, 3.6) +
                  [part("box", [2.2, 2.6, 0.14], WHITE, [0, 1.3, -3.06])], 5.2),
    "Windmill": model("Windmill", [part("cylinder", [3.0, 7.0, 3.0], CREAM, [0, 3.5, 0]),
                                   part("cone", [3.6, 2.0, 3.6], ROOF, [0, 8.0, 0]),
                                   part("box", [0.5, 9.0, 0.2], WOOD, [0, 6.5, -1.7], [0, 0, 30]),
                                   part("box", [0.5, 9.0, 0.2], WOOD, [0, 6.5, -1.7], [0, 0, -60])], 11.0),
    "Cabin": model("Cabin", house(WOOD, SNOW, 4.4, 4.0, 2.8), 4.4),
    "Adobe": model("Adobe", [part("box", [4.6, 3.0, 4.2], "#E9B07A", [0, 1.5, 0]),
                             part("box", [4.8, 0.3, 4.4], SAND_DARK, [0, 3.1, 0]),
                             part("box", [1.0, 1.8, 0.12], WOOD, [0, 0.9, -2.12]),
                             part("cylinder", [0.9, 0.14, 0.9], SHADE, [1.3, 2.0, -2.12], [90, 0, 0])], 3.3),
    "Mesa": model("Mesa", [part("cylinder", [22, 9, 22], "#E39B5B", [0, 4.5, 0], segments=7),
                           part("cylinder", [16, 4, 16], "#EDB47A", [2, 11, 1], segments=7)], 13.0),
    "BeachHut": model("BeachHut", [part("box", [2.8, 2.6, 2.6], BLUE, [0, 1.3, 0], material="stripes"),
                                   part("wedge", [3.2, 1.2, 1.5], WHITE, [0, 3.2, -0.7]),
                                   part("wedge", [3.2, 1.2, 1.5], WHITE, [0, 3.2, 0.7], [0, 180, 0]),
                                   part("box", [1.0, 1.7, 0.12], WOOD, [0, 0.85, -1.33])], 3.8),
    "Lighthouse": model("Lighthouse", [part("cylinder", [3.2, 11.0, 3.2], RED, [0, 5.5, 0], material="stripes", segments=10),
                                       part("cylinder", [2.4, 1.6, 2.4], LEMON, [0, 11.8, 0], material="glow"),
                                       part("cone", [3.0, 1.6, 3.0], RED, [0, 13.4, 0])], 14.2),
    # ---- crowds near the start and the finish
    **{f"Spectator{n}": model(f"Spectator{n}", spectator(c), 1.9)
       for n, c in (("Blue", BLUE), ("Lemon", LEMON), ("Berry", BERRY), ("Red", RED),
                    ("Tangerine", TANGERINE), ("Mint", MINT))},
    "Cow": model("Cow", animal(WHITE, WHITE, SHADE) +
                 [part("sphere", [0.5, 0.5, 0.5], SHADE, [0.3, 1.3, 0.2]),
                  part("sphere", [0.4, 0.4, 0.4], "#F7B2C4", [0, 1.2, -1.35])], 1.7),
    "Sheep": model("Sheep", [part("sphere", [1.3, 1.3, 1.3], WHITE, [0, 0.9, 0]),
                             part("sphere", [0.9, 0.9, 0.9], WHITE, [0, 1.1, 0.5]),
                             part("sphere", [0.55, 0.55, 0.55], SHADE, [0, 1.15, -0.75]),
                             part("cylinder", [0.16, 0.5, 0.16], SHADE, [-0.25, 0.25, 0]),
                             part("cylinder", [0.16, 0.5, 0.16], SHADE, [0.25, 0.25, 0])], 1.6),
    "Camel": model("Camel", animal(SAND_DARK, SAND_DARK, SAND_DARK, 1.2) +
                   [part("sphere", [0.9, 0.9, 0.9], SAND_DARK, [0, 1.75, 0.2])], 2.2),
    "Penguin": model("Penguin", [part("capsule", [0.8, 1.3, 0.8], SHADE, [0, 0.65, 0]),
                                 part("capsule", [0.6, 0.9, 0.6], WHITE, [0, 0.6, -0.15]),
                                 part("cone", [0.2, 0.3, 0.2], TANGERINE, [0, 1.0, -0.45], [-90, 0, 0], segments=5)], 1.3),
    "Crab": model("Crab", [part("sphere", [1.0, 1.0, 1.0], RED, [0, 0.35, 0]),
                           part("sphere", [0.4, 0.4, 0.4], RED, [-0.65, 0.6, -0.3]),
                           part("sphere", [0.4, 0.4, 0.4], RED, [0.65, 0.6, -0.3]),
                           part("sphere", [0.2, 0.2, 0.2], WHITE, [-0.2, 0.8, -0.3]),
                           part("sphere", [0.2, 0.2, 0.2], WHITE, [0.2, 0.8, -0.3])], 0.9),
    "Dog": model("Dog", animal(TANGERINE, TANGERINE, WOOD_DARK, 0.6) +
                 [part("capsule", [0.18, 0.5, 0.18], TANGERINE, [0, 0.85, 0.6], [40, 0, 0])], 1.2),
    # ---- flags: the cloth; the pole is its own scaled part (see scenery.flag_pole)
    **{f"Flag{n}": model(f"Flag{n}", flag(c), 0.5)
       for n, c in (("Red", RED), ("Lemon", LEMON), ("Blue", BLUE), ("Berry", BERRY),
                    ("Mint", MINT), ("Tangerine", TANGERINE))},
    # ---- the horizon and the sky
    "HillGreen": model("HillGreen", [part("sphere", [1, 1, 1], GRASS_DARK, [0, 0, 0], segments=12)], 0.5),
    "HillLightGreen": model("HillLightGreen", [part("sphere", [1, 1, 1], "#8FCF6A", [0, 0, 0], segments=12)], 0.5),
    "HillSnow": model("HillSnow", [part("sphere", [1, 1, 1], SNOW, [0, 0, 0], segments=12)], 0.5),
    "HillSnowShade": model("HillSnowShade", [part("sphere", [1, 1, 1], SNOW_SHADE, [0, 0, 0], segments=12)], 0.5),
    "DuneSand": model("DuneSand", [part("sphere", [1, 1, 1], SAND_DARK, [0, 0, 0], segments=12)], 0.5),
    "DuneLight": model("DuneLight", [part("sphere", [1, 1, 1], "#F7DFA6", [0, 0, 0], segments=12)], 0.5),
    "MountainBlue": model("MountainBlue", [part("cone", [1, 0.7, 1], "#8FB0D8", [0, 0.35, 0], segments=7),
                                           part("cone", [0.36, 0.25, 0.36], SNOW, [0, 0.58, 0], segments=7)], 0.7),
    "MountainSnow": model("MountainSnow", [part("cone", [1, 0.75, 1], SNOW_SHADE, [0, 0.375, 0], segments=7),
                                           part("cone", [0.45, 0.34, 0.45], SNOW, [0, 0.58, 0], segments=7)], 0.75),
    "MountainRed": model("MountainRed", [part("cone", [1, 0.55, 1], "#D98A5A", [0, 0.275, 0], segments=6),
                                         part("cylinder", [0.5, 0.12, 0.5], "#E8A872", [0, 0.5, 0], segments=6)], 0.56),
    "Cloud": model("Cloud", [part("sphere", [14, 14, 14], WHITE, [0, 0, 0]),
                             part("sphere", [10, 10, 10], WHITE, [-9, -2, 1]),
                             part("sphere", [10, 10, 10], WHITE, [9, -2, -1])], 7),
}

def unit(name, shape, size, color, material=None, segments=None):
    """A template of one primitive centred on its origin, for pieces that copies stretch (posts
    to their length, banners to the road's width); made once, by its name."""
    if name not in MODELS:
        MODELS[name] = model(name, [part(shape, size, color, [0, 0, 0], material=material, segments=segments)],
                             size[1] / 2)
    return name

def templates():
    """Resource path under Prefab/Scenery -> template."""
    return {name: m["template"] for name, m in MODELS.items()}

def height(name):
    return MODELS[name]["height"]

def footprint(name):
    """How far from its origin the template reaches across the ground, at scale 1."""
    reach = 0.0
    for p in MODELS[name]["template"]["object"]["children"]:
        size = part_size(p)
        x, _, z = p["position"]
        across = max(size[0], size[2]) / 2
        if p["components"][0]["primitive"] in ("box", "wedge") or p.get("rotation"):
            across = (size[0] ** 2 + size[1] ** 2 + size[2] ** 2) ** 0.5 / 2
        reach = max(reach, (x * x + z * z) ** 0.5 + across)
    return reach
