/*
 * Checks that on-screen ride buttons hold a control for as long as the pointer is down on them.
 * The fixture builds a canvas with two buttons, and presses go in through the UI system. The
 * buttons pass them on to the controls, which the tests read back after a few frames. A control
 * can be held by several sources at once, so a button must release only its own hold.
 */
#include "platform/input/ride_button.hpp"

#include <gtest/gtest.h>

#include "platform/input/input_types.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/engine_fixture.hpp"
#include "support/rect_at.hpp"

namespace zb {
namespace {

// Two on-screen controls at 1280x720 (scale 1): throttle on the right, left on the left.
struct RideButtons : ::testing::Test {
    test::EngineFixture f;
    Controls controls;
    // Built from the engine, so the fixture member has to be declared before it.
    UiSystem ui{*f.engine};
    GameObject* panel;
    static constexpr Vec2 kThrottle{1100, 600}, kLeft{180, 600};

    RideButtons() {
        registerUiTypes();
        registerInputTypes();
        f.engine->addSystem(controls);
        ui.setScreenSize(1280, 720);
        GameObject* canvas = f.make("Canvas");
        canvas->addComponent<Canvas>();
        panel = f.make("Controls", canvas);
        button("Throttle", Control::Throttle, kThrottle);
        button("Left", Control::Left, kLeft);
        f.frames(1);
    }
    // The controls are destroyed before the engine, being declared after it, so the engine must
    // let go of them first.
    ~RideButtons() override { f.engine->removeSystem(controls); }

    void button(std::string name, Control c, Vec2 screen) {
        GameObject* o = f.make(std::move(name), panel);
        // Pointer positions and rects measure y from opposite edges: a press at y 600 matches a
        // rect placed at 720 - 600 = 120.
        o->rect() = test::rectAt({screen.x, 720 - screen.y}, {150, 150}, {0, 0});
        o->addComponent<Image>();
        o->addComponent<RideButton>()->control = c;
    }
};

TEST_F(RideButtons, HoldTheirControlWhilePressed) {
    ui.pointerDown(kThrottle);
    f.frames(2);
    EXPECT_TRUE(controls.held(Control::Throttle));
    EXPECT_FALSE(controls.held(Control::Left));
    // No pointer event is sent during this second, so the hold must last by itself.
    f.seconds(1);
    EXPECT_TRUE(controls.held(Control::Throttle)) << "a hold, not a tap";
    ui.pointerUp(kThrottle);
    f.frames(2);
    EXPECT_FALSE(controls.held(Control::Throttle));

    ui.pointerDown(kLeft);
    f.frames(2);
    EXPECT_TRUE(controls.held(Control::Left));
    EXPECT_FALSE(controls.held(Control::Throttle));
    ui.pointerUp(kLeft);
    f.frames(2);
    EXPECT_FALSE(controls.held(Control::Left));
}

TEST_F(RideButtons, LetGoWhenTheirPanelCloses) {
    ui.pointerDown(kThrottle);
    f.frames(2);
    ASSERT_TRUE(controls.held(Control::Throttle));
    // There is no pointerUp here: closing the panel alone must end the hold, or the throttle would
    // stay stuck.
    panel->setActive(false);
    f.frames(1);
    EXPECT_FALSE(controls.held(Control::Throttle));
}

TEST_F(RideButtons, AtRestLeaveOtherSourcesAlone) {
    controls.set(Control::Throttle, ControlSource::Keyboard, true);
    // Gives the idle button three frames in which it could wrongly overwrite the key's state.
    f.frames(3);
    EXPECT_TRUE(controls.held(Control::Throttle));
    ui.pointerDown(kThrottle);
    f.frames(2);
    // The release ends the button's hold only. The key was never let go, so the control stays
    // held.
    ui.pointerUp(kThrottle);
    f.frames(2);
    EXPECT_TRUE(controls.held(Control::Throttle)) << "the key still holds it";
}

}  // namespace
}  // namespace zb
