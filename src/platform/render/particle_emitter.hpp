#pragma once
// A pooled particle emitter for effects that answer the rider: dust from a wheel, sparks off a
// rail, a puff on landing, finish confetti. Its particles live in one ring of `capacity` slots,
// made once when the component is created: emitting, updating and drawing never allocate, and
// when the ring is full the oldest particle gives its slot to the newest. Particles move in scaled
// time (they freeze with a paused game) under gravity and drag. It never touches physics, so it
// changes nothing about a ride.
//
//   { "type": "ParticleEmitter", "capacity": 96, "colors": ["#F2D38B"], "lifetime": 0.7,
//     "speed": 2, "spread": 0.6, "size": 0.3, "grow": 2.5, "gravity": -0.5, "drag": 2 }

#include <cstdint>
#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class ParticleEmitter : public Component {
    ZB_COMPONENT(ParticleEmitter)
public:
    static constexpr int kMaxCapacity = 4096;

    int capacity = 64;           // slots in the ring, fixed once the component is created
    std::vector<Color> colors;   // each particle takes one of these; white when empty
    float lifetime = 1;          // s each particle lives, give or take a third
    float speed = 3;             // m/s at birth along `direction`, give or take a half
    Vec3 direction{0, 1, 0};     // in the object's space
    float spread = 0.5f;         // 0: straight along `direction`; 1: anywhere in its hemisphere
    float size = 0.25f;          // m across at birth
    float grow = 1;              // size at death over size at birth (puffs swell, sparks shrink)
    float gravity = 6;           // m/s² pulling down (negative: rising, like smoke)
    float drag = 0;              // per second: how fast a particle loses its speed
    float rate = 0;              // particles a second while `emitting`
    bool emitting = false;

    // Read back.
    int emitted = 0;  // particles born since the component was created
    int active = 0;   // alive after the last update

    struct Particle {
        Vec3 position;  // world
        Vec3 velocity;
        float age = 0;
        float life = 0;  // not alive once age >= life
        float size = 0;
        Color color;
    };

    static void reflect(TypeBuilder<ParticleEmitter>& t);

    void onCreate() override;
    void onUpdate() override;

    // `n` particles at the object's position, flying along `direction`.
    void Burst(int n);
    // `n` particles at a world point, each also carried by `carry` (the velocity of what threw
    // them, m/s).
    void emitAt(Vec3 world, int n, Vec3 carry = {});
    void clear();  // every particle gone at once
    // Moves every particle on by dt seconds (onUpdate does it with the scaled frame time).
    void advance(float dt);

    // The ring itself: alive slots are those with age < life. Its size never changes.
    const std::vector<Particle>& pool() const { return pool_; }
    // The slot the next particle goes into.
    size_t nextSlot() const { return next_; }
    // Drawn size and opacity of a live particle as it ages.
    float sizeOf(const Particle& p) const;
    float alphaOf(const Particle& p) const;

private:
    float random();  // [0, 1), from the emitter's own sequence, so rides' outcomes never see it
    Vec3 worldDirection() const;

    std::vector<Particle> pool_;
    size_t next_ = 0;
    uint32_t seed_ = 0;
    float owed_ = 0;
    bool awake_ = false;  // something may be alive  // fractional particles carried over between frames of continuous emission
};

}  // namespace zb
