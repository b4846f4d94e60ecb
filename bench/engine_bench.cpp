// Engine costs against their floors: a frame of many idle components against calling the same
// virtual functions in a plain loop, and a scene load against parsing its file alone.
//
// Targets: BM_Frame10kIdle <= 3x BM_PlainLoop10kIdle; BM_LoadScene5k <= 3x BM_ParseOnly5k;
// BM_LoadFlatCurve: a flat scene loads in at most 2 times its parse (`x_parse`) at every size
// from 1,000 to 50,000 objects, at an even cost per object (`us_per_object`).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"

namespace zb {
namespace {

class BenchIdle : public Component {
    ZB_COMPONENT(BenchIdle)
public:
    void onUpdate() override {}
};

class BenchMover : public Component {
    ZB_COMPONENT(BenchMover)
public:
    float speed = 0;
    std::string label;
    Vec3 axis;
    Ref<GameObject> target;
    static void reflect(TypeBuilder<BenchMover>& t) {
        t.field("speed", &BenchMover::speed);
        t.field("label", &BenchMover::label);
        t.field("axis", &BenchMover::axis);
        t.field("target", &BenchMover::target);
    }
};

class BenchTint : public Component {
    ZB_COMPONENT(BenchTint)
public:
    Color color;
    int layer = 0;
    static void reflect(TypeBuilder<BenchTint>& t) {
        t.field("color", &BenchTint::color);
        t.field("layer", &BenchTint::layer);
    }
};

constexpr int kIdleObjects = 10000;

struct IdleScene {
    Log log;
    Engine engine{log, Services{}, std::filesystem::temp_directory_path()};
    std::vector<Component*> components;
    IdleScene() {
        log.setEcho(false);
        Scene& scene = engine.createScene("Idle");
        for (int i = 0; i < kIdleObjects; ++i)
            components.push_back(scene.createObject("Object" + std::to_string(i))
                                     ->addComponent<BenchIdle>());
        engine.frame(1.0f / 60);  // start steps out of the way
    }
};

void BM_Frame10kIdle(benchmark::State& state) {
    IdleScene s;
    for (auto _ : state) s.engine.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kIdleObjects);
}
BENCHMARK(BM_Frame10kIdle);

void BM_PlainLoop10kIdle(benchmark::State& state) {
    IdleScene s;
    for (auto _ : state) {
        for (Component* c : s.components) {
            benchmark::DoNotOptimize(c);
            c->onUpdate();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kIdleObjects);
}
BENCHMARK(BM_PlainLoop10kIdle);

// A panel of 10,000 objects switched off before its components have started (a menu's first
// start step hiding the panels it does not show): linear in the number of components.
void BM_DeactivateUnstarted10k(benchmark::State& state) {
    Log log;
    log.setEcho(false);
    Engine engine(log, Services{}, std::filesystem::temp_directory_path());
    Scene& scene = engine.createScene("Panels");
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* panel = scene.createObject("Panel");
        for (int i = 0; i < kIdleObjects; ++i)
            scene.createObject("Item", panel)->addComponent<BenchIdle>();
        state.ResumeTiming();
        panel->setActive(false);
        state.PauseTiming();
        panel->destroy();
        engine.frame(1.0f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeactivateUnstarted10k)->Unit(benchmark::kMicrosecond);

// 100 objects a group (5,000 by default), each with two components and four or five fields;
// every tenth object refers to another. Grouped: roots of 99 children each. Flat: every object
// a root, the worst case for resolving references.
struct BigSceneFiles {
    std::filesystem::path dir;
    std::filesystem::path file;
    explicit BigSceneFiles(bool flat, int groups = 50) {
        dir = std::filesystem::temp_directory_path() / "zb-engine-bench";
        std::filesystem::create_directories(dir / "scenes");
        file = dir / "scenes" / "Big.json";
        std::ofstream(dir / "scenes" / "index.json") << R"({ "scenes": [ "Big" ] })";
        nlohmann::json objects = nlohmann::json::array();
        for (int g = 0; g < groups; ++g) {
            nlohmann::json group = {{"name", "Group" + std::to_string(g)},
                                    {"children", nlohmann::json::array()}};
            for (int i = 0; i < 99; ++i) {
                nlohmann::json mover = {{"type", "BenchMover"},
                                        {"speed", 1.5 + i},
                                        {"label", "item " + std::to_string(g * 100 + i)},
                                        {"axis", {0, 1, i % 3}}};
                if (i % 10 == 0)
                    mover["target"] = "@/Group" + std::to_string((g + 7) % groups) + "/Item" +
                                      std::to_string((i * 7) % 99);
                group["children"].push_back(
                    {{"name", "Item" + std::to_string(i)},
                     {"position", {i, g, 0}},
                     {"components",
                      {mover, {{"type", "BenchTint"}, {"color", "#FF8800"}, {"layer", i % 4}}}}});
            }
            if (flat) {
                objects.push_back({{"name", group["name"]}});
                for (auto& item : group["children"]) {
                    item["name"] = group["name"].get<std::string>() +
                                   item["name"].get<std::string>();
                    auto& mover = item["components"][0];
                    if (mover.contains("target")) {
                        std::string t = mover["target"];
                        t.erase(t.rfind('/'), 1);  // "@/Group3/Item7" -> "@/Group3Item7"
                        mover["target"] = t;
                    }
                    objects.push_back(item);
                }
            } else {
                objects.push_back(group);
            }
        }
        std::ofstream(file) << nlohmann::json{{"scene", "Big"}, {"objects", objects}}.dump(1);
    }
    ~BigSceneFiles() { std::filesystem::remove_all(dir); }
};

void BM_LoadScene5k(benchmark::State& state) {
    registerTypes<BenchMover, BenchTint>();
    BigSceneFiles files(state.range(0) != 0);
    Log log;
    log.setEcho(false);
    Engine engine(log, Services{}, files.dir);
    if (!engine.loadSceneIndex() || !engine.loadScene("Big") ||
        engine.activeScene()->objectCount() != 5000) {
        state.SkipWithError("the generated scene did not load whole");
        return;
    }
    for (auto _ : state) {
        if (!engine.loadScene("Big")) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        engine.createScene("Blank");  // the unload is not part of the load
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(std::filesystem::file_size(files.file));
}
BENCHMARK(BM_LoadScene5k)->ArgName("flat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseOnly5k(benchmark::State& state) {
    BigSceneFiles files(state.range(0) != 0);
    for (auto _ : state) {
        std::ifstream in(files.file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto j = nlohmann::json::parse(text.str());
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ParseOnly5k)->ArgName("flat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double parseSeconds(const std::filesystem::path& file) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto j = nlohmann::json::parse(text.str());
        benchmark::DoNotOptimize(j);
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// A flat scene of N objects: the load against the parse of the same file, and the cost per
// object, so the curve over N shows whether loading stays linear.
void BM_LoadFlatCurve(benchmark::State& state) {
    registerTypes<BenchMover, BenchTint>();
    const int objects = int(state.range(0));
    BigSceneFiles files(true, objects / 100);
    Log log;
    log.setEcho(false);
    Engine engine(log, Services{}, files.dir);
    if (!engine.loadSceneIndex() || !engine.loadScene("Big") ||
        engine.activeScene()->objectCount() != size_t(objects)) {
        state.SkipWithError("the generated scene did not load whole");
        return;
    }
    engine.createScene("Blank");
    double loadSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!engine.loadScene("Big")) state.SkipWithError("the scene did not load");
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        engine.createScene("Blank");
        state.ResumeTiming();
    }
    double perLoad = loadSeconds / double(state.iterations());
    state.counters["x_parse"] = perLoad / parseSeconds(files.file);
    state.counters["us_per_object"] = perLoad * 1e6 / objects;
}
BENCHMARK(BM_LoadFlatCurve)
    ->ArgName("objects")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zb

BENCHMARK_MAIN();
