/*
 * Checks how a hit dents a mesh, from a force at a point up to a real ball falling on a plate.
 * Most cases use a few loose vertices whose new places can be worked out by hand: the move is the
 * force, held to 0 to 1, times 1 - d² / range², with d the distance from the impact. A collision
 * first turns its velocity and first contact into such a force, then replaces the collider.
 * Objects are set up while inactive and then run for one frame, because the component prepares its
 * squared range and its list of meshes when it starts.
 */
#include <gtest/gtest.h>

#include "effects/mesh_damage.hpp"
#include "platform/engine/log.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_fixture.hpp"

namespace zb {
namespace {

// Leaves room for float rounding in the worked results.
constexpr float kEps = 1e-4f;

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.z, want.z, kEps);
}

// A mesh of loose points (one degenerate triangle keeps it drawable and collidable).
std::shared_ptr<const MeshData> points(std::vector<Vec3> p) {
    // The triangle names vertices 0 to 2, so callers must pass at least three points. Tests that
    // care about one vertex fill up with points near (5, 5, 5), far outside the range of the hit.
    auto m = std::make_shared<MeshData>();
    m->positions = std::move(p);
    m->indices = {0, 1, 2};
    return m;
}

struct MeshDamageTest : ::testing::Test {
    test::PhysicsFixture px;

    // A damaged object with its own mesh; `setUp` may change settings before the start step.
    template <class F>
    MeshDamage* damaged(std::vector<Vec3> vertices, F&& setUp, Vec3 at = {}) {
        GameObject* o = px.make("Prop", at);
        o->addComponent<MeshRenderer>()->setMesh(points(std::move(vertices)));
        o->addComponent<MeshCollider>();
        auto* d = o->addComponent<MeshDamage>();
        // Runs before activation, so that a changed demolitionRange is already in place when the
        // component starts.
        setUp(*o, *d);
        o->setActive(true);
        px.fx.frames(1);
        return d;
    }
    MeshDamage* damaged(std::vector<Vec3> vertices, Vec3 at = {}) {
        return damaged(std::move(vertices), [](GameObject&, MeshDamage&) {}, at);
    }
    // Returns a reference to the live vertices, so a caller that wants the state before a hit must
    // copy it.
    static const std::vector<Vec3>& vertices(MeshDamage& d) {
        return d.gameObject().getComponent<MeshRenderer>()->mesh().vertices();
    }
};

