/*
 * Checks which button receives a click when elements overlap, are switched off or sit under input
 * groups. Pointer calls on ui only queue input; frame() then processes it, and clickAt() does both
 * at once. Each button counts its clicks in an int of TwoButtons, and the tests compare these
 * counters. Button::click() is the direct way in: it skips the queue and the hit test, but still
 * respects the interactable and active states.
 */
#include "platform/ui/input_group.hpp"
#include "platform/ui/text.hpp"
#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;
using test::UiWorld;

// Two overlapping buttons: Below spans x 440..840, Above (a later sibling, so on top) 640..1040;
// both span y 260..460 on screen.
struct TwoButtons {
    // The canvas is 1280x720 with its centre at (640, 360). x 740 lies in both spans, while x 500
    // is left of 640, where Above begins.
    static constexpr Vec2 kOverlap{740, 360}, kBelowOnly{500, 360};
    UiWorld& w;
    // The initialisers run in declaration order, so the canvas and the counters exist before the
    // buttons that use them. The buttons hold the addresses of below and above, so an object of
    // this type must stay where it was built.
    GameObject* root = w.canvas();
    int below = 0, above = 0;
    Button* belowButton = w.button("Below", root, rectAt({0, 0}, {400, 200}), &below);
    Button* aboveButton = w.button("Above", root, rectAt({200, 0}, {400, 200}), &above);
};

TEST(ClickTest, ClicksAreDeliveredInTheInputPhaseToTheTopmostButton) {
    UiWorld w;
    TwoButtons b{w};
    w.ui.click(TwoButtons::kOverlap);
    EXPECT_EQ(b.above, 0) << "nothing happens before the frame's input phase";
    w.frame();
    EXPECT_EQ(b.above, 1);
    EXPECT_EQ(b.below, 0) << "the covered button gets nothing";
    w.clickAt(TwoButtons::kBelowOnly);
    EXPECT_EQ(b.below, 1);
    // The canvas covers this point as well, but without an image of its own it does not catch the
    // click.
    w.clickAt({100, 100});
    EXPECT_EQ(b.above + b.below, 2) << "a click on empty screen reaches nobody";
}

// Each row changes the standard pair of buttons and states how many clicks Below and Above then
// receive. 0, 0 means the click was swallowed: something on top caught it without passing it on to
// what lies beneath.
TEST(ClickTest, WhatTheClickLandsOnDecidesWhoGetsIt) {
    struct Case {
        const char* name;
        void (*setUp)(UiWorld&, TwoButtons&);
        int below, above;
    };
    const Case cases[] = {
        {"nothing over them: the top button", [](UiWorld&, TwoButtons&) {}, 0, 1},
        {"a non-interactable top button swallows the click",
         [](UiWorld&, TwoButtons& b) { b.aboveButton->interactable = false; }, 0, 0},
        {"an inactive top button is not there",
         [](UiWorld&, TwoButtons& b) { b.aboveButton->gameObject().setActive(false); }, 1, 0},
        {"a disabled Button leaves its image, which swallows the click",
         [](UiWorld&, TwoButtons& b) { b.aboveButton->setEnabled(false); }, 0, 0},
        {"a dialog image over both swallows the click",
         [](UiWorld& w, TwoButtons& b) {
             // Added to the canvas after the buttons, so it is drawn above them and is hit first.
             w.panel("Dialog", b.root, rectAt({0, 0}, {1280, 720}));
         },
         0, 0},
        {"a dialog image that is no raycast target lets it through",
         [](UiWorld& w, TwoButtons& b) {
             w.panel("Dialog", b.root, rectAt({0, 0}, {1280, 720}))
                 ->getComponent<Image>()
                 ->raycastTarget = false;
         },
         0, 1},
        {"a dialog under an input group without raycasts lets it through",
         [](UiWorld& w, TwoButtons& b) {
             GameObject* d = w.panel("Dialog", b.root, rectAt({0, 0}, {1280, 720}));
             // Box has a raycast image too and spans x 340..940, so it also covers the click.
             // Letting the click through shows that the group's setting on Dialog applies to its
             // children.
             w.panel("Box", d, rectAt({0, 0}, {600, 400}));
             d->addComponent<InputGroup>()->blocksRaycasts = false;
         },
         0, 1},
        {"a disabled input group has no effect",
         [](UiWorld& w, TwoButtons& b) {
             GameObject* d = w.panel("Dialog", b.root, rectAt({0, 0}, {1280, 720}));
             auto* g = d->addComponent<InputGroup>();
             // The same setting as in the case before, now on a group that is switched off, so
             // Dialog's image catches the click again.
             g->blocksRaycasts = false;
             g->setEnabled(false);
         },
         0, 0},
        {"an input group that is not interactable swallows clicks on its buttons",
         [](UiWorld&, TwoButtons& b) {
             // The group still blocks raycasts. The button is therefore hit and refuses the click,
             // and Below gets nothing.
             b.aboveButton->gameObject().addComponent<InputGroup>()->interactable = false;
         },
         0, 0},
        {"a group ignoring its parents is interactable under one that is not",
         [](UiWorld&, TwoButtons& b) {
             b.root->addComponent<InputGroup>()->interactable = false;
             // The search for groups upward stops at this one, so the canvas's setting no longer
             // reaches the button.
             b.aboveButton->gameObject().addComponent<InputGroup>()->ignoreParentGroups = true;
         },
         0, 1},
        {"a label on the button lets the click reach it",
         [](UiWorld& w, TwoButtons& b) {
             w.f.make("Label", &b.aboveButton->gameObject())->addComponent<Text>();
         },
         0, 1},
        {"a raycast image inside the button passes the click to the button",
         [](UiWorld& w, TwoButtons& b) {
             w.panel("Icon", &b.aboveButton->gameObject(), rectAt({0, 0}, {50, 50}));
         },
         0, 1},
    };
    for (const auto& tc : cases) {
        // A new world for each row keeps one row's changes out of the next.
        UiWorld w;
        TwoButtons b{w};
        tc.setUp(w, b);
        w.clickAt(TwoButtons::kOverlap +
                  Vec2{-100, 0});  // x 640: inside both, also inside a 50-wide icon
        EXPECT_EQ(b.below, tc.below) << tc.name;
        EXPECT_EQ(b.above, tc.above) << tc.name;
    }
}

