/*
 * Pins down the order in which components get their create, enable, start, update, disable and
 * destroy steps. Recorders write "label.step" into one shared vector, so the order across objects
 * shows up as a plain list to compare. Create and enable run inside the call that activates an
 * object, start waits for the next frame and precedes that frame's updates, and destruction waits
 * for the end of the frame. Hooks let a test change the hierarchy from inside a step, where
 * ordering mistakes would show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

std::vector<std::string>* gSteps = nullptr;

class Recorder : public Component {
    ZB_COMPONENT(Recorder)
public:
    std::string label;
    // Test hooks run right after a step is noted, keyed by the step name.
    std::map<std::string, std::function<void()>> hooks;
    static void reflect(TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
    // The step is recorded before its hook runs, so whatever the hook triggers comes later in the
    // list. Hooks run even when gSteps is null.
    void note(const char* step) {
        if (gSteps) gSteps->push_back(label + "." + step);
        if (auto it = hooks.find(step); it != hooks.end()) {
            // Calling through the iterator would destroy the function while it is still running if
            // the hook cleared the map.
            auto hook = it->second;  // a hook may clear the hooks
            hook();
        }
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

using Steps = std::vector<std::string>;

struct StepsTest : ::testing::Test {
    Steps steps;
    test::EngineFixture f;
    StepsTest() {
        gSteps = &steps;
        registerTypes<Recorder>();
    }
    ~StepsTest() override { gSteps = nullptr; }
    // On an active object, create and enable run inside addComponent, before the label is set.
    // They are recorded without it, so tests that add to active objects call take() first. On an
    // inactive object they come later and carry the label.
    Recorder* add(GameObject* o, std::string label) {
        auto* r = o->addComponent<Recorder>();
        r->label = std::move(label);
        return r;
    }
    Steps take() { return std::exchange(steps, {}); }
    void loadSteps() {
        ASSERT_TRUE(f.engine->loadSceneIndex());
        ASSERT_TRUE(f.engine->loadScene("Steps"));
    }
    GameObject* at(std::string_view path) { return f.engine->findPath(path); }
    // Expects the path to exist and does not check the lookup for null.
    Recorder* firstRecorder(std::string_view path) { return at(path)->getComponent<Recorder>(); }
};

TEST_F(StepsTest, ActivationRunsCreateAndEnableInHierarchyOrderThenStartBeforeUpdate) {
    GameObject* a = f.make("A");
    a->setActive(false);
    add(a, "a");
    // B is active itself but sits under an inactive parent, so it gets no steps until A is turned
    // on.
    GameObject* b = f.make("B", a);
    add(b, "b");
    GameObject* c = f.make("C", a);
    c->setActive(false);
    add(c, "c");
    EXPECT_TRUE(steps.empty()) << "nothing runs on an inactive object";

    a->setActive(true);
    EXPECT_EQ(steps, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    steps.clear();
    f.frames(1);
    // All starts of a frame run before its first update: b.start comes before a.update.
    EXPECT_EQ(steps, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));

    steps.clear();
    c->setActive(true);  // created at its first activation
    // C goes from created to disabled with no frame in between, which is why its start never
    // happens.
    a->setActive(false);
    EXPECT_EQ(steps, (std::vector<std::string>{"c.create", "c.enable", "a.disable", "b.disable",
                                               "c.disable"}));
    steps.clear();
    f.frames(1);
    EXPECT_TRUE(steps.empty()) << "inactive objects do not update, and c never started";
}

TEST_F(StepsTest, SceneLoadSkipsInactiveObjectsAndDisabledComponentsUntilTheyAreTurnedOn) {
    loadSteps();
    // Only c.create appears for c, with no c.enable beside it, so it gets no start or update in
    // the next frame either.
    EXPECT_EQ(take(), (Steps{"a.create", "a.enable", "c.create", "c2.create", "c2.enable",
                             "d.create", "d.enable"}))
        << "a component disabled in data is created but not enabled";
    f.frames(1);
    EXPECT_EQ(take(), (Steps{"a.start", "c2.start", "d.start", "a.update", "c2.update",
                             "d.update"}));

    at("/A/B")->setActive(true);
    EXPECT_EQ(take(), (Steps{"b.create", "b.enable", "b1.create", "b1.enable"}));
    firstRecorder("/A/C")->setEnabled(true);
    EXPECT_EQ(take(), (Steps{"c.enable"}));
    f.frames(1);
    // Updates follow the order in which components were enabled, not the hierarchy: b, b1 and c
    // were turned on later and so come after d. The teardown below goes back to hierarchy order.
    EXPECT_EQ(take(), (Steps{"b.start", "b1.start", "c.start", "a.update", "c2.update",
                             "d.update", "b.update", "b1.update", "c.update"}));

    ASSERT_TRUE(f.engine->loadScene("Empty"));
    EXPECT_EQ(take(), (Steps{"a.disable", "b.disable", "b1.disable", "c.disable", "c2.disable",
                             "d.disable", "a.destroy", "b.destroy", "b1.destroy", "c.destroy",
                             "c2.destroy", "d.destroy"}))
        << "every object is disabled before any is destroyed";
}

TEST_F(StepsTest, UnloadDestroysOnlyWhatWasCreated) {
    loadSteps();
    f.frames(1);
    take();
    ASSERT_TRUE(f.engine->loadScene("Empty"));
    // c was created but never enabled, so it gets a destroy step with no disable before it.
    EXPECT_EQ(take(), (Steps{"a.disable", "c2.disable", "d.disable", "a.destroy", "c.destroy",
                             "c2.destroy", "d.destroy"}))
        << "B never became active, so its recorders were never created and get no destroy step";
}

TEST_F(StepsTest, AStartStepThatDeactivatesAnotherObjectStopsItsStart) {
    GameObject* p = f.make("P");
    GameObject* q = f.make("Q");
    Recorder* rp = add(p, "p");
    add(q, "q");
    // P was added first and starts first, so its hook runs while Q is still waiting for its own
    // start.
    rp->hooks["start"] = [q] { q->setActive(false); };
    take();

    f.frames(1);
    EXPECT_EQ(take(), (Steps{"p.start", "q.disable", "p.update"}))
        << "q was deactivated before its turn: it neither starts nor updates";
    // Only p is left: a deactivated component leaves the update list rather than being skipped in
    // it.
    EXPECT_EQ(f.engine->updateListSize(), 1u);

    q->setActive(true);
    f.frames(1);
    // Q was already created, so turning it on again gives enable without a second create, and the
    // start it missed is still owed.
    EXPECT_EQ(take(), (Steps{"q.enable", "q.start", "p.update", "q.update"}));
}

TEST_F(StepsTest, ObjectsTurnedOnDuringUpdateStartInTheNextFrameBeforeTheirFirstUpdate) {
    GameObject* p = f.make("P");
    GameObject* q = f.make("Q");
    q->setActive(false);
    Recorder* rp = add(p, "p");
    add(q, "q");
    bool once = true;
    rp->hooks["update"] = [&] {
        // The exchange returns true only the first time, so the hook acts in the first update and
        // does nothing in the second.
        if (std::exchange(once, false)) q->setActive(true);
    };
    take();

    f.frames(1);
    // Q's create and enable run inside setActive, in the middle of P's update, but it gets no
    // start or update in this frame.
    EXPECT_EQ(take(), (Steps{"p.start", "p.update", "q.create", "q.enable"}));
    f.frames(1);
    EXPECT_EQ(take(), (Steps{"q.start", "p.update", "q.update"}));
}

TEST_F(StepsTest, DestroyRunsDisableThenDestroyForTheSubtreeAtTheEndOfTheFrame) {
    GameObject* p = f.make("P");
    GameObject* child = f.make("Child", p);
    GameObject* other = f.make("Other");
    add(p, "p");
    add(child, "child");
    Recorder* ro = add(other, "o");
    f.frames(1);
    take();
    ro->hooks["update"] = [&] {
        p->destroy();
        // Clearing here keeps the next frame's o.update from calling destroy on an object that is
        // gone by then.
        ro->hooks.clear();
        EXPECT_TRUE(child->alive()) << "still there until the frame ends";
    };

    f.frames(1);
    // The other object updates last, so P and its child have had their update when destroy is
    // called. Both are disabled, parent first, before either is destroyed.
    EXPECT_EQ(take(), (Steps{"p.update", "child.update", "o.update", "p.disable", "child.disable",
                             "p.destroy", "child.destroy"}));
    EXPECT_EQ(f.engine->findPath("/P"), nullptr);
    f.frames(1);
    EXPECT_EQ(take(), (Steps{"o.update"}));
}

}  // namespace
}  // namespace zb
