#pragma once
// Brings a bike's drawn parts to life from what its BikeController did this frame: the wheels
// turn by the distance rolled, the wheel groups ride up and down with the suspension, a swing
// arm follows the rear wheel, and the rider leans into a bend, crouches in the air and stands
// up waving once the race has stopped the bike at the line (its `brake` flag, which every race
// controller sets on finishing). Visual only: it reads the controller and never writes to it
// or to the body. Without a BikeController on its object (a menu model) it leaves the parts as
// they are, unless `alwaysWave` is set (the models on the finish podium), whose rider stands
// and waves.
//
// Every part is optional. The groups' resting places are taken when the pose starts, so the
// template's layout is the bike at rest on level ground.

#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class BikeController;

class RiderPose : public Component {
    ZB_COMPONENT(RiderPose)
public:
    std::vector<Ref<GameObject>> wheels;  // each turned about its own x axis as it rolls
    float wheelRadius = 0.35f;            // of the drawn wheels, m
    Ref<GameObject> frontSuspension;      // moved up and down with the front wheel
    Ref<GameObject> rearSuspension;       // moved up and down with the rear wheel
    Ref<GameObject> swingArm;             // turned about its own origin to reach the rear group
    float travel = 0.2f;                  // m the drawn wheels move at most either way
    Ref<GameObject> rider;                // the whole figure: lowered in a crouch, raised standing
    Ref<GameObject> upperBody;            // turned at its origin (the hips)
    Ref<GameObject> wavingArm;            // turned at its origin (the shoulder)
    float leanIn = 16;                    // degrees the body leans in at full lean
    float crouchPitch = 22;               // degrees it bends forward in the air
    float crouchDrop = 0.12f;             // m it sinks in the air
    float standRise = 0.16f;              // m it rises to wave
    bool alwaysWave = false;              // a model without a controller waves all the time

    // Read back: where the pose stands.
    float wheelTurn = 0;  // radians turned since the start
    float lean = 0;       // -1 .. 1, as the bike's steering
    float crouch = 0;     // 0 .. 1
    float wave = 0;       // 0 .. 1

    static constexpr float kEaseRate = 8;  // per second, towards crouching or standing
    static constexpr float kWaveRate = 9;  // radians a second of the waving arm's swing

    static void reflect(TypeBuilder<RiderPose>& t);

    void onStart() override;
    void onLateUpdate() override;

private:
    struct Rest {
        Ref<GameObject> part;
        Vec3 position;
        Quat rotation;
    };
    Rest restOf(const Ref<GameObject>& part) const;
    void place(const Rest& r, Vec3 offset, Quat turn) const;
    void poseBike(const BikeController& bike, float dt);
    void poseRider(bool airborne, float steer, bool finished, float dt);

    BikeController* controller_ = nullptr;
    std::vector<Rest> wheels_;
    Rest front_, rear_, swingArm_, rider_, upper_, arm_;
    float waveClock_ = 0;
};

}  // namespace zb
