"""The worlds the levels are set in: each theme's ground, sky and fog, and the scenery that
stands around its tracks (docs/art.md). One dict per theme; which level has which is below."""

THEMES = {
    "meadow": {
        "fence": "Fence",
        "ground": {"color": "#7CC55A", "material": "grass"},
        "dust": "#D9B98A",  # what the rear wheel throws up
        "horizon": "#BFE6FF", "sky": "#4FA8F0", "fog": "#BFE6FF", "fogStart": 140, "fogEnd": 700,
        "pillar": "#E8E2D0",
        "near": [("RoundTree", 5), ("ConeTree", 3), ("TallTree", 2), ("Bush", 4), ("Rock", 1),
                 ("Flowers", 2)],
        "far": [("Barn", 2), ("House", 2), ("Windmill", 1)],
        "crowd": ["Cow", "Sheep", "SpectatorBlue", "SpectatorLemon", "SpectatorBerry"],
        "hills": ["HillGreen", "HillLightGreen"], "mountains": ["MountainBlue"],
        "flags": ["FlagRed", "FlagLemon", "FlagBlue"],
    },
    "desert": {
        "fence": "Fence",
        "ground": {"color": "#F2D38B", "material": "sand"},
        "dust": "#EBCF94",  # what the rear wheel throws up
        "horizon": "#FFE9C2", "sky": "#5AB0F0", "fog": "#FBE3B8", "fogStart": 120, "fogEnd": 650,
        "pillar": "#E3B877",
        "near": [("Cactus", 5), ("SmallCactus", 3), ("Rock", 4), ("DryBush", 3), ("Palm", 1)],
        "far": [("Mesa", 2), ("Adobe", 2), ("Palm", 1)],
        "crowd": ["Camel", "SpectatorTangerine", "SpectatorBlue", "SpectatorMint"],
        "hills": ["DuneSand", "DuneLight"], "mountains": ["MountainRed"],
        "flags": ["FlagTangerine", "FlagBlue", "FlagLemon"],
    },
    "snow": {
        "fence": "Fence",
        "ground": {"color": "#F4F8FF", "material": "snow"},
        "dust": "#F4F8FF",  # what the rear wheel throws up
        "horizon": "#DDEBFA", "sky": "#6FAEE8", "fog": "#E4EEFA", "fogStart": 100, "fogEnd": 560,
        "pillar": "#C9D6EA",
        "near": [("SnowPine", 6), ("SnowPineSmall", 3), ("Snowman", 2), ("SnowRock", 2),
                 ("SnowBush", 2)],
        "far": [("Cabin", 3), ("SnowPine", 2)],
        "crowd": ["Penguin", "SpectatorRed", "SpectatorBerry", "SpectatorBlue"],
        "hills": ["HillSnow", "HillSnowShade"], "mountains": ["MountainSnow"],
        "flags": ["FlagRed", "FlagBlue", "FlagBerry"],
    },
    "seaside": {
        "fence": "FenceWhite",
        "ground": {"color": "#F2D38B", "material": "sand"},
        "dust": "#F2D38B",  # what the rear wheel throws up
        "horizon": "#C8EEFF", "sky": "#3FA7F5", "fog": "#C8EEFF", "fogStart": 150, "fogEnd": 720,
        "pillar": "#FFFFFF",
        "near": [("Palm", 5), ("Umbrella", 3), ("Rock", 2), ("Bush", 2), ("Ball", 1)],
        "far": [("BeachHut", 3), ("Lighthouse", 1), ("Palm", 2)],
        "crowd": ["Crab", "SpectatorTangerine", "SpectatorMint", "SpectatorBerry"],
        "hills": ["HillGreen", "DuneSand"], "mountains": ["MountainBlue"],
        "flags": ["FlagBlue", "FlagMint", "FlagTangerine"],
        # The sea: a wide band of blue on one side of the track.
        "water": "#3FA7F5",
    },
    "town": {
        "fence": "FenceWhite",
        "ground": {"color": "#5FAE3E", "material": "grass"},
        "dust": "#CFC6B4",  # what the rear wheel throws up
        "horizon": "#C4E4FF", "sky": "#4FA8F0", "fog": "#C4E4FF", "fogStart": 130, "fogEnd": 680,
        "pillar": "#D9D4C7",
        "near": [("RoundTree", 4), ("LampPost", 3), ("Bush", 3), ("Bench", 1), ("Flowers", 1)],
        "far": [("House", 3), ("HouseBlue", 2), ("Tower", 1), ("Shop", 2)],
        "crowd": ["SpectatorRed", "SpectatorLemon", "SpectatorBlue", "SpectatorMint", "Dog"],
        "hills": ["HillGreen", "HillLightGreen"], "mountains": ["MountainBlue"],
        "flags": ["FlagLemon", "FlagBerry", "FlagMint"],
    },
}

# Every live and classic level and its theme; neighbouring levels differ, so each new level
# looks new.
LEVEL_THEMES = {
    **{f"Career{i:02d}": t for i, t in enumerate(
        ["meadow", "seaside", "desert", "town", "snow", "meadow", "desert", "seaside", "town",
         "snow"], 1)},
    **{f"Ramp{i:02d}": t for i, t in enumerate(
        ["seaside", "meadow", "desert", "snow", "town", "seaside", "meadow", "snow", "desert",
         "town"], 1)},
    **{f"Level{i}": t for i, t in enumerate(
        ["meadow", "desert", "seaside", "snow", "town"] * 3, 1)},
}

def theme_of(level_name):
    return LEVEL_THEMES[level_name]


def dust_of(level_name):
    return THEMES[theme_of(level_name)]["dust"]
