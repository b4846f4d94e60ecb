/*
 * Exercises the physics components inside a running engine, so the checks are on what game code
 * sees: handler calls, transforms and ray hits. Tests build their scene through PhysicsFixture,
 * whose make leaves an object inactive until its components are set up, then let time pass with
 * seconds and read transforms or a ContactLog. Gate adds a weightless ball and a trigger, with a
 * log on each, for the tests about entering. Several cases are parameterised, so one body of
 * checks runs for every way of switching a side off or refreshing a mesh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {

// Hears what its object enters and hits, and may act on it as a game handler would.
class ContactLog : public Component {
    ZB_COMPONENT(ContactLog)
public:
    std::vector<std::string> entered;
    std::vector<Collision> hits;
    // Optional: an empty function is skipped, so a test that only wants the record leaves it
    // unset.
    std::function<void(GameObject&)> onEnter;

    // The name is recorded before the handler runs, so the entry is in the log even when the
    // handler switches the other side off.
    void onTriggerEnter(GameObject& other) override {
        entered.push_back(other.name());
        if (onEnter) onEnter(other);
    }
    // Copied because the tests read the hits after the run, while the argument is only a
    // reference.
    void onCollisionBegin(const Collision& c) override { hits.push_back(c); }
};

namespace {

using test::PhysicsFixture;

// A floating ball that glides through a trigger gate at the origin.
struct Gate : PhysicsFixture {
    GameObject* gate;
    GameObject* rider;
    ContactLog* gateLog;
    ContactLog* ballLog;

    // The ball comes back from the fixture already active, so its gravity is switched off and its
    // log added here, before the first step runs. Otherwise it would fall instead of gliding along
    // z at the gate's height.
    Gate() {
        gate = make("Gate");
        auto* box = gate->addComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        gateLog = gate->addComponent<ContactLog>();
        gate->setActive(true);
        rider = ball("Ball", {0, 0, -4}, 0.4f);
        rider->getComponent<RigidBody>()->useGravity = false;
        ballLog = rider->addComponent<ContactLog>();
    }
    RigidBody& body() { return *rider->getComponent<RigidBody>(); }
};

TEST(PhysicsComponents, TriggerEntersOnceForBothSidesAndNotAgainWhileOverlapped) {
    Gate g;
    g.body().velocity = {0, 0, 4};
    // At 4 m/s the ball covers the 4 m to the origin. With radius 0.4 it first touches the gate's
    // face at z = -1 when its centre is at -1.4, after about 0.65 s.
    g.seconds(1);  // the ball is inside now
    EXPECT_EQ(g.gateLog->entered, std::vector<std::string>{"Ball"});
    EXPECT_EQ(g.ballLog->entered, std::vector<std::string>{"Gate"});
    // Stopped inside the gate, so the second run is one long overlap that must add nothing to
    // either log.
    g.body().setVelocity({});
    g.seconds(1);
    EXPECT_EQ(g.gateLog->entered.size(), 1u);
    EXPECT_EQ(g.ballLog->entered.size(), 1u);
}

// One way of silencing the pair. The test calls apply with false and later with true, so it must
// undo itself.
struct SwitchOff {
    const char* name;
    std::function<void(Gate&, bool on)> apply;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const SwitchOff& c, std::ostream* os) {
    *os << c.name;
}

class ColliderSwitchedOff : public testing::TestWithParam<SwitchOff> {};

TEST_P(ColliderSwitchedOff, ReportsNothingWhileOffAndEntersAgainWhenBack) {
    Gate g;
    // Placed straight inside the gate: an overlap that starts with a teleport counts as an entry
    // just as gliding in does.
    g.body().setPose({0, 0, 0}, {});
    g.seconds(0.2f);
    ASSERT_EQ(g.gateLog->entered.size(), 1u);
    GetParam().apply(g, false);
    g.seconds(0.5f);
    // Moved about while off: nothing is heard, not even leaving and coming back.
    g.body().setPose({0, 0, -4}, {});
    g.seconds(0.2f);
    g.body().setPose({0, 0, 0}, {});
    g.seconds(0.2f);
    EXPECT_EQ(g.gateLog->entered.size(), 1u);
    EXPECT_EQ(g.ballLog->entered.size(), 1u);
    // The ball is at the origin again by now, so switching back on finds an overlap already in
    // place. That has to count as a second entry for both sides, without the ball moving.
    GetParam().apply(g, true);
    g.seconds(0.2f);
    EXPECT_EQ(g.gateLog->entered.size(), 2u);
    EXPECT_EQ(g.ballLog->entered.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsComponents, ColliderSwitchedOff,
    testing::Values(
        SwitchOff{"TriggerColliderDisabled",
                  [](Gate& g, bool on) { g.gate->getComponent<BoxCollider>()->setEnabled(on); }},
        SwitchOff{
            "OtherColliderDisabled",
            [](Gate& g, bool on) { g.rider->getComponent<SphereCollider>()->setEnabled(on); }},
        SwitchOff{"TriggerObjectInactive", [](Gate& g, bool on) { g.gate->setActive(on); }},
        SwitchOff{"OtherObjectInactive", [](Gate& g, bool on) { g.rider->setActive(on); }},
        SwitchOff{"BodyDisabled", [](Gate& g, bool on) { g.body().setEnabled(on); }}),
    [](const testing::TestParamInfo<SwitchOff>& info) { return std::string(info.param.name); });

// One overlap is told to both sides in turn, the trigger's side first. The second call has to look
// again at whether the pair is still switched on, since the first handler may have changed that.
TEST(PhysicsComponents, HandlerThatSwitchesTheOtherSideOffSilencesItsTurn) {
    Gate g;
    // Only the collider goes: the other object and its listener stay active and enabled.
    g.gateLog->onEnter = [&](GameObject& other) {
        other.getComponent<SphereCollider>()->setEnabled(false);
    };
    g.body().setPose({0, 0, 0}, {});
    g.seconds(0.2f);
    EXPECT_EQ(g.gateLog->entered.size(), 1u);
    EXPECT_TRUE(g.ballLog->entered.empty());
}

TEST(PhysicsComponents, CollisionBeginCarriesEachSidesView) {
    PhysicsFixture f;
    GameObject* ground = f.floor();
    auto* groundLog = ground->addComponent<ContactLog>();
    GameObject* ball = f.ball("Ball", {0, 3, 0});
    auto* ballLog = ball->addComponent<ContactLog>();
    // The fall of 2.5 m takes about 0.71 s, so the rest of the run is spent resting on the floor,
    // which must not begin a second collision.
    f.seconds(1.5f);

    ASSERT_EQ(ballLog->hits.size(), 1u);
    ASSERT_EQ(groundLog->hits.size(), 1u);
    const Collision& seenByBall = ballLog->hits[0];
    EXPECT_EQ(seenByBall.gameObject, ground);
    EXPECT_EQ(seenByBall.collider, ground->getComponent<BoxCollider>());
    // The floor has a collider but no RigidBody, so the ball's view has null here, while the
    // floor's view below names the ball's body.
    EXPECT_EQ(seenByBall.rigidBody, nullptr);
    EXPECT_EQ(seenByBall.thisCollider, ball->getComponent<SphereCollider>());
    // Dropped from 2.5 m above its resting height: about 7 m/s downwards at the touch.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, -std::sqrt(2 * 9.81f * 2.5f), 0.5f);
    ASSERT_FALSE(seenByBall.contacts.empty());
    for (const CollisionContact& c : seenByBall.contacts) {
        EXPECT_NEAR(c.normal.y, 1, 1e-3f);  // from the ground towards the ball
        EXPECT_NEAR(c.point.y, 0, 0.05f);
    }

    const Collision& seenByGround = groundLog->hits[0];
    EXPECT_EQ(seenByGround.gameObject, ball);
    EXPECT_EQ(seenByGround.rigidBody, ball->getComponent<RigidBody>());
    // Each side gets its own velocity relative to the other: about -7 for the ball and +7 for the
    // floor. The contact normals turn round in the same way, pointing towards the side that is
    // told.
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-4f);
    ASSERT_EQ(seenByGround.contacts.size(), seenByBall.contacts.size());
    EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-3f);
}

TEST(PhysicsComponents, TransformFollowsTheBodyAndATeleportMovesIt) {
    PhysicsFixture f;
    f.floor();
    GameObject* ball = f.ball("Ball", {0, 2, 0});
    f.seconds(1);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    ball->transform().setPosition({5, 3, 0});
    f.seconds(0.1f);
    EXPECT_NEAR(ball->transform().position().x, 5, 1e-4f);
    // In 0.1 s a ball starting at rest falls only about 5 cm, so it must be just under 3. A height
    // near 0.5 would mean the body had put its old position back over the teleport.
    EXPECT_LT(ball->transform().position().y, 3);
    EXPECT_GT(ball->transform().position().y, 2.5f);
}

TEST(PhysicsComponents, AStaticColliderFollowsItsObjectWhenGameCodeMovesIt) {
    // The shelf moved itself, through the stand it sits on, or by moving to another stand.
    enum class Move { Itself, ItsParent, NewParent };
    for (Move how : {Move::Itself, Move::ItsParent, Move::NewParent}) {
        SCOPED_TRACE(int(how));
        PhysicsFixture f;
        // The stand sits at the origin, so the shelf's local and world positions agree at first.
        // Its top is at y = 0, and the ball of radius 0.5 rests at 0.5.
        GameObject* stand = f.make("Stand");
        stand->setActive(true);
        GameObject* away = f.make("Away", {10, 0, 0});
        away->setActive(true);
        GameObject* shelf = f.make("Shelf", {0, -0.5f, 0}, stand);
        shelf->addComponent<BoxCollider>()->size = {2, 1, 2};
        shelf->setActive(true);
        GameObject* ball = f.ball("Ball", {0, 1, 0});
        f.seconds(1);
        ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
        if (how == Move::Itself) shelf->transform().setPosition({10, -0.5f, 0});
        if (how == Move::ItsParent) stand->transform().setLocalPosition({10, 0, 0});
        // The shelf keeps its local offset under the new parent, which puts it at x = 10, out from
        // under the ball, as in the other two cases.
        if (how == Move::NewParent) shelf->setParent(away);
        f.seconds(0.5f);
        // Half a second of free fall is about 1.2 m, taking the ball from 0.5 to about -0.7. A
        // collider left behind would still hold it at 0.5.
        EXPECT_LT(ball->transform().position().y, -0.5f);
    }
}

TEST(PhysicsComponents, TimeScaleZeroFreezesBodies) {
    PhysicsFixture f;
    GameObject* ball = f.ball("Ball", {0, 10, 0});
    f.seconds(0.5f);
    const Vec3 before = ball->transform().position();
    f.fx.engine->setTimeScale(0);
    f.seconds(1);
    // Compared exactly: with no scaled time no step runs, so not even a rounding difference is
    // allowed.
    EXPECT_EQ(ball->transform().position(), before);
    f.fx.engine->setTimeScale(1);
    f.seconds(0.2f);
    EXPECT_LT(ball->transform().position().y, before.y);
}

TEST(PhysicsComponents, ChildCollidersRideWithTheirParentsBody) {
    PhysicsFixture f;
    f.floor();
    GameObject* cart = f.make("Cart", {0, 3, 0});
    cart->addComponent<RigidBody>()->mass = 5;
    GameObject* wheel = f.make("Wheel", {0, -1, 0}, cart);
    wheel->addComponent<SphereCollider>()->radius = 0.5f;
    // The wheel is a separate object that make left inactive, so it needs its own activation. The
    // cart is activated last, once the whole assembly is in place.
    wheel->setActive(true);
    cart->setActive(true);
    f.seconds(2);
    // It rests on the child's sphere, whose centre sits a metre below the cart.
    EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.03f);
}

class MeshFollowing : public testing::TestWithParam<bool> {};

TEST_P(MeshFollowing, RebuiltMeshColliderFollowsTheChangedMesh) {
    const bool explicitRebuild = GetParam();
    PhysicsFixture f;
    GameObject* block = f.make("Block");
    auto* renderer = block->addComponent<MeshRenderer>();
    renderer->primitive = PrimitiveShape::Box;
    auto* collider = block->addComponent<MeshCollider>();
    block->setActive(true);
    auto topAt = [&] {
        auto hit = f.physics.raycast(*f.fx.scene, {0.2f, 5, 0.1f}, {0.2f, -5, 0.1f});
        // A miss gives -100, which fails either expected height instead of dereferencing an empty
        // hit.
        return hit ? hit->point.y : -100.0f;
    };
    EXPECT_NEAR(topAt(), 0.5f, 1e-3f);

    // Lift the top face by a metre, as a dent would move vertices.
    auto& vertices = renderer->mesh().mutableVertices();
    for (Vec3& v : vertices)
        if (v.y > 0) v.y += 1;
    if (explicitRebuild) {
        // The explicit call must show in the very next ray, with no step in between. The other
        // case changes nothing but the vertices and relies on the following steps to pick them up.
        collider->rebuild();
    } else {
        f.seconds(0.05f);
    }
    EXPECT_NEAR(topAt(), 1.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(PhysicsComponents, MeshFollowing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Rebuild" : "NextStep");
                         });

TEST(PhysicsComponents, CopiesOfAnObjectGetTheirOwnMesh) {
    PhysicsFixture f;
    GameObject* original = f.make("Crate");
    auto* renderer = original->addComponent<MeshRenderer>();
    renderer->primitive = PrimitiveShape::Box;
    original->setActive(true);
    // Taken by value, so it still holds the old corner if the copy's edit were to reach the
    // original's vertices.
    const Vec3 corner = renderer->mesh().vertices()[0];

    GameObject* copy = f.fx.engine->instantiate(*original);
    auto* copied = copy->getComponent<MeshRenderer>();
    ASSERT_NE(copied, renderer);
    copied->mesh().mutableVertices()[0] = {9, 9, 9};
    EXPECT_EQ(renderer->mesh().vertices()[0], corner);
    EXPECT_EQ(copied->mesh().vertices()[0], (Vec3{9, 9, 9}));
    // A copy of a changed mesh keeps the change, and changing it again leaves the first alone.
    GameObject* second = f.fx.engine->instantiate(*copy);
    EXPECT_EQ(second->getComponent<MeshRenderer>()->mesh().vertices()[0], (Vec3{9, 9, 9}));
    second->getComponent<MeshRenderer>()->mesh().mutableVertices()[0] = {1, 2, 3};
    EXPECT_EQ(copied->mesh().vertices()[0], (Vec3{9, 9, 9}));
}

TEST(PhysicsComponents, KinematicSwitchAtRunTime) {
    PhysicsFixture f;
    f.floor();
    GameObject* ball = f.ball("Ball", {0, 3, 0});
    auto* body = ball->getComponent<RigidBody>();
    // Only the field is written, on a body already in the world, so the steps have to notice the
    // change by themselves. Later setKinematic makes the switch back through a call.
    body->isKinematic = true;  // written as scene data or set-field would
    f.seconds(1);
    EXPECT_EQ(ball->transform().position(), (Vec3{0, 3, 0}));
    body->movePosition({2, 3, 0});
    f.seconds(0.1f);
    EXPECT_NEAR(ball->transform().position().x, 2, 1e-4f);
    body->setKinematic(false);
    f.seconds(1.5f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsComponents, AFreshSceneStartsAFreshWorld) {
    PhysicsFixture f;
    f.floor();
    f.ball("Ball", {0, 1, 0});
    f.seconds(0.2f);
    const Scene* first = f.fx.scene;
    ASSERT_NE(f.physics.worldOf(*first), nullptr);
    f.fx.scene = &f.fx.engine->createScene("Next");
    EXPECT_EQ(f.physics.worldOf(*f.fx.scene), nullptr);
    GameObject* ball = f.ball("Ball", {0, 1, 0});  // nothing to land on in this scene
    f.seconds(0.5f);
    // Starting at y = 1, half a second of fall ends near -0.2. Staying above zero would mean the
    // first scene's floor was still being hit.
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

}  // namespace
}  // namespace zb
