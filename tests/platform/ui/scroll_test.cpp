/*
 * Drives a ScrollView through its setters, reflected data, pointer events and the ScrollFocus
 * animation, and checks where the content comes to rest. ListWorld scrolls inside the list's own
 * rect, while ViewportWorld adds a narrower, off-centre viewport child, which shows which rect the
 * view measures against. Content moves left as it scrolls, so x runs from 0 down to the viewport
 * width minus the content width. Clicks and focus steps take effect in a frame, so tests run
 * frames before they read the result.
 */
#include <gmock/gmock.h>

#include "platform/ui/scroll_focus.hpp"
#include "platform/ui/scroll_view.hpp"
#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;
using test::UiWorld;

// A horizontal list: the view spans screen x 440..840, y 260..460; its content is 1200 wide, so
// it scrolls from x 0 to -800. Item i spans screen x 450 + 200 i .. 630 + 200 i at rest.
struct ListWorld : ::testing::Test, UiWorld {
    // These initialisers add components, so they need the types that the UiWorld constructor
    // registers. The base is built first, then the members in declaration order, each parent
    // before its children.
    GameObject* root = canvas();
    GameObject* list = panel("List", root, rectAt({0, 0}, {400, 200}));
    ScrollView* view = list->addComponent<ScrollView>();
    GameObject* content = element("Content", list, rectAt({0, 0}, {1200, 200}, {0, 1}, {0, 1}));
    // The button callbacks keep pointers into this array, item i counting into clicks[i].
    int clicks[6] = {};
    std::vector<Button*> items;

    ListWorld() {
        view->content = refTo(content);
        view->vertical = false;
        for (int i = 0; i < 6; ++i)
            items.push_back(button("Item" + std::to_string(i), content,
                                   rectAt({i * 200.0f + 10, -10}, {180, 180}, {0, 1}, {0, 1}),
                                   &clicks[i]));
    }
    float x() const { return view->contentPosition().x; }
};

using ScrollViewTest = ListWorld;

// 1200 of content in a viewport of 400 leaves 800 to scroll, so normalized 0.25 means x = -200 and
// 1 means -800.
TEST_F(ScrollViewTest, NormalizedAndContentPositionsAreClampedOnScrollableAxes) {
    EXPECT_EQ(view->normalizedPosition(), (Vec2{0, 1})) << "at rest: left edge, and the top";
    view->setNormalizedPosition({1, 0});
    EXPECT_FLOAT_EQ(x(), -800);
    EXPECT_FLOAT_EQ(view->normalizedPosition().x, 1);
    view->setNormalizedPosition({0.25f, 1});
    EXPECT_FLOAT_EQ(x(), -200);

    view->setContentPosition({-2000, 0});
    EXPECT_FLOAT_EQ(x(), -800);
    view->setContentPosition({300, 50});
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_FLOAT_EQ(view->contentPosition().y, 50) << "the axis that does not scroll is left alone";

    content->rect()->pos = {-5000, 0};
    frame();
    EXPECT_FLOAT_EQ(x(), -800) << "a position written straight into the rect is clamped each frame";

    view->type().field("normalizedPosition")->set(view, Value(Vec2{0.5f, 0}));
    EXPECT_FLOAT_EQ(x(), -400) << "set-field reaches the same setter";
    // The y of 0 written above does not stick: the content is exactly as tall as the viewport, so
    // y reads back as 1, the top.
    EXPECT_EQ(view->type().field("normalizedPosition")->get(view).toText(),
              Value(Vec2{0.5f, 1}).toText());
}

// Content 300 wide leaves 100 of slack in the viewport and no scroll range, so the pivot decides
// the place.
TEST_F(ScrollViewTest, ContentNoLargerThanItsViewportRestsWhereItsPivotSays) {
    content->rect()->size = {300, 200};
    frame();
    EXPECT_FLOAT_EQ(x(), 0) << "a top-left pivot rests it at the left";
    view->scrollBy({-50, 0});
    EXPECT_FLOAT_EQ(x(), 0) << "nothing to scroll";

    *content->rect() = rectAt({-120, 0}, {300, 200}, {0.5f, 0.5f}, {0.5f, 0.5f});
    // The rect starts 120 left of the middle, so x reaches 0 only if the frame corrects it.
    frame();
    EXPECT_FLOAT_EQ(x(), 0) << "a centred pivot rests it in the middle";
    EXPECT_FLOAT_EQ(view->normalizedPosition().x, 0.5f);
}

