// What the scene pass spends finding the props to draw, without the GPU: a field of N static
// props around a road, seen from a camera that moves along it every frame (the bike's), through
// the draw grid (`BM_GridFrame`), against walking every renderer each frame the way the pass
// did before the grid (`BM_WalkEveryRenderer`: lookup, world matrix, sphere test).
//
// Target: BM_GridFrame at most 1 us a prop and frame (`per_prop`) at every size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/gl/draw_grid.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "support/engine_fixture.hpp"

namespace zb::gl {
namespace {

struct Field {
    test::EngineFixture f;
    GameObject* eye = nullptr;
    explicit Field(int props) {
        // Props in two rows a side along 400 m of road, as scenery stands beside a track.
        for (int i = 0; i < props; ++i) {
            GameObject* o = f.make("Prop");
            float side = (i % 4 < 2 ? -1.0f : 1.0f) * (8.0f + float(i % 2) * 2.0f);
            o->transform().setLocalPosition({side, 0.4f, 400.0f * float(i / 4) / float(std::max(props / 4, 1))});
            auto* r = o->addComponent<MeshRenderer>();
            r->primitive = i % 2 ? PrimitiveShape::Box : PrimitiveShape::Cylinder;
            r->size = {0.8f, 0.8f, 0.8f};
        }
        eye = f.make("Eye");
    }
    Frustum view(int frame) {
        // Riding along the road and back.
        float z = std::fabs(std::fmod(float(frame) * 0.5f, 800.0f) - 400.0f);
        eye->transform().setLocalPosition({0, 2, z});
        return Frustum(perspective(60, 16.0f / 9.0f, 0.3f, 800) * viewMatrix({0, 2, z}, Quat{}));
    }
};

void BM_GridFrame(benchmark::State& state) {
    Field field(int(state.range(0)));
    DrawGrid grid;
    std::vector<DrawGrid::Item*> seen;
    int frame = 0;
    size_t drawn = 0;
    for (auto _ : state) {
        Frustum view = field.view(frame++);
        grid.sync(*field.f.engine);
        seen.clear();
        grid.visible(view, field.eye->transform().position(), 1000, seen);
        drawn += seen.size();
        benchmark::DoNotOptimize(seen.data());
    }
    state.counters["per_prop"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["in_view"] = double(drawn) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_GridFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WalkEveryRenderer(benchmark::State& state) {
    Field field(int(state.range(0)));
    std::vector<const MeshRenderer*> seen;
    int frame = 0;
    for (auto _ : state) {
        Frustum view = field.view(frame++);
        seen.clear();
        for (Component* c : field.f.engine->findAll(typeInfoOf<MeshRenderer>())) {
            auto* r = static_cast<const MeshRenderer*>(c);
            if (!r->enabled() || !r->visible || DrawGrid::onCanvas(r->gameObject())) continue;
            const Transform& t = r->transform();
            Vec3 scale = t.lossyScale();
            Bounds b = r->mesh().bounds();
            Mat4 model = trs(t.position(), t.rotation(), scale);
            float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            if (!view.sphereOutside(model.transformPoint(b.center()), length(b.size()) * 0.5f * maxScale))
                seen.push_back(r);
        }
        benchmark::DoNotOptimize(seen.data());
    }
    state.counters["per_prop"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkEveryRenderer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb::gl

BENCHMARK_MAIN();
