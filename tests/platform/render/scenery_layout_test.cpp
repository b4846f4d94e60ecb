/*
 * Checks how a SceneryLayout component turns a JSON file of templates and placements into child
 * objects. A test writes its layout into a temporary asset folder, starts an engine fixture there
 * and gives an object the component. The children, the built count and the logged lines then show
 * what came of it. Building happens when the object is switched on, and only in a run whose
 * services say that it draws.
 */
#include "platform/render/scenery_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_types.hpp"
#include "support/engine_fixture.hpp"
#include "support/temp_dir.hpp"

namespace zb {
namespace {

// An asset tree with one two-part prop and one post.
struct SceneryLayoutTest : ::testing::Test {
    // The fixture's default services build no scenery, so a test that expects children or layout
    // errors has to pass these.
    static Services drawn() {
        Services s;
        s.drawn = true;
        return s;
    }
    test::TempDir dir;
    // The types are registered and both templates are on disk before a test makes its engine.
    // Layouts name a template without the resources folder and the ending: "Prefab/Tree" is
    // resources/Prefab/Tree.json.
    SceneryLayoutTest() {
        registerRenderTypes();
        std::filesystem::create_directories(dir / "resources/Prefab");
        std::filesystem::create_directories(dir / "scenery");
        test::writeFile(dir / "resources/Prefab/Tree.json",
                        R"({"object": {"name": "Tree", "children": [
            {"name": "Trunk", "components": [{"type": "MeshRenderer", "primitive": "cylinder"}]},
            {"name": "Crown", "position": [0, 2, 0],
             "components": [{"type": "MeshRenderer", "primitive": "sphere"}]}]}})");
        test::writeFile(
            dir / "resources/Prefab/Post.json",
            R"({"object": {"name": "Post", "components": [{"type": "MeshRenderer", "primitive": "box"}]}})");
    }
    // A level object carrying a layout file with `text`, switched on.
    GameObject* level(test::EngineFixture& f, const std::string& text,
                      const std::string& path = "scenery/l.json") {
        // The text goes to scenery/l.json whatever `path` says, so another `path` points the
        // component away from the file just written.
        test::writeFile(dir / "scenery/l.json", text);
        GameObject* o = f.make("Scenery");
        // Switched off before the component is added, so that the layout path is already set when
        // switching on starts the build.
        o->setActive(false);
        o->addComponent<SceneryLayout>()->layout = path;
        o->setActive(true);
        return o;
    }
};

TEST_F(SceneryLayoutTest, BuildsEveryCopyAtItsPlaceTurnAndScaleWhenSwitchedOn) {
    test::EngineFixture f(dir.path(), drawn());
    // A row is the template's index, x, y, z, the turn in degrees, then either one scale for all
    // axes or three. The second row is a Post at (-3, 0, 4), unturned, and six times as tall.
    GameObject* o = level(f, R"({"templates": ["Prefab/Tree", "Prefab/Post"],
        "props": [[0, 10, -2, 5, 90, 1.5], [1, -3, 0, 4, 0, 1, 6, 1], [0, 0, 0, 0, 0, 1]]})");
    EXPECT_EQ(o->getComponent<SceneryLayout>()->built, 3);
    // The lines below index the children, so a wrong count has to stop the test here. Children
    // stand in the order of the rows.
    ASSERT_EQ(o->children().size(), 3u);
    GameObject* tree = o->children()[0].get();
    EXPECT_EQ(tree->name(), "Tree");
    EXPECT_EQ(tree->children().size(), 2u) << "the template's parts come with it";
    EXPECT_NEAR(distance(tree->transform().localPosition(), {10, -2, 5}), 0, 1e-5f);
    EXPECT_NEAR(distance(tree->transform().localScale(), {1.5f, 1.5f, 1.5f}), 0, 1e-5f);
    // Turned 90 degrees about the vertical: its forward points along +X.
    Vec3 forward = tree->transform().localRotation() * Vec3{0, 0, 1};
    EXPECT_NEAR(distance(forward, {1, 0, 0}), 0, 1e-4f);
    GameObject* post = o->children()[1].get();
    EXPECT_NEAR(distance(post->transform().localScale(), {1, 6, 1}), 0, 1e-5f);
    // Layout errors name their file, so its path must not turn up in the log of a good build.
    EXPECT_FALSE(f.logged("scenery/l.json"));
}

