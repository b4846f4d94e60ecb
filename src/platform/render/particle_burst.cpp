/*
 * Works out each particle directly from its index and the burst's age, so nothing is stored or
 * stepped per particle. Play records the start time, age() measures from it, and particle() turns
 * an index and an age into offset, size and opacity. onUpdate moves nothing; it only removes the
 * object once a finished burst asks for that.
 */
#include "platform/render/particle_burst.hpp"

#include <cmath>
#include <cstdint>

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

namespace {

// A small integer hash to [0, 1): each particle's direction and pace come from its index.
float unit(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return float(x >> 8) / float(1u << 24);
}

}  // namespace

std::optional<ParticleBurst::Particle> ParticleBurst::particle(int i, float age) const {
    if (i < 0 || i >= count || !(lifetime > 0) || age < 0) return std::nullopt;
    auto seed = uint32_t(i) * 3u;
    // Between 0.6 and 1.0 of `lifetime`, so in a burst that does not loop no particle outlasts the
    // moment finished() turns true.
    float life = lifetime * (0.6f + 0.4f * unit(seed + 11));
    float t = age;
    if (loop) {
        // Staggered births keep a looping emitter even instead of pulsing.
        float born = lifetime * float(i) / float(count);
        if (t < born) return std::nullopt;
        // With count 20 and lifetime 1, particle 5 is first born at 0.25 s; at age 1.5 its clock
        // reads 0.25 again.
        t = std::fmod(t - born, lifetime);
    }
    if (t >= life) return std::nullopt;
    // Directions over the upper hemisphere mostly: bursts spray up and out.
    float yaw = unit(seed) * 6.2831853f;
    float up = 0.15f + 0.85f * unit(seed + 1);
    // `up` stays within 0.15 to 1, so the root is real and `dir` has length one.
    float side = std::sqrt(1 - up * up);
    Vec3 dir{std::cos(yaw) * side, up, std::sin(yaw) * side};
    float v = speed * (0.5f + 0.5f * unit(seed + 2));
    Vec3 offset = dir * (v * t) + Vec3{0, -0.5f * gravity * t * t, 0};
    float k = t / life;
    return Particle{offset, size * (1 - 0.6f * k), 1 - k * k};
}

float ParticleBurst::age() const {
    return float(engine().time().time - startedAt_);
}

void ParticleBurst::Play() {
    startedAt_ = engine().time().time;
}

void ParticleBurst::onUpdate() {
    if (removeWhenDone && finished()) gameObject().destroy();
}

void ParticleBurst::reflect(TypeBuilder<ParticleBurst>& t) {
    t.field("count", &ParticleBurst::count);
    t.field("color", &ParticleBurst::color);
    t.field("lifetime", &ParticleBurst::lifetime);
    t.field("speed", &ParticleBurst::speed);
    t.field("size", &ParticleBurst::size);
    t.field("gravity", &ParticleBurst::gravity);
    t.field("loop", &ParticleBurst::loop);
    t.field("removeWhenDone", &ParticleBurst::removeWhenDone);
    t.op("Play", &ParticleBurst::Play);
}

}  // namespace zb
