"""The classic scenes: the fifteen level scenes "Level1" ... "Level15", the single scene
"Game Play" that holds every classic level and vehicle, and "Game Over". Each level is described
once in LEVELS; its "LevelN" scene and its part of "Game Play" are both built from that."""
import json, math, os

from .ui import *
from .tracks import load_track, centre_line, point_at, cut_scene
from . import scenery, vehicles
from .effects import ride_effects
from .themes import dust_of, theme_of

VEHICLES = range(1, len(vehicles.VEHICLE_NAMES) + 1)

# One classic level: its track, the seconds allowed and the points asked for. Holding only the
# go arrow on vehicle 1 (assists on) finishes each with about 22 seconds to spare on the first
# levels and about 19 on the last, and gathers at least the points asked for, riding the middle
# of the road where the score items stand; so does each of the other vehicles held the same way,
# with more time to spare, and so does the autopilot. Later levels are longer, narrower and bring
# jumps, hills and banked bends.
LEVELS = [
    # track, seconds, points
    ("classic01", 40, 60),
    ("classic02", 45, 70),
    ("classic03", 50, 80),
    ("classic04", 50, 110),
    ("classic05", 55, 120),
    ("classic06", 60, 150),
    ("classic07", 60, 170),
    ("classic08", 60, 180),
    ("classic09", 60, 190),
    ("classic10", 65, 180),
    ("classic11", 70, 210),
    ("classic12", 72, 210),
    ("classic13", 75, 240),
    ("classic14", 80, 250),
    ("classic15", 88, 280),
]
INTRO_LEVELS = 3  # levels 1 to 3 open with a flight over the track

class Level:
    def __init__(self, n, track, seconds, points):
        self.n = n
        self.track = f"tracks/{track}.json"
        self.seconds = seconds
        self.points = points
        self.desc = load_track(self.track)
        self.spawn = self.desc.get("spawn", 5)
        self.title = self.desc["name"].split(": ", 1)[-1]

    def count(self, kind):
        return sum(i.get("count", 1) for s in self.desc["segments"] for i in s.get("items", [])
                   if i["type"] == kind)

    def spawn_pose(self):
        """Where the track puts its SpawnPoint: on the centre line, facing along the road."""
        x, y, z, h = point_at(centre_line(self.desc), self.spawn)
        return [round(x, 3), round(y, 3), round(z, 3)], [0, round(math.degrees(h), 3), 0]

    def declared_children(self, nav):
        """The track's items the scenes give components to, declared before the track builds
        them (it keeps a child it finds by name). `nav` is the path of the guide points' owner."""
        kids = [obj(f"Checkpoint{k}") for k in range(self.count("checkpoint"))]
        kids += [obj(f"Guide{k}", [{"type": "NextPosition"}]) for k in range(self.count("guide"))]
        # A solid core under the football's trigger: a vehicle's ball catcher (a trigger) meets
        # only solid shapes, and releases the ball before the vehicle reaches it.
        kids += [obj(f"Football{k}", [{"type": "SphereCollider", "radius": 0.3}])
                 for k in range(self.count("football"))]
        return kids

LEVEL_LIST = [Level(n, *l) for n, l in enumerate(LEVELS, start=1)]

# ---- the vehicles ---------------------------------------------------------------------------

def ball_catcher():
    # Ahead of the vehicle: footballs it reaches come loose, so the vehicle knocks them away.
    return obj("BallCatcher", [{"type": "BoxCollider", "isTrigger": True, "size": [2.4, 1.6, 2.2]},
                               {"type": "items"}], position=[0, 0.8, 1.8])

def guide_arrow():
    # A big yellow arrow over the rider's head; it turns to point at the finish.
    return obj("GuideArrow", None, [
        obj("Shaft", [{"type": "MeshRenderer", "primitive": "box", "size": [0.34, 0.1, 0.8],
                       "color": "#FFEB3B", "material": "glow"}], position=[0, 0, -0.3]),
        obj("Head", [{"type": "MeshRenderer", "primitive": "wedge", "size": [0.9, 0.12, 0.6],
                      "color": "#FFC107", "material": "glow"}], position=[0, 0, 0.4],
            rotation=[0, 180, 0])], position=[0, 2.5, 0])

