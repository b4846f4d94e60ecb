#pragma once
// A burst of small glowing particles flying out from its object: coins collected, checkpoints
// passed, sparks. The burst starts whenever the component is enabled (a template copy starts
// at once) and runs in scaled time, so it freezes with a paused game. The renderer draws it;
// headless runs carry it as data only.
//
//   { "type": "ParticleBurst", "count": 24, "color": "#FFD23F", "lifetime": 0.8, "speed": 5 }

#include <optional>

#include "platform/engine/object.hpp"

namespace zb {

class ParticleBurst : public Component {
    ZB_COMPONENT(ParticleBurst)
public:
    int count = 20;
    Color color{1, 0.85f, 0.25f, 1};
    float lifetime = 1;   // s each particle lives
    float speed = 4;      // m/s outwards at the start
    float size = 0.25f;   // m across at the start; particles shrink and fade as they age
    float gravity = 6;    // m/s² pulling down
    bool loop = false;    // keep emitting, each particle reborn when it dies
    // Destroy the object once the burst is over: for copies spawned at each pickup, which would
    // otherwise pile up for the rest of the race.
    bool removeWhenDone = false;

    struct Particle {
        Vec3 offset;  // m from the object's position
        float size;
        float alpha;  // 0..1, multiplies color.a
    };
    // Particle i (0 <= i < count) `age` seconds after the burst began; nullopt while it is not
    // alive. The same inputs always give the same particle.
    std::optional<Particle> particle(int i, float age) const;
    // Seconds since the burst began, in scaled time.
    float age() const;
    bool finished() const { return !loop && age() >= lifetime; }

    void Play();  // starts the burst again
    void onEnable() override { Play(); }
    void onUpdate() override;

    static void reflect(TypeBuilder<ParticleBurst>& t);

private:
    double startedAt_ = 0;
};

}  // namespace zb