TEST(ClickTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    UiWorld w;
    TwoButtons b{w};
    w.ui.pointerDown(TwoButtons::kOverlap);
    // The press is processed in a frame of its own, so the pressed state can be seen before the
    // release arrives.
    w.frame();
    EXPECT_TRUE(b.aboveButton->pressed());
    EXPECT_EQ(b.aboveButton->state(), Selectable::State::Pressed);
    w.ui.pointerUp(TwoButtons::kBelowOnly);
    w.frame();
    EXPECT_EQ(b.above + b.below, 0) << "pressed on one, released on another: no click";
    EXPECT_FALSE(b.aboveButton->pressed());

    // Press, move and release are all queued before a single frame; they must be handled in order
    // and still make one click. x 770 is still within Above.
    w.ui.pointerDown(TwoButtons::kOverlap);
    w.ui.pointerMove(TwoButtons::kOverlap + Vec2{30, 0});  // not in a scroll view: no drag
    w.ui.pointerUp(TwoButtons::kOverlap + Vec2{30, 0});
    w.frame();
    EXPECT_EQ(b.above, 1);

    w.ui.pointerMove(TwoButtons::kBelowOnly);
    w.frame();
    EXPECT_EQ(b.belowButton->state(), Selectable::State::Hovered);
    b.belowButton->interactable = false;
    // No frame runs in between: the state follows interactable at once, and Disabled wins over the
    // hover.
    EXPECT_EQ(b.belowButton->state(), Selectable::State::Disabled);
}

TEST(ClickTest, ButtonClickRaisesOnlyWhenInteractableAndActive) {
    UiWorld w;
    TwoButtons b{w};
    EXPECT_TRUE(b.aboveButton->click());
    b.aboveButton->interactable = false;
    EXPECT_FALSE(b.aboveButton->click());
    // Restores the button's own flag, so the next refusal can come from the group alone. The group
    // is restored below for the same reason, before the canvas is deactivated.
    b.aboveButton->interactable = true;
    b.root->addComponent<InputGroup>()->interactable = false;
    EXPECT_FALSE(b.aboveButton->click()) << "an input group above counts";
    b.root->getComponent<InputGroup>()->interactable = true;
    b.root->setActive(false);
    EXPECT_FALSE(b.aboveButton->click());
    // Of the four calls, the first was the one that raised the event.
    EXPECT_EQ(b.above, 1);
}

}  // namespace
}  // namespace zb
