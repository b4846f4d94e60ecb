// Progress store: a write must stay well under a frame (targets: median at most 100 us, and the
// 99.9th percentile of 10,000 writes at most 2 ms on the main thread), a read is a memory lookup. Every store lives in a fresh folder under the temp directory, on disk.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/engine/log.hpp"
#include "platform/prefs/sqlite_prefs.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "zb-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    fs::path file() const { return path_ / "progress.db"; }

  private:
    fs::path path_;
};

// A store with about as many keys as the game writes.
std::unique_ptr<zb::SqlitePrefs> openFilled(const BenchDir& dir, zb::Log& log) {
    log.setEcho(false);
    auto store = zb::SqlitePrefs::open(dir.file(), log);
    if (!store) return nullptr;
    for (int i = 0; i < 12; ++i) {
        store->setInt(fmt::format("bike{}", i), i % 2);
        store->setInt(fmt::format("bike{}adsShown", i), i);
    }
    for (int i = 1; i <= 6; ++i) store->setInt(fmt::format("Vehicle{}", i), 1);
    for (const char* key : {"TotalEarning", "Earning", "level", "Level", "Unlockedlevel",
                            "UnlockedlevelRamp", "UnlockedLevel", "GameMode", "Vehicle", "Time"})
        store->setInt(key, 3);
    store->setString("PlayerName", "Player");
    store->setFloat("RemaningTime", 42.0f);
    return store;
}

// Each write timed on its own as well, so the median and the tail of single writes are reported.
void reportLatencies(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["p999_us"] = micros[micros.size() * 999 / 1000];
    state.counters["max_us"] = micros.back();
}

void BM_SetIntToFile(benchmark::State& state) {
    BenchDir dir;
    zb::Log log;
    auto store = openFilled(dir, log);
    if (!store) return state.SkipWithError("cannot open the store");
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int coins = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store->setInt("TotalEarning", ++coins);  // a new value each time, so it is written
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (log.size() != 0) state.SkipWithError("the store logged an error");
    reportLatencies(state, micros);
}
BENCHMARK(BM_SetIntToFile)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
// The tail target: exactly 10,000 writes per run, so p999_us is the 10th slowest write.
BENCHMARK(BM_SetIntToFile)
    ->Name("BM_SetIntToFile_10000")
    ->Iterations(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

void BM_SetStringToFile(benchmark::State& state) {
    BenchDir dir;
    zb::Log log;
    auto store = openFilled(dir, log);
    if (!store) return state.SkipWithError("cannot open the store");
    int n = 0;
    for (auto _ : state)
        store->setString("lastClaimedTime", fmt::format("12/23/2025 10:{:05}", ++n));
}
BENCHMARK(BM_SetStringToFile)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    zb::Log log;
    auto store = openFilled(dir, log);
    if (!store) return state.SkipWithError("cannot open the store");
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("TotalEarning"));
}
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetIntAbsent(benchmark::State& state) {
    BenchDir dir;
    zb::Log log;
    auto store = openFilled(dir, log);
    if (!store) return state.SkipWithError("cannot open the store");
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("bike-1"));
}
BENCHMARK(BM_GetIntAbsent)->Repetitions(5)->ReportAggregatesOnly(true);

// The explicit save after a write: a full sync to storage.
void BM_WriteThenSave(benchmark::State& state) {
    BenchDir dir;
    zb::Log log;
    auto store = openFilled(dir, log);
    if (!store) return state.SkipWithError("cannot open the store");
    int n = 0;
    for (auto _ : state) {
        store->setInt("NameSet", ++n);
        store->save();
    }
}
BENCHMARK(BM_WriteThenSave)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Start-up: open, check and load a store of the game's size.
void BM_Open(benchmark::State& state) {
    BenchDir dir;
    zb::Log log;
    if (!openFilled(dir, log)) return state.SkipWithError("cannot create the store");
    for (auto _ : state) benchmark::DoNotOptimize(zb::SqlitePrefs::open(dir.file(), log));
    if (log.size() != 0) state.SkipWithError("the store logged an error");
}
BENCHMARK(BM_Open)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
