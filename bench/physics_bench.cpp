// One fixed physics step of a level-sized world: a 2 km triangle-mesh track with ramps, a bike
// and 300 placed items (trigger boxes and spheres, kinematic props). Budget: 1 ms a step.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics/physics_world.hpp"
#include "platform/render/mesh.hpp"

namespace zb {
namespace {

// Times a single fixed step of a physics world holding a long wavy track, ramps, items and one
// bike. Building a `Level` fills the world, adds the bike and runs settling steps, all outside the
// timed loop; each benchmark iteration then calls `step()` once. Both benchmarks share that path
// and differ only in whether a hook pushes the bike forward before each fixed step.
constexpr float kTrackLength = 2000;
constexpr int kSegments = 800;
constexpr float kHalfWidth = 5;

// Two sine waves added, so the height stays within 2.5 m of zero; everything placed on the track
// takes its y from here.
float trackHeight(float z) {
    return 2.0f * std::sin(z * 0.01f) + 0.5f * std::sin(z * 0.05f);
}

struct Level {
    PhysicsWorld world;
    BodyId bike;
    MeshData track;
    MeshData ramp = makeWedge({6, 1.5f, 6});

    // With `riding`, the push is hooked in before the settling steps, so the bike is already under
    // way when timing starts. The hook captures `this`, so a `Level` must stay where it was built.
    explicit Level(bool riding) {
        std::vector<Vec3> left, right;
        // 801 point pairs bound 800 segments of 2.5 m each, hence the `<=`.
        for (int i = 0; i <= kSegments; ++i) {
            float z = kTrackLength * float(i) / float(kSegments);
            left.push_back({-kHalfWidth, trackHeight(z), z});
            right.push_back({kHalfWidth, trackHeight(z), z});
        }
        track = makeRibbon(left, right);
        world.addStaticCollider(ColliderDesc::triangleMesh(track), {});
        for (int i = 0; i < 20; ++i) {
            float z = 80 + float(i) * 95;
            world.addStaticCollider(ColliderDesc::triangleMesh(ramp),
                                    {0, trackHeight(z) + 0.5f, z});
        }

        for (int i = 0; i < 300; ++i) {
            // One item every 6.6 m, from z = 10 to 1983.4. The kinds alternate by `i % 3`, 100 of
            // each: item 5 is a prop at x = 3.5, item 7 a coin at x = 0.
            float z = 10 + float(i) * (kTrackLength - 20) / 300;
            // Gates and coins lie across the whole width; props stand by the sides.
            float x = i % 3 == 2 ? (i % 2 ? 3.5f : -3.5f) : float(i % 5) * 2 - 4;
            Vec3 at{x, trackHeight(z) + 1, z};
            switch (i % 3) {
                case 0: {
                    ColliderDesc gate = ColliderDesc::box({2, 2, 0.5f});
                    gate.trigger = true;
                    world.addStaticCollider(gate, at);
                    break;
                }
                case 1: {
                    ColliderDesc coin = ColliderDesc::sphere(0.5f);
                    coin.trigger = true;
                    world.addStaticCollider(coin, at);
                    break;
                }
                case 2: {
                    BodyDesc prop;
                    prop.kinematic = true;
                    prop.position = at;
                    BodyId b = world.createBody(prop);
                    world.addCollider(b, ColliderDesc::box({0.6f, 0.6f, 0.6f}));
                    break;
                }
            }
        }

        BodyDesc d;
        d.mass = 150;
        d.linearDamping = 0.5f;  // with the push below, tops out near 25 m/s
        d.centerOfMass = {0, -0.3f, 0};
        d.position = {0, trackHeight(5) + 0.6f, 5};
        bike = world.createBody(d);
        world.addCollider(bike, ColliderDesc::box({0.5f, 0.6f, 1.6f}));
        ColliderDesc wheel = ColliderDesc::sphere(0.35f);
        wheel.center = {0, -0.3f, 0.7f};
        world.addCollider(bike, wheel);
        wheel.center = {0, -0.3f, -0.7f};
        world.addCollider(bike, wheel);
        if (riding) {
            world.setBeforeFixedStep([this] { world.applyForce(bike, {0, 0, 2500}); });
        }
        // Let the bike settle onto the track before anything is timed.
        for (int i = 0; i < 120; ++i) world.fixedStep();
    }

    int enters = 0;

    // Both event lists are taken on every step, so their cost is part of the measured time.
    void step() {
        world.fixedStep();
        enters += int(world.takeTriggerEvents().size());
        benchmark::DoNotOptimize(world.takeCollisionEvents());
        // Near the end of the track, or far below its lowest point, the bike returns to the start
        // with its velocities cleared, so a run can last any number of iterations.
        if (world.pose(bike).position.z > kTrackLength - 50 || world.pose(bike).position.y < -20) {
            world.setPose(bike, {0, trackHeight(5) + 0.6f, 5}, {});
            world.setLinearVelocity(bike, {});
            world.setAngularVelocity(bike, {});
        }
    }
};

void BM_TrackStepResting(benchmark::State& state) {
    Level level(false);
    for (auto _ : state) level.step();
}
BENCHMARK(BM_TrackStepResting)->Unit(benchmark::kMicrosecond);

void BM_TrackStepRiding(benchmark::State& state) {
    Level level(true);
    for (auto _ : state) level.step();
    state.counters["bike_z"] = level.world.pose(level.bike).position.z;
    // Events per step times 60 steps a second: 500 events in 1,000 iterations give 30.
    state.counters["enters_per_s"] =
        benchmark::Counter(double(level.enters) / double(state.iterations()) * 60);
}
BENCHMARK(BM_TrackStepRiding)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
