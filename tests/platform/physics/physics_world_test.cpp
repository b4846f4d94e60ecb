/*
 * Tests PhysicsWorld directly, with no engine or components: bodies and colliders are made from
 * descriptions and handled by id. A test advances the world with fixedStep, or with step for frame
 * times, and then takes the trigger and collision events that the steps gathered. The Physics
 * fixture supplies a floor and helpers that step and collect in one go. The order of stepping,
 * changing and taking matters, since an entry may be withdrawn between the step that saw it and
 * the call that takes it. The last test runs a busy scene twice and compares the results bit by
 * bit.
 */
#include "platform/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/render/mesh.hpp"

namespace zb {
namespace {

constexpr float kG = 9.81f;

// A 40 m square floor whose top is at y = 0.
class Physics : public testing::Test {
protected:
    // No mass is given, unlike in ball below, and the floor stays where it is put. The box is 1 m
    // thick and centred at y = -0.5, which brings its top to 0.
    void SetUp() override {
        BodyDesc d;
        d.position = {0, -0.5f, 0};
        ground = world.createBody(d);
        groundCollider = world.addCollider(ground, ColliderDesc::box({40, 1, 40}));
    }

    BodyId ball(Vec3 at, float radius = 0.5f, float mass = 1) {
        BodyDesc d;
        d.mass = mass;
        d.position = at;
        BodyId b = world.createBody(d);
        world.addCollider(b, ColliderDesc::sphere(radius));
        return b;
    }

    // Belongs to no body, so its events carry an empty triggerBody.
    ColliderId staticTrigger(Vec3 at, Vec3 size) {
        ColliderDesc d = ColliderDesc::box(size);
        d.trigger = true;
        return world.addStaticCollider(d, at);
    }

    // Runs `steps` fixed steps and returns the trigger events they produced.
    std::vector<TriggerEvent> runTriggers(int steps) {
        // Events are taken after every step, so the list is in step order and a later change in
        // the test can't withdraw an entry already collected.
        std::vector<TriggerEvent> all;
        for (int i = 0; i < steps; ++i) {
            world.fixedStep();
            for (TriggerEvent& e : world.takeTriggerEvents()) all.push_back(e);
        }
        return all;
    }

    std::vector<CollisionEvent> runCollisions(int steps) {
        std::vector<CollisionEvent> all;
        for (int i = 0; i < steps; ++i) {
            world.fixedStep();
            // Moved rather than copied, as each event carries its own list of contacts.
            for (CollisionEvent& e : world.takeCollisionEvents()) all.push_back(std::move(e));
        }
        return all;
    }

    PhysicsWorld world;
    BodyId ground;
    ColliderId groundCollider;
};

TEST_F(Physics, TriggerEntersOncePerColliderWhileOverlappingAndAgainAfterLeaving) {
    world.setGravity({0, 0, 0});
    // The volume dips into the floor: triggers must not report static geometry.
    ColliderId gate = staticTrigger({0, 0.5f, 0}, {2, 2, 2});
    BodyDesc d;
    d.mass = 1;
    d.position = {0, 1, -6};
    BodyId bike = world.createBody(d);
    ColliderDesc wheel = ColliderDesc::sphere(0.3f);
    // Two colliders on one body, half a metre ahead of and behind its origin. Entries are counted
    // per collider, so one pass of the bike gives two.
    wheel.center = {0, 0, 0.5f};
    ColliderId front = world.addCollider(bike, wheel);
    wheel.center = {0, 0, -0.5f};
    ColliderId back = world.addCollider(bike, wheel);

    // Ride through: each wheel overlaps the gate for many steps but enters once.
    world.setLinearVelocity(bike, {0, 0, 6});
    // The front wheel starts at z = -5.5 and touches when it reaches -1.3, after 4.2 m or about 42
    // steps. The back wheel follows 1 m, or 10 steps, later, hence the order checked below.
    std::vector<TriggerEvent> pass = runTriggers(120);
    ASSERT_GT(world.pose(bike).position.z, 3);
    ASSERT_EQ(pass.size(), 2u);
    for (const TriggerEvent& e : pass) {
        EXPECT_EQ(e.trigger, gate);
        // The gate was added without a body, so the id must test as false.
        EXPECT_FALSE(e.triggerBody);
        EXPECT_EQ(e.otherBody, bike);
    }
    EXPECT_EQ(pass[0].other, front);
    EXPECT_EQ(pass[1].other, back);

    // Resting inside: one enter per wheel, then silence; leaving and coming back enters again.
    world.setLinearVelocity(bike, {0, 0, 0});
    world.setPose(bike, {0, 1, 0}, {});
    EXPECT_EQ(runTriggers(60).size(), 2u);
    world.setPose(bike, {0, 1, -6}, {});
    // These steps let the world see that the overlap has ended. Without a step outside the gate,
    // the return would be a continuation and not a new entry.
    EXPECT_EQ(runTriggers(5).size(), 0u);
    world.setPose(bike, {0, 1, 0}, {});
    EXPECT_EQ(runTriggers(5).size(), 2u);
}

TEST_F(Physics, TriggerOnAKinematicBodySeesAMovingBody) {
    world.setGravity({0, 0, 0});
    BodyDesc prop;
    prop.kinematic = true;
    prop.position = {0, 1, 0};
    BodyId holder = world.createBody(prop);
    ColliderDesc zone = ColliderDesc::sphere(1);
    zone.trigger = true;
    ColliderId sensor = world.addCollider(holder, zone);
    // A trigger ignores the other colliders of its own body. The first run, with the ball still 3
    // m away, would otherwise report this box.
    world.addCollider(holder, ColliderDesc::box({0.2f, 0.2f, 0.2f}));  // inside its own trigger
    BodyId b = ball({0, 1, 3});
    EXPECT_EQ(runTriggers(3).size(), 0u);
    // The sensor has radius 1 and the ball 0.5, so they overlap once the centres are closer than
    // 1.5 m. At 3 m they were clear, and at 0.5 m they overlap.
    world.setPose(b, {0, 1, 0.5f}, {});
    std::vector<TriggerEvent> in = runTriggers(3);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].trigger, sensor);
    EXPECT_EQ(in[0].triggerBody, holder);
    EXPECT_EQ(in[0].otherBody, b);
}