def finish_view():
    # Turns about its up axis once the finish is reached, its camera looking back at the bike.
    return obj("FinishView", None, [
        obj("Camera", [{"type": "Camera", "fov": 55}], position=[0, 2.2, 6], rotation=[14, 180, 0])],
        active=False)

def own_camera():
    # "Game Play": the vehicle's own camera, close behind and over the rider.
    return obj("OwnCamera", [{"type": "Camera", "fov": 65}], position=[0, 2.1, -3.2],
               rotation=[14, 0, 0], active=False)

def classic_vehicle(n, path, first_children, components, position=None, rotation=None):
    v = vehicles.vehicle_tree(n, at=f"{path}/Vehicle{n}")
    v["children"][:0] = first_children
    v["components"] += components
    v["active"] = False
    if position: v["position"] = position
    if rotation: v["rotation"] = rotation
    return v

def scoring(canvas="@/CANVAS/Ride"):
    return {"type": "GetPoints", "foot": f"{canvas}/PlusTen", "tri": f"{canvas}/PlusTwenty",
            "prefab": "Prefab/CoinParticles", "bottleprefab": "Prefab/CocaParticles"}

# ---- the interface --------------------------------------------------------------------------

SKY = "#4FC3F7"

def pill(name, r, children):
    return obj(name, [image("#FFFFFFDD", "rounded", False)], children, r=r)

def timer_box(text_name="Timer", preset=" 90 Sec"):
    return pill("TimerBox", rect("top", (0, -66), (250, 74)), [
        clock(rect("left", (12, 0), (50, 50)), 50),
        obj(text_name, [text(preset, 44, "#D84315")], r=rect("stretch", (25, 0), (-50, 0)))])

def score_box(first, second):
    """The score and the target side by side: `first` and `second` are (name, text) pairs."""
    return pill("ScoreBox", rect("top-left", (170, -24), (290, 84)), [
        obj("Star", [image("#FFC107", "star", False)], r=rect("left", (10, 0), (58, 58))),
        obj(first[0], [text(first[1], 44, "#5D4037")],
            r=rect("left", (72, 0), (104, 70))),
        obj(second[0], [text(second[1], 34, "#8D6E63")],
            r=rect("left", (178, 0), (104, 70)))])

def indicator(name, caption, color):
    return obj(name, [text(f"<b>{caption}</b>", 96, color, raycastTarget=False)],
               active=False, r=rect("center", (0, 150), (400, 130)))

def pause_button(target, call):
    b = button("PauseButton", call, rect("top-right", (-30, -24), (96, 96)), PURPLE, target=target,
               children=[obj("BarL", [image(WHITE, "rounded", False)], r=rect("center", (-13, 0), (16, 48))),
                         obj("BarR", [image(WHITE, "rounded", False)], r=rect("center", (13, 0), (16, 48)))])
    # The back key pauses the ride, and on the pause screen resumes it.
    b["components"].append({"type": "BackKey", "button": "@/CANVAS/Ride/PauseButton"})
    return b

def camera_button(target, call):
    return button("CameraButton", call, rect("top-right", (-140, -24), (96, 96)), BLUE, target=target,
                  children=[obj("Body", [image(WHITE, "rounded", False)], r=rect("center", (0, -4), (56, 36))),
                            obj("Lens", [image(BLUE, "circle", False)], r=rect("center", (0, -4), (24, 24))),
                            obj("Top", [image(WHITE, "rounded", False)], r=rect("center", (-8, 18), (22, 10)))])

def ride_controls(name="Controls", active=False):
    return obj(name, None, [
        ride("LeftButton", "left", rect("bottom-left", (40, 40), (150, 150)), "arrow-left", "#29B6F6"),
        ride("RightButton", "right", rect("bottom-left", (220, 40), (150, 150)), "arrow-right", "#29B6F6"),
        ride("BrakeButton", "brake", rect("bottom-right", (-220, 40), (150, 150)), "arrow-down", "#EF5350"),
        ride("ThrottleButton", "throttle", rect("bottom-right", (-40, 40), (150, 150)), "arrow-up", "#66BB6A"),
    ], active=active, r=rect("stretch"))

