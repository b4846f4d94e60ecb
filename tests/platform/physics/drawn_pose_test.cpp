// Drawn poses between fixed steps: even motion at any frame rate, exact physics, clean teleports.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "physics_fixture.hpp"

namespace zb {
namespace {

using test::PhysicsFixture;

constexpr float kStep = 1.0f / 60;
constexpr float kSpeed = 10;  // m/s along +x
constexpr float kSpin = 2;    // rad/s about +y

// Frame lengths of a display that is not at 60 Hz, with hitches: 0, 1 and 2 steps a frame.
const std::vector<float> kUneven = {1.0f / 75, 1.0f / 75, 1.0f / 75, 0.005f,     1.0f / 30,
                                    1.0f / 75, 0.009f,    0.025f,    1.0f / 144, 1.0f / 60,
                                    1.0f / 75, 0.004f,    0.031f,    1.0f / 75,  1.0f / 75};

// A weightless ball gliding and turning at a steady rate.
struct Glider : PhysicsFixture {
    GameObject* ball;
    RigidBody* body;

    Glider() {
        ball = make("Ball", {0, 5, 0});
        body = ball->addComponent<RigidBody>();
        body->useGravity = false;
        body->angularDrag = 0;
        body->velocity = {kSpeed, 0, 0};
        body->angularVelocity = {0, kSpin, 0};
        ball->addComponent<SphereCollider>();
        ball->setActive(true);
    }
    Vec3 drawn() const { return ball->transform().position(); }
    float heading() const {
        Vec3 f = ball->transform().forward();
        return std::atan2(f.x, f.z);
    }
    int frame(float dt) {
        fx.engine->frame(dt);
        return physics.lastFrameSteps();
    }
};

TEST(DrawnPose, MovesEvenlyWhateverTheStepsPerFrame) {
    Glider g;
    std::set<int> stepCounts;
    Vec3 last = g.drawn();
    float lastHeading = g.heading();
    for (int round = 0; round < 3; ++round) {
        for (float dt : kUneven) {
            stepCounts.insert(g.frame(dt));
            const Vec3 now = g.drawn();
            // Each frame moves it as far as its length, steps or no steps.
            EXPECT_NEAR(now.x - last.x, kSpeed * dt, 1e-4f) << "frame of " << dt << " s";
            EXPECT_NEAR(now.y, 5, 1e-5f);
            float turned = std::remainder(g.heading() - lastHeading, 2 * 3.14159265f);
            EXPECT_NEAR(turned, kSpin * dt, 1e-4f) << "frame of " << dt << " s";
            // The world is at most one step ahead of what is drawn, never behind it.
            const float ahead = g.body->pose().position.x - now.x;
            EXPECT_GE(ahead, -1e-4f);
            EXPECT_LE(ahead, kSpeed * kStep + 1e-4f);
            last = now;
            lastHeading = g.heading();
        }
    }
    EXPECT_EQ(stepCounts, (std::set<int>{0, 1, 2}));
}

TEST(DrawnPose, ExactFramesShowTheBodyItselfAndDrawingNeverChangesThePhysics) {
    // A ball bouncing down a floor, knocked about: the same steps whatever the frames.
    auto setUp = [](PhysicsFixture& f) {
        f.floor();
        GameObject* ball = f.ball("Ball", {0, 3, 0});
        ball->getComponent<RigidBody>()->velocity = {4, 2, 1};
        ball->getComponent<RigidBody>()->angularVelocity = {1, 3, 0};
        return ball;
    };
    PhysicsFixture uneven;
    GameObject* a = setUp(uneven);
    auto* body = a->getComponent<RigidBody>();
    int mismatches = 0;
    body->addStepHook(*body, [&](float) {
        // Inside the steps the transform is the body's exact pose.
        if (a->transform().position() != body->pose().position) ++mismatches;
    });
    int steps = 0;
    for (int round = 0; round < 8; ++round)
        for (float dt : kUneven) {
            uneven.fx.engine->frame(dt);
            steps += uneven.physics.lastFrameSteps();
        }

    PhysicsFixture exact;
    GameObject* b = setUp(exact);
    for (int i = 0; i < steps; ++i) {
        exact.fx.engine->frame(kStep);
        ASSERT_EQ(exact.physics.lastFrameSteps(), 1);
        const Pose p = b->getComponent<RigidBody>()->pose();
        ASSERT_EQ(b->transform().position(), p.position) << "frame " << i;
        ASSERT_EQ(b->transform().rotation(), p.rotation.normalized()) << "frame " << i;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(body->pose().position, b->getComponent<RigidBody>()->pose().position);
    EXPECT_EQ(body->pose().rotation, b->getComponent<RigidBody>()->pose().rotation);
    EXPECT_EQ(body->currentVelocity(), b->getComponent<RigidBody>()->currentVelocity());
}

enum class Jump { SetPose, TransformWrite, InsideAStep };

// Printed as its name, so the test's name is the same in every build.
void PrintTo(Jump j, std::ostream* os) {
    static const char* const names[] = {"SetPose", "TransformWrite", "InsideAStep"};
    *os << names[int(j)];
}

class DrawnPoseJump : public ::testing::TestWithParam<Jump> {};

TEST_P(DrawnPoseJump, ATeleportIsDrawnAtItsNewPlaceNeverOnTheWayThere) {
    Glider g;
    for (int i = 0; i < 7; ++i) g.frame(1.0f / 75);  // the transform holds a drawn pose now
    ASSERT_NE(g.drawn().x, g.body->pose().position.x);
    const Vec3 to{100, 5, 0};
    bool pending = true;
    switch (GetParam()) {
        case Jump::SetPose:
            g.body->setPose(to, {});
            break;
        case Jump::TransformWrite:
            g.ball->transform().setPosition(to);
            break;
        case Jump::InsideAStep:
            g.body->addStepHook(*g.body, [&](float) {
                if (std::exchange(pending, false)) g.body->setPose(to, {});
            });
            break;
    }
    if (GetParam() != Jump::InsideAStep) {
        // A frame too short for a step leaves the new place as it was put.
        ASSERT_EQ(g.frame(0.004f), 0);
        EXPECT_EQ(g.drawn(), to);
    }
    float last = -1;
    for (int i = 0; i < 12; ++i) {
        g.frame(1.0f / 75);
        const float x = g.drawn().x;
        EXPECT_GE(x, to.x) << "frame " << i << " after the jump";
        EXPECT_LE(x, to.x + kSpeed * (i + 2) * kStep);
        EXPECT_GT(x, last);
        last = x;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DrawnPoseJump,
                         ::testing::Values(Jump::SetPose, Jump::TransformWrite, Jump::InsideAStep));

TEST(DrawnPose, ABodyMadeKinematicStandsWhereItReallyIs) {
    Glider g;
    for (int i = 0; i < 7; ++i) g.frame(1.0f / 75);
    const Vec3 exact = g.body->pose().position;
    ASSERT_NE(g.drawn(), exact);
    g.body->setKinematic(true);
    for (float dt : kUneven) {
        g.frame(dt);
        EXPECT_EQ(g.drawn(), exact);
    }
}

}  // namespace
}  // namespace zb
