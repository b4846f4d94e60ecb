"""The classic menu scene "Main Menu": the main panel, the vehicle selection with the six
vehicles turning on show, and the level selection with its fifteen levels. The three panels
replace one another inside the scene; only a chosen level loads another scene."""
import json, os

from .ui import rect, image, text, obj, button, panel, card, parental_gate, WHITE, GREEN, RED, PURPLE
from .vehicles import VEHICLE_NAMES, VEHICLE_PRICES, vehicle_model

LEVELS = 15
# The store pages the live home menu opens.
RATE_US_LINK = "market://details?id=com.zembrala.game"
MORE_APPS_LINK = "market://search?q=pub:Zembrala"

DARK = "#263238"
YELLOW = "#FFEB3B"
OUTLINE = {"type": "Outline", "effectColor": "#1A5E9A", "effectDistance": [3, -3]}
ORANGE = "#FF9800"

MENU = "@/Canvas/MainMenu"
VS = "@/Canvas/VehicleSelection"
LS = "@/Canvas/LevelSelection"
LOADING = "@/Canvas/Loading"
BAR = "@/Canvas/Loading/Bar"


def title(t, pos=(0, -30), size=64):
    return obj("Title", [text(t, size, YELLOW), dict(OUTLINE)], r=rect("top", pos, (900, 100)))


def clicks():
    # Classic screens play their clicks on their own audio source.
    return {"type": "AudioSource", "playOnAwake": False}


def dialog(name, message, buttons, owner):
    """An overlay with a message card; buttons are (name, caption, colour, operation)."""
    n = len(buttons)
    kids = [obj("Message", [text(message, 36, DARK)], r=rect("top", (0, -40), (620, 180)))]
    for i, (bname, caption, color, call) in enumerate(buttons):
        x = (i - (n - 1) / 2) * 260
        kids.append(button(bname, call, rect("bottom", (x, 40), (220, 90)), color, caption,
                           target=owner))
    return panel(name, [card("Box", (680, 380), WHITE, kids)], "#00000099")


def transparent():
    # The panel keeps its interface models to itself: they are fitted into their own boxes.
    return image("#00000000", raycast=False)


# ---- the main panel ------------------------------------------------------------------------------

def main_panel():
    menu = {"type": "MainMenu", "Loading": LOADING, "loadingbar": BAR,
            "VehicleSelction": VS, "vehicleselectionscript": VS,
            "MainMenupanel": MENU, "mainmenuscript": MENU,
            "exitdialoge": MENU + "/ExitDialog", "click": "click",
            "rateUsLink": RATE_US_LINK, "moreAppsLink": MORE_APPS_LINK}
    call = lambda op: "MainMenu." + op
    return obj("MainMenu", [clicks(), menu], [
        obj("Title", [text("CLASSIC", 120, YELLOW), dict(OUTLINE)],
            r=rect("center", (0, 200), (900, 150))),
        obj("Subtitle", [text("STUNT BIKES", 48, WHITE)], r=rect("center", (0, 110), (700, 70))),
        button("PlayButton", call("Play"), rect("center", (0, -30), (380, 150)), GREEN, "PLAY",
               caption_size=72, target=MENU),
        button("HomeButton", call("HomeButton"), rect("top-left", (30, -30), (170, 80)), RED,
               "HOME", caption_size=36, target=MENU),
        button("ExitButton", call("ExitButton"), rect("top-right", (-30, -30), (170, 80)), RED,
               "EXIT", caption_size=36, target=MENU),
        button("RateUsButton", call("RateUsButton"), rect("bottom", (-160, 64), (280, 80)),
               "#1E88E5", "RATE US", caption_size=36, target=MENU),
        button("MoreAppsButton", call("MoreAppsButton"), rect("bottom", (160, 64), (280, 80)),
               "#00897B", "MORE GAMES", caption_size=36, target=MENU),
        dialog("ExitDialog", "Do you want to leave the game?",
               [("YesButton", "YES", GREEN, call("ExitDialogYesButton")),
                ("NoButton", "NO", RED, call("ExitDialogNoButton"))], MENU),
    ], r=rect("stretch"))


# ---- the vehicle selection -----------------------------------------------------------------------

def display(n):
    """The vehicle on show: its first child is the model, turning slowly."""
    model = vehicle_model(n)
    model["components"] = [{"type": "Turntable", "degreesPerSecond": 30}]
    return obj(f"Display{n}", None, [model], active=n == 1,
               r=rect("center", (0, 0), (900, 560)))


