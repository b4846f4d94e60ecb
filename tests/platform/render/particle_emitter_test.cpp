/*
 * Checks the particle emitter's fixed ring of slots, its bounds, the motion and fading of
 * particles, and its behaviour under pause and clear. Some tests call advance directly to choose
 * the time step, while the pause test runs engine frames so that the time scale applies. Most
 * results are read straight from the pool.
 */
#include "platform/render/particle_emitter.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

using test::EngineFixture;

// The object is inactive while capacity is set, because the ring is made once on activation and
// would otherwise not have the size asked for.
ParticleEmitter* emitter(EngineFixture& f, int capacity) {
    GameObject* o = f.make("Emitter");
    o->setActive(false);
    auto* e = o->addComponent<ParticleEmitter>();
    e->capacity = capacity;
    o->setActive(true);
    return e;
}

// Counts from the slots themselves, giving a check on the emitter's own active count.
int alive(const ParticleEmitter& e) {
    return int(std::count_if(e.pool().begin(), e.pool().end(),
                             [](const ParticleEmitter::Particle& p) { return p.age < p.life; }));
}

TEST(ParticleEmitter, ItsRingIsMadeOnceAndTheNewestParticleTakesTheOldestSlot) {
    EngineFixture f;
    ParticleEmitter* e = emitter(f, 8);
    e->lifetime = 5;
    // Kept to show at the end that the ring was never reallocated.
    const ParticleEmitter::Particle* slots = e->pool().data();
    ASSERT_EQ(e->pool().size(), 8u);
    EXPECT_EQ(alive(*e), 0);

    e->emitAt({1, 0, 0}, 5);
    EXPECT_EQ(e->nextSlot(), 5u);
    EXPECT_EQ(alive(*e), 5);
    // Six more than the three free slots: the ring wraps and the two oldest give way.
    e->emitAt({2, 0, 0}, 6);
    // (5 + 6) % 8 = 3: the new particles take slots 5, 6, 7, 0, 1 and 2, so slots 3 and 4 still
    // hold the first burst.
    EXPECT_EQ(e->nextSlot(), 3u);
    EXPECT_EQ(e->emitted, 11);
    EXPECT_EQ(alive(*e), 8);
    EXPECT_EQ(e->pool()[0].position, (Vec3{2, 0, 0}));
    EXPECT_EQ(e->pool()[2].position, (Vec3{2, 0, 0}));
    EXPECT_EQ(e->pool()[3].position, (Vec3{1, 0, 0}));

    // A burst bigger than the ring fills it once, no more.
    e->emitAt({3, 0, 0}, 100);
    // Only 8 of the 100 are counted: 11 + 8 = 19.
    EXPECT_EQ(e->emitted, 19);

    // Minutes of steady emission never grow or move the ring.
    e->rate = 400;
    e->emitting = true;
    // 3600 steps of 1/60 s make 60 s, so about 24000 births join the 19. Each step owes under 7,
    // which fits the ring of 8.
    for (int i = 0; i < 3600; ++i) e->advance(1.0f / 60);
    EXPECT_EQ(e->pool().size(), 8u);
    EXPECT_EQ(e->pool().data(), slots);
    EXPECT_EQ(e->active, 8);
    EXPECT_NEAR(e->emitted, 19 + 400 * 60, 2);
}

TEST(ParticleEmitter, CapacityIsKeptWithinItsBoundsWhenTheRingIsMade) {
    // Requests below 1 become 1, and those above the maximum are cut to it.
    struct Case {
        int asked;
        size_t made;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {300, 300}, {1'000'000, size_t(ParticleEmitter::kMaxCapacity)}};
    for (const Case& c : cases) {
        EngineFixture f;
        EXPECT_EQ(emitter(f, c.asked)->pool().size(), c.made) << c.asked;
    }
}

TEST(ParticleEmitter, ParticlesFallSlowDownGrowFadeAndDie) {
    EngineFixture f;
    ParticleEmitter* e = emitter(f, 16);
    e->speed = 4;
    e->spread = 0;  // straight up
    e->gravity = 10;
    e->drag = 1;
    e->lifetime = 1;
    e->size = 0.2f;
    e->grow = 3;
    e->colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    e->emitAt({0, 5, 0}, 16, {2, 0, 0});
    for (const auto& p : e->pool()) {
        EXPECT_NEAR(p.velocity.x, 2, 1e-5f);  // carried by what threw it
        // Half to one and a half times 4 is 2 to 6, with 0.1 of slack on both sides.
        EXPECT_GT(p.velocity.y, 1.9f);        // up, at half to one and a half times the speed
        EXPECT_LT(p.velocity.y, 6.1f);
        EXPECT_TRUE(p.color == (Color{1, 0, 0, 1}) || p.color == (Color{0, 0, 1, 1}));
    }
    // A copy, because advance changes the slot in place.
    const ParticleEmitter::Particle first = e->pool()[0];
    e->advance(0.1f);
    const ParticleEmitter::Particle& now = e->pool()[0];
    EXPECT_GT(now.position.y, 5);
    // Gravity of 10 over 0.1 s takes off about 1.
    EXPECT_LT(now.velocity.y, first.velocity.y - 0.9f);  // gravity
    EXPECT_LT(now.velocity.x, first.velocity.x);          // drag
    EXPECT_GT(e->sizeOf(now), e->sizeOf(first));
    EXPECT_LT(e->alphaOf(now), e->alphaOf(first));
    EXPECT_EQ(e->active, 16);
    // With the step above this makes 1.5 s.
    for (int i = 0; i < 14; ++i) e->advance(0.1f);  // past the longest life, 4/3 s
    EXPECT_EQ(e->active, 0);
    EXPECT_EQ(alive(*e), 0);
}

TEST(ParticleEmitter, RunsInScaledTimeSoAPauseHoldsItsParticles) {
    EngineFixture f;
    ParticleEmitter* e = emitter(f, 4);
    e->gravity = 0;
    e->drag = 0;
    e->Burst(4);
    f.frames(3);
    const Vec3 at = e->pool()[0].position;
    const float age = e->pool()[0].age;
    EXPECT_NEAR(age, 3.0f / 60, 1e-5f);
    f.engine->setTimeScale(0);
    f.frames(30);
    EXPECT_EQ(e->pool()[0].position, at);
    EXPECT_EQ(e->pool()[0].age, age);
    // And nothing is born while paused, however long the pause.
    e->rate = 100;
    e->emitting = true;
    // At 100 a second these frames would bring 50 particles if real time counted.
    f.frames(30);
    EXPECT_EQ(e->emitted, 4);
    f.engine->setTimeScale(1);
    f.frames(6);
    // Six frames at 100 a second owe 10, making 14; 13 allows for rounding.
    EXPECT_GE(e->emitted, 13);
}

TEST(ParticleEmitter, ClearEndsEveryParticleAtOnce) {
    EngineFixture f;
    ParticleEmitter* e = emitter(f, 10);
    // Long enough that the 0.1 s steps end nothing, so only clear can.
    e->lifetime = 10;
    e->Burst(10);
    e->advance(0.1f);
    ASSERT_EQ(e->active, 10);
    e->clear();
    EXPECT_EQ(e->active, 0);
    EXPECT_EQ(alive(*e), 0);
    // A further step must not bring cleared particles back.
    e->advance(0.1f);
    EXPECT_EQ(alive(*e), 0);
}

}  // namespace
}  // namespace zb
