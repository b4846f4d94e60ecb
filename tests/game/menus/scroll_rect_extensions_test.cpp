/*
 * Pins one snap position for a scroll view inside a canvas, with offsets on both axes so that each
 * term of the sum counts.
 */
#include "menus/scroll_rect_extensions.hpp"

#include "menus_fixture.hpp"
#include "platform/ui/scroll_view.hpp"

namespace zb {
namespace {

TEST(ScrollRectExtensions, SnapPositionIsTheNegatedSumOfViewportAndChildPositions) {
    test::MenusWorld w;
    GameObject* canvas = w.make("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* view = w.make("View", canvas);
    view->rect() = test::rectAt({100, 50}, {200, 100});
    auto* scroll = view->addComponent<ScrollView>();
    GameObject* content = w.make("Content", view);
    content->rect() = test::rectAt({0, 0}, {600, 100});
    scroll->content = refTo(content);
    GameObject* child = w.make("Child", content);
    child->rect() = test::rectAt({150, -20}, {40, 40});

    // x is -(100 + 150) = -250 and y is -(50 + -20) = -30; the content at 0, 0 adds nothing.
    Vec2 p = ScrollRectExtensions::GetSnapToPositionToBringChildIntoView(*scroll, *child);
    EXPECT_FLOAT_EQ(p.x, -250);
    EXPECT_FLOAT_EQ(p.y, -30);
}

}  // namespace
}  // namespace zb
