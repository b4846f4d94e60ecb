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
#include <fstream>
#include <string>

#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "classic/free_mode_game_manager.hpp"
#include "classic/look_at_check_point.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/vehicle/riding.hpp"
#include "support/game_world.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;

// An asset tree beside the real one: its resources and tracks, the classic scenes and an empty
// scene to unload into between runs.
fs::path benchAssets() {
    const fs::path real = fs::path(ZB_SOURCE_DIR) / "assets";
    const fs::path dir = fs::temp_directory_path() / "zembrala-classic-bench";
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"resources", "tracks"}) {
        fs::remove(dir / sub);
        fs::create_directory_symlink(real / sub, dir / sub);
    }
    std::string index = R"({ "scenes": ["Empty", "Game Play")";
    fs::copy_file(real / "scenes" / "Game Play.json", dir / "scenes" / "Game Play.json",
                  fs::copy_options::overwrite_existing);
    for (int n = 1; n <= 15; ++n) {
        const std::string name = "Level" + std::to_string(n);
        fs::copy_file(real / "scenes" / (name + ".json"), dir / "scenes" / (name + ".json"),
                      fs::copy_options::overwrite_existing);
        index += ", \"" + name + "\"";
    }
    std::ofstream(dir / "scenes" / "Empty.json") << R"({ "objects": [] })";
    std::ofstream(dir / "scenes" / "index.json") << index << "] }";
    return dir;
}

using World = test::GameWorld;

const fs::path& assets() {
    static const fs::path dir = [] {
        registerPlatformTypes();
        registerGameTypes();
        return benchAssets();
    }();
    return dir;
}

void loadRepeatedly(benchmark::State& state, const std::string& scene) {
    World w(assets());
    w.prefs.setInt("Level", int(state.range(0)));
    w.prefs.setInt("Vehicle", 1);
    for (auto _ : state) {
        state.PauseTiming();
        w.engine->loadScene("Empty");
        state.ResumeTiming();
        if (!w.engine->loadScene(scene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        w.engine->frame(Time::kFixedDelta);
    }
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
    w.prefs.setInt("Level", int(state.range(0)));
    w.prefs.setInt("Vehicle", 1);
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.engine->loadScene("Empty");
        state.ResumeTiming();
        if (!w.engine->loadScene(scene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        w.engine->frame(Time::kFixedDelta);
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