// Which part of an overlapping pair is switched off: one of the two colliders, or the whole body
// that carries it.
enum class SwitchOff { TriggerCollider, OtherCollider, OtherBody, TriggerBody };

std::string switchOffName(SwitchOff s) {
    switch (s) {
        case SwitchOff::TriggerCollider:
            return "TriggerCollider";
        case SwitchOff::OtherCollider:
            return "OtherCollider";
        case SwitchOff::OtherBody:
            return "OtherBody";
        case SwitchOff::TriggerBody:
            return "TriggerBody";
    }
    return "";
}

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(SwitchOff c, std::ostream* os) {
    *os << switchOffName(c);
}

class TriggerSwitchedOff : public Physics, public testing::WithParamInterface<SwitchOff> {};

TEST_P(TriggerSwitchedOff, ReportsNothingAndEntersAgainWhenBack) {
    world.setGravity({0, 0, 0});
    BodyDesc holderDesc;
    holderDesc.kinematic = true;
    holderDesc.position = {0, 1, 0};
    BodyId holder = world.createBody(holderDesc);
    ColliderDesc zone = ColliderDesc::box({2, 2, 2});
    zone.trigger = true;
    ColliderId gate = world.addCollider(holder, zone);
    BodyDesc d;
    d.mass = 1;
    d.position = {0, 1, 0};
    BodyId b = world.createBody(d);
    ColliderId ballCollider = world.addCollider(b, ColliderDesc::sphere(0.4f));

    // Switches the part chosen by the test parameter, so the steps below read the same in every
    // case.
    auto setOn = [&](bool on) {
        switch (GetParam()) {
            case SwitchOff::TriggerCollider:
                world.setColliderEnabled(gate, on);
                break;
            case SwitchOff::OtherCollider:
                world.setColliderEnabled(ballCollider, on);
                break;
            case SwitchOff::OtherBody:
                world.setEnabled(b, on);
                break;
            case SwitchOff::TriggerBody:
                world.setEnabled(holder, on);
                break;
        }
    };

    ASSERT_EQ(runTriggers(2).size(), 1u);
    setOn(false);
    // A collider counts as disabled also when its body is. For the two body cases this asks about
    // the collider the body carries, though only the body was switched.
    EXPECT_FALSE(world.isColliderEnabled(
        GetParam() == SwitchOff::OtherCollider || GetParam() == SwitchOff::OtherBody ? ballCollider
                                                                                     : gate));
    EXPECT_EQ(runTriggers(10).size(), 0u);
    // Back on while still overlapping: the old pair was forgotten, so this is a new entry.
    setOn(true);
    EXPECT_EQ(runTriggers(2).size(), 1u);

    // An entry seen by a step but switched off before it is taken is not reported.
    world.setPose(b, {0, 1, 8}, {});
    // Moves the ball 8 m away and steps, which ends the pair. The result is dropped on purpose, as
    // the steps only prepare a fresh entry.
    runTriggers(2);
    world.setPose(b, {0, 1, 0}, {});
    // Stepped by hand instead of through runTriggers, which would take the event at once and leave
    // no gap in which to switch off.
    world.fixedStep();
    setOn(false);
    EXPECT_TRUE(world.takeTriggerEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerSwitchedOff,
                         testing::Values(SwitchOff::TriggerCollider, SwitchOff::OtherCollider,
                                         SwitchOff::OtherBody, SwitchOff::TriggerBody),
                         [](const testing::TestParamInfo<SwitchOff>& info) {
                             return switchOffName(info.param);
                         });

TEST_F(Physics, DestroyedBodyReportsNothingAndItsHandlesGoStale) {
    world.setGravity({0, 0, 0});
    staticTrigger({0, 1, 0}, {2, 2, 2});
    BodyId b = ball({0, 1, 0});
    // This step sees the ball inside the trigger and the entry is left untaken, so destroying the
    // body has to withdraw it.
    world.fixedStep();
    world.destroyBody(b);
    EXPECT_TRUE(world.takeTriggerEvents().empty());
    EXPECT_FALSE(world.contains(b));

    BodyId again = ball({0, 1, 0});
    // The new ball has the same description and place as the old one, yet its id must differ, or
    // an old handle would silently act on it.
    EXPECT_NE(again, b);
    world.setPose(b, {5, 5, 5}, {});  // stale: must not move the new body in the old slot
    EXPECT_EQ(world.pose(again).position, (Vec3{0, 1, 0}));
    // Exactly one entry, from the new ball: nothing is left over from the destroyed one.
    EXPECT_EQ(runTriggers(2).size(), 1u);
}

// The parameter chooses the floor: false for the fixture's body with a collider, true for a
// bodyless static collider of the same size and place.
class DroppedBall : public Physics, public testing::WithParamInterface<bool> {};

TEST_P(DroppedBall, BeginsOneCollisionCarryingContactsAndTheFallSpeed) {
    const bool bodylessFloor = GetParam();
    BodyId floorBody = ground;
    ColliderId floor = groundCollider;
    if (bodylessFloor) {
        world.destroyBody(ground);
        floor = world.addStaticCollider(ColliderDesc::box({40, 1, 40}), {0, -0.5f, 0});
        // An empty id is what the event is expected to carry for a side that has no body.
        floorBody = {};
    }
    const float drop = 5;
    BodyId b = ball({0, 0.5f + drop, 0});

    std::vector<CollisionEvent> events;
    Vec3 afterImpact;
    for (int i = 0; i < 150; ++i) {
        world.fixedStep();
        for (CollisionEvent& e : world.takeCollisionEvents()) {
            events.push_back(std::move(e));
            // Read right after the step that reported the hit, so it is the speed the solver left.
            // It is compared with the event's speed, which must be the one from before the impact.
            afterImpact = world.linearVelocity(b);
        }
    }
    ASSERT_EQ(events.size(), 1u) << "a resting ball must not begin again";
    // The ball may be on either side of the pair. flipped swaps the sides, so the checks below can
    // take the ball as A and the floor as B.
    CollisionEvent e = events[0].bodyA == b ? events[0] : events[0].flipped();
    EXPECT_EQ(e.bodyA, b);
    EXPECT_EQ(e.bodyB, floorBody);
    EXPECT_EQ(e.colliderB, floor);
    // The speed the ball had when it reached the floor, not what the solver left it with.
    EXPECT_NEAR(e.relativeVelocity.y, -std::sqrt(2 * kG * drop), 0.35f);
    EXPECT_NEAR(e.relativeVelocity.x, 0, 1e-3f);
    EXPECT_NEAR(e.relativeVelocity.z, 0, 1e-3f);
    EXPECT_LT(std::fabs(afterImpact.y), 2.0f);
    ASSERT_FALSE(e.contacts.empty());
    for (const ContactPoint& c : e.contacts) {
        EXPECT_NEAR(c.normal.y, 1, 1e-3f);  // from the floor towards the ball
        // Steps are discrete: the ball may be up to one step's fall into the floor.
        EXPECT_NEAR(c.position.y, 0, std::sqrt(2 * kG * drop) / 60 / 2);
        EXPECT_LT(c.separation, 0.05f);
        EXPECT_EQ(c.colliderB, floor);
    }
    EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, DroppedBall, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BodylessFloor" : "FloorBody");
                         });