def vehicle_panel():
    count = len(VEHICLE_NAMES)
    prices = VEHICLE_PRICES[:count]
    vs = {"type": "VehicleSelection",
          "vehicleList": [f"{VS}/Display{n}" for n in range(1, count + 1)],
          "vehicles": [f"{VS}/Names/Name{n}" for n in range(1, count + 1)],
          "vehicleprice": prices,
          "totalEarningTxt": f"{VS}/Coins/CoinLabel",
          "vehiclepricetxt": f"{VS}/BuyButton/Price",
          "lockedImage": f"{VS}/LockedImage", "buyBtn": f"{VS}/BuyButton",
          "leftButton": f"{VS}/LeftArrow", "rightButton": f"{VS}/RightArrow",
          "unlockDialog": f"{VS}/UnlockDialog", "insuficientCash": f"{VS}/NotEnoughCoins",
          "videodialog": f"{VS}/VideoDialog",
          "loading": LOADING, "loadingbar": BAR,
          "vehcicleselectionPanel": VS, "vehicleSelectionScript": VS,
          "mainMenuPanel": MENU, "mainMenuScript": MENU,
          "LevelSelectionPanel": LS, "LevelSelectionScript": LS,
          "click": "click", "SettingsClick": "bike_click",
          "purchaseClip": "purchase"}
    for n in range(2, 7):
        vs[f"Vehicle{n}Price"] = VEHICLE_PRICES[n - 1]
    call = lambda op: "VehicleSelection." + op
    names = obj("Names", None, [
        obj(f"Name{n}", [text(VEHICLE_NAMES[n - 1], 52, "#6A1B9A"),
                         {"type": "Outline", "effectColor": WHITE, "effectDistance": [2, -2]}],
            active=n == 1, r=rect("top", (0, -130), (500, 70)))
        for n in range(1, count + 1)], r=rect("stretch"))
    buy = button("BuyButton", call("NextBtnFun"), rect("bottom", (0, 74), (300, 110)), GREEN,
                 children=[obj("Label", [text("BUY", 40, WHITE)], r=rect("top", (0, -8), (280, 50))),
                           obj("Price", [text(f"{prices[0]}$", 36, YELLOW)],
                               r=rect("bottom", (0, 10), (280, 44)))],
                 target=VS)
    return obj("VehicleSelection", [transparent(), clicks(), vs], [
        title("CHOOSE YOUR RIDE"),
        obj("Coins", [image("#FFD54F", "rounded", False)],
            [obj("CoinIcon", [image(WHITE, "coin", False)], r=rect("left", (10, 0), (52, 52))),
             obj("CoinLabel", [text(" $ 0", 36, "#5D4037")], r=rect("stretch", (26, 0), (-52, 0)))],
            r=rect("top-right", (-30, -40), (240, 70))),
        button("FreeCoinsButton", call("showdialog"), rect("top-right", (-30, -130), (240, 80)),
               PURPLE, "FREE COINS", caption_size=30, target=VS),
        button("BackButton", call("BackButtonFun"), rect("top-left", (30, -30), (170, 80)), RED,
               "BACK", caption_size=36, target=VS),
        *[display(n) for n in range(1, count + 1)],
        names,
        obj("LockedImage", [image(WHITE, "lock", False)], r=rect("center", (190, 90), (120, 140))),
        buy,
        button("LeftArrow", call("LeftFun"), rect("left", (40, 10), (110, 130)), ORANGE,
               children=[obj("Arrow", [image(WHITE, "arrow-left", False)],
                             r=rect("center", (0, 0), (70, 70)))], target=VS),
        button("RightArrow", call("RightFun"), rect("right", (-40, 10), (110, 130)), ORANGE,
               children=[obj("Arrow", [image(WHITE, "arrow-right", False)],
                             r=rect("center", (0, 0), (70, 70)))], target=VS),
        button("NextButton", call("NextBtnFun"), rect("bottom-right", (-40, 74), (240, 100)),
               GREEN, "NEXT", caption_size=44, target=VS),
        dialog("UnlockDialog", "Buy this bike with your coins?",
               [("YesButton", "YES", GREEN, call("UnlockYesFun")),
                ("NoButton", "NO", RED, call("UnlockNoBtn"))], VS),
        dialog("NotEnoughCoins", "Not enough coins yet! Finish levels to earn more.",
               [("OkButton", "OK", GREEN, call("CashOKBtnFun"))], VS),
        dialog("VideoDialog", "Watch a video to get 100 free coins?",
               [("YesButton", "YES", GREEN, call("showAd")),
                ("NoButton", "NO", RED, call("VideoNoBtn"))], VS),
    ], active=False, r=rect("stretch"))


# ---- the level selection -------------------------------------------------------------------------

