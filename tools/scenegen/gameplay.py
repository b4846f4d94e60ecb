"""The live race scene GamePlay, the pop-up text and the particle templates. The cut-scene
flights follow the track files, so write it again after changing a track."""
import json, os

from .ui import *
from .tracks import ASSETS, load_track, cut_scene, dentable_cocas
from . import scenery
from .effects import ride_effects
from .themes import dust_of, theme_of
from .vehicles import bike_model, bike_tree

# Levels without an opening flight go from the objective straight to the countdown.
NO_CUT_SCENE = {"Career04", "Career08", "Ramp03", "Ramp07", "Ramp10"}
PROPS = {
    "Career01": [("Prefab/Crate", 50, 1.2, 15), ("Prefab/ParkedCar", 62, -1.6, -8)],
    "Career02": [("Prefab/Crate", 45, -1.2, -20)],
    "Career03": [("Prefab/ParkedCar", 40, 1.6, 5)],
    "Ramp01": [("Prefab/Crate", 40, 1.2, 10)],
}

def props_beside(desc, props):
    half = desc.get("width", 8) / 2
    out = []
    for template, at, side, turn in props:
        offset = half - side if side > 0 else -half - side
        out.append({"prop": template, "at": at, "offset": round(offset, 2), "turn": turn})
    return out

# Seconds allowed. Holding only the go arrow on the starter bike (assists on) finishes each level
# with seconds to spare: about 25 on the first level, fewer on each later one, down to about 19,
# so a child who brakes and leans at random still gets home most of the time.
LEVEL_TIMES = {"career": [48, 57, 61, 70, 71, 72, 74, 75, 79, 91],
               "ramp": [46, 54, 57, 59, 61, 67, 72, 74, 79, 84]}

def level(mode, i):
    name = f"{mode.capitalize()}{i:02d}"
    track = f"tracks/{mode}{i:02d}.json"
    desc = load_track(track)
    spawn = desc.get("spawn", 5)
    children = [obj("SpawnPoint"), obj("FinalAnimPoint")]
    if name not in NO_CUT_SCENE:
        children.append(cut_scene(track, spawn))
    track_component = {"type": "Track", "track": track, "dustColor": dust_of(name)}
    children += dentable_cocas(desc)
    children.append(scenery.build(name, desc, theme_of(name)))
    if name in PROPS:
        track_component["props"] = props_beside(desc, PROPS[name])
    o = obj(name, [track_component], children, active=False)
    rec = {"levelName": f"{mode.capitalize()} {i}", "level": f"@/Levels/{name}",
           "spawnPoint": f"@/Levels/{name}/SpawnPoint",
           "finalAnimPoint": f"@/Levels/{name}/FinalAnimPoint",
           "cutScene": None if name in NO_CUT_SCENE else f"@/Levels/{name}/CutScene",
           "levelTime": LEVEL_TIMES[mode][i - 1]}
    return o, rec

career = [level("career", i) for i in range(1, 11)]
ramp = [level("ramp", i) for i in range(1, 11)]

# ---- bikes ----------------------------------------------------------------------------------

def bike(i):
    t = bike_tree(i)
    top = next(c for c in t["components"] if c["type"] == "BikeController").get("topSpeed", 24)
    return {"template": f"Prefab/Bikes/Bike{i}", "name": f"Bike{i}", "active": False,
            "components": [
                {"type": "AudioSource", "clip": "engine", "loop": True, "playOnAwake": True,
                 "volume": 0.45},
                {"type": "EnginePitch", "topSpeed": top},
                {"type": "BikeTriggers", "coinParticles": "Prefab/CoinParticles",
                 "checkpointParticles": "Prefab/CheckpointParticles",
                 "cubeParticles": "Prefab/CocaParticles"}]}