TEST_F(Physics, DisabledBodyReportsNoCollisionAndBeginsAgainWhenBack) {
    BodyId b = ball({0, 0.5f, 0});
    ASSERT_EQ(runCollisions(10).size(), 1u);
    world.setEnabled(b, false);
    EXPECT_TRUE(runCollisions(10).empty());
    // Enabled, the ball would be hit at its top, y = 1. The ray ends at y = 0.5, short of the
    // floor, so any hit could only be the ball.
    EXPECT_FALSE(world.raycast({0, 2, 0}, {0, 0.5f, 0}).has_value());
    world.setEnabled(b, true);
    EXPECT_EQ(runCollisions(10).size(), 1u);
}

// The parameter says whether the test's handler answers the touch by making the ball solid and
// dynamic, or leaves it a kinematic trigger.
class Football : public Physics, public testing::WithParamInterface<bool> {};

TEST_P(Football, TouchedKinematicTriggerTurnsSolidAndIsKnockedAway) {
    const bool turnsPhysical = GetParam();
    BodyDesc ballDesc;
    ballDesc.mass = 0.4f;
    ballDesc.kinematic = true;
    ballDesc.position = {0, 0.3f, 0};
    BodyId football = world.createBody(ballDesc);
    ColliderDesc shell = ColliderDesc::sphere(0.3f);
    shell.trigger = true;
    ColliderId shellId = world.addCollider(football, shell);

    BodyDesc bikeDesc;
    bikeDesc.mass = 100;
    // Without friction the bike slides on at its 8 m/s instead of being braked by the floor.
    bikeDesc.friction = 0;
    bikeDesc.position = {0, 0.5f, -5};
    BodyId bike = world.createBody(bikeDesc);
    world.addCollider(bike, ColliderDesc::box({1, 1, 2}));
    world.setLinearVelocity(bike, {0, 0, 8});

    bool touched = false;
    for (int i = 0; i < 150; ++i) {
        world.fixedStep();
        for (const TriggerEvent& e : world.takeTriggerEvents()) {
            // Only the shell meeting the bike counts as the touch. The bike's front starts 4 m
            // from the origin and reaches the shell at z = -0.3 after about 0.46 s, well inside
            // the 150 steps.
            if (e.trigger != shellId || e.otherBody != bike) continue;
            touched = true;
            if (turnsPhysical) {
                // Both changes are needed: while it is a trigger the shell passes through things,
                // and while it is kinematic no hit can move the body. They are made between steps,
                // and the following steps do the knocking.
                world.setTrigger(shellId, false);
                world.setKinematic(football, false);
            }
        }
    }
    ASSERT_TRUE(touched);
    Vec3 at = world.pose(football).position;
    if (turnsPhysical) {
        EXPECT_EQ(world.bodyType(football), BodyType::Dynamic);
        EXPECT_GT(at.z, 3.0f);
        EXPECT_GT(world.pose(bike).position.z, 2.0f);
    } else {
        // Compared exactly, since nothing may move a kinematic body, neither gravity nor the bike
        // riding through it.
        EXPECT_EQ(at, (Vec3{0, 0.3f, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Football, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TurnsPhysical" : "StaysKinematic");
                         });

TEST_F(Physics, MovingBodyMadeKinematicStopsWhereItIs) {
    BodyDesc d;
    d.mass = 1;
    d.position = {0, 0.5f, 0};
    BodyId box = world.createBody(d);
    world.addCollider(box, ColliderDesc::box({1, 1, 1}));
    world.setLinearVelocity(box, {6, 0, 0});
    // Still sliding when the switch comes, so there is speed that the change to kinematic must
    // take away.
    for (int i = 0; i < 10; ++i) world.fixedStep();
    world.setKinematic(box, true);
    Pose stop = world.pose(box);
    for (int i = 0; i < 60; ++i) world.fixedStep();
    EXPECT_EQ(world.pose(box).position, stop.position);
    EXPECT_EQ(world.linearVelocity(box), (Vec3{}));
    EXPECT_EQ(world.bodyType(box), BodyType::Kinematic);
}

TEST_F(Physics, KinematicMovesPushWhileTeleportsDoNotFling) {
    BodyDesc d;
    d.kinematic = true;
    d.position = {-10, 0.5f, 0};
    BodyId paddle = world.createBody(d);
    world.addCollider(paddle, ColliderDesc::box({1, 1, 1}));
    BodyId b = ball({0, 0.5f, 0});
    world.setFriction(b, 0);
    world.setFriction(ground, 0);

    // Teleported to just touch the ball: the 9 m jump is no velocity.
    world.setPose(paddle, {-0.95f, 0.5f, 0}, {});
    for (int i = 0; i < 30; ++i) world.fixedStep();
    EXPECT_LT(length(world.linearVelocity(b)), 1.0f);

    // Swept at 3 m/s, it carries the ball along ahead of it.
    Vec3 at = world.pose(paddle).position;
    for (int i = 0; i < 60; ++i) {
        // A step is 1/60 s, so 5 cm per step is 3 m/s. The target has to be set before each step,
        // as the paddle's velocity comes from the distance to it.
        at.x += 3.0f / 60;
        world.moveKinematic(paddle, at, {});
        world.fixedStep();
    }
    EXPECT_NEAR(world.linearVelocity(paddle).x, 3, 1e-3f);
    // Touching centres are 1 m apart (0.5 for the half box and 0.5 for the radius). The check
    // allows 0.1 m of overlap.
    EXPECT_GT(world.pose(b).position.x, at.x + 0.9f);
    EXPECT_GT(world.linearVelocity(b).x, 2.5f);
}

TEST_F(Physics, RebuiltMeshColliderFollowsTheChangedMesh) {
    auto source = std::make_shared<const MeshData>(
        makeRibbon({{-5, 0, -5}, {-5, 0, 5}}, {{5, 0, -5}, {5, 0, 5}}));
    MeshInstance surface(source);
    BodyDesc d;
    d.position = {0, 1, 0};
    BodyId body = world.createBody(d);
    // Added first so that the mesh is not the body's first collider, which shows that hits are
    // matched to the right one. It stands 20 m aside, out of the way of the ray and the ball.
    world.addCollider(body, [] {
        ColliderDesc post = ColliderDesc::box({1, 1, 1});
        post.center = {20, 0, 0};
        return post;
    }());
    ColliderId mesh = world.addCollider(body, ColliderDesc::triangleMesh(surface.data()));

    std::optional<RayHit> hit = world.raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    // The ribbon is flat at y = 0 in its own space and the body sits at y = 1, so the ray meets it
    // at 1. After the lift of 1.5 it must be 2.5.
    EXPECT_NEAR(hit->point.y, 1, 1e-4f);
    EXPECT_EQ(hit->collider, mesh);
    EXPECT_EQ(hit->body, body);

    for (Vec3& v : surface.mutableVertices()) v.y += 1.5f;
    // Changing the vertices alone is not relied on here: the world is handed the new data and must
    // answer the next ray from it without a step.
    world.rebuildMesh(mesh, surface.data());
    hit = world.raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    EXPECT_EQ(hit->collider, mesh);
    // The instance was edited, but the mesh data it was made from is shared and must stay as it
    // was.
    EXPECT_EQ(source->positions[0].y, 0);

    // Contacts name the mesh child too, not the triangle it touched.
    BodyId b = ball({1, 4, 1});
    std::vector<CollisionEvent> events = runCollisions(90);
    ASSERT_FALSE(events.empty());
    CollisionEvent e = events[0].bodyA == b ? events[0] : events[0].flipped();
    EXPECT_EQ(e.colliderB, mesh);
    // The surface is now at 2.5, so a ball of radius 0.5 rests at 3.
    EXPECT_NEAR(world.pose(b).position.y, 3, 0.05f);
}

TEST_F(Physics, MeshColliderOnADynamicBodyCollidesAsItsHull) {
    const MeshData crate = makeBox({1, 1, 1});
    BodyDesc d;
    d.mass = 1;
    d.position = {0, 2, 0};
    BodyId b = world.createBody(d);
    world.addCollider(b, ColliderDesc::triangleMesh(crate));
    for (int i = 0; i < 120; ++i) world.fixedStep();
    // The cube is 1 m high, so its centre rests at 0.5. The 1 cm tolerance is tight enough to show
    // a margin added around the hull.
    EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.01f);  // no collision margin on top
}

struct PutBack {
    std::string name;
    float raise;  // how far above its resting height the body is put back
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const PutBack& c, std::ostream* os) {
    *os << c.name;
}

class BodyPutBack : public Physics, public testing::WithParamInterface<PutBack> {};

TEST_P(BodyPutBack, WithZeroVelocitiesItComesToRestThere) {
    BodyDesc d;
    d.mass = 20;
    d.position = {3, 4, 3};
    BodyId bike = world.createBody(d);
    world.addCollider(bike, ColliderDesc::box({0.6f, 1, 2}));
    // Thrown and set spinning first, so the body has speed, spin and a tilted pose to get rid of
    // when it is put back.
    world.setLinearVelocity(bike, {8, 5, -3});
    world.setAngularVelocity(bike, {2, 4, 1});
    for (int i = 0; i < 20; ++i) world.fixedStep();

    const Quat facing = Quat::euler({0, 30, 0});
    world.setPose(bike, {0, 0.5f + GetParam().raise, 0}, facing);
    // Both velocities are cleared along with the pose: what was left of the throw would carry the
    // body away from x = 0 and z = 0, or turn it from its 30 degrees.
    world.setLinearVelocity(bike, {});
    world.setAngularVelocity(bike, {});
    for (int i = 0; i < 180; ++i) world.fixedStep();

    Pose p = world.pose(bike);
    EXPECT_NEAR(p.position.x, 0, 1e-3f);
    EXPECT_NEAR(p.position.z, 0, 1e-3f);
    // The box is 1 m high, so it ends at 0.5 from either start. The raised case falls 1.6 m first,
    // about 0.57 s of the 3 s run.
    EXPECT_NEAR(p.position.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.rotation.toEuler().y, 30, 0.1f);
    EXPECT_LT(length(world.linearVelocity(bike)), 0.05f);
    EXPECT_LT(length(world.angularVelocity(bike)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, BodyPutBack,
                         testing::Values(PutBack{"OnTheGround", 0}, PutBack{"RaisedAboveIt", 1.6f}),
                         [](const testing::TestParamInfo<PutBack>& info) {
                             return info.param.name;
                         });

// Changes made to the surroundings of a resting ball, without touching the ball itself.
enum class Change { GravityFlipped, FloorMovedAway, FloorDisabled };

std::string changeName(Change c) {
    switch (c) {
        case Change::GravityFlipped:
            return "GravityFlipped";
        case Change::FloorMovedAway:
            return "FloorMovedAway";
        case Change::FloorDisabled:
            return "FloorDisabled";
    }
    return "";
}

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(Change c, std::ostream* os) {
    *os << changeName(c);
}

// Bullet leaves a sleeping body out of the simulation until something wakes it, so the world has
// to wake the ball when gravity or the floor under it changes.
class SleepingBody : public Physics, public testing::WithParamInterface<Change> {};

TEST_P(SleepingBody, NoticesTheWorldChangingAroundIt) {
    BodyId b = ball({0, 0.5f, 0});
    for (int i = 0; i < 300; ++i) world.fixedStep();  // long enough for Bullet to put it to sleep
    const float rested = world.pose(b).position.y;
    switch (GetParam()) {
        case Change::GravityFlipped:
            world.setGravity({0, kG, 0});
            break;
        case Change::FloorMovedAway:
            world.setPose(ground, {0, -20, 0}, {});
            break;
        case Change::FloorDisabled:
            world.setEnabled(ground, false);
            break;
    }
    // Half a second of free motion is about 1.2 m up or down, comfortably past the 0.5 m asked
    // for. A ball still asleep would not have moved.
    for (int i = 0; i < 30; ++i) world.fixedStep();
    const float moved = world.pose(b).position.y - rested;
    if (GetParam() == Change::GravityFlipped) {
        EXPECT_GT(moved, 0.5f);
    } else {
        EXPECT_LT(moved, -0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, SleepingBody,
                         testing::Values(Change::GravityFlipped, Change::FloorMovedAway,
                                         Change::FloorDisabled),
                         [](const testing::TestParamInfo<Change>& info) {
                             return changeName(info.param);
                         });

TEST_F(Physics, RaysSkipTriggersUnlessAskedAndNeverHitTheIgnoredBody) {
    ColliderId zone = staticTrigger({0, 2, 0}, {2, 2, 2});
    // Triggers are skipped by default, so the ray passes through the zone, which spans y = 1 to 3.
    // The floor at y = 0 is halfway along the ray from 5 to -5, hence the fraction 0.5.
    std::optional<RayHit> hit = world.raycast({0, 5, 0}, {0, -5, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ground);
    EXPECT_EQ(hit->collider, groundCollider);
    EXPECT_NEAR(hit->point.y, 0, 1e-4f);
    EXPECT_NEAR(hit->fraction, 0.5f, 1e-4f);

    hit = world.raycast({0, 5, 0}, {0, -5, 0}, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, zone);
    EXPECT_NEAR(hit->point.y, 3, 1e-4f);

    // With the trigger skipped and the ground ignored, nothing else lies on the ray.
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -5, 0}, true, ground));
    // A ray whose ends coincide has no direction and reports no hit.
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, 5, 0}));
}

TEST_F(Physics, CentreOfMassIsWhereForcesTurnTheBodyAbout) {
    world.setGravity({0, 0, 0});
    BodyDesc d;
    d.mass = 2;
    d.position = {0, 5, 0};
    d.centerOfMass = {0, -0.5f, 0};
    BodyId b = world.createBody(d);
    world.addCollider(b, ColliderDesc::box({1, 2, 1}));
    // The pose is that of the body's origin and does not shift with the centre of mass, which lies
    // half a metre below it at y = 4.5.
    EXPECT_EQ(world.pose(b).position, (Vec3{0, 5, 0}));
    EXPECT_EQ(world.centerOfMassPose(b).position, (Vec3{0, 4.5f, 0}));

    world.applyForceAtPoint(b, {10, 0, 0}, {0, 4.5f, 0});
    world.fixedStep();
    EXPECT_NEAR(length(world.angularVelocity(b)), 0, 1e-6f);
    EXPECT_GT(world.linearVelocity(b).x, 0);

    world.applyForceAtPoint(b, {10, 0, 0}, {0, 5, 0});  // above the centre of mass: tips over
    world.fixedStep();
    // The lever is 0.5 m up and the force 10 along x, so the torque is (0, 0.5, 0) x (10, 0, 0) =
    // (0, 0, -5), a spin about negative z.
    EXPECT_LT(world.angularVelocity(b).z, -1e-3f);

    world.setLinearVelocity(b, {});
    world.setAngularVelocity(b, {0, 2, 0});
    Vec3 com = world.centerOfMassPose(b).position;
    Vec3 v = world.velocityAtPoint(b, com + Vec3{1, 0, 0});
    // Spin crossed with offset: (0, 2, 0) x (1, 0, 0) = (0, 0, -2). The linear velocity was
    // zeroed, so this is all there is.
    EXPECT_NEAR(v.z, -2, 1e-5f);
    EXPECT_NEAR(v.x, 0, 1e-5f);
}

// Calls to step and the number of fixed steps each must run. The two lists are read by the same
// index, so they need the same length.
struct StepCase {
    std::string name;
    std::vector<double> deltas;
    std::vector<int> steps;
};

// Printed as its case name, so the test's name is the same in every build.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class Stepping : public testing::TestWithParam<StepCase> {};

TEST_P(Stepping, RunsFixedStepsFromScaledTime) {
    PhysicsWorld world;
    int ran = 0;
    // Called once before each fixed step, so the count checks the numbers returned by step against
    // what really ran.
    world.setBeforeFixedStep([&] { ++ran; });
    int expectedTotal = 0;
    for (size_t i = 0; i < GetParam().deltas.size(); ++i) {
        EXPECT_EQ(world.step(GetParam().deltas[i]), GetParam().steps[i]) << "call " << i;
        expectedTotal += GetParam().steps[i];
    }
    EXPECT_EQ(ran, expectedTotal);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kFrame = 1.0 / 60.0;

// Leftover time is carried over: two half frames give 0 steps, then 1, and a third starts again at
// 0. Frame times rounded through float still make one step each. Zero, negative and NaN times run
// nothing and must not spoil the stored time, so the good frame after them runs its one step.
INSTANTIATE_TEST_SUITE_P(
    Physics, Stepping,
    testing::Values(StepCase{"OneFrame", {kFrame}, {1}},
                    StepCase{"HalfFrames", {kFrame / 2, kFrame / 2, kFrame / 2}, {0, 1, 0}},
                    StepCase{"FloatFrame", {double(float(kFrame)), double(1.0f / 60.0f)}, {1, 1}},
                    StepCase{"FrozenOrBroken", {0, -1, kNaN, kFrame}, {0, 0, 0, 1}},
                    // A long hitch runs five steps and is not owed to later frames.
                    StepCase{"Hitch", {1.0, kFrame}, {5, 1}}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

struct Ride {
    std::vector<float> trace;  // every pose after every frame, then what the events said
    float bikeTravel = 0;
    int enters = 0;
    int begins = 0;
};

// A small track with ramps, tumbling boxes and capsules, a pushed ball and a trigger gate.
Ride ride() {
    PhysicsWorld world;
    MeshData track = makeRibbon({{-4, 0, -10}, {-4, 0, 30}, {-4, -2, 60}},
                                {{4, 0, -10}, {4, 0, 30}, {4, -2, 60}});
    // Two wedges make the ramps, at z = 10 and z = 22, the second turned by 180 degrees. The
    // trigger gate at z = 15 stands between them, as wide as the track.
    appendMesh(track, makeWedge({6, 1.5f, 5}), {0, 0.75f, 10});
    appendMesh(track, makeWedge({6, 2, 4}), {0, 1, 22}, Quat::euler({0, 180, 0}));
    world.addStaticCollider(ColliderDesc::triangleMesh(track), {});
    ColliderDesc gate = ColliderDesc::box({8, 3, 1});
    gate.trigger = true;
    world.addStaticCollider(gate, {0, 1.5f, 15});

    std::vector<BodyId> bodies;
    // Varied by index alone, with no random numbers, so both rides start identically. For i = 4
    // the body is a capsule of mass 5 at (0, 7, 8), turned by (68, 116, 28) degrees.
    for (int i = 0; i < 6; ++i) {
        BodyDesc d;
        d.mass = 1 + float(i);
        d.position = {float(i % 3) - 1, 3 + float(i), float(i) * 2};
        d.rotation = Quat::euler({float(i) * 17, float(i) * 29, float(i) * 7});
        BodyId b = world.createBody(d);
        world.addCollider(
            b, i % 2 ? ColliderDesc::box({0.8f, 0.5f, 1.2f}) : ColliderDesc::capsule(0.3f, 1.2f));
        bodies.push_back(b);
    }
    BodyDesc rider;
    rider.mass = 80;
    rider.position = {0, 0.6f, -8};
    BodyId bike = world.createBody(rider);
    world.addCollider(bike, ColliderDesc::sphere(0.6f));
    bodies.push_back(bike);
    // Set as a callback so the push is given for each fixed step, not each frame, as some frames
    // run two. 900 N on 80 kg is about 11 m/s² of acceleration.
    world.setBeforeFixedStep([&] { world.applyForce(bike, {0, 0, 900}); });
    // Along z this gives 400 / 80 = 5 m/s at once. The point lies off the ball's centre, so it
    // starts spinning too.
    world.applyImpulseAtPoint(bike, {50, 0, 400}, {0.1f, 1, -8});

    Ride r;
    for (int frame = 0; frame < 240; ++frame) {
        // Every seventh frame is twice as long, which brings the splitting of frame time into
        // steps into the comparison as well.
        world.step(frame % 7 == 0 ? 1.0 / 30.0 : 1.0 / 60.0);
        for (BodyId b : bodies) {
            Pose p = world.pose(b);
            r.trace.insert(r.trace.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x,
                                           p.rotation.y, p.rotation.z, p.rotation.w});
        }
        for (const TriggerEvent& e : world.takeTriggerEvents()) {
            // The collider's index goes into the trace too, so a different order of entries shows
            // up even if the poses agree.
            r.trace.push_back(float(e.other.index));
            ++r.enters;
        }
        for (const CollisionEvent& e : world.takeCollisionEvents()) {
            r.trace.insert(r.trace.end(), {e.relativeVelocity.x, e.relativeVelocity.y,
                                           e.relativeVelocity.z, float(e.contacts.size())});
            ++r.begins;
        }
    }
    r.bikeTravel = world.pose(bike).position.z - rider.position.z;
    return r;
}

TEST(PhysicsDeterminism, TheSameRideTwiceGivesTheSamePathBitForBit) {
    Ride first = ride(), second = ride();
    // The ride has to do something for the comparison to mean anything.
    EXPECT_GT(first.bikeTravel, 20);
    EXPECT_GT(first.enters, 0);
    // The ride has seven moving bodies, so more than six begins are asked for.
    EXPECT_GT(first.begins, 6);
    // Must hold before the loop, which reads both traces by the first one's length. A different
    // number of events would already make the lengths differ.
    ASSERT_EQ(first.trace.size(), second.trace.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.trace.size(); ++i) {
        // Bytes are compared because == would accept 0 against -0 and reject a NaN that is the
        // same in both.
        if (std::memcmp(&first.trace[i], &second.trace[i], sizeof(float)) != 0) ++differing;
    }
    EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace zb