def objective_card(level, target, call, extra_calls=()):
    calls = [{"target": target, "call": call}] + list(extra_calls)
    return card("Card", (860, 440), "#FFF8E1", [
        title(f"LEVEL {level.n}", "#E65100", (0, 160)),
        obj("Name", [text(f"<b>{level.title}</b>", 40, "#6A1B9A")], r=rect("center", (0, 95), (760, 60))),
        obj("Star", [image("#FFC107", "star", False)], r=rect("center", (-300, 10), (80, 80))),
        obj("Objective", [text(f"Collect <b>{level.points}</b> points and reach the finish in "
                               f"<b>{level.seconds}</b> seconds!", 36, FONT_DARK)],
            r=rect("center", (40, 10), (600, 110))),
        obj("OKButton", [image(GREEN, "rounded"), {"type": "Button", "onClick": calls}],
            [label("OK", 48)], r=rect("bottom", (0, 26), (240, 90))),
    ], pos=(0, 40))

def pause_card(target, resume, restart, menu, extra_resume=()):
    return card("Card", (560, 520), "#E3F2FD", [
        title("PAUSED", "#1565C0", (0, 190)),
        obj("ResumeButton", [image(GREEN, "rounded"),
                             {"type": "Button", "onClick": [{"target": target, "call": resume}] + list(extra_resume)},
                             {"type": "BackKey", "button": "@/CANVAS/PauseScreen/Card/ResumeButton"}],
            [label("RESUME")], r=rect("center", (0, 60), (340, 100))),
        button("RestartButton", restart, rect("center", (0, -60), (340, 100)), ORANGE, "RESTART", target=target),
        button("MenuButton", menu, rect("center", (0, -180), (340, 100)), BLUE, "MENU", target=target),
    ])

def intro_flight(level, name, target, call):
    """The flight over the track that opens a level. When it ends the ride starts by itself, as
    if the skip button had been pressed: its last key switches on a child that calls `call`."""
    flight = cut_scene(level.track, level.spawn)
    flight["name"] = name
    timeline = flight["components"][0]
    timeline["tracks"].append({"target": "Done", "property": "active",
                               "keys": [{"t": 0, "value": [0]}, {"t": timeline["duration"], "value": [1]}]})
    flight["children"].append(obj("Done", [{"type": "InvokeEvents", "onEnable": [
        {"target": target, "call": call}]}], active=False))
    return flight

# ---- a level scene --------------------------------------------------------------------------

def level_scene(level):
    gm = "@/GameManager"
    pos, rot = level.spawn_pose()
    intro = level.n <= INTRO_LEVELS
    vehicles_ = [classic_vehicle(n, "@/Vehicles", [guide_arrow(), finish_view(), ball_catcher()],
                                 [{"type": "LookAtCheckPoint"}, scoring()], pos, rot)
                 for n in VEHICLES]
    objects = [
        obj("GameManager", [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "FreeModeGameManager",
             "pauseMenu": "@/CANVAS/PauseScreen",
             "mytime": level.seconds, "totalTime": level.seconds,
             "timeRemaning": "@/CANVAS/Ride/TimerBox/Timer",
             "click": "click",
             "Loading": "@/CANVAS/LoadingScreen",
             "loadingbar": "@/CANVAS/LoadingScreen/Bar",
             "CarsList": [f"@/Vehicles/Vehicle{n}" for n in VEHICLES],
             "scoreshow": "@/CANVAS/Ride/ScoreBox/Score",
             "totalpoints": "@/CANVAS/Ride/ScoreBox/Target",
             "scoress": level.points,
             "FinalPoint": "@/Level/Finish",
             "controls": "@/CANVAS/Ride/Controls",
             "skip": "@/CANVAS/SkipButton",
             "objectivedialoge": "@/CANVAS/ObjectiveScreen",
             "maincamera": "@/MainCamera",
             **({"animcamera": "@/IntroCamera"} if intro else {})}]),
        obj("Level", [{"type": "Track", "track": level.track, "dustColor": dust_of(f"Level{level.n}")}],
            [obj("SpawnPoint"), obj("FinalAnimPoint"), obj("Finish")] + level.declared_children("@/Level")),
        obj("Vehicles", None, vehicles_, comment="Vehicle1 ... Vehicle6 on the start; the chosen one is switched on."),
    ]
    if intro:
        objects.append(intro_flight(level, "IntroCamera", gm, "FreeModeGameManager.SkipIntro"))
    objects += [
        obj("MainCamera", [{"type": "Camera", "fov": 62},
                           {"type": "SmoothFollowCSharp", "distance": 6.5, "height": 3.4,
                            "vehicles": [f"@/Vehicles/Vehicle{n}" for n in VEHICLES]}],
            tag="MainCamera", position=[pos[0], pos[1] + 3, pos[2] - 6]),
        obj("Timer", [{"type": "Timer"}], comment="A free-standing countdown kept in the progress store."),
        ride_effects(),
        scenery.build(f"Level{level.n}", level.desc, theme_of(f"Level{level.n}")),
        obj("BackgroundMusic", [{"type": "AudioSource", "clip": "music_classic", "loop": True, "playOnAwake": True,
                                 "volume": 0.7, "music": True}]),
        level_canvas(level, gm),
    ]
    return {"scene": f"Level{level.n}",
            "comment": (f"Classic level {level.n}, {level.title}: {level.seconds} s, {level.points} "
                        "points. Written by tools/gen-scenes.py."),
            "objects": objects}

