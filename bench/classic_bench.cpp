// The classic levels: loading the one scene "Game Play", which holds all fifteen levels and the
// six vehicles, against loading the level scene "LevelN" of the same level; and a level scene
// ridden headless on the autopilot.
//
// Target: "Game Play" loads in at most 2 times the time of one level scene (its levels wait
// inactive and build their road only when switched on). Each load is followed by the first
// frame, in which the chosen level is set up and its track built. Compare
// BM_LoadGamePlay/N with BM_LoadLevelScene/N: level N (1, the shortest, and 15, the longest).
//
// BM_ClassicLevelRide/N: level scene N from its load to the completed finish, the objective
// closed at once and the autopilot riding vehicle 1. Target: at least 100 times faster than real
// time (the `times_real_time` counter: game seconds per wall second).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_types.hpp"
#include "bench_assets.hpp"
#include "app/runtime.hpp"
#include "classic/free_mode_game_manager.hpp"
#include "classic/look_at_check_point.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "support/game_world.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;

// The classic scenes beside the empty scene to unload into.
fs::path benchAssets() {
    const fs::path dir = bench::assetTree("zembrala-classic-bench");
    std::vector<std::string> scenes{"Game Play"};
    for (int n = 1; n <= 15; ++n) scenes.push_back("Level" + std::to_string(n));
    for (const std::string& name : scenes)
        fs::copy_file(bench::realAssets() / "scenes" / (name + ".json"),
                      dir / "scenes" / (name + ".json"), fs::copy_options::overwrite_existing);
    bench::writeIndex(dir, scenes);
    return dir;
}

using World = test::GameWorld;

const fs::path& assets() { return bench::preparedOnce(benchAssets); }

// A world whose progress chose level range(0) and vehicle 1.
void choose(World& w, const benchmark::State& state) {
    w.prefs.setInt("Level", int(state.range(0)));
    w.prefs.setInt("Vehicle", 1);
}

// Loads `scene` afresh (the unload into the empty scene untimed) and runs its first frame.
bool loadWithFirstFrame(World& w, benchmark::State& state, const std::string& scene) {
    state.PauseTiming();
    w.engine->loadScene("Empty");
    state.ResumeTiming();
    if (!w.engine->loadScene(scene)) {
        state.SkipWithError("the scene does not load");
        return false;
    }
    w.engine->frame(Time::kFixedDelta);
    return true;
}

void loadRepeatedly(benchmark::State& state, const std::string& scene) {
    World w(assets());
    choose(w, state);
    for (auto _ : state)
        if (!loadWithFirstFrame(w, state, scene)) return;
    state.SetLabel(scene);
}

void BM_LoadGamePlay(benchmark::State& state) { loadRepeatedly(state, "Game Play"); }
BENCHMARK(BM_LoadGamePlay)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_LoadLevelScene(benchmark::State& state) {
    loadRepeatedly(state, "Level" + std::to_string(state.range(0)));
}
BENCHMARK(BM_LoadLevelScene)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_ClassicLevelRide(benchmark::State& state) {
    constexpr int kMaxFrames = 300 * 60;
    const std::string scene = "Level" + std::to_string(state.range(0));
    World w(assets());
    choose(w, state);
    double gameSeconds = 0;
    for (auto _ : state) {
        if (!loadWithFirstFrame(w, state, scene)) return;
        auto* manager = w.engine->findFirst<FreeModeGameManager>();
        auto* finish = w.engine->findFirst<LookAtCheckPoint>();
        if (!manager || !finish || !callOperation(*manager, "objectiveok", Value{}, w.log) ||
            !setAutopilot(*w.engine, true).empty()) {
            state.SkipWithError("no objective to close or no vehicle to ride");
            return;
        }
        int frame = 1;
        for (; frame < kMaxFrames && !finish->isGameCompleted; ++frame)
            w.engine->frame(Time::kFixedDelta);
        if (!finish->isGameCompleted) {
            state.SkipWithError("the autopilot did not finish the level");
            return;
        }
        gameSeconds += frame * double(Time::kFixedDelta);
    }
    state.counters["ride_seconds"] = gameSeconds / double(state.iterations());
    state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassicLevelRide)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
