/*
 * Checks how the engine swaps one scene for another, in the background or at once, and what
 * survives the swap. Probe components append "label.step" strings to one vector through a
 * file-level pointer, which the fixture sets before a test and clears after it. A test starts a
 * load, advances frames by hand, then takes the recorded steps and compares them in exact order.
 * Taking empties the vector, so a comparison covers only what happened since the last take. The
 * keeper component marks its object persistent, which spares it from ordinary loads but not from
 * unloadAll.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

std::vector<std::string>* gSteps = nullptr;

class SceneProbe : public Component {
    ZB_COMPONENT(SceneProbe)
public:
    std::string label;
    static void reflect(TypeBuilder<SceneProbe>& t) { t.field("label", &SceneProbe::label); }
    // Does nothing while gSteps is null, so probes torn down after a test has ended leave no
    // trace.
    void note(const char* step) {
        if (gSteps) gSteps->push_back(label + "." + step);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

// Marks its object to outlive scene loads when created, as the ad manager does.
class SceneKeeper : public SceneProbe {
    ZB_COMPONENT(SceneKeeper)
public:
    int creates = 0;
    int updates = 0;
    static void reflect(TypeBuilder<SceneKeeper>& t) { t.base<SceneProbe>(); }
    // Replaces the base step without calling it, as onUpdate does too, so a keeper never records
    // "keeper.create" or "keeper.update". Its enable, start, disable and destroy steps are
    // inherited and still recorded.
    void onCreate() override {
        ++creates;
        engine().markPersistent(gameObject());
    }
    void onUpdate() override { ++updates; }
};

using Steps = std::vector<std::string>;

struct SceneTest : ::testing::Test {
    Steps steps;
    test::EngineFixture f;
    SceneTest() {
        gSteps = &steps;
        registerTypes<SceneProbe, SceneKeeper>();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(f.engine->loadSceneIndex());
    }
    // The pointer is cleared before the members go, so the engine's own teardown is not recorded.
    ~SceneTest() override { gSteps = nullptr; }
    Steps take() { return std::exchange(steps, {}); }
    // Needs an active scene: activeScene() is null after unloadAll, so this must not be called
    // there.
    std::string active() const { return f.engine->activeScene()->name(); }
    // Gives the load at most ten frames. A failed load never sets isDone, so it ends in the
    // assertion, which leaves this helper but not the calling test.
    void loadAndWait(std::string_view name) {
        auto load = f.engine->loadSceneAsync(name);
        for (int i = 0; i < 10 && !load->isDone; ++i) f.frames(1);
        ASSERT_TRUE(load->isDone) << name;
    }
};

TEST_F(SceneTest, TheIndexListsScenesByNameInBuildOrder) {
    const auto& index = f.engine->sceneIndex();
    ASSERT_GT(index.size(), 5u);
    EXPECT_EQ(index[0].name, "Empty");
    EXPECT_EQ(index[4].name, "Gamma");
    EXPECT_EQ(index[4].file.filename(), "Gamma.json");
    EXPECT_EQ(f.engine->buildIndexOf("Beta"), 3);
    EXPECT_EQ(f.engine->buildIndexOf("beta"), -1) << "scene names are case-sensitive";
}

TEST_F(SceneTest, ABackgroundLoadRisesToNineTenthsAndWaitsToBeActivated) {
    auto load = f.engine->loadSceneAsync("Beta");
    // Set before the first frame runs, so the load cannot activate in the frames that follow.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress, 0);
    EXPECT_FALSE(load->isDone);
    f.frames(5);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(active(), "Test");
    EXPECT_TRUE(steps.empty()) << "nothing of a scene that is not active runs";

    load->allowSceneActivation = true;
    f.frames(1);
    EXPECT_FLOAT_EQ(load->progress, 1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(active(), "Beta");
    EXPECT_EQ(f.engine->activeSceneBuildIndex(), 3);
    EXPECT_EQ(take(), (Steps{"beta.create", "beta.enable", "beta.start", "beta.update"}))
        << "activation comes before the start and update steps of its frame";

    auto byIndex = f.engine->loadSceneAsync(4);
    f.frames(2);
    EXPECT_TRUE(byIndex->isDone);
    EXPECT_EQ(byIndex->name, "Gamma");
    EXPECT_EQ(active(), "Gamma");
    EXPECT_EQ(f.engine->activeSceneBuildIndex(), 4);
}

TEST_F(SceneTest, LoadsThatCannotHappenFailAndKeepTheActiveScene) {
    loadAndWait("Beta");
    take();
    // The braced list is built before the loop body first runs, so all three requests are made up
    // front. Three passes of two frames give the six beta.update entries expected below.
    for (auto load : {f.engine->loadSceneAsync("Nowhere"), f.engine->loadSceneAsync(17),
                      f.engine->loadSceneAsync("Broken")}) {
        f.frames(2);
        EXPECT_TRUE(load->failed) << load->name;
        // Failure is a separate end state: code that waits on isDone alone would wait forever for
        // a failed load.
        EXPECT_FALSE(load->isDone) << load->name;
        EXPECT_EQ(active(), "Beta");
    }
    EXPECT_TRUE(f.logged("cannot load scene \"Nowhere\": it is not in the scene index"));
    // A load by number has no name to report, so the message shows the number with a # in front.
    EXPECT_TRUE(f.logged("cannot load scene \"#17\": it is not in the scene index"));
    EXPECT_TRUE(f.logged("Broken.json: line 2, column 34: malformed JSON"));
    // The immediate load reports the same bad file through its return value and also leaves the
    // active scene in place.
    EXPECT_FALSE(f.engine->loadScene("Broken"));
    EXPECT_EQ(active(), "Beta");
    EXPECT_EQ(take(), (Steps{"beta.update", "beta.update", "beta.update", "beta.update",
                             "beta.update", "beta.update"}))
        << "the live scene ran on untouched";
}

TEST_F(SceneTest, APersistentObjectOutlivesTwoLoadsWithItsStateWhileTheRestIsDestroyed) {
    loadAndWait("Alpha");
    auto* keeper = f.engine->findFirst<SceneKeeper>();
    ASSERT_NE(keeper, nullptr);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // plain pointer would dangle.
    Ref<GameObject> alphaWorld = refTo(f.engine->findPath("/World"));
    f.frames(3);
    take();

    loadAndWait("Beta");
    Steps ends;
    // The taken steps also hold updates and Beta's own create, enable and start, so only the
    // teardown steps are kept for the comparison.
    for (auto& step : take())
        if (step.ends_with(".disable") || step.ends_with(".destroy")) ends.push_back(step);
    EXPECT_EQ(ends, (Steps{"alpha.disable", "alpha-ground.disable", "alpha.destroy",
                           "alpha-ground.destroy"}))
        << "the keeper and its part are neither disabled nor destroyed";
    EXPECT_FALSE(alphaWorld) << "the old scene's objects are gone";
    EXPECT_EQ(f.engine->findFirst<SceneKeeper>(), keeper);
    EXPECT_EQ(keeper->gameObject().scene(), &f.engine->persistentScene());
    // Path lookup reaches into the persistent scene as well as the active one.
    EXPECT_EQ(f.engine->findPath("/Keeper/Part"), keeper->gameObject().child(0));

    Ref<GameObject> betaWorld = refTo(f.engine->find("World"));
    int updatesBefore = keeper->updates;
    loadAndWait("Gamma");
    EXPECT_FALSE(betaWorld);
    EXPECT_EQ(f.engine->findFirst<SceneKeeper>(), keeper);
    // Two loads after Alpha, still one create: the object was kept, not rebuilt.
    EXPECT_EQ(keeper->creates, 1);
    EXPECT_GT(keeper->updates, updatesBefore) << "it went on updating through the loads";
    EXPECT_EQ(keeper->label, "keeper");
    EXPECT_EQ(f.engine->findAll(typeInfoOf<SceneProbe>()).size(), 3u)
        << "keeper, its part and Gamma's world";
}

TEST_F(SceneTest, UnloadAllTearsDownPersistentObjectsTooAndLeavesTheEngineUsable) {
    loadAndWait("Alpha");
    loadAndWait("Beta");
    take();
    f.engine->unloadAll();
    // The active scene goes first, then the persistent one. Within each scene all disable steps
    // come before the destroy steps.
    EXPECT_EQ(take(), (Steps{"beta.disable", "beta.destroy", "keeper.disable",
                             "keeper-part.disable", "keeper.destroy", "keeper-part.destroy"}));
    EXPECT_EQ(f.engine->activeScene(), nullptr);
    EXPECT_EQ(f.engine->findFirst<SceneProbe>(true), nullptr);
    EXPECT_TRUE(f.engine->persistentScene().roots().empty());

    // Loading must also work when there is no active scene to replace.
    loadAndWait("Gamma");
    EXPECT_EQ(take(), (Steps{"gamma.create", "gamma.enable", "gamma.start", "gamma.update"}));
}

}  // namespace
}  // namespace zb
