/*
 * Presses the back control and counts which button gets the click as a screen, a dialog and a
 * plain cover lie over one another. The fixture puts a screen and a closed dialog on one canvas,
 * each with a BackKey that refers to a button of its own, and both buttons count their clicks in a
 * map by name. Tests change what is active or enabled, call pressBack and read the map.
 */
#include "platform/input/back_key.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/input/controls.hpp"
#include "platform/input/input_types.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/engine_fixture.hpp"
#include "support/rect_at.hpp"

namespace zb {
namespace {

// A screen with its back button at the top left, and a dialog that covers the whole screen with
// a NO button of its own in the middle, at 1280x720 (scale 1).
struct BackKeys : ::testing::Test {
    test::EngineFixture f;
    Controls controls;
    UiSystem ui{*f.engine};
    GameObject* canvas;
    GameObject* screen;
    GameObject* dialog;
    Button* screenBack;
    Button* dialogNo;
    std::map<std::string, int> clicks;

    BackKeys() {
        registerUiTypes();
        registerInputTypes();
        f.engine->addSystem(controls);
        ui.setScreenSize(1280, 720);
        canvas = f.make("Canvas");
        canvas->addComponent<Canvas>();
        screen = f.make("Screen", canvas);
        // Rect positions count y upward from the bottom, so 620 of 720 is near the top.
        screenBack = button("Back", screen, {100, 620});
        screen->addComponent<BackKey>()->button = refTo(screenBack);
        dialog = f.make("Dialog", canvas);
        dialog->addComponent<Image>();  // the dimmed backdrop, over everything under it
        dialogNo = button("No", dialog, {640, 360});
        dialog->addComponent<BackKey>()->button = refTo(dialogNo);
        dialog->setActive(false);
        f.frames(1);
    }
    // The controls member is destroyed before the engine fixture, which is declared first, so it
    // must leave the engine here.
    ~BackKeys() override { f.engine->removeSystem(controls); }

    Button* button(std::string name, GameObject* parent, Vec2 at) {
        GameObject* o = f.make(name, parent);
        o->rect() = test::rectAt(at, {160, 90}, {0, 0});
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        // The name is captured by value because the callback outlives this call.
        b->onClick.addCallback(*b, "count", [this, name] { ++clicks[name]; });
        return b;
    }

    // Down and up each get a frame; without the second one, two calls in a row could pass for one
    // long hold instead of two presses.
    void pressBack() {
        controls.set(Control::Back, ControlSource::Keyboard, true);
        f.frames(1);
        controls.set(Control::Back, ControlSource::Keyboard, false);
        f.frames(1);
    }
};

TEST_F(BackKeys, APressClicksTheScreensWayBackOnce) {
    pressBack();
    EXPECT_EQ(clicks["Back"], 1);
    controls.set(Control::Back, ControlSource::Gamepad, true);
    f.frames(10);
    EXPECT_EQ(clicks["Back"], 2) << "a held key is one press";
    controls.set(Control::Back, ControlSource::Gamepad, false);
    f.frames(1);
    pressBack();
    EXPECT_EQ(clicks["Back"], 3);
}

TEST_F(BackKeys, ADialogOnTopAnswersInsteadOfTheScreenBeneath) {
    dialog->setActive(true);
    pressBack();
    EXPECT_EQ(clicks["No"], 1);
    EXPECT_EQ(clicks["Back"], 0);
}

TEST_F(BackKeys, NothingUnderAPanelWithoutAWayBackTakesThePress) {
    // A cover with no BackKey of its own: the back key must not click through it.
    GameObject* cover = f.make("Cover", canvas);
    cover->addComponent<Image>();
    f.frames(1);
    pressBack();
    EXPECT_EQ(clicks["Back"], 0);
    cover->setActive(false);
    pressBack();
    EXPECT_EQ(clicks["Back"], 1);
}

TEST_F(BackKeys, AButtonSwitchedOffOrHiddenTakesNothing) {
    screenBack->interactable = false;
    pressBack();
    EXPECT_EQ(clicks["Back"], 0);
    screenBack->interactable = true;
    // Each obstacle is undone before the next is tried, so a missing click has one cause at a
    // time.
    screen->getComponent<BackKey>()->setEnabled(false);
    pressBack();
    EXPECT_EQ(clicks["Back"], 0);
    screen->getComponent<BackKey>()->setEnabled(true);
    screenBack->gameObject().setActive(false);
    pressBack();
    EXPECT_EQ(clicks["Back"], 0);
}

TEST_F(BackKeys, ADialogOpenedByThePressDoesNotTakeTheSamePress) {
    // The dialog becomes active while the press is still being handled, and pressBack then runs
    // the release frame with it on top; neither may click No.
    screenBack->onClick.addCallback(*screenBack, "open", [this] { dialog->setActive(true); });
    pressBack();
    EXPECT_EQ(clicks["Back"], 1);
    EXPECT_EQ(clicks["No"], 0);
    EXPECT_TRUE(dialog->activeInHierarchy());
}

}  // namespace
}  // namespace zb
