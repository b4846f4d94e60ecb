// Mesh damage on a 20,000-vertex mesh. Budgets: one deformation pass (copy out, move, write back,
// bounds) at most 6 times a plain copy of the vertex array; the collider swap after a hit at
// most 2 ms.

#include <benchmark/benchmark.h>

#include "effects/mesh_damage.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {
namespace {

// 6 faces of 57 x 57 squares: 20,184 vertices.
constexpr int kDivisions = 57;

struct DamagedProp {
    Log log;
    PhysicsSystem physics;
    Engine engine{log, Services{}, "."};
    GameObject* prop;
    MeshRenderer* look;
    MeshDamage* damage;

    DamagedProp() {
        log.setEcho(false);
        engine.addSystem(physics);
        Scene& scene = engine.createScene("Bench");
        prop = scene.createObject("Crate");
        prop->setActive(false);
        look = prop->addComponent<MeshRenderer>();
        look->primitive = PrimitiveShape::Box;
        look->size = {2, 2, 2};
        look->divisions = kDivisions;
        prop->addComponent<MeshCollider>();
        damage = prop->addComponent<MeshDamage>();
        prop->setActive(true);
        engine.frame(1.0f / 60.0f);
    }
};

void BM_PlainCopyOfTheVertexArray(benchmark::State& state) {
    DamagedProp p;
    const std::vector<Vec3>& vertices = p.look->mesh().vertices();
    std::vector<Vec3> copy(vertices.size());
    for (auto _ : state) {
        copy = vertices;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(vertices.size());
}
BENCHMARK(BM_PlainCopyOfTheVertexArray);

// The same copy into a new array each time, as a caller asking a mesh for its vertices gets.
void BM_PlainCopyIntoANewArray(benchmark::State& state) {
    DamagedProp p;
    const std::vector<Vec3>& vertices = p.look->mesh().vertices();
    for (auto _ : state) {
        std::vector<Vec3> copy = vertices;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyIntoANewArray);

void BM_DeformationPass(benchmark::State& state) {
    DamagedProp p;
    p.damage->deform(*p.look, {1, 0, 0}, 0.0f);  // the object's own copy of the mesh, once
    float x = -1;
    for (auto _ : state) {
        // A light hit that moves the vertices near one face, along it.
        p.damage->deform(*p.look, {1, x, 0}, 0.01f);
        x = x > 1 ? -1 : x + 0.01f;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DeformationPass);

// What a hit costs the physics: the old collider out, a new one in from the dented mesh.
void BM_ColliderSwapAfterAHit(benchmark::State& state) {
    DamagedProp p;
    for (auto _ : state) {
        state.PauseTiming();
        p.damage->deform(*p.look, {1, 0, 0}, 0.05f);
        state.ResumeTiming();
        p.prop->getComponent<MeshCollider>()->destroy();
        p.prop->addComponent<MeshCollider>();
        p.engine.flushDestroys();
    }
}
BENCHMARK(BM_ColliderSwapAfterAHit)->Unit(benchmark::kMicrosecond);

// For comparison: the same collider built with a new tree.
void BM_ColliderBuiltWithANewTree(benchmark::State& state) {
    DamagedProp p;
    GameObject* other = p.engine.activeScene()->createObject("Other");
    for (auto _ : state) {
        state.PauseTiming();
        p.prop->getComponent<MeshCollider>()->destroy();
        other->addComponent<BoxCollider>()->destroy();  // the next collider built takes the retired tree
        p.engine.flushDestroys();
        state.ResumeTiming();
        p.prop->addComponent<MeshCollider>();
    }
}
BENCHMARK(BM_ColliderBuiltWithANewTree)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