TEST_F(SceneryLayoutTest, NothingIsBuiltBeforeTheLevelIsSwitchedOn) {
    test::EngineFixture f(dir.path(), drawn());
    test::writeFile(dir / "scenery/l.json",
                    R"({"templates": ["Prefab/Post"], "props": [[0, 0, 0, 0, 0, 1]]})");
    // Done by hand instead of through level(), to look at the children between adding the
    // component and switching on.
    GameObject* o = f.make("Scenery");
    o->setActive(false);
    o->addComponent<SceneryLayout>()->layout = "scenery/l.json";
    EXPECT_TRUE(o->children().empty());
    o->setActive(true);
    EXPECT_EQ(o->children().size(), 1u);
}

// A run that draws nothing (headless) builds no scenery: it only costs time there.
TEST_F(SceneryLayoutTest, ARunThatDrawsNothingBuildsNone) {
    test::EngineFixture f(dir.path());
    test::writeFile(dir / "scenery/l.json",
                    R"({"templates": ["Prefab/Post"], "props": [[0, 0, 0, 0, 0, 1]]})");
    GameObject* o = f.make("Scenery");
    o->addComponent<SceneryLayout>()->layout = "scenery/l.json";
    EXPECT_TRUE(o->children().empty());
    EXPECT_EQ(o->getComponent<SceneryLayout>()->built, 0);
}

// A bad file is one line naming it and where, and none of it is built: no half a world.
TEST_F(SceneryLayoutTest, ABadFileIsOneClearErrorAndBuildsNothing) {
    struct Case {
        const char* what;
        const char* text;
        const char* path;
        // Only a part of the line that must appear. Places are JSON pointers counted from zero:
        // /props/1/0 is the first number of the second row.
        const char* error;
    } cases[] = {
        {"not JSON", "{", "scenery/l.json", "scenery/l.json: : expected {\"templates\""},
        {"no props", R"({"templates": []})", "scenery/l.json", "expected {\"templates\""},
        {"unknown template",
         R"({"templates": ["Prefab/Post", "Prefab/Nope"], "props": [[0, 0, 0, 0, 0, 1]]})",
         "scenery/l.json", "scenery/l.json: /templates/1: template cannot be loaded"},
        {"index out of range",
         R"({"templates": ["Prefab/Post"], "props": [[0, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1]]})",
         "scenery/l.json",
         "scenery/l.json: /props/1/0: expected the index of one of the 1 templates"},
        {"fractional index", R"({"templates": ["Prefab/Post"], "props": [[0.5, 0, 0, 0, 0, 1]]})",
         "scenery/l.json", "/props/0/0: expected the index"},
        {"too few numbers",
         R"({"templates": ["Prefab/Post"], "props": [[0, 0, 0, 0, 0, 1], [0, 1, 2, 3]]})",
         "scenery/l.json", "scenery/l.json: /props/1: expected [template, x, y, z, yaw, scale]"},
        {"a text among the numbers",
         R"({"templates": ["Prefab/Post"], "props": [[0, 0, "up", 0, 0, 1]]})", "scenery/l.json",
         "/props/0: expected [template"},
        {"outside the assets", R"({"templates": [], "props": []})", "../l.json",
         "SceneryLayout.layout \"../l.json\" is not a relative path inside the asset folder"},
        {"missing file", "", "scenery/none.json",
         "scenery/none.json: cannot read the scenery layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own engine and level object, while the layout file in the shared
        // folder is overwritten by level().
        test::EngineFixture f(dir.path(), drawn());
        GameObject* o = level(f, c.text, c.path);
        EXPECT_TRUE(f.logged(c.error)) << "expected a line with: " << c.error;
        // Some cases put a valid row or template before the bad one, so this also shows that the
        // good part was not built.
        EXPECT_TRUE(o->children().empty());
        EXPECT_EQ(o->getComponent<SceneryLayout>()->built, 0);
    }
}

}  // namespace
}  // namespace zb
