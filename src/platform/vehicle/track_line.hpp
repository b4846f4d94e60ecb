#pragma once
// The centre line of a track description: frames along the road, dense enough for meshes and
// waypoints, in the track object's space.

#include <cmath>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/vehicle/track_description.hpp"

namespace zb::trackline {

// A point of the centre line. The interval that ends at a frame belongs to its segment.
struct Frame {
    float s = 0;        // m along the line, measured flat
    Vec3 pos;           // centre of the road surface
    float heading = 0;  // radians from +Z, turning right as it grows
    float bank = 0;     // radians, + right edge down
    float slope = 0;    // rise per metre
    bool road = true;
    int segment = 0;  // index into the description; one past the last is the run-out
};

inline Vec3 flatForward(float h) {
    return {std::sin(h), 0, std::cos(h)};
}
inline Vec3 flatRight(float h) {
    return {std::cos(h), 0, -std::sin(h)};
}
inline Quat yaw(float h) {
    return Quat::axisAngle({0, 1, 0}, h);
}
inline float smooth(float t) {
    return t * t * (3 - 2 * t);
}

struct Section {
    Vec3 centre, across, up;  // across: unit, to the right along the banked surface
};

Section section(const Frame& f);
// Frames from the start to the end of the run-out; `starts` gets where each segment begins, the
// run-out's last.
std::vector<Frame> centreLine(const TrackDescription& d, std::vector<float>& starts);
Frame frameAt(const std::vector<Frame>& frames, float s);  // between frames, by distance

}  // namespace zb::trackline
