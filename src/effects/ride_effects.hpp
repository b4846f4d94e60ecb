#pragma once
// The race's answers to the rider, all drawn by pooled emitters and the camera, none of them
// touching the bike: dust (or snow) from the rear wheel, a puff where the bike lands after a
// jump, sparks where it scrapes a rail, a gentle camera shake on a crash and confetti at the
// finish. It follows whichever bike is active. The dust takes its colour from the `dustColor`
// of the track the bike rides, so a snow level throws snow.
//
//   { "type": "RideEffects", "dust": "@/RideEffects/Dust", "puff": "@/RideEffects/Puff",
//     "sparks": "@/RideEffects/Sparks", "confetti": "@/RideEffects/Confetti",
//     "camera": "@/BikeCamera" }

#include "platform/engine/object.hpp"

namespace zb {

class BikeController;
class ParticleEmitter;
class Track;

class RideEffects : public Component {
    ZB_COMPONENT(RideEffects)
public:
    Ref<GameObject> dust, puff, sparks, confetti;  // each carries a ParticleEmitter
    Ref<GameObject> camera;                        // carries the BikeCamera to shake
    float dustSpeed = 3;        // m/s the bike must go for the rear wheel to throw dust
    float landingAirTime = 0.35f;  // s off the ground that makes touching down a landing
    float crashShake = 0.3f;    // m the camera jiggles by on a crash

    // Read back: how often each effect fired in this scene.
    int landings = 0;
    int scrapes = 0;
    int crashes = 0;
    int finishes = 0;

    static void reflect(TypeBuilder<RideEffects>& t);

    void onUpdate() override;
    // A bike touched a rail at `point`, going at `velocity`: ScrapeSparks on the bike calls it.
    void scraped(Vec3 point, Vec3 velocity);

private:
    void follow(BikeController& bike, float dt);
    void watchRace(BikeController& bike);

    Ref<BikeController> bike_;
    Ref<Track> track_;  // the track under the bike, for its dust colour
    float airborne_ = 0;    // s the bike has been off the ground
    bool wasCrashed_ = false, wasFinished_ = false;
};

// Added to the active bike's object by RideEffects: a bike's collisions reach only components on
// its own object.
class ScrapeSparks : public Component {
    ZB_COMPONENT(ScrapeSparks)
public:
    Ref<RideEffects> effects;  // the RideEffects to tell

    static void reflect(TypeBuilder<ScrapeSparks>& t);
    void onCollisionBegin(const Collision& collision) override;
};

}  // namespace zb
