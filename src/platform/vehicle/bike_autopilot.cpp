#include "platform/vehicle/bike_autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

namespace {

constexpr float kBrakeShare = 0.6f;  // of the bike's braking, when planning for a bend ahead
constexpr float kStuckAfter = 1.5f;  // s without getting anywhere before the bike is stood up
constexpr float kLostBeyond = 12;    // m from the centre line: look for the track afresh
constexpr float kCrossStiffness = 4, kCrossDamping = 3.5f;  // 1/s², 1/s: riding across the road
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBodyHeight = 0.8f;  // m up the bike: the middle of what touches items
constexpr float kFast = 30;          // m/s: fast enough that only the tyres limit a turn
constexpr float kBendPull = 7;       // m/s² of sideways pull the tracks' bend speeds allow
// Of what the tyres hold, the share used in a bend: every live bike holds its bends' pull with
// this share, so only a looser bike (the chopper) slows down more.
constexpr float kGripShare = 0.77f;

float clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

void BikeAutopilot::reflect(TypeBuilder<BikeAutopilot>& t) {
    t.field("progress", &BikeAutopilot::progress);
    t.field("targetSpeed", &BikeAutopilot::targetSpeed);
    t.field("finished", &BikeAutopilot::finished);
    t.field("collect", &BikeAutopilot::collect);
    t.field("aimingFor", &BikeAutopilot::aimingFor);
    t.field("aimOffset", &BikeAutopilot::aimOffset);
}

Track* BikeAutopilot::track() const {
    return static_cast<Track*>(track_.get());
}

Track* BikeAutopilot::findTrack() {
    Track* best = nearestTrack(engine(), transform().position(), &progress);
    track_ = refTo(static_cast<Component*>(best));
    return best;
}

void BikeAutopilot::onEnable() {
    steerSum_ = pitchSum_ = stuckFor_ = 0;
    findTrack();
}

void BikeAutopilot::onDisable() {
    // Letting go: the bike is the player's again from the next frame.
    if (auto* bike = gameObject().getComponent<BikeController>()) bike->input = {};
}

void BikeAutopilot::hold(bool throttle, bool brake, int steer) {
    auto* bike = gameObject().getComponent<BikeController>();
    if (!bike) return;
    bike->input.throttle = throttle ? 1.0f : 0.0f;
    bike->input.brake = brake ? 1.0f : 0.0f;
    bike->input.lean = float(steer);
}

float BikeAutopilot::steerAcross(const Track& t, const BikeController& bike, float offset,
                                 float sideways, float aim) const {
    // Follow the road's own turn, and pull across towards the aim as a damped spring would.
    const float pace = std::max(std::fabs(bike.speed), 3.0f);
    const Vec3 before = t.pointAt(progress - 2).forward, after = t.pointAt(progress + 2).forward;
    float bend = std::atan2(after.x, after.z) - std::atan2(before.x, before.z);
    if (bend > kPi) bend -= 2 * kPi;
    if (bend < -kPi) bend += 2 * kPi;
    const float roadTurn = bend / 4 * bike.speed;
    const float pull = kCrossStiffness * (aim - offset) - kCrossDamping * sideways;
    const float most = bike.turnRateCap(pace) * std::min(1.0f, pace / 3);
    return clamp1((roadTurn + pull / pace) / most);
}

void BikeAutopilot::onUpdate() {
    const float dt = engine().time().deltaTime;
    if (dt <= 0) return;
    auto* bike = gameObject().getComponent<BikeController>();
    auto* body = gameObject().getComponent<RigidBody>();
    Track* t = track();
    if (!t || !t->isActiveAndEnabled()) t = findTrack();
    if (!bike || !body || !t) {
        hold(false, false, 0);
        return;
    }
    if (lookedOver_.get() != t) lookOver(*t);

    const Pose pose = body->pose();
    const Vec3 p = pose.position;
    const Vec3 fwd = pose.rotation * Vec3{0, 0, 1}, up = pose.rotation * Vec3{0, 1, 0};
    const Vec3 right = pose.rotation * Vec3{1, 0, 0};
    const float speed = bike->speed;

    progress = t->distanceOf(p, progress, 30);
    if (distance(p, t->pointAt(progress).position) > kLostBeyond) progress = t->distanceOf(p);

    finished = progress >= t->finishDistance;
    if (finished) {
        targetSpeed = 0;
        hold(false, speed > 0.5f, 0);
        return;
    }

    // On its back, or pushing against something without moving: stand it up again.
    const bool stuck = up.y < 0.2f || (bike->grounded && std::fabs(speed) < 0.5f);
    stuckFor_ = bike->enabled() && stuck ? stuckFor_ + dt : 0;
    if (stuckFor_ > kStuckAfter) {
        stuckFor_ = 0;
        bike->resetUpright();
        hold(false, false, 0);
        return;
    }

    if (!bike->grounded) {
        steerSum_ = 0;
        // The bike's own levelling does what the keys would.
        if (bike->assist && bike->airLevelling) {
            pitchSum_ = 0;
            hold(false, false, 0);
            return;
        }
        // Meet the road ahead at its own slope: pitch for the slope where the bike will land.
        const TrackWaypoint land = t->pointAt(progress + std::max(3.0f, speed * 0.4f));
        const float pitch = std::asin(std::clamp(fwd.y, -1.0f, 1.0f));
        const float wanted = std::asin(std::clamp(land.forward.y, -1.0f, 1.0f));
        const float noseUpRate = -dot(body->angularVelocity, right);
        const float command = clamp1((wanted - pitch - 0.25f * noseUpRate) * 3);
        pitchSum_ += command;
        int pitchKey = 0;
        if (pitchSum_ >= 0.5f) {
            pitchKey = 1;
            pitchSum_ -= 1;
        } else if (pitchSum_ <= -0.5f) {
            pitchKey = -1;
            pitchSum_ += 1;
        }
        hold(pitchKey > 0, pitchKey < 0, 0);
        return;
    }
    pitchSum_ = 0;

    // Steer for a point ahead on the centre line, nearer when slow; or, riding for an item,
    // across to the line beside it that runs through the item.
    const float look = std::clamp(4 + 0.45f * std::fabs(speed), 5.0f, 14.0f);
    const TrackWaypoint here = t->pointAt(progress);
    const Vec3 across = acrossRoad(here.forward);
    // Measured where the bike's body meets the items, which a lean carries sideways.
    const float offsetNow = dot(p + up * kBodyHeight - here.position, across);
    float aim = 0;
    const ItemSpot* item = pickItem(*t, *bike, offsetNow, aim);
    aimingFor = item ? item->object : Ref<GameObject>{};
    aimOffset = aim;
    float wanted = 0;
    if (item) {
        wanted = steerAcross(*t, *bike, offsetNow, dot(body->currentVelocity(), across), aim);
    } else {
        Vec3 toAim = t->pointAt(progress + look).position - p;
        Vec3 heading = fwd;
        toAim.y = heading.y = 0;
        const float error = std::atan2(cross(heading, toAim).y, dot(heading, toAim));
        wanted = clamp1(error * 2.5f);
    }
    // Along the line it leans as the keys would: they move the bike's steering towards full lock
    // or back to straight at a fixed rate, so pick the one that brings it closest to what is
    // wanted. Riding across for an item it leans just as far as it wants.
    int steer = 0;
    float bestGap = std::numeric_limits<float>::max();
    for (int key : {0, 1, -1}) {
        float next = bike->steerInput;
        const float step = BikeController::kSteerRate * dt, target = float(key);
        next = std::fabs(target - next) <= step ? target : next + (target > next ? step : -step);
        if (std::fabs(next - wanted) < bestGap - 1e-4f) {
            bestGap = std::fabs(next - wanted);
            steer = key;
        }
    }

    // The slowest any bend ahead allows, given room to brake for it; a jump ahead wants speed.
    const float decel = bike->braking * kBrakeShare;
    // A bend's speed limit is set for tyres that hold kBendPull; a bike that holds less of it
    // (at the share it may use) takes the bend slower.
    const float holds = bike->turnRateCap(kFast) * kFast;  // m/s² sideways, at full lean
    const float bendShare = std::min(1.0f, std::sqrt(holds * kGripShare / kBendPull));
    float target = bike->topSpeed;
    const float horizon = speed * speed / (2 * decel) + look + 10;
    for (float ahead = 0; ahead <= horizon; ahead += 2) {
        const float limit = bendShare * t->localAt(progress + ahead).speedLimit;
        target = std::min(target, std::sqrt(limit * limit + 2 * decel * ahead));
    }
    // On the run-up to a jump, aim between the speeds that clear it and that still land on road.
    const TrackWaypoint& stored = t->localAt(progress);
    const bool runUp = stored.minSpeed > 0;
    if (runUp)
        target = std::max(stored.minSpeed, std::min(target, (stored.minSpeed + stored.maxSpeed) / 2));
    if (item) target = std::min(target, swervePace(offsetNow));
    targetSpeed = target;
    const bool tooSlow = speed < target;
    // A loose bike keeps close to its bend speed, not just under what the road allows.
    const bool tight = runUp || (bendShare < 1 && target < bike->topSpeed);
    const bool tooFast = speed > target + (tight ? 0.5f : 1.5f);
    hold(tooSlow, tooFast, steer);
    if (item) bike->input.lean = wanted;
}

}  // namespace zb
