#pragma once
// Turns a checked track description into child objects of the track's object: road and rail
// meshes with their colliders, items, finish, crash volumes and the spawn and finish points.

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

struct TrackLayout {
    std::vector<TrackWaypoint> waypoints;  // in the track object's space
    float length = 0;
    float finish = 0;
    float width = 0;
    bool rails = false;
    int checkpoints = 0;
};

TrackLayout buildTrackObjects(GameObject& root, const TrackDescription& d);

}  // namespace zb
