#include "platform/vehicle/rider_pose.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kWaveRaise = 110;  // degrees the arm swings up from the bar
constexpr float kWaveSwing = 28;   // degrees either side as it waves
constexpr float kStandPitch = 18;  // degrees the body straightens up to wave

// The share of a gap that easing at `rate` per second closes in dt, the same at any frame rate.
float easing(float rate, float dt) {
    return 1 - std::exp(-rate * dt);
}

Quat aboutX(float degrees) {
    return Quat::axisAngle({1, 0, 0}, degrees * kDegToRad);
}
Quat aboutZ(float degrees) {
    return Quat::axisAngle({0, 0, 1}, degrees * kDegToRad);
}

}  // namespace

void RiderPose::reflect(TypeBuilder<RiderPose>& t) {
    t.field("wheels", &RiderPose::wheels);
    t.field("wheelRadius", &RiderPose::wheelRadius);
    t.field("frontSuspension", &RiderPose::frontSuspension);
    t.field("rearSuspension", &RiderPose::rearSuspension);
    t.field("swingArm", &RiderPose::swingArm);
    t.field("travel", &RiderPose::travel);
    t.field("rider", &RiderPose::rider);
    t.field("upperBody", &RiderPose::upperBody);
    t.field("wavingArm", &RiderPose::wavingArm);
    t.field("leanIn", &RiderPose::leanIn);
    t.field("crouchPitch", &RiderPose::crouchPitch);
    t.field("crouchDrop", &RiderPose::crouchDrop);
    t.field("standRise", &RiderPose::standRise);
    t.field("alwaysWave", &RiderPose::alwaysWave);
    t.field("wheelTurn", &RiderPose::wheelTurn);
    t.field("lean", &RiderPose::lean);
    t.field("crouch", &RiderPose::crouch);
    t.field("wave", &RiderPose::wave);
}

RiderPose::Rest RiderPose::restOf(const Ref<GameObject>& part) const {
    Rest r{part, {}, {}};
    if (GameObject* o = part.get()) {
        r.position = o->transform().localPosition();
        r.rotation = o->transform().localRotation();
    }
    return r;
}

void RiderPose::place(const Rest& r, Vec3 offset, Quat turn) const {
    GameObject* o = r.part.get();
    if (!o) return;
    // Only what moved: an unchanged transform keeps its stamp, so a still frame stays still.
    Transform& t = o->transform();
    const Vec3 p = r.position + offset;
    const Quat q = (turn * r.rotation).normalized();
    const Vec3 was = t.localPosition();
    const Quat wasTurn = t.localRotation();
    if (p.x != was.x || p.y != was.y || p.z != was.z) t.setLocalPosition(p);
    if (q.x != wasTurn.x || q.y != wasTurn.y || q.z != wasTurn.z || q.w != wasTurn.w)
        t.setLocalRotation(q);
}

void RiderPose::onStart() {
    controller_ = gameObject().getComponent<BikeController>();
    wheels_.clear();
    for (const Ref<GameObject>& w : wheels) wheels_.push_back(restOf(w));
    front_ = restOf(frontSuspension);
    rear_ = restOf(rearSuspension);
    swingArm_ = restOf(swingArm);
    rider_ = restOf(rider);
    upper_ = restOf(upperBody);
    arm_ = restOf(wavingArm);
}

void RiderPose::onLateUpdate() {
    if (!controller_ && !alwaysWave) return;
    const float dt = engine().time().deltaTime;
    if (dt <= 0) return;  // paused: the pose holds
    if (!controller_) {
        poseRider(false, 0, true, dt);
        return;
    }
    const BikeController& bike = *controller_;
    poseBike(bike, dt);
    poseRider(!bike.grounded, bike.steerInput, bike.brake, dt);
}

void RiderPose::poseBike(const BikeController& bike, float dt) {
    // Rolling forward turns the top of a wheel forward: positive about the bike's x axis.
    if (wheelRadius > 0) wheelTurn = std::fmod(wheelTurn + bike.speed * dt / wheelRadius, kTwoPi);
    // About each wheel's own x axis, whichever way its template turned it.
    const Quat roll = Quat::axisAngle({1, 0, 0}, wheelTurn);
    for (const Rest& w : wheels_) place(w, {}, w.rotation * roll * w.rotation.inverse());

    const float frontLift = std::clamp(bike.frontLift, -travel, travel);
    const float rearLift = std::clamp(bike.rearLift, -travel, travel);
    place(front_, {0, frontLift, 0}, {});
    place(rear_, {0, rearLift, 0}, {});
    if (swingArm_.part && rear_.part) {
        // The arm turns about its pivot so that it points at the rear wheel's centre.
        const Vec3 reach = rear_.position - swingArm_.position;
        const float turn =
            std::atan2(-(reach.y + rearLift), reach.z) - std::atan2(-reach.y, reach.z);
        place(swingArm_, {}, Quat::axisAngle({1, 0, 0}, turn));
    }
}

void RiderPose::poseRider(bool airborne, float steer, bool finished, float dt) {
    lean = std::clamp(steer, -1.0f, 1.0f);
    const float k = easing(kEaseRate, dt);
    crouch += ((airborne && !finished ? 1.0f : 0.0f) - crouch) * k;
    wave += ((finished ? 1.0f : 0.0f) - wave) * k;
    waveClock_ = finished ? std::fmod(waveClock_ + kWaveRate * dt, kTwoPi) : 0;

    place(rider_, {0, standRise * wave - crouchDrop * crouch, 0}, {});
    // Leaning right (a positive lean) dips the right side: a negative turn about z.
    place(upper_, {},
          aboutZ(-lean * leanIn * (1 - wave)) * aboutX(crouchPitch * crouch - kStandPitch * wave));
    place(arm_, {}, aboutZ(kWaveSwing * wave * std::sin(waveClock_)) * aboutX(-kWaveRaise * wave));
}

}  // namespace zb
