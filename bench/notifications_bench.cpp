// Local notifications: delivering the due ones must grow linearly with their number, so a
// notifications.json that piled up many reminders (a game left closed for long, an edited file)
// still starts in moments. Targets: 160k due entries take at most about four times as long as
// 40k, and the fitted complexity reads O(N).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/engine/log.hpp"
#include "platform/services/notifications.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const zb::TimePoint kStart = zb::TimePoint{sys_days{2026y / December / 23}} + 6h;

zb::NotificationChannel channel() {
    zb::NotificationChannel c;
    c.id = "channel_id";
    c.name = "Notification Channel";
    c.description = "Generic notifications";
    return c;
}

// N one-off reminders, all due by kStart + N s, every tenth one repeating hourly.
std::unique_ptr<zb::Notifications> withDue(zb::Log& log, int64_t n) {
    auto notifications = std::make_unique<zb::Notifications>(log);
    notifications->registerChannel(channel());
    for (int64_t i = 0; i < n; ++i) {
        zb::Notification r{" Zembrala", "Come back and ride!", kStart + seconds(n - i),
                           std::nullopt};
        if (i % 10 == 0) r.repeat = 1h;
        notifications->schedule(r, "channel_id");
    }
    return notifications;
}

void BM_DeliverDue(benchmark::State& state) {
    zb::Log log;
    log.setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto notifications = withDue(log, state.range(0));
        state.ResumeTiming();
        notifications->deliverDue(kStart + seconds(state.range(0) + 1));
        benchmark::DoNotOptimize(notifications->displayed().size());
        state.PauseTiming();
        notifications.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeliverDue)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// What the game does at start-up over such a file: read it, deliver, write it back.
void BM_StartWithDueFile(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "zb-notifications-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const fs::path dir = pattern, file = dir / "notifications.json", kept = dir / "kept.json";
    zb::Log log;
    log.setEcho(false);
    {
        auto notifications = withDue(log, state.range(0));
        notifications->setStoreFile(kept);
        notifications->registerChannel(channel());  // unchanged: a save only when it differs
        notifications->schedule({"x", "y", kStart + 1000h, std::nullopt}, "channel_id");
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(kept, file, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        zb::Notifications notifications(log);
        notifications.setStoreFile(file);
        notifications.deliverDue(kStart + seconds(state.range(0) + 1));
        benchmark::DoNotOptimize(notifications.displayed().size());
    }
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartWithDueFile)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
