// SDL events reaching the game: pointer clicks and drags, touch, the riding keys, typing,
// and the window's focus and the app lifecycle as the app going to the background.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/adsdk/app_state.hpp"
#include "platform/engine/log.hpp"
#include "platform/input/controls.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/ui_system.hpp"
#include "support.hpp"

namespace zb::test {
namespace {

int clicks(WindowFixture& w) { return w.object("/Probe").getComponent<VisualProbe>()->count; }

TEST(PointerInput, MouseClickAndTouchRunTheBoundOperation) {
    WindowFixture w("Panels");
    Rect button = w.rectOf("/Canvas/AddOne");
    w.click(button.center());
    w.frames(1);
    EXPECT_EQ(clicks(w), 1);

    // A click on the background reaches no button.
    w.click({640, 330});
    w.frames(1);
    EXPECT_EQ(clicks(w), 1);

    // A tap of a finger, in coordinates normalised to the window.
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = button.center().x / 1280.0f;
    e.tfinger.y = button.center().y / 720.0f;
    w.push(e);
    e.type = SDL_FINGERUP;
    w.push(e);
    w.frames(1);
    EXPECT_EQ(clicks(w), 2);

    // Mouse events SDL makes up from touches are not a second click.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(button.center().x), e.button.y = int(button.center().y);
    w.push(e);
    e.type = SDL_MOUSEBUTTONUP;
    w.push(e);
    w.frames(1);
    EXPECT_EQ(clicks(w), 2);
}

TEST(PointerInput, DraggingScrollsTheListAndItsContentIsClipped) {
    WindowFixture w("Panels");
    Rect view = w.rectOf("/Canvas/List");
    Rect top = w.rectOf("/Canvas/List/Content/Top");
    Vec2 at = top.center();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x), e.button.y = int(at.y);
    w.push(e);
    w.frames(1);
    for (int i = 1; i <= 4; ++i) {
        e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = int(at.x), e.motion.y = int(at.y) - 20 * i;
        w.push(e);
        w.frames(1);
    }
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x), e.button.y = int(at.y) - 80;
    w.push(e);
    w.frames(1);

    Rect moved = w.rectOf("/Canvas/List/Content/Top");
    EXPECT_NEAR(moved.y, top.y - 80, 1.5f);
    EXPECT_EQ(clicks(w), 0);  // a drag is not a click on the item it started on
    // The item now reaches above the viewport; that part is not drawn.
    ASSERT_LT(moved.y, view.y - 20);
    Picture p = w.capture();
    EXPECT_TRUE(p.near(int(moved.center().x), int(view.y) - 10, hex("2E86DE")));
    EXPECT_TRUE(p.near(int(moved.center().x), int(view.y) + 5, hex("FFFFFF")));

    // The wheel scrolls it too: a notch down moves the content up.
    Rect before = w.rectOf("/Canvas/List/Content/Top");
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(view.center().x), e.motion.y = int(view.center().y);
    w.push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    e.wheel.preciseY = -1;
    w.push(e);
    w.frames(1);
    EXPECT_LT(w.rectOf("/Canvas/List/Content/Top").y, before.y - 30);
}

TEST(KeyboardInput, RidingKeysHoldTheirControls) {
    WindowFixture w("Panels");
    Controls& controls = w.runtime->controls();
    struct Case {
        SDL_Scancode key;
        Control control;
    };
    const Case cases[] = {{SDL_SCANCODE_UP, Control::Throttle},  {SDL_SCANCODE_W, Control::Throttle},
                          {SDL_SCANCODE_DOWN, Control::Brake},   {SDL_SCANCODE_S, Control::Brake},
                          {SDL_SCANCODE_SPACE, Control::Brake},  {SDL_SCANCODE_LEFT, Control::Left},
                          {SDL_SCANCODE_A, Control::Left},       {SDL_SCANCODE_RIGHT, Control::Right},
                          {SDL_SCANCODE_D, Control::Right},      {SDL_SCANCODE_R, Control::Reset},
                          {SDL_SCANCODE_ESCAPE, Control::Back},  {SDL_SCANCODE_AC_BACK, Control::Back}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        w.key(c.key, true);
        w.frames(1);
        EXPECT_TRUE(controls.held(c.control));
        w.frames(2);
        EXPECT_TRUE(controls.held(c.control));  // held for as long as the key is down
        w.key(c.key, false);
        w.frames(1);
        EXPECT_FALSE(controls.held(c.control));
    }
    // Two keys on one control: letting go of one keeps it held.
    w.key(SDL_SCANCODE_SPACE, true);
    w.key(SDL_SCANCODE_DOWN, true);
    w.frames(1);
    w.key(SDL_SCANCODE_SPACE, false);
    w.frames(1);
    EXPECT_TRUE(controls.held(Control::Brake));
    w.key(SDL_SCANCODE_DOWN, false);
    w.frames(1);
    EXPECT_FALSE(controls.held(Control::Brake));
}