def level_canvas(level, gm):
    fm = "FreeModeGameManager."
    ride_screen = obj("Ride", None, [
        timer_box(),
        score_box(("Score", "0"), ("Target", f"/{level.points}")),
        pause_button(gm, fm + "pauseFunction"),
        camera_button(gm, fm + "switchCameraFunction"),
        ride_controls(),
        indicator("PlusTen", "+10", "#76FF03"),
        indicator("PlusTwenty", "+20", "#FFEB3B"),
    ], r=rect("stretch"))
    skip = button("SkipButton", fm + "SkipIntro", rect("bottom-right", (-40, 40), (220, 84)), "#FFFFFFDD",
                  "SKIP", caption_size=40, caption_color="#1565C0", target=gm,
                  children=[obj("Arrow", [image("#1565C0", "arrow-right", False)], r=rect("right", (-14, 0), (40, 40)))])
    skip["active"] = False
    return obj("CANVAS", [{"type": "Canvas"}], [
        ride_screen,
        skip,
        panel("ObjectiveScreen", [objective_card(level, gm, fm + "objectiveok")], color="#00000060", active=True),
        panel("PauseScreen", [pause_card(gm, fm + "resumeFunction", fm + "restart", fm + "Menu")]),
        loading_screen(),
    ])

# ---- "Game Play": every level and vehicle in one scene ---------------------------------------

def game_play_scene():
    hud = "@/HUD"
    hs = "HudCameraScript."
    roots = []
    spawns = []
    infos = []
    for level in LEVEL_LIST:
        root = f"@/Levels/Level{level.n}"
        flight = intro_flight(level, "Intro", hud, hs + "skipintro")
        flight["active"] = True
        kids = [obj("SpawnPoint"), flight, obj("Finish")] + level.declared_children(root)
        kids.append(scenery.build(f"Level{level.n}", level.desc, theme_of(f"Level{level.n}")))
        roots.append(obj(f"Level{level.n}", [{"type": "Track", "track": level.track,
                                                     "dustColor": dust_of(f"Level{level.n}")}], kids, active=False))
        pos, rot = level.spawn_pose()
        spawns.append(obj(f"Spawn{level.n}", None, [obj("Start", position=pos, rotation=rot)]))
        infos.append({"levelno": f"Level {level.n}", "startPoint": f"{root}/SpawnPoint",
                      "checkPoints": [f"{root}/Checkpoint{k}" for k in range(level.count("checkpoint"))],
                      "EndPoint": f"{root}/Finish", "levelTime": level.seconds,
                      "levelscore": level.points})
    relays = [{"type": "TriggerRelay", "tag": "EndPoint", "onEnter": [{"target": hud, "call": hs + "FinishReached"}]},
              {"type": "TriggerRelay", "tag": "GameOver", "onEnter": [{"target": hud, "call": hs + "Crashed"}]}]
    vehicles_ = [classic_vehicle(n, "@/Vehicles", [own_camera(), ball_catcher()],
                                 relays + [scoring("@/CANVAS/Ride")])
                 for n in VEHICLES]
    objects = [
        obj("HUD", [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "HudCameraScript",
             "pauseMenu": "@/CANVAS/PauseScreen",
             "OutSideCamera": "@/OutsideCamera",
             "settingtoggle": "@/CANVAS/Ride/ControlsToggle/Switch",
             "mytime": 90,
             "timeRemaning": "@/CANVAS/Ride/TimerBox/Timer",
             "click": "click",
             "Loading": "@/CANVAS/LoadingScreen",
             "loaderspawnobj": "@/SpawnPoints",
             "BicycleList": [f"@/Vehicles/Vehicle{n}" for n in VEHICLES],
             "skipintrobtn": "@/CANVAS/Ride/SkipIntroButton",
             "levels": infos,
             "scoreshow": "@/CANVAS/Ride/ScoreBox/Score",
             "totalpoints": "@/CANVAS/Ride/ScoreBox/Target"}],
            comment="Moves to the chosen vehicle every frame."),
        obj("Levels", None, roots, comment="Each level builds its road when it is first switched on."),
        obj("SpawnPoints", None, spawns, comment="One per level, in level order; the first child is the start."),
        obj("Vehicles", None, vehicles_),
        obj("OutsideCamera", [{"type": "Camera", "fov": 62},
                              {"type": "SmoothFollowCSharp",
                               "vehicles": [f"@/Vehicles/Vehicle{n}" for n in VEHICLES]}], active=False),
        ride_effects(),
        obj("BackgroundMusic", [{"type": "AudioSource", "clip": "music_classic", "loop": True, "playOnAwake": True,
                                 "volume": 0.7, "music": True}]),
        game_play_canvas(hud),
    ]
    return {"scene": "Game Play",
            "comment": ("Every classic level and vehicle; HudCameraScript switches on the chosen ones. "
                        "The intro flights come first, so their cameras show until they end. "
                        "Written by tools/gen-scenes.py."),
            "objects": objects}

