/*
 * Simulates particles in a fixed ring of slots. Each frame onUpdate hands the scaled frame time to
 * advance, which first emits what the rate owes through Burst and emitAt, then ages and moves the
 * live slots. A slot is alive while age < life, and `awake_` lets an idle emitter skip the loop.
 * onCreate has to run first, since emitAt does nothing while the pool is empty.
 */
#include "platform/render/particle_emitter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void ParticleEmitter::reflect(TypeBuilder<ParticleEmitter>& t) {
    t.field("capacity", &ParticleEmitter::capacity);
    t.field("colors", &ParticleEmitter::colors);
    t.field("lifetime", &ParticleEmitter::lifetime);
    t.field("speed", &ParticleEmitter::speed);
    t.field("direction", &ParticleEmitter::direction);
    t.field("spread", &ParticleEmitter::spread);
    t.field("size", &ParticleEmitter::size);
    t.field("grow", &ParticleEmitter::grow);
    t.field("gravity", &ParticleEmitter::gravity);
    t.field("drag", &ParticleEmitter::drag);
    t.field("rate", &ParticleEmitter::rate);
    t.field("emitting", &ParticleEmitter::emitting);
    t.field("emitted", &ParticleEmitter::emitted);
    t.field("active", &ParticleEmitter::active);
    t.op("Burst", &ParticleEmitter::Burst);
    t.op("clear", &ParticleEmitter::clear);
}

void ParticleEmitter::onCreate() {
    capacity = std::clamp(capacity, 1, kMaxCapacity);
    // Default particles have age and life both 0, so every slot starts out not alive.
    pool_.assign(size_t(capacity), Particle{});
    next_ = 0;
}

float ParticleEmitter::random() {
    // A small integer hash of a counter: cheap, and independent of every other random source.
    uint32_t x = ++seed_ * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return float(x >> 8) / float(1u << 24);
}

Vec3 ParticleEmitter::worldDirection() const {
    Vec3 d = transform().rotation() * direction;
    // A direction of almost no length cannot be normalized, so it falls back to straight up.
    return length(d) > 1e-6f ? normalize(d) : Vec3{0, 1, 0};
}

void ParticleEmitter::Burst(int n) { emitAt(transform().position(), n); }

void ParticleEmitter::emitAt(Vec3 world, int n, Vec3 carry) {
    if (pool_.empty() || n <= 0) return;
    // A larger request would only overwrite particles born earlier in the same call.
    n = std::min(n, int(pool_.size()));
    const Vec3 axis = worldDirection();
    // Two directions across the axis, to scatter particles round it.
    Vec3 side = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    // The helper vector switches to X when the axis is nearly vertical, because a cross product of
    // near-parallel vectors is too short to normalize.
    const Vec3 a = normalize(cross(axis, side)), b = cross(axis, a);
    const float reach = std::clamp(spread, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        float yaw = random() * 6.2831853f;
        float tilt = reach * random();  // 0 along the axis .. 1 at right angles to it
        // 1 - tilt acts as the cosine and this as the matching sine, keeping `dir` at length one:
        // tilt 0.5 gives 0.5 along the axis and about 0.866 across it.
        float across = std::sqrt(std::max(0.0f, tilt * (2 - tilt)));
        Vec3 dir = axis * (1 - tilt) + (a * std::cos(yaw) + b * std::sin(yaw)) * across;
        Particle& p = pool_[next_];
        next_ = (next_ + 1) % pool_.size();
        p.position = world;
        p.velocity = carry + dir * (speed * (0.5f + random()));
        p.age = 0;
        // The floor keeps a newborn alive even when `lifetime` is zero or negative.
        p.life = std::max(0.01f, lifetime * (0.67f + 0.66f * random()));
        p.size = size * (0.75f + 0.5f * random());
        p.color = colors.empty() ? Color{1, 1, 1, 1}
                                 : colors[std::min(size_t(random() * float(colors.size())),
                                                   colors.size() - 1)];
        ++emitted;
    }
    awake_ = true;
}

void ParticleEmitter::clear() {
    for (Particle& p : pool_) p.age = p.life;
    active = 0;
    awake_ = false;
}

void ParticleEmitter::advance(float dt) {
    if (dt <= 0) return;
    // An emitter with nothing alive and nothing to emit costs nothing a frame.
    if (!awake_ && !(emitting && rate > 0)) return;
    if (emitting && rate > 0) {
        // Whole particles are emitted and the fraction waits: rate 10 with dt 0.25 owes 2.5, emits
        // 2 and keeps 0.5, so the next such frame emits 3.
        owed_ += rate * dt;
        int n = int(owed_);
        owed_ -= float(n);
        if (n > 0) Burst(n);
    } else {
        owed_ = 0;
    }
    // Exponential decay makes the loss of speed from drag independent of how the time is cut into
    // frames.
    const float slow = drag > 0 ? std::exp(-drag * dt) : 1;
    int alive = 0;
    for (Particle& p : pool_) {
        if (p.age >= p.life) continue;
        p.age += dt;
        // Checked again after ageing, so a particle that dies in this step is neither moved nor
        // counted.
        if (p.age >= p.life) continue;
        p.velocity = p.velocity * slow + Vec3{0, -gravity * dt, 0};
        p.position = p.position + p.velocity * dt;
        ++alive;
    }
    active = alive;
    awake_ = alive > 0;
}

void ParticleEmitter::onUpdate() { advance(engine().time().deltaTime); }

float ParticleEmitter::sizeOf(const Particle& p) const {
    float k = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
    // With grow 2.5, a particle halfway through its life is drawn at 1.75 times its birth size.
    return p.size * (1 + (grow - 1) * k);
}

float ParticleEmitter::alphaOf(const Particle& p) const {
    float k = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
    return p.color.a * (1 - k * k);
}

}  // namespace zb
