#include "platform/render/gl/draw_grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "support/engine_fixture.hpp"

namespace zb::gl {
namespace {

// An eye at the origin looking along +Z, 60 degrees high, 16:9, seeing out to 100 m.
struct DrawGridTest : ::testing::Test {
    test::EngineFixture f;
    DrawGrid grid{10};
    Frustum view{perspective(60, 16.0f / 9.0f, 0.3f, 100) * viewMatrix({0, 0, 0}, Quat{})};
    float reach = 1000;  // no distance limit unless a test sets one

    GameObject* prop(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, GameObject* parent = nullptr) {
        GameObject* o = f.make(name, parent);
        o->transform().setLocalPosition(at);
        auto* r = o->addComponent<MeshRenderer>();
        r->primitive = PrimitiveShape::Box;
        r->size = size;
        return o;
    }
    // The names of the objects found in view, sorted.
    std::vector<std::string> seen() {
        grid.sync(*f.engine);
        std::vector<DrawGrid::Item*> found;
        grid.visible(view, {0, 0, 0}, reach, found);
        std::vector<std::string> names;
        for (auto* item : found) names.push_back(item->renderer->gameObject().name());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool sees(const std::string& name) {
        auto names = seen();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(DrawGridTest, FindsWhatIsInsideTheViewAndNearEnough) {
    struct Case {
        const char* name;
        Vec3 at;
        float reach;
        bool seen;
    } cases[] = {
        {"Ahead", {0, 0, 10}, 1000, true},
        {"Behind", {0, 0, -10}, 1000, false},
        {"FarLeft", {-60, 0, 10}, 1000, false},
        {"Above", {0, 40, 10}, 1000, false},
        {"PastTheFarPlane", {0, 0, 130}, 1000, false},
        {"EdgeOfTheView", {10.9f, 0, 10}, 1000, true},  // its centre is out, its box reaches in
        {"BeyondTheReach", {0, 0, 60}, 40, false},
        {"WithinTheReach", {0, 0, 39}, 40, true},
        {"ReachToItsNearSide", {0, 0, 40.3f}, 40, true},  // the box's near face is within reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = prop(c.name, c.at);
        reach = c.reach;
        EXPECT_EQ(sees(c.name), c.seen);
        o->destroy();
        f.engine->flushDestroys();
    }
}

TEST_F(DrawGridTest, FollowsObjectsThatMoveWithoutBuildingTheListsAgain) {
    GameObject* moving = prop("Moving", {0, 0, -20});
    GameObject* parent = f.make("Parent");
    parent->transform().setLocalPosition({0, 0, -30});
    prop("Child", {0, 0, 0}, {1, 1, 1}, parent);
    prop("Still", {3, 0, 20});
    EXPECT_EQ(seen(), (std::vector<std::string>{"Still"}));
    uint64_t rebuilds = grid.rebuilds();

    // Across several cells into the view; a parent carries its child along.
    moving->transform().setLocalPosition({2, 0, 30});
    parent->transform().setLocalPosition({-2, 0, 15});
    EXPECT_EQ(seen(), (std::vector<std::string>{"Child", "Moving", "Still"}));
    // Within its cell, out of the view: still found by the cell, then dropped by its own sphere.
    moving->transform().setLocalPosition({2, 0, 30});
    moving->transform().setLocalRotation(Quat::euler({0, 45, 0}));
    EXPECT_TRUE(sees("Moving"));
    moving->transform().setLocalPosition({2, 60, 30});
    EXPECT_EQ(seen(), (std::vector<std::string>{"Child", "Still"}));
    moving->transform().setLocalPosition({2, 0, 30});
    EXPECT_TRUE(sees("Moving")) << "back into the view within the same cell";
    EXPECT_EQ(grid.rebuilds(), rebuilds) << "moving objects leaves the lists as they are";
}

TEST_F(DrawGridTest, LooksOnlyAtTheCellsInView) {
    // A field of props all round the eye; only those in the cells the view touches are looked
    // at one by one.
    for (int x = -10; x <= 10; ++x)
        for (int z = -10; z <= 10; ++z) prop("P", {x * 10.0f, 0, z * 10.0f});
    reach = 45;
    auto names = seen();
    EXPECT_GT(names.size(), 10u);
    EXPECT_LT(grid.lastExamined(), 100u) << "of " << grid.size();
    EXPECT_GE(grid.lastExamined(), names.size());
}

TEST_F(DrawGridTest, FollowsObjectsAddedRemovedAndDeactivated) {
    GameObject* a = prop("A", {0, 0, 10});
    prop("B", {1, 0, 12});
    EXPECT_EQ(seen(), (std::vector<std::string>{"A", "B"}));

    prop("C", {-1, 0, 14});
    EXPECT_EQ(seen(), (std::vector<std::string>{"A", "B", "C"})) << "added";

    a->setActive(false);
    EXPECT_EQ(seen(), (std::vector<std::string>{"B", "C"})) << "deactivated";
    a->setActive(true);
    EXPECT_EQ(seen(), (std::vector<std::string>{"A", "B", "C"})) << "activated again";

    f.engine->findPath("/B")->destroy();
    f.engine->flushDestroys();
    EXPECT_EQ(seen(), (std::vector<std::string>{"A", "C"})) << "removed";

    f.engine->findPath("/C")->getComponent<MeshRenderer>()->destroy();
    f.engine->flushDestroys();
    EXPECT_EQ(seen(), (std::vector<std::string>{"A"})) << "the renderer alone removed";
    EXPECT_EQ(grid.size(), 1u);
}

TEST_F(DrawGridTest, LargeObjectsAndMeshChangesKeepTheirWholeBoundsInView) {
    // A road longer than a cell, its centre behind the eye, its far end ahead.
    prop("Road", {0, -1, -50}, {4, 0.2f, 120});
    GameObject* growing = prop("Growing", {0, 0, 10});
    EXPECT_EQ(seen(), (std::vector<std::string>{"Growing", "Road"}));

    // The mesh grows in view (new fields, as a dent would change it): refreshed, its bounds
    // follow, and from then on it is found wherever any part of it is in view.
    growing->getComponent<MeshRenderer>()->size = {60, 1, 1};
    grid.sync(*f.engine);
    std::vector<DrawGrid::Item*> found;
    grid.visible(view, {0, 0, 0}, reach, found);
    for (DrawGrid::Item* item : found)
        if (item->renderer == growing->getComponent<MeshRenderer>()) grid.refreshMesh(*item);
    found.clear();
    grid.visible(view, {0, 0, 0}, reach, found);
    auto it = std::find_if(found.begin(), found.end(), [&](DrawGrid::Item* item) {
        return item->renderer == growing->getComponent<MeshRenderer>();
    });
    ASSERT_NE(it, found.end());
    EXPECT_NEAR((*it)->radius, length(Vec3{60, 1, 1}) * 0.5f, 1e-3f);
    growing->transform().setLocalPosition({40, 0, 10});
    EXPECT_TRUE(sees("Growing")) << "its centre is out of the view, its near end is not";
}

TEST_F(DrawGridTest, KeepsInterfaceModelsApart) {
    GameObject* canvas = f.make("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* model = prop("BikeModel", {0, 0, 10}, {1, 1, 1}, canvas);
    prop("World", {0, 0, 10});
    EXPECT_EQ(seen(), (std::vector<std::string>{"World"}));
    ASSERT_EQ(grid.canvasRenderers().size(), 1u);
    EXPECT_EQ(grid.canvasRenderers()[0], model->getComponent<MeshRenderer>());
}

TEST(ScreenSize, ASphereLooksAtLeastAsLargeAsItIsDrawn) {
    // Eye at the origin looking along +Z; 720 pixels high at 60 degrees.
    const float ppu = 720 / (2 * std::tan(30 * 3.14159265f / 180));
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        float atLeast, atMost;  // pixels
    };
    const float exact = ppu * 1 / std::sqrt(100.0f * 100.0f - 1);
    const Case cases[] = {
        {"ahead", {0, 0, 100}, 1, exact, exact * 1.02f},
        {"off to the side, drawn stretched", {60, 0, 100}, 1, exact, exact * 1.4f},
        {"small and far", {0, 0, 400}, 0.5f, 0.75f, 0.8f},
    };
    for (const Case& c : cases) {
        float r = screenRadius(c.centre, c.radius, {0, 0, 0}, {0, 0, 1}, ppu);
        EXPECT_GE(r, c.atLeast) << c.what;
        EXPECT_LE(r, c.atMost) << c.what;
    }
    // Behind the eye, round it or beside it: as large as can be, never left out.
    for (Vec3 at : {Vec3{0, 0, -50}, Vec3{0, 0, 0.5f}, Vec3{3, 0, 0.2f}})
        EXPECT_EQ(screenRadius(at, 1, {0, 0, 0}, {0, 0, 1}, ppu), std::numeric_limits<float>::infinity());
}

TEST(ScreenSize, RoundPrimitivesKeepTheirOutlineWithinAQuarterPixel) {
    struct Case {
        float pixels;
        int own, want;
    };
    const Case cases[] = {
        {0.2f, 16, 6},   {1.5f, 16, 6}, {3, 16, 8},      {6, 16, 12},  {12, 16, 16},
        {40, 16, 16},    {40, 64, 32},  {1e9f, 16, 16},  {3, 4, 4},    {500, 300, 128},
        {std::numeric_limits<float>::infinity(), 24, 24}, {std::nanf(""), 24, 24}, {0.5f, 2, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(segmentsFor(c.pixels, c.own), c.want) << c.pixels << " px, " << c.own;
    // Whatever the size, the outline stays within a quarter of a pixel of the circle's or keeps
    // the renderer's own segments.
    for (float px = 0.5f; px < 300; px *= 1.1f) {
        int n = segmentsFor(px, 256);
        EXPECT_LE(px * (1 - std::cos(3.14159265f / float(n))), 0.2501f) << px << " px";
    }
}

}  // namespace
}  // namespace zb::gl
