#pragma once
// Rides a RigidBody on two wheels in line. Each wheel is a ray from a suspension anchor down
// the bike's up axis (trigger volumes are skipped); its spring holds the bike up, its grip keeps
// the bike going where it points. On the ground the controller drives, brakes, steers by yaw
// rate, leans into turns and holds the roll upright; in the air throttle pitches the nose up
// and brake pitches it down (flips), and the roll is eased level.
//
// The bike's origin is where it stands on the ground: springs are as stiff as it takes for the
// bike to rest with its origin on the road. While enabled it rides by its own input record,
// which whoever rides it fills: the player's controls for the active bike (PlayerRiding), the
// autopilot, or code. While disabled the bike only rolls, springs and keeps upright.
//
// The assists (bike_assist.cpp) make it forgiving for young riders and are on by default; with
// `assist` off the bike rides exactly as described above.

#include <functional>

#include "platform/engine/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/vehicle/track.hpp"

namespace zb {

class RigidBody;
class PhysicsSystem;

// What the rider asks of the bike: the go arrow, the brake and the lean, as held.
struct BikeInput {
    ZB_RECORD(BikeInput)
    float throttle = 0;  // 0 .. 1
    float brake = 0;     // 0 .. 1: brake, then reverse
    float lean = 0;      // -1 left .. 1 right
    static void reflect(RecordBuilder<BikeInput>& r);
};

class BikeController : public Component {
    ZB_COMPONENT(BikeController)
public:
    BikeInput input;              // read every physics step while enabled
    bool brake = false;           // brakes to a stop whatever the input
    // Read back: what the input makes of the drive and the steering this step.
    float accelerationInput = 0;  // -1 (brake, then reverse) .. 1 (full throttle)
    float steerInput = 0;         // -1 left .. 1 right, eased towards the lean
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
    // The wheels pass through moving bodies lighter than a tenth of the bike (loose score
    // items), which the bike's body knocks away instead of riding up on them.
    bool wheelsSkipLoose = false;

    // Riding assists, each behind its own switch; `assist` off turns every one of them off.
    bool assist = true;
    bool airLevelling = true;  // in the air throttle does not pitch; the bike pitches for the
                               // road it will land on, a held brake tips the nose down a little
    bool railGuide = true;     // near the road's edge it turns along the road, back to its middle
    bool putBack = true;       // stuck or upside down: back on the centre line, facing forward
    bool bendHelp = true;      // not leaning, the bike slows itself to what a bend ahead allows
    bool jumpHelp = true;      // on the run-up to a gap it lines up and keeps the speed that
                               // clears the gap
    float airLeanPitch = 25;   // degrees a held brake tips the nose in the air with airLevelling
    float railZone = 1.6f;     // m from the road's edge where the guide starts
    float stuckAfter = 2;      // s of throttle that gets less than stuckProgress along the road
    float stuckProgress = 1;   // m
    float upsideDownAfter = 1.5f;  // s
    // Not an assist but a way to ride: the bike drives forward by itself, brake still brakes.
    bool autoGo = false;
    Event onPutBack;  // after the bike was put back by the assist
    // Called at the start of every physics step of the bike in the world, enabled or not, before
    // the input is read: a ride recorder reads the input here, a replay fills it.
    std::function<void(BikeController&)> onStep;
    int riderResets = 0;  // times reset() ran, so a recorder sees the rider's Reset
    // Times resetUpright() was asked for from outside the bike (the autopilot, a script).
    int uprightResets = 0;

    // Read back after every step.
    float speed = 0;  // m/s along the bike, negative when rolling back
    bool grounded = false;
    bool frontGrounded = false, rearGrounded = false;
    // m each wheel's centre sits above where it rests on level ground: positive pressed in,
    // negative hanging in the air. For the drawn suspension; nothing in the ride reads them.
    float frontLift = 0, rearLift = 0;
    float progress = 0;  // m along the nearest track's centre line (assists on)
    int putBacks = 0;    // times the assist put the bike back

    static constexpr float kSteerRate = 5;  // per second: steerInput towards the lean

    static void reflect(TypeBuilder<BikeController>& t);

    // The fastest it turns on the ground at full lean at this speed, rad/s: what the tyres hold.
    float turnRateCap(float pace) const;

    // Stands the bike up where it is: heading kept, pitch and roll 0, raised clear of the
    // ground, velocities zero.
    void resetUpright();
    // Puts the bike on its track's centre line where it has got to (before a gap, if it is over
    // one), facing along the road, with the speed a jump ahead needs; upright where it is when
    // there is no track.
    void putBackOnLine();
    // The rider's Reset. With the assists on it stands the bike up where it is (the put-back
    // assist brings a stuck bike to the line). With them off nothing else would, and a bike
    // jammed against a crate or a rail would be stood up facing it again: it goes on its track's
    // centre line where it has got to (before a gap, if it is over one), facing along the road,
    // at rest; upright where it is when there is no track.
    void reset();

    void onCreate() override;
    void onUpdate() override;

private:
    void addShadow();  // a BlobShadow on the road below, sized to the bike, unless it has one
    void standUpright();  // resetUpright's work, for the bike's own resets and put-backs
    struct Wheel {
        bool grounded = false;
        Vec3 point, normal;
        float load = 0;  // spring force, N
        float lift = 0;  // the wheel centre above its resting place, m
    };
    void step(float dt);
    Wheel wheel(Vec3 anchor, Vec3 down);
    bool helping() const { return assist && enabled(); }
    // Assists (bike_assist.cpp).
    Track* followTrack(Vec3 at);
    Vec3 airLevellingTorque(const Pose& pose, Vec3 spin, float throttle, float iPitch);
    // Near the edge, or `anywhere` (in the air, on a jump's run-up), the yaw rate that turns the
    // bike along the road and back towards its middle; `keepToRoad` (no lean held) follows the
    // road's bends as well, wherever the bike is on it.
    float railGuideYaw(const Pose& pose, float wantYaw, float turnCap, float pace,
                       bool anywhere = false, bool keepToRoad = false);
    bool onRunUp() const;  // before a gap, where the take-off speed matters
    float assistedDrive(float drive, float vAhead, float throttle, float steer, float dt);
    void watchForTrouble(const Pose& pose, float throttle, float dt);
    // On the centre line `at` metres along (backed off a gap), facing along the road; with
    // `jumpPace` at the speed a jump ahead needs, else at rest.
    void standOnLine(const Track& t, float at, bool jumpPace);

    RigidBody* body_ = nullptr;
    PhysicsSystem* physics_ = nullptr;
    float sinceLanding_ = 10;
    Ref<Component> track_;
    TrackWaypoint line_;  // the centre line where the bike has got to, this step
    float sceneFriction_ = 0.5f;
    float stuckFor_ = 0, upsideDownFor_ = 0, progressMark_ = 0;
    Vec3 placeMark_;
    bool putBackShown_ = true;  // the onPutBack event for the last put-back has run
};

}  // namespace zb
