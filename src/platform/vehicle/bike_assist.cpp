// The bike's riding assists: what makes it forgiving for a young rider who holds the go arrow
// and little else. Each one is behind its own switch on the BikeController.

#include <algorithm>
#include <cmath>

#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

namespace {

constexpr Vec3 kWorldUp{0, 1, 0};
constexpr float kPi = 3.14159265358979323846f;
constexpr float kLevelStiffness = 14, kLevelDamping = 6;  // 1/s², 1/s
constexpr float kLostBeyond = 12;     // m from the centre line: look for the track afresh
constexpr float kMostTowardsMiddle = 0.35f;  // rad the guide turns in from along the road
constexpr float kGuideGain = 4;       // 1/s of yaw rate per radian of heading error
constexpr float kUpsideDown = 0.25f;  // the bike's up pointing lower than this counts

Vec3 flat(Vec3 v) {
    v.y = 0;
    const float l = length(v);
    return l > 1e-4f ? v / l : Vec3{0, 0, 1};
}

float wrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// Pitch all the way round, positive nose up: past the vertical the bike is on its back.
float fullPitch(Vec3 fwd, Vec3 up) {
    const float along = std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
    return std::atan2(fwd.y, up.y >= 0 ? along : -along);
}

}  // namespace

Track* BikeController::followTrack(Vec3 at) {
    auto* t = static_cast<Track*>(track_.get());
    if (t && t->isActiveAndEnabled()) {
        progress = t->distanceOf(at, progress, 20);
        if (distance(at, t->pointAt(progress).position) <= kLostBeyond) return t;
    }
    t = nearestTrack(engine(), at, &progress);
    track_ = refTo(static_cast<Component*>(t));
    return t;
}

Vec3 BikeController::airLevellingTorque(const Pose& pose, Vec3 spin, float throttle,
                                        float iPitch) {
    const Vec3 fwd = pose.rotation * Vec3{0, 0, 1}, up = pose.rotation * Vec3{0, 1, 0};
    const Vec3 right = pose.rotation * Vec3{1, 0, 0};
    // Meet the road it will land on at the road's own slope; without a track, level.
    float wanted = 0;
    if (auto* t = static_cast<Track*>(track_.get())) {
        const TrackWaypoint land = t->pointAt(progress + std::max(3.0f, std::fabs(speed) * 0.4f));
        wanted = std::asin(std::clamp(land.forward.y, -1.0f, 1.0f));
    }
    if (throttle < 0) wanted -= airLeanPitch * kDegToRad * -throttle;
    const float error = wrapAngle(fullPitch(fwd, up) - wanted);  // positive: nose too high
    const float noseDownRate = dot(spin, right);
    return right * (iPitch * (kLevelStiffness * error - kLevelDamping * noseDownRate));
}

float BikeController::railGuideYaw(const Pose& pose, float wantYaw, float turnCap, float pace,
                                   bool anywhere) {
    auto* t = static_cast<Track*>(track_.get());
    if (!t || t->width <= 0) return wantYaw;
    const TrackWaypoint w = t->pointAt(progress);
    if (!w.road) return wantYaw;
    const Vec3 along = flat(w.forward), across = cross(kWorldUp, along);
    const float offset = dot(pose.position - w.position, across);  // + right of the middle
    const float room = t->width / 2 - std::fabs(offset);
    if (room >= railZone && !anywhere) return wantYaw;
    // Along the road and a little in: the nearer the edge, the more.
    const float side = offset > 0 ? 1.0f : -1.0f;
    float in = kMostTowardsMiddle * std::clamp(1 - room / railZone, 0.0f, 1.0f);
    if (anywhere) in = std::max(in, std::min(kMostTowardsMiddle, 0.12f * std::fabs(offset)));
    const Vec3 aim = along * std::cos(in) - across * (side * std::sin(in));
    const Vec3 fwd = flat(pose.rotation * Vec3{0, 0, 1});
    const float error = std::atan2(cross(fwd, aim).y, dot(fwd, aim));
    // Nose against the rail, it still turns: slowly, as if walked round.
    const float cap = turnCap * std::max(0.5f, std::min(1.0f, pace / 3));
    const float guide = std::clamp(error * kGuideGain, -cap, cap);
    if (anywhere) return guide;
    // A rider turning away from the edge harder than the guide keeps the lead.
    return side > 0 ? std::min(wantYaw, guide) : std::max(wantYaw, guide);
}