def panel_switches(panels):
    """An animator on the canvas whose clips show or hide its panels at once, in unscaled time
    (a paused level still opens its dialogs): "show/NAME" and "hide/NAME" for each of `panels`."""
    clips = [{"name": "idle", "length": 0.01, "tracks": []}]
    for name in panels:
        for verb, on in (("show", 1), ("hide", 0)):
            clips.append({"name": f"{verb}/{name}", "length": 0.01, "tracks": [
                {"target": name, "property": "active", "keys": [{"t": 0, "value": [on]}]}]})
    return {"type": "Animator", "unscaledTime": True, "defaultClip": "idle", "clips": clips}

def game_play_canvas(hud):
    hs = "HudCameraScript."
    hide = lambda name: {"target": "@/CANVAS", "call": "Animator.Play", "arg": f"hide/{name}"}
    show = lambda name: {"target": "@/CANVAS", "call": "Animator.Play", "arg": f"show/{name}"}
    ride_screen = obj("Ride", None, [
        timer_box(),
        score_box(("Target", "0/"), ("Score", "0")),
        pause_button(hud, hs + "PauseButton"),
        camera_button(hud, hs + "switchCameraFunction"),
        obj("ResetButton", [image(BLUE, "rounded"), {"type": "Button", "onClick": [{"target": hud, "call": hs + "ResetCar1"}]}],
            [obj("Icon", [image(WHITE, "reset", False)], r=rect("top", (0, -10), (84, 84))),
             obj("Caption", [text("<b>RESET</b>", 26, WHITE)], r=rect("bottom", (0, 6), (116, 34)))],
            r=rect("top-left", (30, -24), (120, 130))),
        obj("SkipLevelButton", [image("#FFFFFFDD", "rounded"),
                                {"type": "Button", "onClick": [{"target": hud, "call": hs + "skipLevelButtonClick"},
                                                               show("SkipLevelScreen")]}],
            [label("SKIP LEVEL", 30, "#1565C0")], r=rect("top-right", (-250, -30), (200, 84))),
        obj("ControlsToggle", [image("#FFFFFFDD", "rounded", False)], [
            obj("Caption", [text("<b>AUTO GO</b>", 28, "#2E7D32")], r=rect("left", (14, 0), (140, 50))),
            obj("Switch", [image("#B0BEC5", "rounded"),
                           {"type": "Toggle", "isOn": False, "graphic": "@/CANVAS/Ride/ControlsToggle/Switch/On",
                            "onValueChanged": [{"target": hud, "call": hs + "SettingTootgle"}]}],
                [obj("Off", [text("<b>OFF</b>", 28, "#546E7A")], r=rect("stretch")),
                 obj("On", [image(GREEN, "rounded", False)], [label("ON", 28)], active=False, r=rect("stretch"))],
                r=rect("right", (-14, 0), (110, 60)))],
            r=rect("top-left", (30, -170), (280, 80))),
        ride_controls(active=True),
        obj("SkipIntroButton", [image("#FFFFFFDD", "rounded"),
                                {"type": "Button", "onClick": [{"target": hud, "call": hs + "skipintro"}]}],
            [label("SKIP", 40, "#1565C0"),
             obj("Arrow", [image("#1565C0", "arrow-right", False)], r=rect("right", (-14, 0), (40, 40)))],
            # Above the menu banner, which takes the bottom 50 pixels in the middle.
            r=rect("bottom", (0, 70), (220, 84))),
        indicator("PlusTen", "+10", "#76FF03"),
        indicator("PlusTwenty", "+20", "#FFEB3B"),
    ], r=rect("stretch"))
    objective = panel("ObjectiveScreen", [
        card("Card", (860, 420), "#FFF8E1", [
            title("YOUR MISSION", "#E65100", (0, 150)),
            obj("Star", [image("#FFC107", "star", False)], r=rect("center", (-300, 20), (80, 80))),
            obj("Objective", [text("Collect the points and reach the finish before the time runs out!",
                                   36, FONT_DARK)], r=rect("center", (40, 20), (600, 120))),
            obj("OKButton", [image(GREEN, "rounded"),
                             {"type": "Button", "onClick": [{"target": hud, "call": hs + "objectiveokbutton"},
                                                            hide("ObjectiveScreen")]}],
                [label("OK", 48)], r=rect("bottom", (0, 26), (240, 90))),
        ], pos=(0, 40))], color="#00000060", active=True)
    skip_level = panel("SkipLevelScreen", [
        card("Card", (700, 420), "#FFF3E0", [
            title("SKIP THIS LEVEL?", "#E65100", (0, 130)),
            obj("Message", [text("You will not get any coins for it.", 36, FONT_DARK)], r=rect("center", (0, 20), (620, 80))),
            obj("YesButton", [image(GREEN, "rounded"), {"type": "Button", "onClick": [{"target": hud, "call": hs + "skipLevelyesButton"}]}],
                [label("YES")], r=rect("bottom-left", (60, 40), (240, 100))),
            obj("NoButton", [image(RED, "rounded"),
                             {"type": "Button", "onClick": [{"target": hud, "call": hs + "skipLevelNoButton"},
                                                            hide("SkipLevelScreen")]}],
                [label("NO")], r=rect("bottom-right", (-60, 40), (240, 100))),
        ])])
    return obj("CANVAS", [{"type": "Canvas"}, panel_switches(["ObjectiveScreen", "SkipLevelScreen"])], [
        ride_screen, objective,
        panel("PauseScreen", [pause_card(hud, hs + "resumeFunction", hs + "restart", hs + "Menu")]),
        skip_level, loading_screen(),
    ])

