#include "platform/vehicle/rider_pose.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.hpp"

namespace zb {
namespace {

using test::PhysicsFixture;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDrawnRadius = 0.3f;

// The angle a rotation turns about x, for a rotation about x alone.
float turnAboutX(Quat q) {
    return 2 * std::atan2(q.x, q.w);
}
float wrapped(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    return (a < 0 ? a + 2 * kPi : a) - kPi;
}

// The fixture's bike with drawn parts laid out as the templates lay theirs: wheel groups at the
// wheel centres holding the turning wheels, a swing arm pivoting ahead of the rear wheel and a
// rider whose upper body turns at the hips and whose right arm turns at the shoulder.
struct PosedBike : PhysicsFixture {
    GameObject* bike = nullptr;
    BikeController* controller = nullptr;
    RiderPose* pose = nullptr;
    GameObject *front = nullptr, *rear = nullptr, *frontSpin = nullptr, *rearSpin = nullptr;
    GameObject *swingArm = nullptr, *rider = nullptr, *upper = nullptr, *arm = nullptr;

    explicit PosedBike(Vec3 at = {}, bool posed = true) {
        floor();
        bike = this->PhysicsFixture::bike(at);
        controller = bike->getComponent<BikeController>();
        if (!posed) return;
        bike->setActive(false);
        front = part("FrontWheel", {0, kDrawnRadius, 0.7f}, bike);
        frontSpin = part("Spin", {}, front);
        rear = part("RearWheel", {0, kDrawnRadius, -0.7f}, bike);
        rearSpin = part("Spin", {}, rear);
        swingArm = part("SwingArm", {0, 0.45f, -0.1f}, bike);
        rider = part("Rider", {0, 0.9f, -0.2f}, bike);
        upper = part("Upper", {}, rider);
        arm = part("ArmRight", {0.25f, 0.5f, 0.1f}, upper);
        // Down and forward to the bar.
        arm->transform().setLocalEulerAngles({40, 0, 0});
        pose = bike->addComponent<RiderPose>();
        pose->wheels = {refTo(frontSpin), refTo(rearSpin)};
        pose->wheelRadius = kDrawnRadius;
        pose->frontSuspension = refTo(front);
        pose->rearSuspension = refTo(rear);
        pose->swingArm = refTo(swingArm);
        pose->rider = refTo(rider);
        pose->upperBody = refTo(upper);
        pose->wavingArm = refTo(arm);
        bike->setActive(true);
    }
    GameObject* part(const std::string& name, Vec3 at, GameObject* parent) {
        GameObject* o = fx.make(name, parent);
        o->transform().setLocalPosition(at);
        return o;
    }
    void hold(Control c, bool on) { controls.set(c, ControlSource::Script, on); }
    void frame() { fx.engine->frame(1.0f / 60); }
};

TEST(RiderPose, WheelsTurnByTheDistanceRolled) {
    PosedBike b;
    b.seconds(0.5f);  // settled on the floor
    b.hold(Control::Throttle, true);
    const Vec3 start = b.bike->transform().position();
    float turned = 0, last = turnAboutX(b.rearSpin->transform().localRotation());
    for (int i = 0; i < 120; ++i) {
        b.frame();
        const float now = turnAboutX(b.rearSpin->transform().localRotation());
        turned += wrapped(now - last);
        last = now;
        // Both wheels of one bike turn together.
        EXPECT_NEAR(wrapped(turnAboutX(b.frontSpin->transform().localRotation()) - now), 0, 1e-3f);
    }
    const float rolled = distance(start, b.bike->transform().position());
    ASSERT_GT(rolled, 5);
    // Forward is a positive turn about x: the top of the wheel goes forward.
    EXPECT_NEAR(turned, rolled / kDrawnRadius, 0.03f * rolled / kDrawnRadius);
}

TEST(RiderPose, WheelGroupsFollowTheSuspensionAndTheSwingArmFollowsTheRearWheel) {
    PosedBike b({0, 3, 0});
    b.frame();
    // Falling: the wheels hang at the end of the springs' travel.
    ASSERT_FALSE(b.controller->grounded);
    const BikeController& c = *b.controller;
    const float hanging = c.suspensionHeight - c.suspensionTravel - c.wheelRadius;
    ASSERT_LT(hanging, -0.1f);
    EXPECT_NEAR(b.front->transform().localPosition().y, kDrawnRadius + hanging, 1e-4f);
    EXPECT_NEAR(b.rear->transform().localPosition().y, kDrawnRadius + hanging, 1e-4f);
    float deepest = 1;
    for (int i = 0; i < 120; ++i) {
        b.frame();
        deepest = std::min(deepest, b.rear->transform().localPosition().y - kDrawnRadius);
        // The swing arm points at the rear wheel's centre wherever the wheel is.
        const Vec3 pivot = b.swingArm->transform().localPosition();
        const Vec3 arm =
            b.swingArm->transform().localRotation() * Vec3{0, kDrawnRadius - 0.45f, -0.6f};
        const Vec3 wheel = b.rear->transform().localPosition();
        const Vec3 toWheel = wheel - pivot;
        EXPECT_NEAR(arm.y * toWheel.z - arm.z * toWheel.y, 0, 1e-4f);
        EXPECT_NEAR(arm.x, 0, 1e-6f);
        // The wheels move only up and down.
        EXPECT_FLOAT_EQ(wheel.z, -0.7f);
    }
    // The landing pressed the wheels in, and at rest they are back where they are drawn.
    EXPECT_GT(deepest, -b.pose->travel - 1e-4f);
    EXPECT_LT(deepest, b.pose->travel + 1e-4f);
    ASSERT_TRUE(b.controller->frontGrounded && b.controller->rearGrounded);
    EXPECT_NEAR(b.front->transform().localPosition().y, kDrawnRadius, 0.03f);
    EXPECT_NEAR(b.rear->transform().localPosition().y, kDrawnRadius, 0.03f);
}

TEST(RiderPose, RiderCrouchesInTheAirLeansIntoBendsAndWavesAtTheFinish) {
    PosedBike b({0, 4, 0});
    b.seconds(0.4f);
    ASSERT_FALSE(b.controller->grounded);
    EXPECT_GT(b.pose->crouch, 0.9f);
    EXPECT_LT(b.rider->transform().localPosition().y, 0.9f - 0.1f);
    // Bent forward: the upper body's up axis tips towards the front.
    EXPECT_GT((b.upper->transform().localRotation() * Vec3{0, 1, 0}).z, 0.3f);

    b.seconds(1.5f);
    ASSERT_TRUE(b.controller->grounded);
    EXPECT_LT(b.pose->crouch, 0.01f);
    EXPECT_NEAR(b.rider->transform().localPosition().y, 0.9f, 0.01f);

    b.hold(Control::Throttle, true);
    b.hold(Control::Right, true);
    b.seconds(1);
    ASSERT_GT(b.controller->steerInput, 0.9f);
    // Leaning right: the right side of the upper body dips.
    EXPECT_NEAR(b.pose->lean, b.controller->steerInput, 1e-6f);
    EXPECT_LT((b.upper->transform().localRotation() * Vec3{1, 0, 0}).y, -0.2f);
    b.hold(Control::Right, false);
    b.hold(Control::Throttle, false);

    // The race stops the bike at the line: the rider stands up and waves the arm over the head.
    b.controller->brake = true;
    b.seconds(1);
    EXPECT_GT(b.pose->wave, 0.99f);
    EXPECT_GT(b.rider->transform().localPosition().y, 0.9f + 0.1f);
    const Vec3 reach = b.arm->transform().localRotation() * Vec3{0, 0, 1};
    EXPECT_GT(reach.y, 0.5f);
    float swayMin = 1, swayMax = -1;
    for (int i = 0; i < 60; ++i) {
        b.frame();
        const float sway = (b.arm->transform().localRotation() * Vec3{0, 0, 1}).x;
        swayMin = std::min(swayMin, sway);
        swayMax = std::max(swayMax, sway);
    }
    EXPECT_GT(swayMax - swayMin, 0.3f);  // the arm swings side to side
}

TEST(RiderPose, LeavesTheRideExactlyAsItWas) {
    // The same ride with and without the pose: it must never reach the body or the controller.
    auto ride = [](bool posed) {
        PosedBike b({0, 1.5f, 0}, posed);
        b.hold(Control::Throttle, true);
        b.seconds(2);
        b.hold(Control::Left, true);
        b.seconds(1.5f);
        b.controller->brake = true;
        b.seconds(1);
        return std::pair{b.bike->transform().position(), b.bike->transform().rotation()};
    };
    const auto [withPose, turnWith] = ride(true);
    const auto [without, turnWithout] = ride(false);
    EXPECT_EQ(withPose.x, without.x);
    EXPECT_EQ(withPose.y, without.y);
    EXPECT_EQ(withPose.z, without.z);
    EXPECT_EQ(turnWith.y, turnWithout.y);
    EXPECT_EQ(turnWith.w, turnWithout.w);
}

TEST(RiderPose, MenuModelWithoutAControllerKeepsItsParts) {
    PhysicsFixture f;
    GameObject* model = f.make("Model");
    GameObject* wheel = f.fx.make("Wheel", model);
    wheel->transform().setLocalEulerAngles({0, 0, 90});
    const Quat drawn = wheel->transform().localRotation();
    auto* pose = model->addComponent<RiderPose>();
    pose->wheels = {refTo(wheel)};
    model->setActive(true);
    f.seconds(1);
    const Quat now = wheel->transform().localRotation();
    EXPECT_EQ(now.x, drawn.x);
    EXPECT_EQ(now.z, drawn.z);
    EXPECT_EQ(now.w, drawn.w);
}

TEST(RiderPose, PodiumModelWavesWithoutAController) {
    PhysicsFixture f;
    GameObject* model = f.make("Model");
    GameObject* rider = f.fx.make("Rider", model);
    rider->transform().setLocalPosition({0, 0.9f, 0});
    GameObject* upper = f.fx.make("Upper", rider);
    GameObject* arm = f.fx.make("ArmRight", upper);
    arm->transform().setLocalEulerAngles({40, 0, 0});
    auto* pose = model->addComponent<RiderPose>();
    pose->rider = refTo(rider);
    pose->upperBody = refTo(upper);
    pose->wavingArm = refTo(arm);
    pose->alwaysWave = true;
    model->setActive(true);
    f.seconds(1);
    EXPECT_GT(pose->wave, 0.99f);
    EXPECT_GT(rider->transform().localPosition().y, 0.9f + 0.1f);
    EXPECT_GT((arm->transform().localRotation() * Vec3{0, 0, 1}).y, 0.5f);
}

}  // namespace
}  // namespace zb