TEST_F(ScrollViewTest, OnlyWhatShowsThroughTheViewportTakesClicks) {
    // Item 3 spans 1050..1230 at rest, past the viewport's right edge at 840 but still on the 1280
    // wide screen, so only clipping can refuse the click.
    Vec2 item3 = ui.screenRect(items[3]->gameObject())->center();
    EXPECT_FLOAT_EQ(item3.x, 1140) << "on screen, outside the viewport";
    EXPECT_EQ(ui.hitTest(item3), nullptr);
    clickAt(item3);
    EXPECT_EQ(clicks[3], 0);
    auto els = ui.elements();
    auto it = std::find_if(els.begin(), els.end(),
                           [&](auto& e) { return e.object == &items[3]->gameObject(); });
    ASSERT_NE(it, els.end());
    ASSERT_TRUE(it->clip);
    EXPECT_EQ(*it->clip, (Rect{440, 260, 400, 200})) << "the renderer clips to the viewport";
}

TEST_F(ScrollViewTest, ATapScrollsItsButtonIntoViewAtOnceThenClicksIt) {
    // The item's right edge has to come from 1230 to 840, which is 390. The scroll is done when
    // tapProblem returns; the click waits for the next frame.
    EXPECT_EQ(ui.tapProblem(*items[3]), std::nullopt);
    EXPECT_FLOAT_EQ(x(), -390) << "moved just enough to show it whole";
    frame();
    EXPECT_EQ(clicks[3], 1);

    // With x at -390 the item's left edge is at 60. Bringing it to 440 takes 380, which ends at
    // -10 and not at 0, because the item sits 10 inside the content.
    EXPECT_EQ(ui.tapProblem(*items[0]), std::nullopt);
    EXPECT_FLOAT_EQ(x(), -10) << "its left edge meets the viewport's";
    frame();
    EXPECT_EQ(clicks[0], 1);

    // Below the content, on an axis the view cannot scroll: it cannot be brought into view.
    auto* below = button("Below", content, rectAt({10, -300}, {180, 180}, {0, 1}, {0, 1}));
    // The button spans screen y 560..740, while the viewport ends at 460.
    auto problem = ui.tapProblem(*below);
    ASSERT_TRUE(problem);
    EXPECT_THAT(*problem, ::testing::HasSubstr("outside the viewport of /Canvas/List"));
}

TEST_F(ScrollViewTest, DraggingScrollsTheViewInsteadOfClicking) {
    // The press lands on a button, at x 740, so the drag has to take it away from that button.
    Vec2 item1 = ui.screenRect(items[1]->gameObject())->center();
    ui.pointerDown(item1);
    ui.pointerMove(item1 + Vec2{-100, 20});
    ui.pointerUp(item1 + Vec2{-100, 20});
    frame();
    EXPECT_FLOAT_EQ(x(), -100);
    EXPECT_FLOAT_EQ(view->contentPosition().y, 0) << "vertical scrolling is off";
    EXPECT_EQ(clicks[1], 0);

    Vec2 item2 = ui.screenRect(items[2]->gameObject())->center();  // now at x 840: in view
    // The centre lies right on the viewport's edge, so the press goes 50 to its left, at 790,
    // where the item shows.
    ui.pointerDown(item2 + Vec2{-50, 0});
    ui.pointerMove(item2 + Vec2{-45, 0});  // a small wobble is still a click
    ui.pointerUp(item2 + Vec2{-45, 0});
    frame();
    EXPECT_EQ(clicks[2], 1);
    EXPECT_FLOAT_EQ(x(), -100);

    ui.setScreenSize(1920, 1080);
    ui.drag(*view, {-150, 0});
    EXPECT_FLOAT_EQ(x(), -200) << "150 screen pixels at scale 1.5 are 100 reference pixels";
    // Only 600 is left to scroll; the clamp drops the rest of the drag.
    ui.drag(*view, {-5000, 0});
    EXPECT_FLOAT_EQ(x(), -800);
}

