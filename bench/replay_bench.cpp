// What recording costs: career level 10 from the scene load to the finish on the autopilot, as
// BM_Level10Race in gameplay_bench.cpp, without the ride recorder (/0) and with it (/1), which
// records every step and, the level's best file removed before each race, writes the ride at
// the finish (through a temporary file and a rename).
//
// Target: /1 takes less than 1 % longer than /0. The `file_bytes` counter is the size of the
// ride written (a ride of about 70 s).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "autopilot_race.hpp"
#include "bench_assets.hpp"
#include "gameplay/game_manager.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "replay/ride_recorder.hpp"
#include "support/game_world.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;

const fs::path& assets() {
    return bench::preparedOnce([] {
        const fs::path dir = bench::assetTree("zembrala-replay-bench");
        fs::copy_file(bench::realAssets() / "scenes" / "GamePlay.json", dir / "scenes" / "GamePlay.json",
                      fs::copy_options::overwrite_existing);
        bench::writeIndex(dir, {"GamePlay"});
        return dir;
    });
}

void BM_Level10Race(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    const fs::path replays = fs::temp_directory_path() / "zembrala-replay-bench-rides";
    fs::remove_all(replays);
    test::GameWorld w(assets());
    RideRecorder recorder(replays, 0);
    if (recording) w.engine->addSystem(recorder);
    w.prefs.setInt("GameMode", 0);
    w.prefs.setInt("level", 10);
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.engine->loadScene("Empty");
        fs::remove_all(replays);
        state.ResumeTiming();
        auto seconds = bench::autopilotRace(w, state);
        if (!seconds) return;
        gameSeconds += *seconds;
    }
    const fs::path kept = bestRideFile(replays, "career", 10);
    if (recording && !fs::exists(kept)) {
        state.SkipWithError("the recorder kept no ride");
        return;
    }
    if (recording) state.counters["file_bytes"] = double(fs::file_size(kept));
    state.counters["race_seconds"] = gameSeconds / double(state.iterations());
    state.SetLabel(recording ? "recording" : "not recording");
    fs::remove_all(replays);
}
BENCHMARK(BM_Level10Race)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
