// The classic follow cameras: the heading eased the short way round, long frames snapping, the
// easing shares at 60 fps, following a physics bike without falling a step behind, and the
// switchable and finish-facing followers.

#include <cmath>

#include "classic/follow_step.hpp"
#include "classic/follow_target.hpp"
#include "classic/smooth_follow_arrow.hpp"
#include "classic/smooth_follow_csharp.hpp"
#include "classic_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace zb {
namespace {

struct Rig {
    test::ClassicWorld w;
    GameObject* target = w.make("Target");
    GameObject* camera = w.make("Camera");

    // The camera `distance` behind on heading `cameraHeading` at height `cameraHeight`.
    void place(float targetHeading, float cameraHeading, float cameraHeight, float distance = 6) {
        target->transform().setPositionAndRotation({0, 1, 0}, Quat::euler({0, targetHeading, 0}));
        float r = cameraHeading * kDegToRad;
        Vec3 at = Vec3{0, cameraHeight, 0} - Vec3{std::sin(r), 0, std::cos(r)} * distance;
        camera->transform().setPositionAndRotation(at, Quat::euler({0, cameraHeading, 0}));
    }
    float heading() const { return classic::heading(camera->transform(), -1); }
    void step(float dt) { classic::followStep(camera->transform(), target->transform(), {}, dt); }
};

float gap(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

TEST(FollowStep, TheHeadingEasesTheShortWayRound) {
    struct Case {
        float target, camera, factor, expected;
    };
    for (Case c : {Case{350, 10, 0.5f, 0},
                   {10, 350, 0.5f, 0},
                   {90, 0, 0.5f, 45},
                   {270, 0, 0.5f, 315},
                   {180, 170, 0.5f, 175}}) {
        Rig r;
        r.place(c.target, c.camera, 2.5f);
        r.step(c.factor / 3);  // rotationDamping 3
        EXPECT_LT(gap(r.heading(), c.expected), 0.01f) << c.camera << " towards " << c.target;
    }
}

TEST(FollowStep, ALongFrameSnapsToTheTargetsHeadingAndHeight) {
    Rig r;
    r.place(120, 0, 9);
    r.step(0.5f);  // rate × dt of 1 or more for both easings (rates 3 and 2)
    EXPECT_LT(gap(r.heading(), 120), 0.01f);
    EXPECT_NEAR(r.camera->transform().position().y, 1 + 1.5f, 1e-4f);
}

TEST(FollowStep, AtSixtyFramesASecondTheGapsCloseByTheirRateTimesTheFrame) {
    Rig r;
    r.place(100, 0, 12.5f);  // height gap 12.5 − 2.5 = 10
    r.step(1.0f / 60);
    EXPECT_NEAR(r.heading(), 5, 1e-3f);
    EXPECT_NEAR(r.camera->transform().position().y, 12.5f - 10.0f / 30, 1e-3f);
    Vec3 to = r.target->transform().position() - r.camera->transform().position();
    EXPECT_NEAR(std::hypot(to.x, to.z), 6, 1e-4f);
    Vec3 f = r.camera->transform().forward();
    EXPECT_NEAR(dot(f, normalize(to)), 1, 1e-5f) << "the camera looks at its target";
}

// A bike moving under physics while the window's frames come a little early or late, so some
// frames run no physics step and some two: the camera stands exactly behind where the bike is in
// every frame, and its heading turns as evenly as the bike does.
TEST(SmoothFollowCSharp, FollowsAPhysicsBikeInTheSameFrameWhateverTheFrameLength) {
    test::ClassicWorld w;
    w.prefs.setInt("Vehicle", 1);
    GameObject* bike = w.make("Bike");
    bike->addComponent<BoxCollider>();
    auto* body = bike->addComponent<RigidBody>();
    body->useGravity = false;
    auto* cam = w.make("Camera")->addComponent<SmoothFollowCSharp>();
    cam->vehicles.push_back(refTo(bike));
    w.frames(1);
    body->setVelocity({0, 0, 12});
    body->setAngularVelocity({0, 0.5f, 0});

    float lastHeading = -1, lastTurn = 0;
    for (int frame = 0; frame < 240; ++frame) {
        float dt = frame % 3 == 0 ? 0.0158f : 0.0171f;
        w.engine->frame(dt);
        // Steer along the heading, as a rider does.
        body->setVelocity(bike->transform().forward() * 12);
        Vec3 to = bike->transform().position() - cam->transform().position();
        ASSERT_NEAR(std::hypot(to.x, to.z), cam->distance, 1e-3f) << "frame " << frame;
        float heading = classic::heading(cam->transform(), 0);
        if (frame > 120) {
            float turn = heading - lastHeading;
            EXPECT_NEAR(turn, lastTurn, 0.12f) << "frame " << frame;
            lastTurn = turn;
        } else if (frame == 120) {
            lastTurn = heading - lastHeading;
        }
        lastHeading = heading;
    }
}

TEST(SmoothFollowCSharp, FollowsTheChosenVehicleAndResetLiftsItThreeAboveIt) {
    test::ClassicWorld w;
    w.prefs.setInt("Vehicle", 2);
    GameObject* first = w.make("V1");
    GameObject* second = w.make("V2");
    second->transform().setPosition({5, 0, 5});
    auto* cam = w.make("Camera")->addComponent<SmoothFollowCSharp>();
    cam->vehicles = {refTo(first), refTo(second)};
    w.frames(1);
    EXPECT_EQ(cam->target.get(), second);
    cam->ResetCar1();
    EXPECT_NEAR(distance(cam->transform().position(), {5, 3, 5}), 0, 1e-5f);
}

TEST(SmoothFollowArrow, SwitchTargetFollowsTheNumberedTarget) {
    test::ClassicWorld w;
    GameObject* a = w.make("A");
    GameObject* b = w.make("B");
    b->transform().setPosition({50, 0, 0});
    auto* follower = w.make("Follower")->addComponent<SmoothFollowArrow>();
    follower->cameraTargets = {refTo(a), refTo(b)};
    w.frames(1);
    EXPECT_EQ(follower->target.get(), a);
    follower->SwitchTarget(2);
    EXPECT_EQ(follower->CameraTarget.get(), b);
    w.frames(1);
    Vec3 to = b->transform().position() - follower->transform().position();
    EXPECT_NEAR(std::hypot(to.x, to.z), 6, 1e-3f);
    follower->SwitchTarget(3);
    EXPECT_EQ(follower->target.get(), b);
    EXPECT_TRUE(w.loggedError("no camera target 3"));
}

TEST(FollowTarget, KeepsFacingTheFinish) {
    test::ClassicWorld w;
    GameObject* finish = w.make("Finish");
    finish->setTag("EndPoint");
    finish->transform().setPosition({-40, 0, 0});
    auto* facing = w.make("Sign")->addComponent<FollowTarget>();
    w.frames(1);
    Vec3 f = facing->transform().forward();
    EXPECT_NEAR(f.x, -1, 1e-4f);
    finish->transform().setPosition({0, 0, 40});
    w.frames(1);
    EXPECT_NEAR(facing->transform().forward().z, 1, 1e-4f);
}

}  // namespace
}  // namespace zb