# The finish animation's models: the bike templates' bodies and riders, without physics.
models = []
for i in range(4):
    at = f"@/FinishAnimation/Turntable/Bike{i}"
    # The rider on the podium stands and waves.
    models.append(obj(f"Bike{i}", [{"type": "RiderPose", "alwaysWave": True, "rider": f"{at}/Rider",
                                    "upperBody": f"{at}/Rider/Upper",
                                    "wavingArm": f"{at}/Rider/Upper/ArmRight"}],
                      bike_model(i), active=False))

finish = obj("FinishAnimation",
             [{"type": "FinishAnimations", "bikes": [f"@/FinishAnimation/Turntable/Bike{i}" for i in range(4)]},
              {"type": "Animator", "defaultClip": "spin", "clips": [
                  {"name": "spin", "length": 6, "loop": True, "tracks": [
                      {"target": "Turntable", "property": "rotation",
                       "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 6, "value": [0, 360, 0]}]}]}]}],
             [obj("Turntable", None, [
                 obj("Podium", [{"type": "MeshRenderer", "primitive": "cylinder", "size": [3.2, 0.3, 3.2],
                                 "color": "#FFC107", "material": "stripes"}], position=[0, 0.15, 0]),
                 *[dict(m, position=[0, 0.3, 0]) for m in models]]),
              obj("Confetti", [{"type": "ParticleBurst", "count": 60, "color": "#FF4081", "lifetime": 2.2,
                                "speed": 7, "size": 0.22, "gravity": 4, "loop": True}], position=[-1.2, 2.5, 0]),
              obj("ConfettiGold", [{"type": "ParticleBurst", "count": 60, "color": "#FFD23F", "lifetime": 2.4,
                                    "speed": 7, "size": 0.22, "gravity": 4, "loop": True}], position=[1.2, 2.5, 0]),
              obj("Camera", [{"type": "Camera", "fov": 50}], position=[0, 2.6, 6.5], rotation=[14, 180, 0])],
             active=False)

# ---- the countdown ------------------------------------------------------------------------

def beat_track(target, start):
    return [
        {"target": f"Overlay/{target}", "property": "active",
         "keys": [{"t": 0, "value": [1 if start == 0 else 0]}, {"t": start, "value": [1]},
                  {"t": start + 0.95, "value": [0]}]},
        {"target": f"Overlay/{target}", "property": "scale",
         "keys": [{"t": start, "value": [0.3, 0.3, 0.3]}, {"t": start + 0.25, "value": [1.25, 1.25, 1.25]},
                  {"t": start + 0.45, "value": [1, 1, 1]}]},
    ]

COUNT_COLORS = {"Three": "#FF5252", "Two": "#FFB300", "One": "#FFEB3B", "Go": "#76FF03"}
beats = [("Three", "3", 0.0), ("Two", "2", 1.0), ("One", "1", 2.0), ("Go", "GO!", 3.0)]
count_tracks = []
for n, _, t in beats:
    count_tracks += beat_track(n, t)
countdown = obj("Countdown", [
    {"type": "Animator", "defaultClip": "countdown", "clips": [
        {"name": "countdown", "length": 4, "loop": False, "tracks": count_tracks,
         "events": [{"t": t, "target": f"Beats/{n}", "call": "AudioSource.Play"} for n, _, t in beats]}]}],
    [obj("Camera", [{"type": "Camera", "fov": 60}], position=[0, 2.8, -6.5], rotation=[12, 0, 0]),
     obj("Beats", None, [obj(n, [{"type": "AudioSource", "clip": n.lower(), "playOnAwake": False}])
                         for n, _, _ in beats]),
     obj("Overlay", [{"type": "Canvas", "sortOrder": -1}], [
         obj(n, None,
             [obj("Shadow", [text(f"<b>{s}</b>", 220, "#00000040")], r=rect("stretch", (8, -8))),
              obj("Word", [text(f"<b>{s}</b>", 220, COUNT_COLORS[n])], r=rect("stretch"))],
             active=(n == "Three"), r=rect("center", (0, 170), (600, 300)))
         for n, s, _ in beats])],
    active=False,
    comment=("Moved to the spawn point when the countdown starts. Its clip's 4 s time the race start; "
             "each beat plays on its own source under Beats, because clip events reach only the "
             "animator's own object and children."))

# ---- the interface --------------------------------------------------------------------------

objective = panel("ObjectiveScreen", [
    card("Card", (820, 400), "#FFF8E1", [
        title("YOUR MISSION", "#E65100", (0, 135)),
        obj("Flag", [image("#43A047", "star", False)], r=rect("center", (0, 68), (70, 70))),
        obj("CareerObjective", [text("Ride to the finish line before the timer runs out!", 36, FONT_DARK)],
            r=rect("center", (0, -22), (720, 100))),
        obj("RampObjective", [text("Jump the ramps and reach the finish before the timer runs out!", 36,
                                   FONT_DARK)], active=False, r=rect("center", (0, -22), (720, 100))),
        button("OKButton", "GameManager.ObjectiveOKButton", rect("bottom", (0, 22), (220, 80)), GREEN, "OK", caption_size=48),
    ], pos=(0, 90))], color="#00000040", active=True)

skip = button("SkipButton", "GameManager.SkipCutScene", rect("bottom-right", (-40, 40), (220, 84)), "#FFFFFFDD",
              "SKIP", caption_size=40, caption_color="#1565C0",
              children=[obj("Arrow", [image("#1565C0", "arrow-right", False)], r=rect("right", (-14, 0), (40, 40)))])
skip["active"] = False

# The way back onto the road: a big circular arrow a child recognises, with its name under it.
def reset_button():
    return button("ResetButton", "GameManager.ResetBikeButton", rect("top-left", (30, -24), (120, 130)), BLUE,
                  children=[obj("Icon", [image(WHITE, "reset", False)], r=rect("top", (0, -10), (84, 84))),
                            obj("Caption", [text("<b>RESET</b>", 26, WHITE)], r=rect("bottom", (0, 6), (116, 34)))])

# ---- lives: hearts beside the timer ---------------------------------------------------------
LIVES = 3  # the race controller's "life"

def life_hearts():
    # Each heart is a grey one with the full pink heart over it; LifeHearts hides a spent one.
    hearts = [obj(f"Heart{k}", [image("#B0BEC5", "heart", False)],
                  [obj("Full", [image("#E91E63", "heart", False)], r=rect("stretch"))],
                  r=rect("left", (14 + 54 * k, 0), (48, 48)))
              for k in range(LIVES)]
    return obj("Lives", [image("#FFFFFFDD", "rounded", False),
                         {"type": "LifeHearts",
                          "hearts": [f"@/CANVAS/GameplayScreen/Lives/Heart{k}/Full" for k in range(LIVES)]}],
               hearts, r=rect("top", (226, -66), (28 + 54 * LIVES - 6, 74)))
# ---- end of lives ---------------------------------------------------------------------------

gameplay = obj("GameplayScreen", None, [
    obj("TimerBox", [image("#FFFFFFDD", "rounded", False)], [
        clock(rect("left", (12, 0), (50, 50)), 50),
        obj("Timer", [text("90", 44, "#D84315")], r=rect("stretch", (25, 0), (-50, 0)))],
        # Below the gameplay banner, which takes the top 50 pixels in the middle.
        r=rect("top", (0, -66), (230, 74))),
    life_hearts(),
    obj("DistanceBar", [image("#FFFFFFAA", "rounded", False),
                        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                         "fillRect": "@/CANVAS/GameplayScreen/DistanceBar/Fill"}],
        [obj("Fill", [image("#66BB6A", "rounded", False)], r=rect("stretch-left")),
         obj("Start", [image(WHITE, "circle", False)], r=rect("left", (-14, 0), (28, 28))),
         obj("Finish", [image("#FFD600", "star", False)], r=rect("right", (22, 0), (44, 44)))],
        r=rect("top", (0, -156), (560, 22))),
    button("PauseButton", "GameManager.PauseButton", rect("top-right", (-30, -24), (96, 96)), PURPLE,
           children=[obj("BarL", [image(WHITE, "rounded", False)], r=rect("center", (-13, 0), (16, 48))),
                     obj("BarR", [image(WHITE, "rounded", False)], r=rect("center", (13, 0), (16, 48)))]),
    reset_button(),
    ride("LeftButton", "left", rect("bottom-left", (40, 40), (150, 150)), "arrow-left", "#29B6F6"),
    ride("RightButton", "right", rect("bottom-left", (220, 40), (150, 150)), "arrow-right", "#29B6F6"),
    ride("BrakeButton", "brake", rect("bottom-right", (-220, 40), (150, 150)), "arrow-down", "#EF5350"),
    ride("ThrottleButton", "throttle", rect("bottom-right", (-40, 40), (150, 150)), "arrow-up", "#66BB6A"),
], active=False, r=rect("stretch"))

RECTANGLE_CLEARANCE = 150  # half the rectangle ad's width

pause = panel("PauseScreen", [
    card("Card", (560, 520), "#E3F2FD", [
        title("PAUSED", "#1565C0", (0, 190)),
        button("ResumeButton", "GameManager.ResumeButton", rect("center", (0, 60), (340, 100)), GREEN, "RESUME"),
        button("RestartButton", "GameManager.RestartButton", rect("center", (0, -60), (340, 100)), ORANGE, "RESTART"),
        button("HomeButton", "GameManager.HomeButton", rect("center", (0, -180), (340, 100)), BLUE, "HOME"),
    ])])

def watch_best_ride_button():
    # Plays the level's best ride again in the race scene; not interactable while there is none.
    path = "@/CANVAS/LevelCompletedScreen/Card/WatchBestRideButton"
    b = button("WatchBestRideButton", "WatchBestRide.Watch", rect("center", (0, -130), (440, 64)), PURPLE,
               "watch my best ride", caption_size=32, target=path)
    b["components"].append({"type": "WatchBestRide", "button": path})
    return b

completed = panel("LevelCompletedScreen", [
    card("Card", (760, 640), "#FFFDE7", [
        title("LEVEL COMPLETE!", "#2E7D32", (0, 200)),
        obj("Stars", None, [obj(f"Star{k}", [image("#FFC107", "star", False)],
                                r=rect("center", (x, y), (s, s)))
                            for k, (x, y, s) in enumerate([(-150, 70, 110), (0, 95, 140), (150, 70, 110)])],
            r=rect("stretch")),
        obj("Earning", [image("#FFE082", "rounded", False)], [
            obj("Coin", [image(WHITE, "coin", False)], r=rect("left", (16, 0), (60, 60))),
            obj("EarningText", [text(" 0", 48, "#5D4037")], r=rect("stretch", (30, 0), (-60, 0)))],
            r=rect("center", (0, -40), (320, 80))),
        watch_best_ride_button(),
        button("NextButton", "GameManager.NextButton", rect("bottom", (0, 40), (260, 100)), GREEN, "NEXT",
               children=[obj("Arrow", [image(WHITE, "arrow-right", False)], r=rect("right", (-12, 0), (44, 44)))]),
        button("RestartButton", "GameManager.RestartButton", rect("bottom-left", (40, 40), (200, 100)), ORANGE, "RETRY", caption_size=36),
        button("HomeButton", "GameManager.HomeButton", rect("bottom-right", (-40, 40), (200, 100)), BLUE, "HOME", caption_size=36),
    ])])

failed = panel("LevelFailedScreen", [
    card("Card", (700, 460), "#FFEBEE", [
        title("OH NO!", "#C62828", (0, 160)),
        obj("Message", [text("The level is over. Try again?", 40, FONT_DARK)], r=rect("center", (0, 40), (620, 100))),
        button("RestartButton", "GameManager.RestartButton", rect("bottom-left", (60, 50), (260, 100)), ORANGE, "RETRY"),
        button("HomeButton", "GameManager.HomeButton", rect("bottom-right", (-60, 50), (260, 100)), BLUE, "HOME"),
    ])])

# The pause and failed screens show the medium rectangle ad while they are up, in the bottom-left
# corner (300x250): their cards move right, clear of it.
for screen in (pause, failed):
    screen["components"].insert(0, {"type": "ShowHideRectangleAds"})
    screen["children"][0]["rect"]["pos"] = [RECTANGLE_CLEARANCE, 0]

# ---- the back key: Escape, the device back button and a gamepad's B press each screen's way back
def back_key(screen, button_path):
    screen.setdefault("components", []).append({"type": "BackKey", "button": "@/CANVAS/" + button_path})

back_key(gameplay, "GameplayScreen/PauseButton")
back_key(pause, "PauseScreen/Card/ResumeButton")
back_key(completed, "LevelCompletedScreen/Card/HomeButton")
back_key(failed, "LevelFailedScreen/Card/HomeButton")
# ---- end of the back key

hearts = [obj("Heart", [image("#E91E63", "heart", False)], r=rect("center", (0, 20), (70, 70)))]
one_more_life = obj("OneMoreLifeScreen", [image("#FFFFFFEE", "rounded", False)], [
    obj("Message", [text("<b>Oops!</b> You used a life.", 44, "#AD1457")], r=rect("top", (0, -20), (600, 70))),
    *hearts,
    obj("Back", [text("Back to the last checkpoint...", 32, FONT_DARK)], r=rect("bottom", (0, 20), (600, 50)))],
    active=False, r=rect("center", (0, 30), (640, 260)))

watch_ad_life = panel("WatchAdOneLifeScreen", [
    card("Card", (720, 480), "#FCE4EC", [
        title("OUT OF LIVES!", "#AD1457", (0, 170)),
        obj("Heart", [image("#E91E63", "heart", False)], r=rect("center", (0, 65), (110, 110))),
        obj("Message", [text("Watch a video for one more life?", 38, FONT_DARK)], r=rect("center", (0, -40), (640, 80))),
        button("WatchButton", "GameManager.ShowRewardedAdForOneMoreLife", rect("bottom-left", (50, 40), (300, 100)), GREEN,
               "WATCH", children=[obj("Play", [image(WHITE, "arrow-right", False)], r=rect("left", (16, 0), (44, 44)))]),
        button("NoThanksButton", "GameManager.NoWatchVideoAd", rect("bottom-right", (-50, 40), (260, 100)), "#90A4AE", "NO THANKS", caption_size=32),
        button("CloseButton", "GameManager.WatchADOneMoreLife", rect("top-right", (20, 20), (70, 70)), RED, "X", sprite="circle"),
    ])])

watch_video = panel("WatchVideoPanel", [
    card("Card", (680, 420), "#E8F5E9", [
        title("FREE SKIP!", "#2E7D32", (0, 140)),
        obj("Message", [text("Watch a short video to jump straight to the race?", 36, FONT_DARK)],
            r=rect("center", (0, 20), (600, 110))),
        button("YesButton", "GameManager.YesWatchVideoAd", rect("bottom", (0, 40), (280, 100)), GREEN, "WATCH"),
        button("CloseButton", "GameManager.HideWatchAdPanel", rect("top-right", (20, 20), (70, 70)), RED, "X", sprite="circle"),
    ])])

level_complete_text = obj("LevelCompleteText", [
    {"type": "Animator", "defaultClip": "pop", "clips": [
        {"name": "pop", "length": 0.6, "tracks": [
            {"target": "", "property": "scale", "keys": [
                {"t": 0, "value": [0.2, 0.2, 0.2]}, {"t": 0.35, "value": [1.2, 1.2, 1.2]},
                {"t": 0.6, "value": [1, 1, 1]}]}]}]}],
    [obj("Shadow", [text("<b>FINISH!</b>", 150, "#E65100")], r=rect("stretch", (6, -6))),
     obj("Word", [text("<b>FINISH!</b>", 150, "#FFEB3B")], r=rect("stretch"))],
    active=False, r=rect("center", (0, 190), (900, 220)))

back_key(watch_ad_life, "WatchAdOneLifeScreen/Card/NoThanksButton")
back_key(watch_video, "WatchVideoPanel/Card/CloseButton")

canvas = obj("CANVAS", [{"type": "Canvas"}], [
    gameplay, objective, skip, one_more_life, level_complete_text, completed, failed,
    watch_ad_life, watch_video, pause, loading_screen()])

# ---- the race controller ---------------------------------------------------------------------

gm = obj("GameManager", [{
    "type": "GameManager",
    "levels": [rec for _, rec in career],
    "ramplevels": [rec for _, rec in ramp],
    "bikes": [f"@/Bikes/Bike{i}" for i in range(4)],
    "levelObjectiveScreen": "@/CANVAS/ObjectiveScreen",
    "gameplayScreen": "@/CANVAS/GameplayScreen",
    "levelCompletedScreen": "@/CANVAS/LevelCompletedScreen",
    "levelFailedScreen": "@/CANVAS/LevelFailedScreen",
    "oneMorelifeScreen": "@/CANVAS/OneMoreLifeScreen",
    "pauseScreen": "@/CANVAS/PauseScreen",
    "finalAnimation": "@/FinishAnimation",
    "loadingScreen": "@/CANVAS/LoadingScreen",
    "animatedLevelCompleteText": "@/CANVAS/LevelCompleteText",
    "skipButton": "@/CANVAS/SkipButton",
    "countdownAnimations": "@/Countdown",
    "bikeCamera": "@/BikeCamera",
    "backGroundMusic": "@/BackgroundMusic",
    "nitroEffects": "@/NitroEffects",
    "watchAdOneLifeScreen": "@/CANVAS/WatchAdOneLifeScreen",
    "totalLevelScore": 0,
    "life": LIVES,
    "objectiveTexts": ["@/CANVAS/ObjectiveScreen/Card/CareerObjective",
                       "@/CANVAS/ObjectiveScreen/Card/RampObjective"],
    "timeRemainingText": "@/CANVAS/GameplayScreen/TimerBox/Timer",
    "loadingText": "@/CANVAS/LoadingScreen/Percent",
    "loadingBar": "@/CANVAS/LoadingScreen/Bar",
    "levelCompleteTime": 1.0,
    "levelFailedTime": 1.5,
    "earningText": "@/CANVAS/LevelCompletedScreen/Card/Earning/EarningText",
    "checkpointPositionSaver": "@/CheckpointPositionSaver",
    "isTesting": False,
    "progressBar": "@/CANVAS/GameplayScreen/DistanceBar",
    "watchVideoPanel": "@/CANVAS/WatchVideoPanel",
}])

sfx = obj("SFXManager", [
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "SFXManager", "clickSound": "click", "startPlaySound": "play", "bikeClickSound": "bike_click",
     "completeSound": "complete", "failSound": "fail", "checkpointSound": "checkpoint", "coinSound": "coin",
     "cocaSound": "impact", "threeSound": "three", "twoSound": "two", "oneSound": "one", "goSound": "go"}])

scene = {
    "scene": "GamePlay",
    "comment": ("The race: every career and ramp level and every bike waits inactive until the race "
                "controller switches on the chosen ones. Cameras are found in hierarchy order, so the "
                "cut scenes come first, then the finish view, the bike camera, the countdown view and "
                "last the objective view on the checkpoint marker."),
    "objects": [
        sfx,
        gm,
        obj("Levels", None, [o for o, _ in career] + [o for o, _ in ramp]),
        obj("Bikes", None, [bike(i) for i in range(4)],
            comment="In the order of the home screen's bike selection."),
        finish,
        obj("BikeCamera", [{"type": "Camera", "fov": 62}, {"type": "BikeCamera", "distance": 6,
                                                           "height": 2.5, "lookHeight": 1}]),
        countdown,
        obj("NitroEffects", [{"type": "ParticleBurst", "count": 30, "color": "#40C4FF", "lifetime": 0.5,
                              "speed": 3, "loop": True}], active=False,
            comment="Named by the race controller; nothing switches it on yet."),
        ride_effects("@/BikeCamera"),
        obj("BackgroundMusic", [{"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": True,
                                 "volume": 0.7, "music": True}]),
        obj("CheckpointPositionSaver", comment=("Where a crashed bike comes back: the spawn point at the "
                                                "start, then each checkpoint passed. Its camera shows the "
                                                "start behind the objective screen."), children=[
            obj("ObjectiveCamera", [{"type": "Camera", "fov": 55}], position=[0, 4, -9], rotation=[3, 0, 0])]),
        canvas,
    ]}

# ---- templates ------------------------------------------------------------------------------

popping = {"object": {
    "name": "PoppingText",
    "comment": "A floating text over the interface: it grows up from its base and fades, then removes itself.",
    "rect": {"anchor": "center", "pivot": [0.5, 0], "pos": [0, 90], "size": [700, 110]},
    "components": [
        {"type": "Text", "text": "", "fontSize": 72, "color": "#FFEB3B", "raycastTarget": False},
        {"type": "Animator", "defaultClip": "pop", "clips": [
            {"name": "pop", "length": 1.2, "tracks": [
                {"target": "", "property": "scale", "keys": [
                    {"t": 0, "value": [0.5, 0.5, 0.5]}, {"t": 0.25, "value": [1.15, 1.15, 1.15]},
                    {"t": 1.2, "value": [1.4, 1.4, 1.4]}]},
                {"target": "", "property": "Text.color.a", "keys": [
                    {"t": 0, "value": [1]}, {"t": 0.6, "value": [1]}, {"t": 1.2, "value": [0]}]}]}]},
        {"type": "AnimPopText", "animator": "@/PoppingText"}]}}

def particles(name, comment, **burst):
    b = {"type": "ParticleBurst"}
    b.update(burst)
    # Gone when its last spark is, in headless runs as well as in the window.
    gone = {"type": "DelayedDisableDestroy", "delayTime": burst["lifetime"], "disableType": "destroy"}
    return {"object": {"name": name, "comment": comment, "components": [b, gone]}}

templates = {
    "PoppingText": popping,
    "CoinParticles": particles("CoinParticles", "Gold sparks where a coin was picked up.",
                               count=16, color="#FFD23F", lifetime=0.6, speed=4, size=0.18, gravity=5),
    "CheckpointParticles": particles("CheckpointParticles", "A green and white burst at a checkpoint.",
                                     count=40, color="#69F0AE", lifetime=1.2, speed=7, size=0.3, gravity=3),
    "CocaParticles": particles("CocaParticles", "Red bits flying off a knocked-over prop.",
                               count=24, color="#FF5252", lifetime=0.9, speed=5, size=0.25, gravity=9),
}

def write(out_dir):
    os.makedirs(os.path.join(out_dir, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(out_dir, "resources", "Prefab"), exist_ok=True)
    with open(os.path.join(out_dir, "scenes", "GamePlay.json"), "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")
    for name, t in templates.items():
        with open(os.path.join(out_dir, "resources", "Prefab", name + ".json"), "w") as f:
            json.dump(t, f, indent=2)
            f.write("\n")
