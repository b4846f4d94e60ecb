/*
 * Reads a track description, has the builder turn it into child objects, then answers questions
 * about the resulting centre line. Creation loads the named file and passes it to the build step,
 * which stores the returned waypoints and measurements and places the props by looking up their
 * spots on those waypoints. The queries share that one list, held in the track's own space and
 * ordered by distance. Binary searches turn a distance into a point, and projection onto the
 * segments turns a world position back into a distance.
 */
#include "platform/vehicle/track.hpp"

#include <cmath>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/resources.hpp"
#include "platform/vehicle/track_builder.hpp"

namespace zb {

void TrackProp::reflect(RecordBuilder<TrackProp>& r) {
    r.field("prop", &TrackProp::prop);
    r.field("at", &TrackProp::at);
    r.field("offset", &TrackProp::offset);
    r.field("turn", &TrackProp::turn);
}

void Track::reflect(TypeBuilder<Track>& t) {
    t.field("track", &Track::track);
    t.field("props", &Track::props);
    t.field("dustColor", &Track::dustColor);
    t.field("built", &Track::built);
    t.field("length", &Track::length);
    t.field("finishDistance", &Track::finishDistance);
    t.field("width", &Track::width);
    t.field("rails", &Track::rails);
    t.field("checkpoints", &Track::checkpoints);
}

std::optional<TrackDescription> loadTrackDescription(const std::filesystem::path& assets,
                                                     const std::string& path, std::string& error) {
    // Checked before the join, because an absolute path on the right of `/` would replace the
    // asset folder altogether.
    if (!Resources::safeRelativePath(path)) {
        error = path + ": a track is a relative path inside the asset folder";
        return std::nullopt;
    }
    std::ifstream in(assets / path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the track description";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto d = parseTrackDescription(text.str(), why);
    // `error` is written only on failure; the parser's message gets the file name in front.
    if (!d) error = path + ": " + why;
    return d;
}

void Track::onCreate() {
    if (track.empty()) {
        engine().log().error(gameObject().path() + ": the Track names no description (\"track\")");
        return;
    }
    std::string error;
    auto d = loadTrackDescription(engine().assetsDir(), track, error);
    if (!d) {
        engine().log().error(error);
        return;
    }
    build(*d);
}

// The waypoints are not among the reflected fields, so they are copied here. A copy with `built`
// set but no waypoints could not get them from build(), which refuses a built track.
void Track::cloneFrom(const Component& source) {
    waypoints_ = static_cast<const Track&>(source).waypoints_;
}

bool Track::build(const TrackDescription& description) {
    if (built) return false;
    TrackLayout layout = buildTrackObjects(gameObject(), description);
    waypoints_ = std::move(layout.waypoints);
    length = layout.length;
    finishDistance = layout.finish;
    width = layout.width;
    rails = layout.rails;
    checkpoints = layout.checkpoints;
    built = true;
    // Has to follow the waypoint assignment, since pointAt() reads that list.
    placeProps();
    return true;
}

void Track::placeProps() {
    for (size_t i = 0; i < props.size(); ++i) {
        const TrackProp& p = props[i];
        // An entry without a template is logged by its index and skipped; the others are still
        // placed.
        if (!p.prop) {
            engine().log().error(gameObject().path() + ": Track prop " + std::to_string(i) +
                                 " names no template");
            continue;
        }
        const TrackWaypoint w = pointAt(p.at);
        // Leaving out the slope keeps the offset horizontal. A forward of (0, 0, 1) gives a right
        // of (1, 0, 0).
        const Vec3 right = normalize(Vec3{w.forward.z, 0, -w.forward.x});
        // Zero along +z and 90 along +x, so a prop with `turn` 15 on a road heading +x gets a yaw
        // of 105 degrees.
        const float heading = std::atan2(w.forward.x, w.forward.z) * kRadToDeg;
        engine().instantiate(*p.prop, w.position + right * p.offset,
                             Quat::euler({0, heading + p.turn, 0}), &gameObject());
    }
}

Track* nearestTrack(Engine& engine, Vec3 world, float* along) {
    Track* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Component* c : engine.findAll(typeInfoOf<Track>())) {
        auto* t = static_cast<Track*>(c);
        if (!t->built || t->waypointCount() < 2 || !t->isActiveAndEnabled()) continue;
        const float s = t->distanceOf(world);
        const float off = distance(world, t->pointAt(s).position);
        if (off < nearest) {
            nearest = off;
            best = t;
            // Written only when a track is chosen, so `along` keeps the caller's value when the
            // result is null.
            if (along) *along = s;
        }
    }
    return best;
}

TrackWaypoint Track::toWorld(const TrackWaypoint& w) const {
    TrackWaypoint out = w;
    out.position = transform().transformPoint(w.position);
    // Rotated rather than transformed as a point, so the track's position cannot leak into a
    // direction.
    out.forward = normalize(transform().rotation() * w.forward);
    return out;
}

const TrackWaypoint& Track::localAt(float distance) const {
    // Static because the function returns a reference, which must outlive the call even when there
    // are no waypoints.
    static const TrackWaypoint none;
    if (waypoints_.empty()) return none;
    auto hi = std::lower_bound(waypoints_.begin(), waypoints_.end(), distance,
                               [](const TrackWaypoint& w, float d) { return w.distance < d; });
    if (hi == waypoints_.end()) return waypoints_.back();
    if (hi == waypoints_.begin()) return *hi;
    // A tie goes to the later waypoint: with neighbours at 4 and 6 m, 4.9 gives the first and 5
    // the second.
    return distance - (hi - 1)->distance < hi->distance - distance ? *(hi - 1) : *hi;
}

TrackWaypoint Track::waypoint(size_t i) const {
    if (waypoints_.empty()) return {};
    return toWorld(waypoints_[std::min(i, waypoints_.size() - 1)]);
}

TrackWaypoint Track::pointAt(float distance) const {
    if (waypoints_.empty()) return {};
    auto hi = std::lower_bound(waypoints_.begin(), waypoints_.end(), distance,
                               [](const TrackWaypoint& w, float d) { return w.distance < d; });
    // Distances off either end give the end waypoint with its own stored distance, not the one
    // asked for.
    if (hi == waypoints_.begin()) return toWorld(waypoints_.front());
    if (hi == waypoints_.end()) return toWorld(waypoints_.back());
    const TrackWaypoint& b = *hi;
    const TrackWaypoint& a = *(hi - 1);
    const float t =
        b.distance > a.distance ? (distance - a.distance) / (b.distance - a.distance) : 1;
    // Speeds and the road flag come whole from the nearer waypoint, with the halfway point going
    // to `b` as in localAt(); only position and direction are blended.
    TrackWaypoint w = t < 0.5f ? a : b;
    w.position = lerp(a.position, b.position, t);
    w.forward = normalize(lerp(a.forward, b.forward, t));
    w.distance = distance;
    return toWorld(w);
}

float Track::distanceOf(Vec3 world, float near, float window) const {
    if (waypoints_.empty()) return 0;
    const Vec3 p = transform().inverseTransformPoint(world);
    float best = std::numeric_limits<float>::max(), at = 0;
    size_t first = 0, last = waypoints_.size();
    if (near >= 0) {
        // Only the stretch that can lie within the window: the waypoints are in distance order.
        auto byDistance = [](const TrackWaypoint& w, float d) { return w.distance < d; };
        auto lo = std::lower_bound(waypoints_.begin(), waypoints_.end(), near - window, byDistance);
        auto hi = std::lower_bound(lo, waypoints_.end(), near + window, byDistance);
        // One waypoint back, so the segment straddling the window's near edge is included. With
        // waypoints every 2 m, `near` 100 and `window` 40, `lo` is index 30 and the search starts
        // at 29.
        first = size_t(std::max<std::ptrdiff_t>(0, (lo - waypoints_.begin()) - 1));
        last = std::min(waypoints_.size(), size_t(hi - waypoints_.begin()) + 1);
    }
    for (size_t i = first; i + 1 < last; ++i) {
        const TrackWaypoint& a = waypoints_[i];
        const TrackWaypoint& b = waypoints_[i + 1];
        if (near >= 0 && (b.distance < near - window || a.distance > near + window)) continue;
        const Vec3 ab = b.position - a.position;
        const float len2 = dot(ab, ab);
        // Clamping keeps the projection on the segment; one of zero length counts as its start
        // point.
        const float t = len2 > 0 ? std::clamp(dot(p - a.position, ab) / len2, 0.0f, 1.0f) : 0;
        const float d2 = dot(p - (a.position + ab * t), p - (a.position + ab * t));
        // Squared distances are enough for comparing, and on a tie the earlier segment wins.
        if (d2 < best) {
            best = d2;
            at = a.distance + (b.distance - a.distance) * t;
        }
    }
    // Still 0 if no segment was searched, as with a single waypoint.
    return at;
}

}  // namespace zb