# ---- "Game Over" ----------------------------------------------------------------------------

def result_panel(name, heading, color, icon, message, background, active=False):
    return obj(name, None, [
        card("Card", (820, 330), background, [
            title(heading, color, (0, 100), 72),
            obj("Icon", [image(color, icon, False)], r=rect("center", (-300, -30), (110, 110))),
            obj("Message", [text(message, 36, FONT_DARK)], r=rect("center", (60, -30), (580, 90))),
        ], pos=(0, 150))], active=active, r=rect("stretch"))

def game_over_scene():
    go = "@/GameOver"
    fg = "FinalGameOver."
    # A row centred at the bottom, so RETRY and MENU stay centred when NEXT is not offered.
    row = {"type": "LayoutGroup", "layout": "horizontal", "spacing": [40, 0], "padding": [0, 50],
           "childAlignment": "bottom"}
    buttons = obj("Buttons", [row], [
        button("RestartButton", fg + "Restart", rect("bottom", (-300, 50), (260, 100)), ORANGE, "RETRY", target=go),
        button("MenuButton", fg + "mainMenu", rect("bottom", (0, 50), (260, 100)), BLUE, "MENU", target=go),
        button("NextButton", fg + "Next", rect("bottom", (300, 50), (260, 100)), GREEN, "NEXT", target=go,
               children=[obj("Arrow", [image(WHITE, "arrow-right", False)], r=rect("right", (-12, 0), (44, 44)))]),
    ], r=rect("stretch"))
    figures = obj("Figures", None, [
        pill("Earning", rect("center", (-190, -80), (340, 90)), [
            obj("Coin", [image(WHITE, "coin", False)], r=rect("left", (16, 0), (62, 62))),
            obj("EarningText", [text(" $ 0", 48, "#5D4037")], r=rect("stretch", (36, 0), (-72, 0)))]),
        pill("Time", rect("center", (190, -80), (340, 90)), [
            clock(rect("left", (16, 0), (58, 58)), 58),
            obj("TimeText", [text(" 0 Sec", 48, "#D84315")], r=rect("stretch", (36, 0), (-72, 0)))]),
        obj("TotalEarningText", [text("", 30, WHITE)], r=rect("center", (0, -150), (600, 50))),
    ], r=rect("stretch"))
    rating = panel("RateUsDialog", [
        card("Card", (700, 420), "#FFFDE7", [
            title("DO YOU LIKE IT?", "#F57F17", (0, 140)),
            obj("Stars", None, [obj(f"Star{k}", [image("#FFC107", "star", False)],
                                    r=rect("center", (-160 + 80 * k, 40), (70, 70))) for k in range(5)],
                r=rect("stretch")),
            obj("Message", [text("Give us five stars!", 36, FONT_DARK)], r=rect("center", (0, -40), (600, 60))),
            button("RateNowButton", fg + "rateusnow", rect("bottom-left", (60, 40), (260, 100)), GREEN, "RATE", target=go),
            button("LaterButton", fg + "rateuslater", rect("bottom-right", (-60, 40), (260, 100)), "#90A4AE",
                   "LATER", target=go),
        ])])
    canvas = obj("CANVAS", [{"type": "Canvas"}], [
        obj("Background", [image(SKY)], [
            obj("Ground", [image("#8BC34A", raycast=False)], r=rect("stretch-bottom", size=(0, 200)))],
            r=rect("stretch")),
        # Under the result panels, which cover it: what a skipped level (no result panel) shows.
        result_panel("SkippedPanel", "LEVEL SKIPPED", "#1565C0", "arrow-right",
                     "Try the next level, or play this one again!", "#E3F2FD", active=True),
        result_panel("LevelCompletePanel", "LEVEL COMPLETE!", "#2E7D32", "star",
                     "Well done! You reached the finish.", "#F1F8E9"),
        result_panel("CrashPanel", "OH NO, A CRASH!", "#C62828", "heart",
                     "Gather the points and reach the finish. Try again!", "#FFEBEE"),
        result_panel("TimeUpPanel", "TIME IS UP!", "#EF6C00", "circle",
                     "Be quicker next time. Try again!", "#FFF3E0"),
        figures, buttons, rating, parental_gate("@/CANVAS"), loading_screen(),
    ])
    return {"scene": "Game Over",
            "comment": "Pays a classic level's earnings and leads on. Written by tools/gen-scenes.py.",
            "objects": [
                obj("GameOver", [
                    {"type": "AudioSource", "playOnAwake": False},
                    {"type": "FinalGameOver",
                     "crash": "@/CANVAS/CrashPanel", "timeUp": "@/CANVAS/TimeUpPanel",
                     "levelComplete": "@/CANVAS/LevelCompletePanel",
                     "loading": "@/CANVAS/LoadingScreen",
                     "earningTxt": "@/CANVAS/Figures/Earning/EarningText",
                     "totalEarningTxt": "@/CANVAS/Figures/TotalEarningText",
                     "timeTxt": "@/CANVAS/Figures/Time/TimeText",
                     "dialog": "@/CANVAS/RateUsDialog",
                     "nextButton": "@/CANVAS/Buttons/NextButton",
                     "levelCompleteClip": "complete", "CrashClip": "fail",
                     "loadingbar": "@/CANVAS/LoadingScreen/Bar"}]),
                obj("BackgroundMusic", [{"type": "AudioSource", "clip": "music_results", "loop": True,
                                         "playOnAwake": True, "volume": 0.6, "music": True}]),
                canvas]}

# ---- writing --------------------------------------------------------------------------------

def scenes():
    out = {f"Level{l.n}": level_scene(l) for l in LEVEL_LIST}
    out["Game Play"] = game_play_scene()
    out["Game Over"] = game_over_scene()
    return out

def write(out_dir):
    os.makedirs(os.path.join(out_dir, "scenes"), exist_ok=True)
    for name, scene in scenes().items():
        with open(os.path.join(out_dir, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