bool BikeController::onRunUp() const {
    auto* t = static_cast<Track*>(track_.get());
    return t && t->pointAt(progress).minSpeed > 0;
}

float BikeController::assistedDrive(float drive, float vAhead, float throttle, float steer,
                                    float dt) {
    auto* t = static_cast<Track*>(track_.get());
    if (!t) return drive;
    const float m = body_->mass;
    const TrackWaypoint here = t->pointAt(progress);
    if (jumpHelp && here.minSpeed > 0 && vAhead > -0.5f) {
        // Whatever is held, the take-off is met between the speeds that land on the road.
        const float most = std::max(here.minSpeed, std::min(here.maxSpeed, topSpeed));
        if (vAhead < here.minSpeed) return std::max(drive, m * (here.minSpeed - vAhead) / (4 * dt));
        if (vAhead > most) return std::min(drive, -m * braking * 0.5f);
        return drive;
    }
    if (bendHelp && throttle > 0) {
        // The slowest any bend ahead allows, given room to slow down for it; a rider leaning the
        // way that bend turns is trusted with more.
        const float decel = braking * 0.5f;
        const float horizon = vAhead * vAhead / (2 * decel) + 4;
        float limit = topSpeed, limitAt = -1;
        for (float ahead = 0; ahead <= horizon; ahead += 2) {
            const float bend = t->pointAt(progress + ahead).speedLimit;
            const float allowed = std::sqrt(bend * bend + 2 * decel * ahead);
            if (allowed < limit) {
                limit = allowed;
                limitAt = progress + ahead;
            }
        }
        if (limitAt >= 0 && steer != 0) {
            const Vec3 before = t->pointAt(limitAt - 2).forward, after = t->pointAt(limitAt + 2).forward;
            if (cross(before, after).y * steer > 0) limit = topSpeed;
        }
        if (vAhead > limit) return std::min(drive, -m * decel);
    }
    return drive;
}

void BikeController::watchForTrouble(const Pose& pose, float throttle, float dt) {
    const Vec3 up = pose.rotation * Vec3{0, 1, 0};
    upsideDownFor_ = up.y < kUpsideDown ? upsideDownFor_ + dt : 0;

    // Progress along the road where there is one, distance covered where there is not.
    const bool onTrack = track_.get() != nullptr;
    const bool moved = onTrack ? progress > progressMark_ + stuckProgress || progress < progressMark_ - 5
                               : distance(pose.position, placeMark_) > stuckProgress;
    if (throttle <= 0 || moved) {
        progressMark_ = progress;
        placeMark_ = pose.position;
        stuckFor_ = 0;
    } else {
        stuckFor_ += dt;
    }
    if (stuckFor_ > stuckAfter || upsideDownFor_ > upsideDownAfter) putBackOnLine();
}

void BikeController::putBackOnLine() {
    stuckFor_ = upsideDownFor_ = 0;
    auto* t = body_ ? static_cast<Track*>(track_.get()) : nullptr;
    if (!t) {
        resetUpright();
    } else {
        float at = progress;
        while (at > 0 && !t->pointAt(at).road) at -= 1;
        const TrackWaypoint w = t->pointAt(at);
        const Vec3 along = flat(w.forward);
        const float slope = std::asin(std::clamp(w.forward.y, -1.0f, 1.0f));
        const Quat facing = Quat::axisAngle(kWorldUp, std::atan2(along.x, along.z)) *
                            Quat::axisAngle({1, 0, 0}, -slope);
        body_->setPose(w.position + Vec3{0, 0.3f, 0}, facing);
        // On the run-up to a jump it needs speed to clear the gap ahead.
        float pace = 0;
        if (w.minSpeed > 0) pace = std::min(topSpeed, (w.minSpeed + std::min(w.maxSpeed, topSpeed)) / 2);
        body_->setVelocity(facing * Vec3{0, 0, pace});
        body_->setAngularVelocity({});
        steerInput = 0;
        progress = progressMark_ = at;
    }
    placeMark_ = body_ ? body_->pose().position : Vec3{};
    ++putBacks;
    putBackShown_ = false;
}

}  // namespace zb
