#pragma once
// Makes the AudioSource on the same object sound like an engine: its pitch rises from idle
// with the speed at which the object moves, so the loop revs as the bike speeds up and drops
// when it slows. The speed is measured from the object's own movement in scaled time, so it
// works for any mover and holds still while the game is paused. Whoever drives the mover sets
// `throttle` each frame (the bike controller does): the note rises under the throttle before
// the speed follows, and drops back when it is let go.
//
//   { "type": "AudioSource", "clip": "engine", "loop": true },
//   { "type": "EnginePitch", "idlePitch": 0.8, "topPitch": 1.9, "topSpeed": 30 }

#include "platform/engine/object.hpp"

namespace zb {

class EnginePitch : public Component {
    ZB_COMPONENT(EnginePitch)
public:
    float idlePitch = 0.8f;  // standing still
    float topPitch = 1.9f;   // at topSpeed and above
    float topSpeed = 30;     // m/s
    float response = 6;      // how quickly the pitch follows the speed, 1/s
    float throttleRev = 0.3f;  // pitch added at full throttle, up to topPitch
    float throttle = 0;        // 0..1, as held now

    static void reflect(TypeBuilder<EnginePitch>& t);

    float speed() const { return speed_; }  // m/s, smoothed

    void onEnable() override;
    void onLateUpdate() override;

private:
    Vec3 last_;
    bool seen_ = false;
    float speed_ = 0;
    float rev_ = 0;  // the throttle, smoothed
};

}  // namespace zb
