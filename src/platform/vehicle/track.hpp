#pragma once
// A level's road, built from a track description when the track's object is first activated,
// so a scene may hold many levels that cost nothing until one is chosen:
//
//   { "name": "Career01", "components": [ { "type": "Track", "track": "tracks/career01.json" } ],
//     "children": [ { "name": "SpawnPoint" }, { "name": "FinalAnimPoint" } ] }
//
// The road segments, rails, items, finish, crash volumes and the two points become children of
// the track's object. Children named SpawnPoint and FinalAnimPoint that the scene already holds
// (so that scene data can refer to them) are moved into place instead of made; so are items that
// the scene holds under the names the builder gives them (Coca0, Coca1, ...), which keep the
// components scene data gave them. A description that cannot be read builds nothing and logs one
// error naming the file and the JSON pointer.
//
// `props` are copies of templates placed along the road after it is built, `offset` metres to
// the right of the centre line (negative: left) `at` metres from the start, turned `turn`
// degrees from the road's heading:
//
//   "props": [ { "prop": "Prefab/Crate", "at": 40, "offset": 5.5, "turn": 15 } ]
//
// The centre line is kept as waypoints every 2 m, for riding aids and distance bars.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/vehicle/track_description.hpp"

namespace zb {

struct TrackWaypoint {
    Vec3 position;            // centre of the road surface; over a gap, the line between its edges
    Vec3 forward;             // unit, along the road and up or down its slope
    float distance = 0;       // m along the centre line from the start, measured flat
    float speedLimit = 1e9f;  // m/s a bend here allows
    // The speed range here that clears a jump ahead and lands on the road after it.
    float minSpeed = 0;     // m/s
    float maxSpeed = 1e9f;  // m/s
    bool road = true;       // false over a gap
};

struct TrackProp {
    ZB_RECORD(TrackProp)
    Ref<GameObject> prop;  // a template
    float at = 0;
    float offset = 0;
    float turn = 0;
    static void reflect(RecordBuilder<TrackProp>& r);
};

class Track : public Component {
    ZB_COMPONENT(Track)
public:
    std::string track;  // description file under the assets folder, e.g. "tracks/career01.json"
    std::vector<TrackProp> props;
    // What a rear wheel throws up on this level: dust on grass and sand, snow on snow.
    Color dustColor{0.85f, 0.72f, 0.50f, 1};

    // Read back once built.
    bool built = false;
    float length = 0;          // m of centre line, run-out included
    float finishDistance = 0;  // m from the start to the finish line
    float width = 0;           // m of road between the rails
    bool rails = false;
    int checkpoints = 0;

    static void reflect(TypeBuilder<Track>& t);

    void onCreate() override;
    void cloneFrom(const Component& source) override;  // a copied level keeps its centre line

    // Builds now from a description (tools and tests); false if this track is built already.
    bool build(const TrackDescription& description);

    size_t waypointCount() const { return waypoints_.size(); }
    TrackWaypoint waypoint(size_t i) const;       // in world space
    TrackWaypoint pointAt(float distance) const;  // between waypoints, world space
    // The nearest waypoint as stored, in the track's own space: for its speeds and road flag,
    // which need no transform, on every physics step.
    const TrackWaypoint& localAt(float distance) const;
    // The distance along the centre line of the point on it nearest to `world`; with `near` at or
    // above 0 only the stretch within `window` metres of that distance is searched.
    float distanceOf(Vec3 world, float near = -1, float window = 40) const;

private:
    TrackWaypoint toWorld(const TrackWaypoint& w) const;
    void placeProps();

    std::vector<TrackWaypoint> waypoints_;  // in the track object's space
};

// The active built track whose centre line passes nearest `world`, with the distance along it of
// the nearest point; null when there is none.
Track* nearestTrack(Engine& engine, Vec3 world, float* along = nullptr);

// Reads a description file from the asset tree; nullopt with error "<path>: <pointer>: <problem>".
std::optional<TrackDescription> loadTrackDescription(const std::filesystem::path& assets,
                                                     const std::string& path, std::string& error);

}  // namespace zb