def level_button(n):
    col, row = (n - 1) % 5, (n - 1) // 5
    x, y = (col - 2) * 190, 140 - row * 130
    return obj(f"Level{n}", [
        image("#1E88E5", "rounded"),
        text(str(n), 60, WHITE),
        {"type": "Button", "onClick": [{"target": LS, "call": "Levelselection.LoadLevel",
                                        "arg": str(n)}]}], [
        # Child 0: the newest unlocked level's star; child 1: the lock over a locked level.
        obj("Highlight", [image(YELLOW, "star", False)], active=False,
            r=rect("top-right", (16, 16), (56, 56))),
        obj("Lock", [image("#607D8B", "rounded", False)],
            [obj("LockIcon", [image(WHITE, "lock", False)], r=rect("center", (0, 0), (70, 80)))],
            r=rect("stretch")),
    ], r=rect("center", (x, y), (160, 110)))


def level_panel():
    ls = {"type": "Levelselection",
          "levelButton": [f"{LS}/Levels/Level{n}" for n in range(1, LEVELS + 1)],
          "lockDialog": f"{LS}/LockDialog", "loading": LOADING, "loadingbar": BAR,
          "levelSelectionPanel": LS, "levelSelectionScript": LS,
          "VSPanel": VS, "VSSScript": VS, "click": "click"}
    call = lambda op: "Levelselection." + op
    return obj("LevelSelection", [transparent(), clicks(), ls], [
        title("CHOOSE A LEVEL"),
        button("BackButton", call("BackButton"), rect("top-left", (30, -30), (170, 80)), RED,
               "BACK", caption_size=36, target=LS),
        obj("Levels", None, [level_button(n) for n in range(1, LEVELS + 1)],
            r=rect("center", (0, 0), (960, 400))),
        button("FreeRideButton", call("FreeRide"), rect("bottom-right", (-40, 74), (280, 90)),
               PURPLE, "FREE RIDE", caption_size=38, target=LS),
        dialog("LockDialog", "This level is locked! Finish the level before it first.",
               [("OkButton", "OK", GREEN, call("OkButtonClick"))], LS),
    ], active=False, r=rect("stretch"))


def loading_panel():
    return obj("Loading", [image("#1565C0")], [
        obj("Title", [text("LOADING...", 64, YELLOW), dict(OUTLINE)],
            r=rect("center", (0, 80), (700, 100))),
        obj("Bar", [image("#CFD8DC", "rounded", False),
                    {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 0,
                     "interactable": False, "fillRect": BAR + "/Fill"}],
            [obj("Fill", [image(YELLOW, "rounded", False)], r=rect("stretch-left"))],
            r=rect("center", (0, -20), (800, 50))),
    ], active=False, r=rect("stretch"))


def back_keys(panel_obj, path, ways):
    """The back key presses each of the panel's ways back: `ways` maps a child overlay ("" for the
    panel itself) to its button, relative to the panel. The main panel keeps its own held back
    key for the exit dialog."""
    for child, button_path in ways.items():
        holder = panel_obj if not child else next(c for c in panel_obj["children"] if c["name"] == child)
        holder.setdefault("components", []).append({"type": "BackKey", "button": f"{path}/{button_path}"})
    return panel_obj


def scene():
    return {
        "scene": "Main Menu",
        "comment": "Written by tools/gen-scenes.py (tools/scenegen/main_menu.py). The classic menus: one panel at a "
                   "time, dialogs as overlays, the loading panel on top.",
        "objects": [
            obj("Camera", [{"type": "Camera", "fov": 60, "sky": False, "clearColor": "#81D4FA",
                            "fogEnd": 0}]),
            # The classic levels play the same tune, so it carries on into the ride.
            obj("BackgroundMusic", [{"type": "AudioSource", "clip": "music_classic", "loop": True,
                                     "playOnAwake": True, "volume": 0.7, "music": True}]),
            obj("Canvas", [{"type": "Canvas"}], [
                obj("Ground", [image("#A1887F", raycast=False)], r=rect("stretch-bottom", size=(0, 150))),
                obj("Track", [image("#6D4C41", raycast=False)], r=rect("stretch-bottom", (0, 110), (0, 16))),
                main_panel(),
                back_keys(vehicle_panel(), VS, {"": "BackButton", "UnlockDialog": "UnlockDialog/Box/NoButton",
                                                "NotEnoughCoins": "NotEnoughCoins/Box/OkButton",
                                                "VideoDialog": "VideoDialog/Box/NoButton"}),
                back_keys(level_panel(), LS, {"": "BackButton", "LockDialog": "LockDialog/Box/OkButton"}),
                parental_gate("@/Canvas"),
                loading_panel(),
            ]),
        ],
    }


def write(out_dir):
    """Writes OUT_DIR/scenes/Main Menu.json."""
    scenes = os.path.join(out_dir, "scenes")
    os.makedirs(scenes, exist_ok=True)
    with open(os.path.join(scenes, "Main Menu.json"), "w") as f:
        json.dump(scene(), f, indent=2)
        f.write("\n")