TEST_F(MeshDamageTest, AFullHitMovesVerticesByTheSquaredDistanceFalloff) {
    // The impact at the origin; vertices straight out along x at 0.25, 0.4, 0.5 and 0.6.
    const std::vector<Vec3> start = {{0.25f, 0, 0}, {0.4f, 0, 0}, {0.5f, 0, 0}, {0.6f, 0, 0}};
    struct Case {
        const char* what;
        Value args;
        std::vector<float> moved;  // x after the hit
    };
    // At 0.4 the squared distance is 0.16, so the share is 1 - 0.16 / 0.25 = 0.36 and x becomes
    // 0.76; half the force adds 0.18 and gives 0.58. At 0.5 the share is 0, and at 0.6 it would be
    // negative, yet the vertex stays where it is.
    const Case cases[] = {
        {"force 1", packArgs({Vec3{}, 1.0f}), {1.0f, 0.76f, 0.5f, 0.6f}},
        {"force 1 as one 4-vector", Value(Vec4{0, 0, 0, 1}), {1.0f, 0.76f, 0.5f, 0.6f}},
        {"a force above 1 acts as 1", packArgs({Vec3{}, 3.0f}), {1.0f, 0.76f, 0.5f, 0.6f}},
        {"half the force, half the way", packArgs({Vec3{}, 0.5f}), {0.625f, 0.58f, 0.5f, 0.6f}},
        {"a force below 0 acts as 0", packArgs({Vec3{}, -2.0f}), {0.25f, 0.4f, 0.5f, 0.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, since a dent stays in the mesh and would shift the distances
        // of the next hit.
        MeshDamage* d = damaged(start);
        EXPECT_FLOAT_EQ(d->sqrDemRange, 0.25f);
        // Called by name with packed arguments, which is how the point and force can also arrive
        // as one 4-vector with the force in w.
        ASSERT_TRUE(callOperation(*d, "OnMeshForce", c.args, px.fx.log));
        for (size_t i = 0; i < start.size(); ++i) expectNear(vertices(*d)[i], {c.moved[i], 0, 0});
        d->gameObject().destroy();
        px.fx.frames(1);
    }

    // The range is set to 0 before the start step, so the squared range that the falloff divides
    // by is 0 as well.
    MeshDamage* none = damaged(start, [](GameObject&, MeshDamage& d) { d.demolutionRange = 0; });
    none->OnMeshForce(Vec3{}, 1);
    EXPECT_EQ(vertices(*none), start) << "a range of 0 moves nothing";
}

TEST_F(MeshDamageTest, TheManipulatorTurnsThePushTowardsTheOriginKeepingTheHeight) {
    // The object stands at x = 2; its vertex 0.2 above the impact point, 2 to the left of it.
    for (float k : {0.0f, 1.0f}) {
        SCOPED_TRACE(k);
        // The vertex is at world (0, 0.3, 0), straight above the impact. With a manipulator of 0
        // it is pushed straight up; with 1 the same length of push goes along +x, towards the
        // object at x = 2, and the height stays 0.3.
        MeshDamage* d = damaged({{-2, 0.3f, 0}, {5, 5, 5}, {6, 5, 5}},
                                [k](GameObject&, MeshDamage& m) { m.impactDirManipulator = k; },
                                {2, 0, 0});
        d->OnMeshForce(Vec3{0, 0.1f, 0}, 1);
        // 0.2 from the impact: 1 - 0.04 / 0.25 of the full move.
        expectNear(vertices(*d)[0], k == 0 ? Vec3{-2, 0.3f + 0.84f, 0} : Vec3{-2 + 0.84f, 0.3f, 0});
        d->gameObject().destroy();
        px.fx.frames(1);
    }
}

TEST_F(MeshDamageTest, TheMoveIsTurnedIntoTheObjectButNotDividedByItsScale) {
    MeshDamage* d = damaged({{0.1f, 0, 0}, {5, 5, 5}, {6, 5, 5}}, [](GameObject& o, MeshDamage&) {
        o.transform().setLocalRotation(Quat::euler({0, 90, 0}));
        o.transform().setLocalScale({2, 2, 2});
    });
    // Scaled and turned, the vertex sits 0.2 from the origin along -z; it moves 0.84 further.
    d->OnMeshForce(Vec3{}, 1);
    // The distance is measured in the world, 0.1 * 2 = 0.2, which gives 1 - 0.04 / 0.25 = 0.84.
    // The world push along -z becomes +x in the object, and the full 0.84 is added there, not the
    // 0.42 that dividing by the scale would give.
    expectNear(vertices(*d)[0], {0.1f + 0.84f, 0, 0});
}

TEST_F(MeshDamageTest, AHitTurnsTheFirstContactIntoAForceAndSwapsTheCollider) {
    MeshDamage* d = damaged({{0, 0, -0.75f}, {5, 5, 5}, {6, 5, 5}});
    GameObject* bike = px.make("Bike");
    // A Ref rather than a plain pointer, because it turns empty once the collider is destroyed,
    // and that is checked below.
    Ref<MeshCollider> first = refTo(d->gameObject().getComponent<MeshCollider>());
    ASSERT_TRUE(first && first->inWorld());

    Collision hit;
    hit.gameObject = bike;
    // Damped to (0, 15, 20): a strength of 25 against 50 is a force of one half.
    hit.relativeVelocity = {0, 150, 20};
    // The contact lies 0.25 from the vertex, and its normal points from there towards the object's
    // middle.
    hit.contacts = {{{0, 0, -1}, {0, 0, 1}, 0}};
    size_t logBefore = px.fx.log.size();
    d->onCollisionBegin(hit);
    // 0.25 from the contact: 0.75 of the full move, halved.
    expectNear(vertices(*d)[0], {0, 0, -0.75f + 0.375f});
    auto* now = d->gameObject().getComponent<MeshCollider>();
    // Looked up before the next frame: the new collider must already be the one found, although
    // the old one goes only at the end of the frame.
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, first.get()) << "a new collider, built from the dented mesh";
    EXPECT_TRUE(now->inWorld());
    px.fx.frames(1);
    EXPECT_FALSE(first) << "the old collider is gone at the end of the frame";
    EXPECT_EQ(px.fx.log.size(), logBefore + 1);
    EXPECT_EQ(px.fx.log.lines().back().text, "Collision Entered");

    // A normal pointing away: force 0, yet the collider is swapped and the mesh rewritten.
    uint64_t version = d->gameObject().getComponent<MeshRenderer>()->mesh().version();
    std::vector<Vec3> before = vertices(*d);
    Ref<MeshCollider> second = refTo(now);
    // Only the normal is flipped; the velocity still gives a strength of 25, so the force of 0
    // comes from the direction.
    hit.contacts = {{{0, 0, -1}, {0, 0, -1}, 0}};
    d->onCollisionBegin(hit);
    EXPECT_EQ(vertices(*d), before);
    EXPECT_GT(d->gameObject().getComponent<MeshRenderer>()->mesh().version(), version);
    EXPECT_NE(d->gameObject().getComponent<MeshCollider>(), second.get());

    // Concrete changes nothing and says nothing.
    bike->setTag("Concrete");
    Ref<MeshCollider> third = refTo(d->gameObject().getComponent<MeshCollider>());
    version = d->gameObject().getComponent<MeshRenderer>()->mesh().version();
    logBefore = px.fx.log.size();
    // The contact that dented the mesh the first time, so the tag alone explains why nothing
    // happens now.
    hit.contacts = {{{0, 0, -1}, {0, 0, 1}, 0}};
    d->onCollisionBegin(hit);
    px.fx.frames(1);
    EXPECT_EQ(d->gameObject().getComponent<MeshRenderer>()->mesh().version(), version);
    EXPECT_EQ(d->gameObject().getComponent<MeshCollider>(), third.get());
    EXPECT_TRUE(third);
    EXPECT_EQ(px.fx.log.size(), logBefore);
}

TEST_F(MeshDamageTest, ObjectsSharingAMeshAssetDentOnTheirOwn) {
    auto asset = points({{0.25f, 0, 0}, {5, 5, 5}, {6, 5, 5}});
    GameObject* a = px.make("A");
    GameObject* b = px.make("B");
    for (GameObject* o : {a, b}) {
        // Both renderers get the same asset. The first dent must give A vertices of its own,
        // leaving B still sharing the source and the asset unchanged.
        o->addComponent<MeshRenderer>()->setMesh(asset);
        o->addComponent<MeshDamage>();
        o->setActive(true);
    }
    px.fx.frames(1);
    a->getComponent<MeshDamage>()->OnMeshForce(Vec3{}, 1);
    expectNear(a->getComponent<MeshRenderer>()->mesh().vertices()[0], {1, 0, 0});
    EXPECT_EQ(b->getComponent<MeshRenderer>()->mesh().vertices()[0], (Vec3{0.25f, 0, 0}));
    EXPECT_TRUE(b->getComponent<MeshRenderer>()->mesh().sharesSource());
    EXPECT_EQ(asset->positions[0], (Vec3{0.25f, 0, 0}));
}

TEST_F(MeshDamageTest, TheWorkingListIsTheOptionalListOrTheActiveMeshesBelow) {
    GameObject* o = px.make("Car");
    auto* body = o->addComponent<MeshRenderer>();
    GameObject* wheel = px.make("Wheel", {}, o);
    auto* wheelLook = wheel->addComponent<MeshRenderer>();
    wheel->setActive(true);
    GameObject* spare = px.make("Spare", {}, o);  // stays inactive
    spare->addComponent<MeshRenderer>();
    auto* all = o->addComponent<MeshDamage>();
    o->setActive(true);
    px.fx.frames(1);
    // The object's own mesh comes first, then the active wheel; the spare has a renderer too but
    // is left out because it is inactive.
    ASSERT_EQ(all->meshfilters.size(), 2u);
    EXPECT_EQ(all->meshfilters[0].get(), body);
    EXPECT_EQ(all->meshfilters[1].get(), wheelLook);

    GameObject* p = px.make("Picked");
    auto* picked = p->addComponent<MeshDamage>();
    // The listed mesh belongs to another object, and this one has no renderer, so the entry can
    // only come from the optional list.
    picked->optionalMeshList = {refTo(wheelLook)};
    p->setActive(true);
    px.fx.frames(1);
    ASSERT_EQ(picked->meshfilters.size(), 1u);
    EXPECT_EQ(picked->meshfilters[0].get(), wheelLook);

    // Nothing to dent: a hit only logs and swaps the collider.
    GameObject* bare = px.make("Bare");
    bare->addComponent<MeshCollider>();
    auto* empty = bare->addComponent<MeshDamage>();
    bare->setActive(true);
    px.fx.frames(1);
    EXPECT_TRUE(empty->meshfilters.empty());
    Ref<MeshCollider> old = refTo(bare->getComponent<MeshCollider>());
    Collision hit;
    hit.gameObject = o;
    // A strength of 50 is full force by the default maximum, so the hit isn't ignored for being
    // weak.
    hit.relativeVelocity = {0, 0, 50};
    hit.contacts = {{{0, 0, -1}, {0, 0, 1}, 0}};
    empty->onCollisionBegin(hit);
    px.fx.frames(1);
    EXPECT_FALSE(old);
    EXPECT_NE(bare->getComponent<MeshCollider>(), nullptr);
    EXPECT_TRUE(px.fx.logged("Collision Entered"));
}

TEST_F(MeshDamageTest, ABallDroppedOnAPlateDentsItAndRaysMeetTheDent) {
    // A plate 2 x 2 of 16 x 16 squares a side, top at y = 0.
    GameObject* plate = px.make("Plate", {0, -0.1f, 0});
    auto* look = plate->addComponent<MeshRenderer>();
    look->primitive = PrimitiveShape::Box;
    look->size = {2, 0.2f, 2};
    look->divisions = 16;
    plate->addComponent<MeshCollider>();
    auto* damage = plate->addComponent<MeshDamage>();
    // Lowered from the default of 50, so that an impact with a strength of 5 already counts as
    // full force.
    damage->maxCollisionStrength = 5;
    plate->setActive(true);
    px.ball("Ball", {0, 3, 0}, 0.2f, 5);

    // A miss returns 99, far from any expected height, so it fails the checks instead of passing
    // for a surface.
    auto rayDown = [&] {
        auto hit = px.physics.raycast(*px.fx.scene, {0, 2, 0}, {0, -2, 0}, nullptr, false);
        return hit ? hit->point.y : 99.0f;
    };
    px.fx.frames(1);
    // The ball is switched off around each ray, so that the ray can meet nothing but the plate.
    px.fx.engine->findPath("/Ball")->setActive(false);
    EXPECT_NEAR(rayDown(), 0.0f, 1e-3f);
    px.fx.engine->findPath("/Ball")->setActive(true);

    size_t logBefore = px.fx.log.size();
    uint64_t version = look->mesh().version();
    px.seconds(1.0f);
    size_t entered = 0;
    for (size_t i = logBefore; i < px.fx.log.size(); ++i)
        entered += px.fx.log.lines()[i].text == "Collision Entered";
    // At least one, as a bouncing ball may hit the plate again.
    EXPECT_GE(entered, 1u);
    EXPECT_GT(look->mesh().version(), version);
    px.fx.engine->findPath("/Ball")->setActive(false);
    // Pushed away from where the ball met it, the top bulges round the impact.
    float top = look->mesh().bounds().max.y - 0.1f;
    // The bounds are relative to the plate's centre at y = -0.1, so taking off 0.1 gives the
    // height in the world, where the flat top was at 0.
    EXPECT_GT(top, 0.05f);
    EXPECT_NEAR(rayDown(), top, 0.05f) << "the ray meets the dented top, not the old one";
}

}  // namespace
}  // namespace zb
