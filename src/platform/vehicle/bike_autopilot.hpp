#pragma once
// Rides its object's bike along the nearest active track towards the finish, through the bike's
// input record, held as a player holds the keys: it steers for a point ahead on the centre line, keeps
// the speed a bend allows and the speed a jump ahead needs, holds the bike level in the air, and
// stands it up again when it is stuck or on its back. Added to the bike by setAutopilot().

#include "platform/engine/object.hpp"

namespace zb {

class BikeController;
class Track;

class BikeAutopilot : public Component {
    ZB_COMPONENT(BikeAutopilot)
public:
    // Read back: where it is along the track and what it aims for.
    float progress = 0;     // m along the centre line
    float targetSpeed = 0;  // m/s
    bool finished = false;  // past the finish line: it brakes to a stop

    static void reflect(TypeBuilder<BikeAutopilot>& t);

    Track* track() const;
    // The active track whose centre line passes nearest the bike; null when there is none.
    Track* findTrack();

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void hold(bool throttle, bool brake, int steer);

    Ref<Component> track_;
    float steerSum_ = 0, pitchSum_ = 0;  // sigma-delta states: on/off keys made proportional
    float stuckFor_ = 0;
};

}  // namespace zb