TEST(KeyboardInput, F11TogglesFullScreen) {
    WindowFixture w("Panels");
    auto full = [&] { return (SDL_GetWindowFlags(w.window->handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    ASSERT_FALSE(full());
    for (bool want : {true, false}) {
        w.key(SDL_SCANCODE_F11, true);
        w.key(SDL_SCANCODE_F11, false);
        w.frames(2);
        EXPECT_EQ(full(), want);
    }
}

TEST(KeyboardInput, ATapShorterThanAFrameStillCounts) {
    WindowFixture w("Panels");
    Controls& controls = w.runtime->controls();
    w.key(SDL_SCANCODE_R, true);
    w.key(SDL_SCANCODE_R, false);
    w.frames(1);
    EXPECT_TRUE(controls.pressedThisFrame(Control::Reset));
    w.frames(1);
    EXPECT_FALSE(controls.held(Control::Reset));
}

TEST(KeyboardInput, TypingGoesToTheFocusedFieldAndDoesNotRide) {
    WindowFixture w("Panels");
    Controls& controls = w.runtime->controls();
    auto* field = w.object("/Canvas/Name").getComponent<InputField>();
    w.click(w.rectOf("/Canvas/Name").center());
    w.frames(1);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "Wes");
    w.push(e);
    w.key(SDL_SCANCODE_W, true);  // the W typed above is a letter now, not the throttle
    w.frames(1);
    EXPECT_EQ(field->text(), "Wes");
    EXPECT_FALSE(controls.held(Control::Throttle));
    w.key(SDL_SCANCODE_W, false);
    w.key(SDL_SCANCODE_BACKSPACE, true);
    w.frames(1);
    EXPECT_EQ(field->text(), "We");
    w.key(SDL_SCANCODE_RETURN, true);
    w.frames(2);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
    // With no field in focus the same key rides again.
    w.key(SDL_SCANCODE_W, true);
    w.frames(1);
    EXPECT_TRUE(controls.held(Control::Throttle));
}

TEST(GamepadInput, AGameControllerRidesAndLetsGoWhenUnplugged) {
    WindowFixture w("Panels");
    Controls& controls = w.runtime->controls();
    VirtualPad virtualPad("test pad");
    SDL_Joystick* pad = virtualPad.pad;
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    w.frames(2);
    ASSERT_TRUE(w.runtime->log().containsSince(0, "gamepad connected: test pad"));

    struct Case {
        bool axis;
        int input, value;
        Control control;
    };
    const Case cases[] = {{false, SDL_CONTROLLER_BUTTON_A, 1, Control::Throttle},
                          {false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, Control::Left},
                          {false, SDL_CONTROLLER_BUTTON_Y, 1, Control::Reset},
                          {false, SDL_CONTROLLER_BUTTON_B, 1, Control::Back},
                          {true, SDL_CONTROLLER_AXIS_LEFTX, -30000, Control::Left},
                          {true, SDL_CONTROLLER_AXIS_LEFTX, 30000, Control::Right},
                          {true, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, Control::Throttle},
                          {true, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, Control::Brake}};
    auto set = [&](const Case& c, bool on) {
        // The controller API reads a trigger's whole joystick range as 0..1: at rest is the minimum.
        bool trigger = c.input == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.input == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        Sint16 rest = trigger ? SDL_JOYSTICK_AXIS_MIN : 0;
        if (c.axis) SDL_JoystickSetVirtualAxis(pad, c.input, on ? Sint16(c.value) : rest);
        else SDL_JoystickSetVirtualButton(pad, c.input, Uint8(on ? c.value : 0));
        w.frames(2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.axis) + " " + std::to_string(c.input));
        set(c, true);
        EXPECT_TRUE(controls.held(c.control));
        set(c, false);
        EXPECT_FALSE(controls.held(c.control));
    }
    // A stick resting just inside the edge does not flicker: held past 0.45, let go under 0.3.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 16000);
    w.frames(2);
    EXPECT_TRUE(controls.held(Control::Right));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 12000);
    w.frames(2);
    EXPECT_TRUE(controls.held(Control::Right));

    // Unplugged while the throttle is down: nothing stays held.
    set(cases[0], true);
    virtualPad.unplug();
    w.frames(2);
    EXPECT_FALSE(controls.held(Control::Throttle));
    EXPECT_FALSE(controls.held(Control::Right));
}

TEST(AppLifecycle, WindowFocusAndSystemEventsMoveTheAppState) {
    WindowFixture w("Panels");
    AppState& app = *w.engine().system<AppState>();
    std::vector<bool> seen;
    app.subscribe([&](bool fg) { seen.push_back(fg); });

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    w.push(e);
    w.frames(1);
    EXPECT_FALSE(app.foreground());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    w.push(e);
    w.frames(1);
    EXPECT_TRUE(app.foreground());

    // A phone's lifecycle events are caught by the event filter, even when the app comes back
    // before the next frame: both changes arrive, in order.
    e = {};
    e.type = SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&e);
    e.type = SDL_APP_WILLENTERFOREGROUND;
    SDL_PushEvent(&e);
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(app.foreground());
}

TEST(AppLifecycle, LosingFocusLetsGoOfHeldKeys) {
    WindowFixture w("Panels");
    Controls& controls = w.runtime->controls();
    w.key(SDL_SCANCODE_UP, true);
    w.frames(1);
    ASSERT_TRUE(controls.held(Control::Throttle));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    w.push(e);
    w.frames(1);
    // The key-up happens in another window and never reaches us.
    EXPECT_FALSE(controls.held(Control::Throttle));
}

}  // namespace
}  // namespace zb::test
