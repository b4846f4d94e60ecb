/*
 * Checks templates and the copying of object trees: what a copy takes over, which references are
 * redirected, and when copies start and end. One component carries each kind of reference the
 * tests need: to an object, to a component, in a list and as an event target. A reference to
 * something inside the copied tree must point at the matching part of the copy, while one to
 * something outside must stay as it was. Templates come from a path, are cached, and are never
 * active, so their components get no enable step.
 */
#include <gtest/gtest.h>

#include "platform/engine/resources.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

class SparkFx : public Component {
    ZB_COMPONENT(SparkFx)
public:
    int power = 0;
    Ref<GameObject> glow, outside, prefab;
    Ref<SparkFx> glowFx;
    std::vector<Ref<GameObject>> list;
    Event onPop;
    // These counters and placedAtEnable are left out of reflect: they observe the instance and are
    // not data to load or copy.
    int enables = 0, pops = 0;
    Vec3 placedAtEnable;
    static void reflect(TypeBuilder<SparkFx>& t) {
        t.field("power", &SparkFx::power);
        t.field("glow", &SparkFx::glow);
        t.field("glowFx", &SparkFx::glowFx);
        t.field("outside", &SparkFx::outside);
        t.field("prefab", &SparkFx::prefab);
        t.field("list", &SparkFx::list);
        t.field("onPop", &SparkFx::onPop);
        // Registered by name because event bindings and listeners refer to an operation as text,
        // such as "Pop".
        t.op("Pop", &SparkFx::Pop);
    }
    void onEnable() override {
        ++enables;
        // Keeps the position seen during the enable step, so a test can tell whether placement
        // came before or after it.
        placedAtEnable = transform().position();
    }
    void Pop() { ++pops; }
};

struct TemplateTest : ::testing::Test {
    test::EngineFixture f;
    TemplateTest() { registerTypes<SparkFx>(); }
    // Passes null through, so a failed lookup shows up as a missing component instead of a crash
    // inside the helper.
    SparkFx* fx(GameObject* o) { return o ? o->getComponent<SparkFx>() : nullptr; }
};

