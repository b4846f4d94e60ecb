#include "platform/vehicle/bike_controller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/engine_pitch.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/blob_shadow.hpp"

namespace zb {

namespace {

constexpr float kGravity = 9.81f;
constexpr Vec3 kWorldUp{0, 1, 0};

float moveTowards(float value, float target, float maxStep) {
    if (std::fabs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

// An input value in its range; anything else (NaN from a script) counts as nothing held.
float held(float v, float least) {
    return std::isfinite(v) ? std::clamp(v, least, 1.0f) : 0.0f;
}

Vec3 alongPlane(Vec3 v, Vec3 normal) {
    return v - normal * dot(v, normal);
}

// Gains of the attitude controllers, in 1/s² and 1/s: the torques below are these times an
// estimate of the bike's inertia, which only needs to be right within a factor of two.
constexpr float kRollStiffness = 64, kRollDamping = 14;
constexpr float kAirRollStiffness = 20, kAirRollDamping = 6;
constexpr float kYawResponse = 10;
constexpr float kAirPitchResponse = 6, kAirPitchCoast = 1.5f;
constexpr float kLandingPitchDamping = 8, kLandingSettle = 0.35f;
constexpr float kLateralTimeConstant = 0.08f;  // s to take out sideways sliding
constexpr float kRollingResistance = 0.3f;     // m/s²
constexpr float kHoldBelow = 0.5f;             // m/s: slower than this an idle bike stands still
constexpr float kReverseSpeed = 4;
constexpr float kBumpStopAt = 1.6f;  // times the compression at rest
constexpr float kBumpStiffness = 15, kBumpDamping = 2, kReboundDamping = 2.5f;
constexpr float kLooseShare = 0.1f;  // of the bike's mass: lighter moving bodies are loose

}  // namespace

void BikeInput::reflect(RecordBuilder<BikeInput>& r) {
    r.field("throttle", &BikeInput::throttle);
    r.field("brake", &BikeInput::brake);
    r.field("lean", &BikeInput::lean);
}

void BikeController::reflect(TypeBuilder<BikeController>& t) {
    t.field("input", &BikeController::input);
    t.field("brake", &BikeController::brake);
    t.field("accelerationInput", &BikeController::accelerationInput);
    t.field("steerInput", &BikeController::steerInput);
    t.field("sounds", &BikeController::sounds);
    t.field("topSpeed", &BikeController::topSpeed);
    t.field("acceleration", &BikeController::acceleration);
    t.field("braking", &BikeController::braking);
    t.field("handling", &BikeController::handling);
    t.field("grip", &BikeController::grip);
    t.field("leanAngle", &BikeController::leanAngle);
    t.field("airPitchRate", &BikeController::airPitchRate);
    t.field("wheelBase", &BikeController::wheelBase);
    t.field("wheelRadius", &BikeController::wheelRadius);
    t.field("suspensionHeight", &BikeController::suspensionHeight);
    t.field("suspensionTravel", &BikeController::suspensionTravel);
    t.field("suspensionDamping", &BikeController::suspensionDamping);
    t.field("wheelsSkipLoose", &BikeController::wheelsSkipLoose);
    t.field("speed", &BikeController::speed);
    t.field("grounded", &BikeController::grounded);
    t.field("frontGrounded", &BikeController::frontGrounded);
    t.field("rearGrounded", &BikeController::rearGrounded);
    t.field("frontLift", &BikeController::frontLift);
    t.field("rearLift", &BikeController::rearLift);
    t.field("assist", &BikeController::assist);
    t.field("airLevelling", &BikeController::airLevelling);
    t.field("railGuide", &BikeController::railGuide);
    t.field("putBack", &BikeController::putBack);
    t.field("bendHelp", &BikeController::bendHelp);
    t.field("jumpHelp", &BikeController::jumpHelp);
    t.field("airLeanPitch", &BikeController::airLeanPitch);
    t.field("railZone", &BikeController::railZone);
    t.field("stuckAfter", &BikeController::stuckAfter);
    t.field("stuckProgress", &BikeController::stuckProgress);
    t.field("upsideDownAfter", &BikeController::upsideDownAfter);
    t.field("autoGo", &BikeController::autoGo);
    t.field("onPutBack", &BikeController::onPutBack);
    t.field("progress", &BikeController::progress);
    t.field("putBacks", &BikeController::putBacks);
    t.op("resetUpright", &BikeController::resetUpright);
    t.op("putBackOnLine", &BikeController::putBackOnLine);
    t.op("reset", &BikeController::reset);
}

void BikeController::onCreate() {
    addShadow();
    body_ = gameObject().getComponent<RigidBody>();
    physics_ = engine().system<PhysicsSystem>();
    if (!body_) {
        engine().log().error(gameObject().path() +
                             ": a BikeController needs a RigidBody on its object");
        return;
    }
    sceneFriction_ = body_->friction;
    body_->addStepHook(*this, [this](float dt) { step(dt); });
}

void BikeController::addShadow() {
    // Every vehicle casts a soft shadow on the road below it; scene data may give its own.
    if (gameObject().getComponent<BlobShadow>()) return;
    auto* shadow = gameObject().addComponent<BlobShadow>();
    const auto* box = gameObject().getComponent<BoxCollider>();
    const float width = box ? std::fabs(box->size.x) : 0.5f;
    const float length = std::max(box ? std::fabs(box->size.z) : 0.0f, wheelBase + 2 * wheelRadius);
    // Wider and longer than the bike, so it shows round it from the chase camera.
    shadow->size = {std::max(width + 0.9f, 1.3f), length + 0.8f};
    shadow->followGround = true;
}

void BikeController::onUpdate() {
    // The engine note revs with the throttle held, not only with the speed it brings.
    GameObject* noise = sounds ? sounds.get() : &gameObject();
    if (auto* pitch = noise->getComponent<EnginePitch>())
        pitch->throttle = enabled() ? std::clamp(accelerationInput, 0.0f, 1.0f) : 0.0f;
    // Put-backs happen inside the physics step; whoever listens hears of them in the frame.
    if (!putBackShown_) {
        putBackShown_ = true;
        onPutBack.invoke(engine().log());
    }
}

float BikeController::turnRateCap(float pace) const {
    return std::min(handling * 1.6f, grip * kGravity * 0.85f / std::max(pace, 0.1f));
}

void BikeController::resetUpright() {
    if (!body_) return;
    ++uprightResets;
    standUpright();
}

void BikeController::standUpright() {
    if (!body_) return;
    Pose p = body_->pose();
    Vec3 heading = p.rotation * Vec3{0, 0, 1};
    // Nose straight up or down: the belly shows the way it was going.
    if (heading.x * heading.x + heading.z * heading.z < 0.01f)
        heading = p.rotation * Vec3{0, -heading.y, 0};
    float yaw = std::atan2(heading.x, heading.z);
    Vec3 at = p.position;
    std::optional<RaycastHit> ground;
    if (physics_ && gameObject().scene())
        ground =
            physics_->raycast(*gameObject().scene(), at + Vec3{0, 2, 0}, at - Vec3{0, 4, 0}, body_);
    at.y = ground ? ground->point.y + 0.3f : at.y + 0.5f;
    body_->setPose(at, Quat::axisAngle(kWorldUp, yaw));
    body_->setVelocity({});
    body_->setAngularVelocity({});
    steerInput = 0;
}

void BikeController::reset() {
    if (!body_) return;
    ++riderResets;
    if (assist) {
        standUpright();
        return;
    }
    float along = 0;
    if (const Track* t = nearestTrack(engine(), body_->pose().position, &along))
        standOnLine(*t, along, false);
    else
        standUpright();
}

BikeController::Wheel BikeController::wheel(Vec3 anchor, Vec3 down) {
    Wheel w;
    const float reach = suspensionTravel + wheelRadius;
    w.lift = suspensionHeight - reach;
    // With `wheelsSkipLoose` a light loose thing under a wheel (a ball, a can) is knocked away by
    // the bike's body rather than ridden over, which can throw the bike.
    auto hit = physics_->raycast(*gameObject().scene(), anchor, anchor + down * reach, body_, false,
                                 wheelsSkipLoose ? body_->mass * kLooseShare : 0);
    if (!hit) return w;
    w.lift = suspensionHeight - hit->distance;
    // Stiff enough that the bike rests with its origin on the ground.
    const float rest = std::max(0.02f, reach - suspensionHeight);
    const float m = body_->mass;
    const float stiffness = m * kGravity / (2 * rest);
    const float damping = suspensionDamping * 2 * std::sqrt(stiffness * m / 2);
    const float compression = reach - hit->distance;
    const float closing = dot(body_->pointVelocity(anchor), down);
    // Near the end of its travel the spring stiffens sharply, so a hard landing or the bottom
    // of a steep ramp is taken by the wheels rather than the frame.
    const float bumpStop = std::max(0.0f, compression - kBumpStopAt * rest);
    // Springing back is damped harder than giving way, so a hard landing does not bounce.
    const float damped =
        damping * closing * (closing < 0 ? kReboundDamping : 1) * (bumpStop > 0 ? kBumpDamping : 1);
    w.load = std::clamp(stiffness * (compression + kBumpStiffness * bumpStop) + damped, 0.0f,
                        12 * m * kGravity);
    body_->addForceAtPosition(down * -w.load, anchor);
    if (RigidBody* other = hit->rigidBody; other && !other->isKinematic)
        other->addForceAtPosition(down * w.load, hit->point);
    w.grounded = true;
    w.point = hit->point;
    w.normal = hit->normal;
    return w;
}

void BikeController::step(float dt) {
    if (!body_ || !body_->inWorld() || body_->isKinematic || !physics_ || !gameObject().scene())
        return;
    if (onStep) onStep(*this);

    const Pose pose = body_->pose();
    const Quat q = pose.rotation;
    const Vec3 fwd = q * Vec3{0, 0, 1}, up = q * Vec3{0, 1, 0}, right = q * Vec3{1, 0, 0};
    const float m = body_->mass;
    const Vec3 v = body_->currentVelocity();
    const Vec3 spin = body_->currentAngularVelocity();
    const float iRoll = m * 0.15f, iPitch = m * 0.35f, iYaw = m * 0.25f;

    float throttle = 0, steer = 0;
    if (enabled()) {
        const float stop = held(input.brake, 0);
        accelerationInput = autoGo && stop == 0 ? 1 : held(input.throttle, 0) - stop;
        steerInput = moveTowards(steerInput, held(input.lean, -1), kSteerRate * dt);
        throttle = std::clamp(accelerationInput, -1.0f, 1.0f);
        steer = std::clamp(steerInput, -1.0f, 1.0f);
    }
    // A bike pressed against a rail slides along it rather than sticking to it.
    body_->friction = helping() && railGuide ? std::min(sceneFriction_, 0.05f) : sceneFriction_;
    if (helping()) followTrack(pose.position);

    const float half = wheelBase * 0.5f;
    const Wheel front = wheel(pose.position + q * Vec3{0, suspensionHeight, half}, -up);
    const Wheel rear = wheel(pose.position + q * Vec3{0, suspensionHeight, -half}, -up);
    const bool wasGrounded = grounded;
    frontGrounded = front.grounded;
    rearGrounded = rear.grounded;
    grounded = frontGrounded || rearGrounded;
    frontLift = front.lift;
    rearLift = rear.lift;
    speed = dot(v, fwd);
    sinceLanding_ = grounded && !wasGrounded ? 0 : sinceLanding_ + dt;

    Vec3 torque;
    if (grounded) {
        Vec3 n = normalize((front.grounded ? front.normal : Vec3{}) +
                           (rear.grounded ? rear.normal : Vec3{}));
        Vec3 ahead = normalize(alongPlane(fwd, n));
        if (length(ahead) < 0.5f) ahead = normalize(alongPlane(-up, n));
        const Vec3 side = cross(n, ahead);
        const float load = front.load + rear.load;
        const float friction = grip * load;
        const float vAhead = dot(v, ahead), vSide = dot(v, side);
        const Vec3 planar = alongPlane(v, n);

        // Longitudinal and sideways forces act at the centre of mass, so neither can tip the bike.
        if ((throttle == 0 || brake) && length(planar) < kHoldBelow) {
            Vec3 hold = planar * (-m / dt * 0.5f);
            if (length(hold) > friction) hold = normalize(hold) * friction;
            body_->addForce(hold);
        } else {
            float drive = 0;
            auto stopping = [&](float decel) {
                float f = std::min(m * decel, m * std::fabs(vAhead) / dt);
                return vAhead > 0 ? -f : f;
            };
            if (brake) {
                drive = stopping(braking);
            } else if (throttle > 0) {
                if (rear.grounded && vAhead < topSpeed)
                    drive = m * acceleration * throttle * (1 - std::max(0.0f, vAhead) / topSpeed);
            } else if (throttle < 0) {
                if (vAhead > 0.5f)
                    drive = stopping(braking * -throttle);
                else if (rear.grounded && vAhead > -kReverseSpeed)
                    drive = m * acceleration * 0.4f * throttle *
                            (1 - std::max(0.0f, -vAhead) / kReverseSpeed);
            } else {
                drive = stopping(kRollingResistance);
            }
            if (helping() && !brake) drive = assistedDrive(drive, vAhead, throttle, steer, dt);
            drive = std::clamp(drive, -friction, friction);
            const float sideways =
                std::clamp(-m * vSide / kLateralTimeConstant, -friction, friction);
            body_->addForce(ahead * drive + side * sideways);
        }

        // Steering sets a yaw rate, capped by what the tyres can hold at this speed.
        const float pace = std::fabs(vAhead);
        const float turnCap = turnRateCap(pace);
        float wantYaw =
            steer * turnCap * std::min(1.0f, pace / 3) * (vAhead >= 0 ? 1.0f : -1.0f);
        if (helping() && railGuide && vAhead > -0.5f)
            wantYaw = railGuideYaw(pose, wantYaw, turnCap, pace, jumpHelp && onRunUp(),
                                   steer == 0);
        torque += n * (iYaw * kYawResponse * (wantYaw - dot(spin, n)));

        // Lean into the turn as far as the turn asks, and hold that roll.
        const float most = leanAngle * kDegToRad;
        const float lean = std::clamp(std::atan(vAhead * dot(spin, n) / kGravity), -most, most);
        const Vec3 wantUp = normalize(n * std::cos(lean) + side * std::sin(lean));
        const float rollError = dot(cross(up, wantUp), fwd);
        torque += fwd * (iRoll * (kRollStiffness * rollError - kRollDamping * dot(spin, fwd)));

        if (sinceLanding_ < kLandingSettle)
            torque += right * (-iPitch * kLandingPitchDamping * dot(spin, right));
    } else if (helping() && airLevelling) {
        torque += airLevellingTorque(pose, spin, throttle, iPitch);
    } else {
        // Throttle lifts the nose, brake drops it; with neither the spin slowly dies away.
        const float pitchRate = dot(spin, right);  // positive: nose going down
        const float gain = throttle != 0 ? kAirPitchResponse : kAirPitchCoast;
        torque += right * (iPitch * gain * (-throttle * airPitchRate - pitchRate));
    }
    if (!grounded) {
        // Level means the right side neither up nor down, which holds at any pitch, so flips
        // are left alone.
        const float rollError = -dot(right, kWorldUp);
        torque +=
            fwd * (iRoll * (kAirRollStiffness * rollError - kAirRollDamping * dot(spin, fwd)));
        float airYaw = steer * 0.8f;
        if (helping() && railGuide && steer == 0) airYaw = railGuideYaw(pose, 0, 0.8f, 3, true);
        torque += up * (iYaw * 3 * (airYaw - dot(spin, up)));
    }
    body_->addTorque(torque);
    if (helping() && putBack) watchForTrouble(pose, throttle, dt);
}

}  // namespace zb
