// Loading the race scene: "GamePlay" as shipped, with its 20 levels waiting inactive, against the
// same scene with the level objects taken out. Inactive levels should cost little, because a
// track builds its road only when the race controller switches it on.
//
// Target: the full scene loads in at most 3 times the time of the scene without levels.
//
// BM_LoadGamePlay/0 is the scene without levels, /1 the full one; BM_StartRace adds the first
// frame, in which the race controller sets up the stored level and its track is built.
//
// BM_Level10Race: career level 10 from the scene load to the finish, the objective screen
// closed at once and the autopilot riding. Target: at least 1,000 times faster than real time
// (the `times_real_time` counter: game seconds per wall second).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game_types.hpp"
#include "autopilot_race.hpp"
#include "bench_assets.hpp"
#include "app/runtime.hpp"
#include "gameplay/game_manager.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "support/game_world.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;

// The shipped scene, the same scene without levels, and the empty scene to unload into.
fs::path benchAssets() {
    const fs::path dir = bench::assetTree("zembrala-gameplay-bench");
    nlohmann::json scene =
        nlohmann::json::parse(std::ifstream(bench::realAssets() / "scenes" / "GamePlay.json"));
    std::ofstream(dir / "scenes" / "GamePlay.json") << scene.dump();
    for (auto& root : scene["objects"]) {
        if (root["name"] == "Levels") root.erase("children");
        if (root["name"] == "GameManager")
            for (auto& c : root["components"])
                if (c["type"] == "GameManager")
                    c["levels"] = c["ramplevels"] = nlohmann::json::array();
    }
    std::ofstream(dir / "scenes" / "NoLevels.json") << scene.dump();
    bench::writeIndex(dir, {"GamePlay", "NoLevels"});
    return dir;
}

using World = test::GameWorld;

const fs::path& assets() { return bench::preparedOnce(benchAssets); }

// Loads the full scene (range 1) or the one without levels (range 0) again and again, from an
// empty scene; with `firstFrame`, each load is followed by the frame that sets up the race.
void loadRepeatedly(benchmark::State& state, bool firstFrame) {
    const char* scene = state.range(0) ? "GamePlay" : "NoLevels";
    World w(assets());
    w.prefs.setInt("level", 10);
    for (auto _ : state) {
        state.PauseTiming();
        w.engine->loadScene("Empty");
        state.ResumeTiming();
        if (!w.engine->loadScene(scene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        if (firstFrame) w.engine->frame(Time::kFixedDelta);
    }
    state.SetLabel(scene);
}

void BM_LoadGamePlay(benchmark::State& state) { loadRepeatedly(state, false); }
BENCHMARK(BM_LoadGamePlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartRace(benchmark::State& state) { loadRepeatedly(state, true); }
BENCHMARK(BM_StartRace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Level10Race(benchmark::State& state) {
    World w(assets());
    w.prefs.setInt("GameMode", 0);
    w.prefs.setInt("level", 10);
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.engine->loadScene("Empty");
        state.ResumeTiming();
        auto seconds = bench::autopilotRace(w, state);
        if (!seconds) return;
        gameSeconds += *seconds;
    }
    state.counters["race_seconds"] = gameSeconds / double(state.iterations());
    state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level10Race)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