TEST_F(TemplateTest, TemplatesAreLoadedOnceByPathAndPlacedInScenesWithOverrides) {
    ASSERT_TRUE(f.engine->loadSceneIndex());
    ASSERT_TRUE(f.engine->loadScene("Templates"));
    GameObject* spark = f.engine->resources().loadTemplate("Prefab/Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(f.engine->resources().loadTemplate("Prefab/Spark"), spark) << "cached";
    // Pointer equality matters here: a second instance of the template would have equal fields and
    // still be wrong.
    EXPECT_EQ(fx(f.engine->findPath("/Holder"))->prefab.get(), spark)
        << "a field naming a template path holds the one cached template";
    EXPECT_FALSE(spark->activeInHierarchy()) << "a template is never live";
    EXPECT_EQ(fx(spark)->enables, 0);

    GameObject* placed = f.engine->findPath("/Placed");
    ASSERT_NE(placed, nullptr);
    SparkFx* p = fx(placed);
    EXPECT_EQ(placed->components().size(), 1u) << "the override changed the template's component";
    // The template's own value is 2, as the plain placement further down shows, so 7 can only come
    // from the override.
    EXPECT_EQ(p->power, 7);
    EXPECT_EQ(placed->tag(), "Fx");
    EXPECT_EQ(placed->transform().localPosition(), (Vec3{1, 2, 3}));
    // An override may point at an object of the scene, outside the template's tree.
    EXPECT_EQ(p->outside.get(), f.engine->findPath("/Holder"));
    GameObject* glow = f.engine->findPath("/Placed/Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(p->glow.get(), glow) << "references inside the template point into the copy";
    EXPECT_EQ(p->glowFx.get(), fx(glow));
    ASSERT_EQ(p->onPop.bindings().size(), 1u);
    EXPECT_EQ(p->onPop.bindings()[0].target.get(), glow);
    EXPECT_NE(f.engine->findPath("/Placed/Extra"), nullptr);
    EXPECT_EQ(p->enables, 1);

    GameObject* plain = f.engine->findPath("/Spark");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(fx(plain)->power, 2);
    EXPECT_EQ(fx(plain)->glow.get(), plain->child(0));
    // Had placing a copy redirected the template's own fields, this would point at a child of a
    // placed object.
    EXPECT_EQ(fx(spark)->glow.get(), spark->child(0)) << "the template itself is untouched";
}

TEST_F(TemplateTest, InstantiateCopiesTheTreeAndRemapsOnlyReferencesIntoIt) {
    GameObject* other = f.make("Other");
    GameObject* source = f.make("Source");
    GameObject* inner = f.make("Inner", source);
    GameObject* hidden = f.make("Hidden", source);
    hidden->setActive(false);
    source->setTag("Fx");
    source->transform().setLocalPosition({4, 0, 0});
    SparkFx* s = source->addComponent<SparkFx>();
    SparkFx* innerFx = inner->addComponent<SparkFx>();
    innerFx->power = 1;
    // Turned off on the source so that the copy can be checked for keeping the component's enabled
    // flag as well as its fields.
    innerFx->setEnabled(false);
    s->power = 5;
    s->glow = refTo(inner);
    s->glowFx = refTo(innerFx);
    s->outside = refTo(other);
    // One list mixes a child, an outsider and the root itself, so each entry must be resolved on
    // its own: the result is copied child, same outsider, copied root.
    s->list = {refTo(inner), refTo(other), refTo(source)};
    s->onPop.setBindings({BindingValue{refTo(inner), "SparkFx", "Pop", {}}});
    // Added at run time, unlike the binding set above. The copy is expected to have the binding
    // and no listener.
    s->onPop.addListener(*s, "Pop");

    GameObject* copy = f.engine->instantiate(*source);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    SparkFx* c = fx(copy);
    ASSERT_NE(c, nullptr);
    // The source was enabled when its component was added. A copied counter would stand at 2 here.
    EXPECT_EQ(c->enables, 1) << "the copy's enable step runs inside instantiate";
    EXPECT_EQ(copy->name(), "Source");
    EXPECT_EQ(copy->tag(), "Fx");
    EXPECT_EQ(copy->transform().localPosition(), (Vec3{4, 0, 0}));
    ASSERT_EQ(copy->childCount(), 2u);
    GameObject* copyInner = copy->child(0);
    // Child 1 is the copy of Hidden, which keeps its own inactive flag although its parent is
    // active.
    EXPECT_FALSE(copy->child(1)->activeSelf());
    EXPECT_EQ(c->power, 5);
    EXPECT_EQ(c->glow.get(), copyInner);
    EXPECT_EQ(c->glowFx.get(), fx(copyInner));
    EXPECT_FALSE(fx(copyInner)->enabled()) << "a disabled component stays disabled";
    EXPECT_EQ(fx(copyInner)->power, 1);
    EXPECT_EQ(c->outside.get(), other) << "a reference out of the tree stays as it was";
    ASSERT_EQ(c->list.size(), 3u);
    EXPECT_EQ(c->list[0].get(), copyInner);
    EXPECT_EQ(c->list[1].get(), other);
    EXPECT_EQ(c->list[2].get(), copy);
    ASSERT_EQ(c->onPop.bindings().size(), 1u);
    EXPECT_EQ(c->onPop.bindings()[0].target.get(), copyInner);
    EXPECT_EQ(c->onPop.listenerCount(), 0u) << "run-time listeners belong to the source";

    // This form also takes a position, a rotation and a parent.
    GameObject* under = f.engine->instantiate(*source, {0, 5, 0}, Quat{}, other);
    EXPECT_EQ(under->parent(), other);
    EXPECT_EQ(fx(under)->placedAtEnable, (Vec3{0, 5, 0})) << "placed before its enable step";
}

TEST_F(TemplateTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* spark = f.engine->resources().loadTemplate("Prefab/Spark");
    ASSERT_NE(spark, nullptr);
    GameObject* copy = f.engine->instantiate(*spark, {1, 1, 1}, Quat{});
    Ref<GameObject> obj = refTo(copy);
    // Refers to a component on the child, to show that destroying the root takes the whole tree
    // with it.
    Ref<SparkFx> child = refTo(fx(copy->child(0)));
    EXPECT_EQ(fx(copy)->placedAtEnable, (Vec3{1, 1, 1}));

    copy->destroy();
    // Repeated on purpose: a second request for an object already pending must change nothing.
    copy->destroy();
    EXPECT_TRUE(obj) << "still there for the rest of the frame";
    EXPECT_TRUE(copy->destroyPending());
    // Until the frame ends the object's memory and fields stay valid for code that still holds a
    // pointer.
    EXPECT_EQ(fx(copy)->power, 2);
    EXPECT_EQ(f.engine->find("Spark"), nullptr) << "lookups no longer see it";
    f.frames(1);
    // From here on copy is a dangling pointer, so the checks go through the Refs.
    EXPECT_FALSE(obj);
    EXPECT_FALSE(child);
    EXPECT_EQ(obj.get(), nullptr);
    EXPECT_EQ(f.engine->resources().loadTemplate("Prefab/Spark"), spark) << "the template stays";
}

}  // namespace
}  // namespace zb
