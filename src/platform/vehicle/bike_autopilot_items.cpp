// The autopilot's way through the score items: which one to ride for, and whether the way there
// and back to the line is clear.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/box_collider.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

namespace {

constexpr float kEdgeMargin = 0.4f;     // m kept from where the rail guide takes over
constexpr float kTouchReach = 0.6f;     // m from its middle a bike still touches an item
// m to the side of an item the bike rides for: met off-centre, a loose item is knocked aside
// instead of rolling on ahead of the bike to be run over.
constexpr float kGlance = 0.3f;
constexpr float kSoonest = 1;           // m ahead: nearer than this it is passed
constexpr float kFarthest = 60;         // m ahead it looks for items
constexpr float kSwerveAccel = 4;       // m/s² of sideways pull it plans a swerve with
constexpr float kSlowestSwerve = 10;    // m/s: it slows down this far at most to reach an item
constexpr float kWayBack = 12;          // m past an item, and 3 m per m off the line, to get back
constexpr float kHazardMargin = 1;      // m kept from a crash volume either side
constexpr float kMovedAway = 1.5f;      // m: an item knocked further than this is left alone
constexpr float kOnRoadHeight = 3;      // m above or below the road: a crash volume on it
constexpr float kSampleStep = 2;        // m between the checks of the road ahead

}  // namespace

Vec3 BikeAutopilot::acrossRoad(Vec3 forward) {
    Vec3 across = cross(Vec3{0, 1, 0}, Vec3{forward.x, 0, forward.z});
    const float l = length(across);
    return l > 1e-4f ? across / l : Vec3{1, 0, 0};
}

bool BikeAutopilot::collects(const std::string& tag) const {
    return std::find(collect.begin(), collect.end(), tag) != collect.end();
}

void BikeAutopilot::lookOver(Track& t) {
    lookedOver_ = refTo(static_cast<Component*>(&t));
    items_.clear();
    hazards_.clear();
    std::vector<GameObject*> stack{&t.gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (auto& child : o->children()) stack.push_back(child.get());
        const bool hazard = o->tag() == "GameOver";
        if (!hazard && !collects(o->tag())) continue;
        const Vec3 at = o->transform().position();
        const float along = t.distanceOf(at);
        const TrackWaypoint w = t.pointAt(along);
        const Vec3 across = acrossRoad(w.forward);
        const float offset = dot(at - w.position, across);
        if (!hazard) {
            items_.push_back({refTo(o), at, along, offset});
            continue;
        }
        // Only what lies on the road: not the volume under the track that catches falls, nor the
        // pit of a gap, which no item takes the bike over.
        if (std::fabs(at.y - w.position.y) > kOnRoadHeight || std::fabs(offset) > t.width / 2 + 2 ||
            !t.localAt(along).road)
            continue;
        Vec3 half{0.5f, 0.5f, 0.5f};
        if (auto* box = o->getComponent<BoxCollider>()) {
            const Vec3 s = o->transform().lossyScale();
            half = {std::fabs(box->size.x * s.x) / 2, 0, std::fabs(box->size.z * s.z) / 2};
        }
        const Vec3 right = o->transform().right(), fwd = o->transform().forward();
        const Vec3 ahead = normalize(Vec3{w.forward.x, 0, w.forward.z});
        const float wide = std::fabs(dot(right, across)) * half.x + std::fabs(dot(fwd, across)) * half.z;
        const float deep = std::fabs(dot(right, ahead)) * half.x + std::fabs(dot(fwd, ahead)) * half.z;
        hazards_.push_back({along - deep, along + deep, offset - wide, offset + wide});
    }
}

bool BikeAutopilot::clearWay(const Track& t, float until, float lo, float hi) const {
    // No gap or jump run-up on the way: there the bike keeps to the line the jump needs.
    for (float s = progress; s <= until; s += kSampleStep) {
        const TrackWaypoint& w = t.localAt(s);
        if (!w.road || w.minSpeed > 0) return false;
    }
    for (const HazardSpot& h : hazards_)
        if (h.to >= progress && h.from <= until && h.right + kHazardMargin >= lo &&
            h.left - kHazardMargin <= hi)
            return false;
    return true;
}

float BikeAutopilot::swerveTime(float across) {
    return std::sqrt(4 * across / kSwerveAccel);
}

float BikeAutopilot::swervePace(float offsetNow) const {
    const ItemSpot* item = nullptr;
    for (const ItemSpot& i : items_)
        if (i.object.get() == aimingFor.get()) item = &i;
    if (!item || !aimingFor) return std::numeric_limits<float>::max();
    const float time = swerveTime(std::fabs(aimOffset - offsetNow));
    return time > 0 ? std::max(kSlowestSwerve, (item->along - progress - kSoonest) / time)
                    : std::numeric_limits<float>::max();
}

const BikeAutopilot::ItemSpot* BikeAutopilot::pickItem(const Track& t, const BikeController& bike,
                                                       float offsetNow, float& aim) const {
    aim = 0;
    if (items_.empty()) return nullptr;
    // Within the rail guide's zone the bike is turned back to the middle: stay inside it.
    const float half = t.width > 0 ? t.width / 2 : 4;
    const float guided = bike.assist && bike.railGuide && bike.enabled() ? bike.railZone : 0;
    const float reach = std::max(0.0f, half - guided - kEdgeMargin);
    const ItemSpot* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const ItemSpot& item : items_) {
        GameObject* o = item.object.get();
        if (!o || !o->activeInHierarchy() || !collects(o->tag())) continue;
        if (distance(o->transform().position(), item.at) > kMovedAway) continue;
        const float ahead = item.along - progress;
        if (ahead < kSoonest || ahead > kFarthest) continue;
        const float glance = item.offset > 0 ? -kGlance : kGlance;  // on the side of the middle
        const float ride = std::clamp(item.offset + glance, -reach, reach);
        if (std::fabs(item.offset - ride) > kTouchReach) continue;
        // Room to swerve across to it, slowing down for it if need be; once on its way it does
        // not give up.
        const bool onItsWay = o == aimingFor.get();
        const float swerve = std::fabs(ride - offsetNow);
        if (!onItsWay && ahead < kSoonest + kSlowestSwerve * swerveTime(swerve)) continue;
        const float cost = onItsWay ? -1 : ahead + 2 * swerve;
        if (cost >= bestCost) continue;
        const float lo = std::min({0.0f, ride, offsetNow}), hi = std::max({0.0f, ride, offsetNow});
        if (!clearWay(t, item.along + kWayBack + 3 * std::fabs(ride), lo, hi)) continue;
        best = &item;
        bestCost = cost;
        aim = ride;
    }
    return best;
}

}  // namespace zb
