/*
 * Checks the UiSystem calls that tap a widget as a player would: tapProblem for a known button,
 * tapObject for an object, and tapBound for a button found by its binding. Each returns nullopt
 * when the tap is accepted, or else a text saying why not. An accepted tap reaches the widget only
 * in the next frame, so every count or recorded call is read after a frame.
 */
#include "platform/ui/input_group.hpp"
#include "platform/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;
using test::UiRecorder;

// A menu with one button at screen x 510..770, y 515..605.
struct PlayMenu : test::UiWorld {
    GameObject* root = canvas();
    GameObject* menu = element("Menu", root, rectAt({0, 0}, {1280, 720}));
    int clicks = 0;
    Button* play = button("Play", menu, rectAt({0, -200}, {260, 90}), &clicks);
};

struct TapTest : ::testing::Test, PlayMenu {};

TEST_F(TapTest, ATapClicksTheButtonThroughThePointerInTheNextFrame) {
    EXPECT_EQ(ui.tapProblem(*play), std::nullopt);
    EXPECT_EQ(clicks, 0);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(TapTest, ATapThatAPlayerCouldNotMakeFailsSayingWhy) {
    struct Case {
        const char* name;
        // A plain function pointer, so the set-up lambdas capture nothing and change only the
        // world they are handed.
        void (*setUp)(PlayMenu&);
        const char* problem;
    };
    const Case cases[] = {
        {"inactive parent", [](PlayMenu& t) { t.menu->setActive(false); },
         "is hidden: /Canvas/Menu is inactive"},
        {"inactive itself", [](PlayMenu& t) { t.play->gameObject().setActive(false); },
         "is hidden: it is inactive"},
        {"zero size",
         [](PlayMenu& t) {
             t.play->gameObject().rect()->size = {0, 90};
         },
         "is hidden: it has no size"},
        {"off screen",
         [](PlayMenu& t) {
             // 640 + 900 gives the centre x of 1540 in the message, and y 0 is the middle of the
             // screen, 360.
             t.play->gameObject().rect()->pos = {900, 0};
         },
         "is hidden: its centre (1540, 360) is off the 1280x720 screen"},
        {"disabled canvas", [](PlayMenu& t) { t.root->getComponent<Canvas>()->setEnabled(false); },
         "is hidden: the Canvas of /Canvas is disabled"},
        {"not interactable", [](PlayMenu& t) { t.play->interactable = false; },
         "is not interactable: its Button is not"},
        {"group not interactable",
         [](PlayMenu& t) { t.menu->addComponent<InputGroup>()->interactable = false; },
         "is not interactable: the input group on /Canvas/Menu is not"},
        {"group lets touches through",
         [](PlayMenu& t) { t.menu->addComponent<InputGroup>()->blocksRaycasts = false; },
         "takes no touches: the input group on /Canvas/Menu lets them through"},
        {"covered by a dialog",
         [](PlayMenu& t) {
             // The dialog spans screen y 60..660 and so covers the button's centre at (640, 560).
             // It is made after the menu, which puts it on top.
             t.panel("Dialog", t.root, rectAt({0, 0}, {600, 600}));
         },
         "is covered by /Canvas/Dialog"},
        {"covered by a button inside it",
         [](PlayMenu& t) {
             // The tap aims at the centre, so a 20 by 20 button there is enough to cover it.
             t.button("Inner", &t.play->gameObject(), rectAt({0, 0}, {20, 20}));
         },
         "is covered by /Canvas/Menu/Play/Inner"},
    };
    for (const auto& tc : cases) {
        // A new world for each case keeps one case's changes out of the next.
        PlayMenu t;
        tc.setUp(t);
        auto problem = t.ui.tapProblem(*t.play);
        EXPECT_EQ(problem.value_or("(tapped)"), tc.problem) << tc.name;
        // A refused tap must leave nothing queued, which shows only once a frame has run.
        t.frame();
        EXPECT_EQ(t.clicks, 0) << tc.name;
    }

    PlayMenu t;
    GameObject* dialog = t.panel("Dialog", t.root, rectAt({0, 0}, {600, 600}));
    // The same dialog was a cover in the table above; this flag is the only difference, and it
    // lets the tap through to the button.
    dialog->addComponent<InputGroup>()->blocksRaycasts = false;  // a hidden claim panel
    EXPECT_EQ(t.ui.tapProblem(*t.play), std::nullopt);
    t.frame();
    EXPECT_EQ(t.clicks, 1);
}

TEST_F(TapTest, TapObjectReachesTogglesAndTheWidgetAnObjectLiesIn) {
    GameObject* box = panel("Sound", root, rectAt({300, 0}, {60, 60}));
    auto* toggle = box->addComponent<Toggle>();
    EXPECT_EQ(ui.tapObject(*box), std::nullopt);
    frame();
    EXPECT_TRUE(toggle->isOn());

    // The label has no widget of its own, so the tap goes to the button it lies in. The menu
    // contains a button but lies in none, so it is refused.
    GameObject* label = element("Label", &play->gameObject(), rectAt({0, 0}, {100, 40}));
    EXPECT_EQ(ui.tapObject(*label), std::nullopt);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.tapObject(*menu),
              "/Canvas/Menu has no Button, Toggle or InputField, nor lies inside one");
}

TEST_F(TapTest, TapBoundFindsTheActiveButtonBoundToTheOperationAndArgument) {
    ASSERT_TRUE(f.engine->loadSceneIndex());
    ASSERT_TRUE(f.engine->loadScene("Widgets"));
    // The fixture's own canvas has the same path but no UiRecorder, so this relies on the path
    // leading to the loaded scene.
    auto* rec = f.engine->findPath("/Canvas")->getComponent<UiRecorder>();

    EXPECT_EQ(ui.tapBound("UiRecorder", "Named", Value("4")), std::nullopt);
    frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Named(4)"}));

    // A bound button that is hidden gets the reason it cannot be tapped, not the message that
    // nothing is bound.
    f.engine->findPath("/Canvas/Level3")->setActive(false);
    EXPECT_EQ(ui.tapBound("UiRecorder", "Named", Value("3")),
              "/Canvas/Level3 is hidden: it is inactive");
    EXPECT_EQ(ui.tapBound("UiRecorder", "Named", Value("5")),
              "no button is bound to UiRecorder.Named(5)");
    EXPECT_EQ(ui.tapBound("UiRecorder", "HitWith", std::nullopt), std::nullopt) << "any argument";
    frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Named(4)", "HitWith(7)"}));
}

}  // namespace
}  // namespace zb
