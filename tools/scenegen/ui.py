"""Building blocks of the generated scenes: interface rectangles, images, texts, objects,
buttons, panels and the shared looks of the screens."""

FONT_DARK = "#263238"
WHITE = "#FFFFFF"

def rect(anchor="center", pos=(0, 0), size=(0, 0), **kw):
    r = {"anchor": anchor}
    if pos != (0, 0): r["pos"] = list(pos)
    if size != (0, 0): r["size"] = list(size)
    r.update(kw)
    return r

def image(color, sprite=None, raycast=None):
    c = {"type": "Image", "color": color}
    if sprite: c["sprite"] = sprite
    if raycast is not None: c["raycastTarget"] = raycast
    return c

def text(t, size=36, color=WHITE, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color}
    c.update(kw)
    return c

def obj(name, components=None, children=None, active=None, r=None, **kw):
    o = {"name": name}
    if active is not None: o["active"] = active
    o.update(kw)
    if r is not None: o["rect"] = r
    if components: o["components"] = components
    if children: o["children"] = children
    return o

def label(t, size=40, color=WHITE, name="Label"):
    return obj(name, [text(t, size, color)], r=rect("stretch"))

def button(name, call, r, color, caption=None, sprite="rounded", caption_size=40,
           caption_color=WHITE, children=None, target="@/GameManager"):
    kids = []
    if caption is not None: kids.append(label(caption, caption_size, caption_color))
    kids += children or []
    return obj(name, [image(color, sprite),
                      {"type": "Button", "onClick": [{"target": target, "call": call}]}],
               kids, r=r)

def panel(name, children, color="#00000080", active=False):
    # A full-screen overlay: the dim backdrop swallows touches meant for what lies beneath.
    return obj(name, [image(color)], children, active=active, r=rect("stretch"))

def card(name, size, color, children, pos=(0, 0)):
    return obj(name, [image(color, "rounded", False)], children, r=rect("center", pos, size))

GREEN, BLUE, ORANGE, RED, PURPLE, YELLOW = "#43A047", "#1E88E5", "#FB8C00", "#E53935", "#8E24AA", "#FDD835"

def title(t, color="#6A1B9A", pos=(0, 150), size=64):
    return obj("Title", [text(f"<b>{t}</b>", size, color)], r=rect("center", pos, (760, 90)))

def ride(name, control, r, sprite, color):
    return obj(name, [image(color, "circle"), {"type": "RideButton", "control": control}],
               [obj("Icon", [image(WHITE, sprite, False)], r=rect("stretch", size=(-60, -60)))], r=r)

def loading_screen(canvas="@/CANVAS", title_text="<b>Get ready...</b>"):
    """The full-screen loading panel with its bar and percent text, under `canvas`."""
    return obj("LoadingScreen", [image("#4FC3F7")], [
        obj("Ground", [image("#8BC34A", raycast=False)], r=rect("stretch-bottom", size=(0, 150))),
        obj("Title", [text(title_text, 80, WHITE)], r=rect("center", (0, 110), (900, 120))),
        obj("Bar", [image(WHITE, "rounded", False),
                    {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 0, "interactable": False,
                     "fillRect": f"{canvas}/LoadingScreen/Bar/Fill"}],
            [obj("Fill", [image("#3CC45A", "rounded", False)], r=rect("stretch-left"))],
            r=rect("center", (0, -20), (700, 40))),
        obj("Percent", [text(" 0%", 36, "#1565C0")], r=rect("center", (0, -80), (300, 50)))],
        active=False, r=rect("stretch"))

def parental_gate(canvas):
    """The grown-up's gate in front of every link that leaves the game; `canvas` is the path of
    the canvas it sits on ("@/CANVAS")."""
    g = canvas + "/ParentalGate"
    gate = obj("ParentalGate", [image("#000000AA"),
                                {"type": "ParentalGate", "question": g + "/Box/Question",
                                 "holdButton": g + "/Box/HoldButton"},
                                {"type": "BackKey", "button": g + "/Box/CloseButton"}], [
        obj("Box", [image(WHITE, "rounded")], [
            obj("Title", [text("<b>For grown-ups</b>", 44, "#1565C0")], r=rect("top", (0, -24), (700, 56))),
            obj("Question", [text("", 34, FONT_DARK)], r=rect("top", (0, -92), (680, 110))),
            obj("HoldButton", [image("#1E88E5", "rounded"), {"type": "Button"}],
                [label("<b>HOLD</b>", 48)], r=rect("bottom", (0, 50), (320, 140))),
            button("CloseButton", "ParentalGate.Close", rect("top-right", (20, 20), (90, 90)), "#E53935",
                   "<b>X</b>", sprite="circle", caption_size=44, target=g),
        ], r=rect("center", size=(760, 440)))], active=False, r=rect("stretch"))
    gate["comment"] = "The grown-up's gate in front of every link that leaves the game."
    return gate

def clock(r, side, color="#FF7043", name="Clock"):
    """A clock a child recognises: a coloured rim, a white face and two hands at three o'clock,
    drawn from the interface's shapes (for timers); `side` is the size r gives it."""
    k = lambda f: round(side * f)
    return obj(name, [image(color, "circle", False)], [
        obj("Face", [image(WHITE, "circle", False)], r=rect("stretch", size=(-k(0.24), -k(0.24)))),
        obj("MinuteHand", [image(FONT_DARK, "rounded", False)],
            r=rect("center", size=(k(0.12), k(0.34)), pivot=[0.5, 0])),
        obj("HourHand", [image(FONT_DARK, "rounded", False)],
            r=rect("center", size=(k(0.26), k(0.12)), pivot=[0, 0.5])),
        obj("Pin", [image(color, "circle", False)], r=rect("center", size=(k(0.16), k(0.16))))], r=r)
