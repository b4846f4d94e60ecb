#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

class Seeker : public Component {
    ZB_COMPONENT(Seeker)
};
class KeenSeeker : public Seeker {
    ZB_COMPONENT(KeenSeeker)
public:
    static void reflect(TypeBuilder<KeenSeeker>& t) { t.base<Seeker>(); }
};

struct LookupTest : ::testing::Test {
    test::EngineFixture f;
};

TEST_F(LookupTest, FindByNameAndTagSeesActiveObjectsOnlyPersistentOnesFirst) {
    GameObject* hidden = f.make("Bike");
    hidden->setActive(false);
    GameObject* group = f.make("Group");
    GameObject* bike = f.make("Bike", group);
    GameObject* kept = f.make("Kept");
    GameObject* keptBike = f.make("Bike", kept);
    for (GameObject* o : {hidden, bike, keptBike}) o->setTag("Player");

    EXPECT_EQ(f.engine->find("Bike"), bike) << "the inactive one comes first but is skipped";
    EXPECT_EQ(f.engine->findWithTag("Player"), bike);
    EXPECT_EQ(f.engine->findAllWithTag("Player"), (std::vector<GameObject*>{bike, keptBike}));

    f.engine->markPersistent(*keptBike);  // marks its root
    GameObject* fresh = f.engine->createScene("Next").createObject("Bike");
    fresh->setTag("Player");
    EXPECT_EQ(f.engine->find("Bike"), keptBike) << "persistent objects are looked at first";
    EXPECT_EQ(f.engine->findAllWithTag("Player"), (std::vector<GameObject*>{keptBike, fresh}));

    keptBike->destroy();
    EXPECT_EQ(f.engine->find("Bike"), fresh) << "an object being destroyed is not found";
    EXPECT_EQ(f.engine->findWithTag("Nobody"), nullptr);
    EXPECT_EQ(f.engine->find("Nothing"), nullptr);
}

TEST_F(LookupTest, FindPathWalksFromTheRootActiveOrNot) {
    GameObject* canvas = f.make("Canvas");
    GameObject* menu = f.make("Menu", canvas);
    menu->setActive(false);
    GameObject* button = f.make("Play", menu);
    EXPECT_EQ(f.engine->findPath("/Canvas/Menu/Play"), button);
    EXPECT_EQ(f.engine->findPath("/Canvas/Menu"), menu);
    EXPECT_EQ(f.engine->findPath("/Canvas/Play"), nullptr);
    EXPECT_EQ(f.engine->findPath("/Menu"), nullptr);
    EXPECT_EQ(button->path(), "/Canvas/Menu/Play");
    EXPECT_EQ(canvas->findChild("Menu/Play"), button);

    f.engine->markPersistent(*canvas);
    f.engine->createScene("Next");
    EXPECT_EQ(f.engine->findPath("/Canvas/Menu/Play"), button) << "persistent objects too";
}

TEST_F(LookupTest, ThePathIndexOfASceneLoadAnswersAsFindPathDoesWithRepeatedNames) {
    // Two roots "A", each with two children "B": findPath tries every root of the name but
    // only the first child of a name, so /A/B/C is reached through the second root only.
    GameObject* a1 = f.make("A");
    GameObject* b11 = f.make("B", a1);
    GameObject* b12 = f.make("B", a1);
    f.make("C", b12);  // under the second "B": never reached
    GameObject* a2 = f.make("A");
    GameObject* b21 = f.make("B", a2);
    GameObject* c21 = f.make("C", b21);
    f.make("x/y", a1);
    f.make("Gone", a1)->destroy();
    Scene& scene = *f.engine->activeScene();
    ScenePathIndex index(scene);
    const char* paths[] = {"/A", "/A/B", "/A/B/C", "A//B/", "/B", "/A/x/y", "/A/Gone", "", "/Z"};
    for (const char* p : paths) EXPECT_EQ(index.find(p), scene.findPath(p)) << p;
    EXPECT_EQ(index.find("/A"), a1);
    EXPECT_EQ(index.find("/A/B"), b11);
    EXPECT_EQ(index.find("/A/B/C"), c21);
}

TEST_F(LookupTest, FindFirstPrefersActiveComponentsAndCanFallBackToInactiveOnes) {
    GameObject* off = f.make("Off");
    off->setActive(false);
    auto* inactive = off->addComponent<KeenSeeker>();
    GameObject* on = f.make("On");
    auto* active = on->addComponent<Seeker>();

    EXPECT_EQ(f.engine->findFirst<Seeker>(), active);
    EXPECT_EQ(f.engine->findFirst<Seeker>(true), active)
        << "an active one wins even when an inactive one comes first in the hierarchy";
    EXPECT_EQ(f.engine->findFirst<KeenSeeker>(), nullptr);
    EXPECT_EQ(f.engine->findFirst<KeenSeeker>(true), inactive);
    EXPECT_EQ(f.engine->findAll(typeInfoOf<Seeker>(), true),
              (std::vector<Component*>{inactive, active}))
        << "derived types count, in hierarchy order";

    on->setActive(false);
    EXPECT_EQ(f.engine->findFirst<Seeker>(), nullptr);
    EXPECT_EQ(f.engine->findFirst<Seeker>(true), inactive);
}

}  // namespace
}  // namespace zb
