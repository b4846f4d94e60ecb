
/*
 * Checks where elements land on screen and in what order they are drawn and hit. Rects are given
 * in reference pixels with y upward, while screen rects have y downward from the top left. A
 * 1280x720 canvas is the reference: the scale is the smaller of width / 1280 and height / 720, and
 * the canvas grows in the other direction to fill the screen. Results follow a change of rect,
 * scale or screen size at once, without a frame.
 */
#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;

void expectRect(const std::optional<Rect>& got, Rect want, const std::string& what) {
    // The assertion leaves this helper when there is no rect, so the lines below never read an
    // empty optional.
    ASSERT_TRUE(got) << what;
    EXPECT_NEAR(got->x, want.x, 1e-3) << what;
    EXPECT_NEAR(got->y, want.y, 1e-3) << what;
    EXPECT_NEAR(got->w, want.w, 1e-3) << what;
    EXPECT_NEAR(got->h, want.h, 1e-3) << what;
}

RectSpec rectOf(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    return RectSpec{aMin, aMax, pivot, pos, size};
}

struct LayoutCase {
    const char* name;
    int width, height;
    RectSpec rect;
    Rect expected;
};

using LayoutTest = test::UiFixture;

TEST_F(LayoutTest, ElementsArePlacedByAnchorsPivotPositionAndSizeAtEveryScreenSize) {
    const RectSpec centre = rectAt({0, 0}, {200, 100});
    const RectSpec topLeft = rectAt({20, -30}, {100, 50}, {0, 1}, {0, 1});
    // rectAt takes position, size, anchor and pivot. Here the right edge sits 10 inside the
    // screen's, so x is 1280 - 10 - 100 = 1170, and y is 720 - 10 - 50 = 660.
    const RectSpec bottomRight = rectAt({-10, 10}, {100, 50}, {1, 0}, {1, 0});
    // With anchors apart, the size is added to the distance between them: 1280 - 40 = 1240 wide
    // and 720 - 20 = 700 high, centred, which leaves margins of 20 and 10.
    const RectSpec stretch = rectOf({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
    const RectSpec stretchTop = rectOf({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-100, 80});
    // The pivot is the lower left corner, placed at the screen centre (640, 360). The element
    // extends upward from there, so its top is at 360 - 100 = 260.
    const RectSpec cornerPivot = rectAt({0, 0}, {100, 100}, {0.5f, 0.5f}, {0, 0});
    const RectSpec topRight = rectAt({0, 0}, {100, 100}, {1, 1}, {1, 1});
    const LayoutCase cases[] = {
        {"centre", 1280, 720, centre, {540, 310, 200, 100}},
        {"top-left", 1280, 720, topLeft, {20, 30, 100, 50}},
        {"bottom-right", 1280, 720, bottomRight, {1170, 660, 100, 50}},
        {"stretch with margins", 1280, 720, stretch, {20, 10, 1240, 700}},
        {"stretch along the top", 1280, 720, stretchTop, {50, 10, 1180, 80}},
        {"pivot at a corner", 1280, 720, cornerPivot, {640, 260, 100, 100}},
        // 16:9 at 1.5: everything scales, nothing moves relative to the screen.
        {"centre 1080p", 1920, 1080, centre, {810, 465, 300, 150}},
        {"top-left 1080p", 1920, 1080, topLeft, {30, 45, 150, 75}},
        {"stretch 1080p", 1920, 1080, stretch, {30, 15, 1860, 1050}},
        // 4:3 at 0.8: the canvas is 1280x960 reference pixels, the extra height is shared out.
        {"centre 4:3", 1024, 768, centre, {432, 344, 160, 80}},
        {"top-left 4:3", 1024, 768, topLeft, {16, 24, 80, 40}},
        {"stretch 4:3", 1024, 768, stretch, {16, 8, 992, 752}},
        // A wide phone at 1.5: the canvas is 1600 wide, the right edge stays the right edge.
        {"top-right wide", 2400, 1080, topRight, {2250, 0, 150, 150}},
    };
    GameObject* c = canvas();
    GameObject* e = element("E", c, {});
    // One element is reused, so each row sets both the screen size and the rect before measuring.
    for (const auto& tc : cases) {
        ui.setScreenSize(tc.width, tc.height);
        e->rect() = tc.rect;
        expectRect(ui.screenRect(*e), tc.expected, tc.name);
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentAndItsLocalScale) {
    GameObject* c = canvas();
    GameObject* p =
        element("Panel", c, rectAt({100, 0}, {400, 200}));  // screen x 540..940, y 260..460
    GameObject* child = element("Child", p, rectAt({10, -10}, {50, 20}, {0, 1}, {0, 1}));
    GameObject* filler = f.make("NoRect", p);
    expectRect(ui.screenRect(*child), {550, 270, 50, 20}, "child at the parent's top-left");
    expectRect(ui.screenRect(*filler), {540, 260, 400, 200},
               "an object without a rect fills its parent");

    p->transform().setLocalScale({2, 2, 1});  // about the panel's centre, (740, 360) on screen
    expectRect(ui.screenRect(*p), {340, 160, 800, 400}, "scaled panel");
    // Distances from the centre double: x is 740 + 2 * (550 - 740) = 360 and y is 360 + 2 * (270 -
    // 360) = 180. At 1920x1080 all four numbers then grow by 1.5.
    expectRect(ui.screenRect(*child), {360, 180, 100, 40}, "its child scales with it");

    ui.setScreenSize(1920, 1080);
    expectRect(ui.screenRect(*child), {540, 270, 150, 60}, "and with the screen");
    EXPECT_FALSE(ui.screenRect(*f.make("Loose"))) << "objects on no canvas have no screen rect";
}

TEST_F(LayoutTest, DrawOrderIsHierarchyPreOrderAcrossCanvasesBySortOrder) {
    // Created before Bottom although it belongs above it, so creation order alone would give the
    // wrong result.
    GameObject* top = canvas("Top", 1);
    GameObject* bottom = canvas("Bottom", 0);
    GameObject* hidden = canvas("Hidden", 5);
    // A disabled canvas takes its whole subtree out of both drawing and hit testing, even with the
    // highest sort order and a cover over the full screen.
    hidden->getComponent<Canvas>()->setEnabled(false);
    panel("HiddenCover", hidden, rectAt({0, 0}, {1280, 720}));
    GameObject* a = panel("A", bottom, rectAt({0, 0}, {400, 400}));
    panel("A1", a, rectAt({0, 0}, {100, 100}));
    GameObject* b = panel("B", bottom, rectAt({0, 0}, {300, 300}));
    GameObject* t = panel("T", top, rectAt({0, 0}, {200, 200}));
    GameObject* off = panel("Off", top, rectAt({0, 0}, {200, 200}));
    off->setActive(false);

    std::vector<std::string> order;
    for (auto& e : ui.elements()) order.push_back(e.object->path());
    EXPECT_EQ(order, (std::vector<std::string>{"/Bottom", "/Bottom/A", "/Bottom/A/A1", "/Bottom/B",
                                               "/Top", "/Top/T"}));

    EXPECT_EQ(ui.hitTest({640, 360}), t) << "the higher sort order is on top";
    // All squares are centred at x 640. T reaches to 740, B to 790 and A to 840, so x 760 is
    // outside T but inside B and A, and x 820 is inside A alone.
    EXPECT_EQ(ui.hitTest({640 + 120, 360}), b) << "outside T, the later sibling B covers A";
    EXPECT_EQ(ui.hitTest({640 + 180, 360}), a);
    EXPECT_EQ(ui.hitTest({10, 10}), nullptr);
}

TEST_F(LayoutTest, LocalPositionIsThePivotRelativeToTheParentsPivot) {
    GameObject* c = canvas();
    // The parent's pivot is its top left corner, which is also the child's anchor. The child's
    // position therefore comes out unchanged as its local position.
    GameObject* p = element("P", c, rectAt({0, 0}, {400, 200}, {0, 1}, {0, 1}));
    GameObject* child = element("C", p, rectAt({300, -100}, {100, 100}, {0, 1}));
    Vec2 lp = localPosition(ui.layout(), *child);
    EXPECT_FLOAT_EQ(lp.x, 300);
    EXPECT_FLOAT_EQ(lp.y, -100);
    ui.setScreenSize(1920, 1080);
    lp = localPosition(ui.layout(), *child);
    EXPECT_FLOAT_EQ(lp.x, 300) << "local positions are reference pixels, whatever the screen";
}

}  // namespace
}  // namespace zb
