// A headless race: the engine's frame loop over the flow tests' track scene, the bike ridden by
// the autopilot, lap after lap (back to the spawn point at each finish), for 60 s of game time.
//
// Target: at least 50 times faster than real time, so one 60 s race in at most 1.2 s.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/runtime.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/vehicle/bike_autopilot.hpp"
#include "platform/vehicle/player_riding.hpp"
#include "platform/vehicle/active_bike.hpp"

namespace zb {
namespace {

constexpr int kRaceFrames = 60 * 60;

void BM_Race60s(benchmark::State& state) {
    registerPlatformTypes();
    Log log;
    log.setEcho(false);
    const auto assets = std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "flows" / "track_assets";
    int laps = 0;
    for (auto _ : state) {
        Controls controls;
        PlayerRiding riding{controls};
        PhysicsSystem physics;
        Engine engine(log, Services{}, assets);
        engine.addSystem(controls);
        engine.addSystem(riding);
        engine.addSystem(physics);
        if (!engine.loadSceneIndex() || !engine.loadScene("Track")) {
            state.SkipWithError("the track scene does not load");
            return;
        }
        GameObject* spawn = engine.findPath("/Level/SpawnPoint");
        engine.frame(Time::kFixedDelta);
        teleportActiveBike(engine, *spawn);
        if (!setAutopilot(engine, true).empty()) {
            state.SkipWithError("no autopilot");
            return;
        }
        auto* pilot = engine.findFirst<BikeAutopilot>();
        for (int frame = 0; frame < kRaceFrames; ++frame) {
            engine.frame(Time::kFixedDelta);
            if (pilot->finished) {
                ++laps;
                teleportActiveBike(engine, *spawn);
            }
        }
    }
    state.counters["laps_per_race"] = double(laps) / double(state.iterations());
    state.counters["times_real_time"] =
        benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Race60s)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
