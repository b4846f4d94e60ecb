#pragma once
// Rides a RigidBody on two wheels in line. Each wheel is a ray from a suspension anchor down
// the bike's up axis (trigger volumes are skipped); its spring holds the bike up, its grip keeps
// the bike going where it points. On the ground the controller drives, brakes, steers by yaw
// rate, leans into turns and holds the roll upright; in the air throttle pitches the nose up
// and brake pitches it down (flips), and the roll is eased level.
//
// The bike's origin is where it stands on the ground: springs are as stiff as it takes for the
// bike to rest with its origin on the road. While enabled the riding controls (or code, when
// there are none) feed accelerationInput and steerInput and Reset puts the bike back upright;
// while disabled the bike only rolls, springs and keeps upright.

#include "platform/engine/object.hpp"
#include "platform/input/controls.hpp"

namespace zb {

class RigidBody;
class PhysicsSystem;

class BikeController : public Component {
    ZB_COMPONENT(BikeController)
public:
    bool brake = false;           // brakes to a stop whatever the input
    float accelerationInput = 0;  // -1 (brake, then reverse) .. 1 (full throttle)
    float steerInput = 0;         // -1 left .. 1 right
    Ref<GameObject> sounds;       // the object holding the bike's sounds

    float topSpeed = 24;        // m/s
    float acceleration = 9;     // m/s² from standstill
    float braking = 12;         // m/s²
    float handling = 1;         // turn rate, 1 = standard
    float grip = 1.2f;          // tyre friction against the road
    float leanAngle = 30;       // most lean in a turn, degrees
    float airPitchRate = 3.5f;  // rad/s of pitch at full throttle or brake in the air
    float wheelBase = 1.4f;     // m between the wheels
    float wheelRadius = 0.35f;
    float suspensionHeight = 0.65f;  // anchors above the bike's origin
    float suspensionTravel = 0.45f;  // anchor to wheel centre when the wheel hangs free
    float suspensionDamping = 0.5f;  // fraction of critical damping

    // Read back after every step.
    float speed = 0;  // m/s along the bike, negative when rolling back
    bool grounded = false;
    bool frontGrounded = false, rearGrounded = false;

    static constexpr float kSteerRate = 5;  // per second: steerInput towards the held direction

    static void reflect(TypeBuilder<BikeController>& t);

    // Stands the bike up where it is: heading kept, pitch and roll 0, raised clear of the
    // ground, velocities zero.
    void resetUpright();

    void onCreate() override;
    void onUpdate() override;

private:
    struct Wheel {
        bool grounded = false;
        Vec3 point, normal;
        float load = 0;  // spring force, N
    };
    void step(float dt);
    Wheel wheel(Vec3 anchor, Vec3 down);

    RigidBody* body_ = nullptr;
    PhysicsSystem* physics_ = nullptr;
    Controls* controls_ = nullptr;
    float sinceLanding_ = 10;
};

}  // namespace zb
