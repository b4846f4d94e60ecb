#pragma once
// The level's best ride, ridden again beside the player as a see-through copy of its vehicle: a
// root object "Ghost" with this component, whose children carry copies of the vehicle's meshes.
// It moves along the poses the ride kept, on the race clock (it waits at the start until the
// race starts and stands still while the game is paused), and it has no body or collider, so
// nothing touches it. Classic levels ride it too, on their own clock (clockRuns).

#include <functional>
#include <vector>

#include "platform/engine/object.hpp"
#include "replay/ride_file.hpp"

namespace zb {

class GhostRider : public Component {
    ZB_COMPONENT(GhostRider)
public:
    float distance = 0;     // metres along the track the ghost has ridden
    float raceTime = 0;     // s of the race it has ridden
    bool finished = false;  // it has ridden all of its ride
    float finishTime = 0;   // s the ride took to its end
    static constexpr float kAlpha = 0.5f;
    // Whether the race clock runs; unset, the career and ramp race's (GameManager). Time is the
    // game's scaled time either way, so a frozen game holds the ghost.
    std::function<bool()> clockRuns;

    static void reflect(TypeBuilder<GhostRider>& t);

    void setRide(const Ride& ride);
    void onUpdate() override;

private:
    void place();
    std::vector<Vec3> at_;
    std::vector<Quat> turn_;
    std::vector<float> along_;  // path length to each pose
};

// Makes the ghost of `ride` in the scene of `race`, a copy of `vehicle`'s meshes; null when the
// ride has no poses.
GameObject* spawnGhost(GameObject& race, const GameObject& vehicle, const Ride& ride);

}  // namespace zb
