#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

std::vector<std::string>* gSteps = nullptr;

class Recorder : public Component {
    ZB_COMPONENT(Recorder)
public:
    std::string label;
    static void reflect(TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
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

struct StepsTest : ::testing::Test {
    std::vector<std::string> steps;
    test::EngineFixture f;
    StepsTest() { gSteps = &steps; }
    ~StepsTest() override { gSteps = nullptr; }
    Recorder* add(GameObject* o, std::string label) {
        auto* r = o->addComponent<Recorder>();
        r->label = std::move(label);
        return r;
    }
};

TEST_F(StepsTest, ActivationRunsCreateAndEnableInHierarchyOrderThenStartBeforeUpdate) {
    GameObject* a = f.make("A");
    a->setActive(false);
    add(a, "a");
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
    EXPECT_EQ(steps, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));

    steps.clear();
    c->setActive(true);  // created at its first activation
    a->setActive(false);
    EXPECT_EQ(steps, (std::vector<std::string>{"c.create", "c.enable", "a.disable", "b.disable",
                                               "c.disable"}));
    steps.clear();
    f.frames(1);
    EXPECT_TRUE(steps.empty()) << "inactive objects do not update, and c never started";
}

}  // namespace
}  // namespace zb
