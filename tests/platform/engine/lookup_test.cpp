/*
 * Checks how objects and components are found in a scene: by name, tag, path and type. The tests
 * build small hierarchies by hand, mix in inactive, persistent and destroyed objects, and compare
 * each answer with the pointer kept when the object was made. Two tests hold a prebuilt path index
 * against the direct path search or against known objects. The last one changes the hierarchy
 * between lookups by type, so that an outdated answer would show.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

class Seeker : public Component {
    ZB_COMPONENT(Seeker)
};
// Declaring Seeker as its base is what lets a lookup for Seeker find this type as well; a lookup
// for KeenSeeker does not find a plain Seeker.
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
    // Both active ones are listed in hierarchy order: Group was made before Kept, so the Bike
    // under Group comes first.
    EXPECT_EQ(f.engine->findAllWithTag("Player"), (std::vector<GameObject*>{bike, keptBike}));

    f.engine->markPersistent(*keptBike);  // marks its root
    // The new scene takes the place of the old one: the Bike under Group is no longer found, while
    // the one under Kept survives because its root is persistent.
    GameObject* fresh = f.engine->createScene("Next").createObject("Bike");
    fresh->setTag("Player");
    EXPECT_EQ(f.engine->find("Bike"), keptBike) << "persistent objects are looked at first";
    EXPECT_EQ(f.engine->findAllWithTag("Player"), (std::vector<GameObject*>{keptBike, fresh}));

    keptBike->destroy();
    // No frame has run since destroy, so the object still exists; the mark alone hides it from
    // lookups.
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
    // A path must name every level: Play lies under Menu, not directly under Canvas, and Menu is
    // not a root.
    EXPECT_EQ(f.engine->findPath("/Canvas/Play"), nullptr);
    EXPECT_EQ(f.engine->findPath("/Menu"), nullptr);
    EXPECT_EQ(button->path(), "/Canvas/Menu/Play");
    // findChild takes a path relative to the object and passes through the inactive Menu too.
    EXPECT_EQ(canvas->findChild("Menu/Play"), button);

    f.engine->markPersistent(*canvas);
    f.engine->createScene("Next");
    EXPECT_EQ(f.engine->findPath("/Canvas/Menu/Play"), button) << "persistent objects too";
}

TEST_F(LookupTest, SiblingIndexReordersChildrenWithinTheList) {
    GameObject* canvas = f.make("Canvas");
    GameObject* a = f.make("A", canvas);
    GameObject* b = f.make("B", canvas);
    GameObject* c = f.make("C", canvas);
    auto order = [&] {
        std::string names;
        for (auto& child : canvas->children()) names += child->name();
        return names;
    };
    c->setSiblingIndex(0);
    EXPECT_EQ(order(), "CAB");
    EXPECT_EQ(c->siblingIndex(), 0);
    // Index 7 is cut to 2, the last of three places, which turns CAB into ABC. Likewise -3 below
    // is cut to 0, where A already stands.
    c->setSiblingIndex(7);
    EXPECT_EQ(order(), "ABC") << "past the end is the last place";
    a->setSiblingIndex(-3);
    EXPECT_EQ(order(), "ABC");
    // The index is the place after the move: B goes from 1 to 2 and C closes the gap, giving ACB.
    b->setSiblingIndex(2);
    EXPECT_EQ(order(), "ACB");
    EXPECT_EQ(f.engine->findPath("/Canvas/B"), b);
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
    // A slash in a name reads as a separator in a path, so "/A/x/y" asks for a child x with a
    // child y, not for this object.
    f.make("x/y", a1);
    // Marked for destroy but still in the hierarchy, as no frame has run when the index is built.
    f.make("Gone", a1)->destroy();
    Scene& scene = *f.engine->activeScene();
    // Built once the hierarchy is complete; nothing is added to the scene after this.
    ScenePathIndex index(scene);
    const char* paths[] = {"/A", "/A/B", "/A/B/C", "A//B/", "/B", "/A/x/y", "/A/Gone", "", "/Z"};
    // scene.findPath is the yardstick, also for odd spellings such as a missing first slash, a
    // doubled one, a trailing one or an empty path.
    for (const char* p : paths) EXPECT_EQ(index.find(p), scene.findPath(p)) << p;
    // Agreement alone would also hold if both found nothing, so these three checks name the
    // objects themselves.
    EXPECT_EQ(index.find("/A"), a1);
    EXPECT_EQ(index.find("/A/B"), b11);
    EXPECT_EQ(index.find("/A/B/C"), c21);
}

TEST_F(LookupTest, ThePathIndexFindsEveryObjectOfAManyTimesGrownScene) {
    std::vector<GameObject*> kids;
    // The inner make creates the root and the outer one its child, 600 objects in all. The
    // children share one name, so only the whole path tells them apart.
    for (int i = 0; i < 300; ++i) kids.push_back(f.make("Kid", f.make("R" + std::to_string(i))));
    ScenePathIndex index(*f.engine->activeScene());
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(index.find("/R" + std::to_string(i) + "/Kid"), kids[size_t(i)]) << i;
        EXPECT_EQ(index.find("/R" + std::to_string(i)), kids[size_t(i)]->parent()) << i;
    }
    EXPECT_EQ(index.find("/R300"), nullptr);
}

TEST_F(LookupTest, FindFirstPrefersActiveComponentsAndCanFallBackToInactiveOnes) {
    // Made before On, so that hierarchy order alone would put the inactive component first.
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
    // Unlike findFirst, findAll gives active components no precedence; only the hierarchy order
    // counts.
    EXPECT_EQ(f.engine->findAll(typeInfoOf<Seeker>(), true),
              (std::vector<Component*>{inactive, active}))
        << "derived types count, in hierarchy order";

    on->setActive(false);
    EXPECT_EQ(f.engine->findFirst<Seeker>(), nullptr);
    // With no active one left, the fallback takes the first inactive one in the hierarchy, here
    // the derived type.
    EXPECT_EQ(f.engine->findFirst<Seeker>(true), inactive);
}

TEST_F(LookupTest, LookupsByTypeFollowEveryChangeToTheHierarchy) {
    // Each step changes the scene after a lookup has been answered; the next one must see it.
    GameObject* shelf = f.make("Shelf");
    GameObject* box = f.make("Box");
    auto* first = box->addComponent<Seeker>();
    auto all = [&](bool inactiveToo) { return f.engine->findAll(typeInfoOf<Seeker>(), inactiveToo); };
    using List = std::vector<Component*>;
    EXPECT_EQ(all(false), (List{first}));

    // Shelf was made before Box, so whatever hangs under it is listed ahead of first.
    GameObject* off = f.make("Off", shelf);
    off->setActive(false);
    // This lookup is answered before the component exists, so the one after addComponent would
    // fail if it repeated this answer.
    EXPECT_EQ(all(true), (List{first}));
    auto* hidden = off->addComponent<KeenSeeker>();
    EXPECT_EQ(all(true), (List{hidden, first})) << "a component added to an inactive object";
    EXPECT_EQ(all(false), (List{first}));
    off->setActive(true);
    EXPECT_EQ(all(false), (List{hidden, first})) << "switched on";
    off->setParent(nullptr);
    EXPECT_EQ(all(false), (List{first, hidden})) << "moved to the end of the roots, after the box";
    GameObject* copy = f.engine->instantiate(*box, shelf);
    ASSERT_TRUE(copy);
    EXPECT_EQ(all(false), (List{copy->getComponent<Seeker>(), first, hidden})) << "a copy";
    copy->destroy();
    EXPECT_EQ(all(false), (List{first, hidden})) << "marked for destroy";
    f.frames(1);
    EXPECT_EQ(all(false), (List{first, hidden})) << "the copy gone";
    // Destroys only the component; its object Box stays in the scene.
    first->destroy();
    f.frames(1);
    EXPECT_EQ(all(false), (List{hidden})) << "a component taken off its object";
    // Nothing was marked persistent, so no Seeker comes along into the new scene.
    f.engine->createScene("Next");
    EXPECT_EQ(all(true), List{}) << "a new scene";
    EXPECT_EQ(f.engine->findFirst<Seeker>(true), nullptr);
}

}  // namespace
}  // namespace zb