// At speed 1.5 the run lasts 1 / 1.5 s, which is 40 frames of 1/60 s: 20 to half time and 20 more
// to the end.
TEST_F(ScrollViewTest, FocusReachesTheCentredTargetInOneOverSpeedUnscaledSecondsEasingOut) {
    f.engine->setTimeScale(0);                                // a paused screen still scrolls
    ScrollFocus::start(*view, items[4]->gameObject(), 1.5f);  // centre at 1340 on screen: -700
    EXPECT_TRUE(ScrollFocus::running(*view));
    EXPECT_FLOAT_EQ(x(), 0) << "it moves in the frames that follow";
    f.frames(20);  // half of 1 / 1.5 s
    EXPECT_LT(x(), -350) << "an ease-out is past halfway at half time";
    EXPECT_GT(x(), -700);
    f.frames(20);
    EXPECT_NEAR(x(), -700, 0.01);
    // One frame beyond the 40 leaves room for rounding in the summed frame times; after it the
    // position has to be exact.
    f.frames(1);
    EXPECT_FALSE(ScrollFocus::running(*view));
    EXPECT_FLOAT_EQ(x(), -700);
    EXPECT_FLOAT_EQ(ui.screenRect(items[4]->gameObject())->center().x, 640) << "centred";

    // This centre is at 1540 at rest, so centring it would take x = -900, beyond the end at -800.
    ScrollFocus::start(*view, items[5]->gameObject(), 1.5f);
    f.frames(60);
    EXPECT_FLOAT_EQ(x(), -800) << "as near the centre as the content allows";
}

TEST_F(ScrollViewTest, ANewFocusOnTheSameViewReplacesTheRunningOne) {
    ScrollFocus::start(*view, items[4]->gameObject(), 1.5f);
    // A quarter of the run. Even steady motion would be at -175 by now, so -100 is a loose bound
    // that only proves the first focus is under way.
    f.frames(10);
    ASSERT_LT(x(), -100);
    // Centring item 0 would take x = +100, so the clamp ends it at 0. A first focus still running
    // would pull towards -700 instead.
    ScrollFocus::start(*view, items[0]->gameObject(), 1.5f);
    f.frames(60);
    EXPECT_FLOAT_EQ(x(), 0);

    // This panel hangs from the canvas, not from the content, so start refuses it, logs the reason
    // and leaves no focus running.
    GameObject* outside = panel("Outside", root, rectAt({0, 0}, {10, 10}));
    ScrollFocus::start(*view, *outside, 1.5f);
    EXPECT_FALSE(ScrollFocus::running(*view));
    EXPECT_TRUE(f.logged("it is not inside the scroll view's content"));
}

// A list at screen x 540..940 whose viewport child is 380 wide and 10 to the right of centre.
struct ViewportWorld : UiWorld {
    GameObject* root = canvas();
    GameObject* list = element("List", root, rectAt({100, 0}, {400, 200}));
    ScrollView* view = list->addComponent<ScrollView>();
    GameObject* viewport = element("Viewport", list, rectAt({10, 20}, {380, 160}));
    GameObject* content =
        element("Content", viewport, rectAt({0, 0}, {1200, 160}, {0, 1}, {0, 1}));
    // Only the anchor is the top-left corner. The pivot keeps rectAt's default, so the position is
    // that of the item's centre.
    GameObject* item = element("Item", content, rectAt({300, -100}, {100, 100}, {0, 1}));
};

TEST(ScrollDataTest, APositionGivenAsDataIsAppliedOnceTheViewIsEnabled) {
    ViewportWorld w;
    w.list->setActive(false);
    const FieldInfo* normalized = w.view->type().field("normalizedPosition");
    // With content and viewport unset there is no range to apply this to, so the view has to hold
    // the value and read it back unchanged until it is enabled.
    normalized->set(w.view, Value(Vec2{1, 0}));  // before content and viewport, as sorted keys come
    w.view->content = refTo(w.content);
    w.view->viewport = refTo(w.viewport);
    EXPECT_EQ(normalized->get(w.view).toText(), Value(Vec2{1, 0}).toText());
    w.list->setActive(true);
    // Measured against the list's width of 400 this would be -800, so -820 proves that the
    // viewport was used.
    EXPECT_FLOAT_EQ(w.view->contentPosition().x, -(1200 - 380)) << "scrolled against the viewport";
    EXPECT_FLOAT_EQ(w.view->normalizedPosition().x, 1);
}

TEST(ScrollSnapTest, SnapPositionIsTheNegatedSumOfViewportAndChildLocalPositions) {
    ViewportWorld w;
    w.view->viewport = refTo(w.viewport);
    w.view->content = refTo(w.content);
    for (auto [width, height] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}}) {
        w.ui.setScreenSize(width, height);
        // x is -(10 + 300) = -310 and y is -(20 - 100) = 80. Local positions are in canvas units,
        // so no screen size or scale may change them.
        Vec2 snap = snapPositionToBringChildIntoView(*w.view, *w.item);
        EXPECT_FLOAT_EQ(snap.x, -310) << width << "x" << height;
        EXPECT_FLOAT_EQ(snap.y, 80) << width << "x" << height;
    }
}

}  // namespace
}  // namespace zb
