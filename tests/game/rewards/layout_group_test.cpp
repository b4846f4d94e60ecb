/*
 * Checks where a layout group puts its children by running a frame and reading back the resolved
 * screen rectangles. The fixture builds a canvas, a group and three children for each test. The
 * tests then change settings or a child's active state on the live objects and measure again, so
 * they also show that a later frame picks up the change.
 */
#include "platform/engine/log.hpp"
#include "platform/ui/layout_group.hpp"

#include <gtest/gtest.h>

#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"

namespace zb {

// GoogleTest finds this through the namespace of its argument and prints coordinates when a
// comparison fails. Inside the unnamed namespace below it would not be found.
void PrintTo(Vec2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

namespace {

// A 500x300 group in the middle of a 1280x720 canvas with three 100x50 children.
struct LayoutGroupTest : ::testing::Test {
    Log log;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    GameObject* group = nullptr;
    LayoutGroup* layout = nullptr;
    std::vector<GameObject*> items;

    LayoutGroupTest() {
        log.setEcho(false);
        registerUiTypes();
        engine = std::make_unique<Engine>(log, Services{}, ".");
        ui = std::make_unique<UiSystem>(*engine);
        Scene& scene = engine->createScene("Layout");
        GameObject* canvas = scene.createObject("Canvas");
        canvas->addComponent<Canvas>();
        group = scene.createObject("Group", canvas);
        group->rect() = RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 300}};
        layout = group->addComponent<LayoutGroup>();
        layout->padding = {20, 20};
        layout->spacing = {10, 10};
        layout->cellSize = {100, 50};
        for (int i = 0; i < 3; ++i) {
            GameObject* item = scene.createObject("Item" + std::to_string(i), group);
            // Left to its own anchors an item would fill the 500x300 group, so a measured 100x50
            // shows that the layout applied cellSize.
            item->rect() = RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};  // stretches
            items.push_back(item);
        }
    }
    ~LayoutGroupTest() {
        // Objects are unloaded while the UI system still exists, and the UI system goes before the
        // engine it was built on.
        engine->unloadAll();
        ui.reset();
        engine.reset();
    }
    // Top-left corner relative to the group's, in screen pixels (scale 1).
    Vec2 at(size_t i) {
        // Positions are read only after a frame, so settings changed just before the call are
        // taken into account.
        engine->frame(1.0f / 60);
        Rect g = *ui->screenRect(*group), r = *ui->screenRect(*items[i]);
        EXPECT_EQ(r.w, 100);
        EXPECT_EQ(r.h, 50);
        return {r.x - g.x, r.y - g.y};
    }
};

TEST_F(LayoutGroupTest, RowsColumnsAndGridsPlaceTheActiveChildrenInOrder) {
    // From the top left, a step is cell plus spacing: x runs 20, 130, 240 and y runs 20, 80, 140.
    // From the bottom right, the row is 3 * 100 + 2 * 10 = 320 wide, so it starts at 500 - 20 -
    // 320 = 160, with y at 300 - 20 - 50 = 230. The centred block starts at (500 - 210) / 2 = 145
    // and (300 - 110) / 2 = 95.
    struct Case {
        LayoutKind kind;
        TextAlignment alignment;
        int columns;
        Vec2 expected[3];
    } cases[] = {
        {LayoutKind::Horizontal, TextAlignment::TopLeft, 0, {{20, 20}, {130, 20}, {240, 20}}},
        {LayoutKind::Vertical, TextAlignment::TopLeft, 0, {{20, 20}, {20, 80}, {20, 140}}},
        // 460 across holds four 100-wide cells with 10 between them.
        {LayoutKind::Grid, TextAlignment::TopLeft, 0, {{20, 20}, {130, 20}, {240, 20}}},
        {LayoutKind::Grid, TextAlignment::TopLeft, 2, {{20, 20}, {130, 20}, {20, 80}}},
        // A 210x110 block in the middle of the 500x300 group.
        {LayoutKind::Grid, TextAlignment::Center, 2, {{145, 95}, {255, 95}, {145, 155}}},
        {LayoutKind::Horizontal,
         TextAlignment::BottomRight,
         0,
         {{160, 230}, {270, 230}, {380, 230}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 100 + int(c.alignment) * 10 + c.columns);
        layout->layout = c.kind;
        layout->childAlignment = c.alignment;
        layout->columns = c.columns;
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(at(i), c.expected[i]) << "child " << i;
    }
}

TEST_F(LayoutGroupTest, AnInactiveChildLeavesNoGap) {
    layout->layout = LayoutKind::Horizontal;
    items[1]->setActive(false);
    // With its neighbour inactive the third child takes the second place, and it moves back to 240
    // once the neighbour returns.
    EXPECT_EQ(at(2), (Vec2{130, 20}));
    items[1]->setActive(true);
    EXPECT_EQ(at(2), (Vec2{240, 20}));
}

}  // namespace
}  // namespace zb
