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
constexpr float kEdgeAcross = 3;      // m/s back from the edge, at the edge
constexpr float kCentring = 0.6f;     // 1/s: m/s back towards the middle per metre off it
constexpr float kMostAcross = 2;      // m/s
// Of a bend's speed limit, what a rider who does not lean into it is slowed to: leaning pays.
constexpr float kBendHelpShare = 0.85f;
constexpr float kRailLookAhead = 0.6f;  // s: a bike heading for the edge is guided sooner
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
        line_ = t->pointAt(progress);
        if (distance(at, line_.position) <= kLostBeyond) return t;
    }
    t = nearestTrack(engine(), at, &progress);
    track_ = refTo(static_cast<Component*>(t));
    if (t) line_ = t->pointAt(progress);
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
                                   bool anywhere, bool keepToRoad) {
    auto* t = static_cast<Track*>(track_.get());
    if (!t || t->width <= 0) return wantYaw;
    const TrackWaypoint& w = line_;
    if (!w.road) return wantYaw;
    const Vec3 along = flat(w.forward), across = cross(kWorldUp, along);
    const float offset = dot(pose.position - w.position, across);  // + right of the middle
    const float side = offset > 0 ? 1.0f : -1.0f;
    // Room to the edge it is nearer, less what it closes in the next moment.
    const Vec3 v = body_->currentVelocity();
    const float closing = std::max(0.0f, dot(v, across) * side);
    const float room = t->width / 2 - std::fabs(offset) - closing * kRailLookAhead;
    if (room >= railZone && !anywhere && !keepToRoad) return wantYaw;
    // How fast to come back across towards the middle, in m/s: the nearer the edge, the faster.
    // Set as a speed across the road rather than an angle, so a fast bike does not shoot over
    // to the other edge and weave from rail to rail.
    float acrossSpeed = kEdgeAcross * std::clamp(1 - room / railZone, 0.0f, 1.0f);
    if (anywhere || keepToRoad)
        acrossSpeed = std::max(acrossSpeed, std::min(kMostAcross, kCentring * std::fabs(offset)));
    const float run = std::max(1.0f, dot(v, along));  // m/s along the road, in the air as well
    const float in = std::min(kMostTowardsMiddle, std::asin(std::min(1.0f, acrossSpeed / run)));
    const Vec3 aim = along * std::cos(in) - across * (side * std::sin(in));
    const Vec3 fwd = flat(pose.rotation * Vec3{0, 0, 1});
    const float error = std::atan2(cross(fwd, aim).y, dot(fwd, aim));
    // Nose against the rail, it still turns: slowly, as if walked round.
    const float cap = turnCap * std::max(0.5f, std::min(1.0f, pace / 3));
    // On the ground it turns with the road as well, so a bend does not carry it to the rail.
    float roadTurn = 0;
    if (keepToRoad) {
        const Vec3 before = flat(t->localAt(progress - 2).forward);
        const Vec3 after = flat(t->localAt(progress + 2).forward);
        roadTurn = std::atan2(cross(before, after).y, dot(before, after)) / 4 * pace;
    }
    const float guide = std::clamp(roadTurn + error * kGuideGain, -cap, cap);
    if (anywhere || keepToRoad) return guide;
    // A rider turning away from the edge harder than the guide keeps the lead.
    return side > 0 ? std::min(wantYaw, guide) : std::max(wantYaw, guide);
}

bool BikeController::onRunUp() const {
    auto* t = static_cast<Track*>(track_.get());
    return t && t->localAt(progress).minSpeed > 0;
}

float BikeController::assistedDrive(float drive, float vAhead, float throttle, float steer,
                                    float dt) {
    auto* t = static_cast<Track*>(track_.get());
    if (!t) return drive;
    const float m = body_->mass;
    const TrackWaypoint& here = t->localAt(progress);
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
            const float bend = kBendHelpShare * t->localAt(progress + ahead).speedLimit;
            const float allowed = std::sqrt(bend * bend + 2 * decel * ahead);
            if (allowed < limit) {
                limit = allowed;
                limitAt = progress + ahead;
            }
        }
        if (limitAt >= 0 && steer != 0) {
            const Vec3 before = t->localAt(limitAt - 2).forward, after = t->localAt(limitAt + 2).forward;
            if (cross(before, after).y * steer > 0) limit = topSpeed;
        }
        if (vAhead > limit) return std::min(drive, -m * decel);
    }
    return drive;
}

void BikeController::watchForTrouble(const Pose& pose, float throttle, float dt) {
    // Off the road altogether (fallen from it) is a crash for the race to handle, not ours.
    if (track_ && distance(pose.position, line_.position) > kLostBeyond) {
        stuckFor_ = upsideDownFor_ = 0;
        return;
    }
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
        standUpright();
    } else {
        // On the run-up to a jump it needs speed to clear the gap ahead.
        standOnLine(*t, progress, true);
    }
    placeMark_ = body_ ? body_->pose().position : Vec3{};
    ++putBacks;
    putBackShown_ = false;
}

void BikeController::standOnLine(const Track& t, float at, bool jumpPace) {
    while (at > 0 && !t.localAt(at).road) at -= 1;
    const TrackWaypoint w = t.pointAt(at);
    const Vec3 along = flat(w.forward);
    const float slope = std::asin(std::clamp(w.forward.y, -1.0f, 1.0f));
    const Quat facing = Quat::axisAngle(kWorldUp, std::atan2(along.x, along.z)) *
                        Quat::axisAngle({1, 0, 0}, -slope);
    body_->setPose(w.position + Vec3{0, 0.3f, 0}, facing);
    float pace = 0;
    if (jumpPace && w.minSpeed > 0)
        pace = std::min(topSpeed, (w.minSpeed + std::min(w.maxSpeed, topSpeed)) / 2);
    body_->setVelocity(facing * Vec3{0, 0, pace});
    body_->setAngularVelocity({});
    steerInput = 0;
    progress = progressMark_ = at;
}

}  // namespace zb
