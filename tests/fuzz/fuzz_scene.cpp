// The scene loader: any bytes load as a scene or fail with one clear error; a scene that loads
// then runs ZB_FUZZ_FRAMES frames of the whole game (0: loading only).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/game_systems.hpp"
#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/adsdk/app_state.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_loader.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/clock.hpp"
#include "platform/services/links.hpp"
#include "platform/services/notifications.hpp"
#include "platform/services/quit.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/toast.hpp"
#include "platform/vehicle/player_riding.hpp"

namespace {

// Every service and system a headless run has, in memory, over the shipped assets.
struct World {
    zb::Log log;
    zb::MemoryPrefs prefs;
    zb::Analytics analytics;
    zb::Notifications notifications{log};
    zb::Toast toast{log};
    zb::Links links{log, true};
    zb::Screen screen;
    zb::QuitRequest quit;
    zb::ManualClock clock{*zb::parseIso8601("2026-03-02T12:00:00Z")};
    zb::Controls controls;
    zb::PlayerRiding riding{controls};
    zb::PhysicsSystem physics;
    zb::AppState appState;
    zb::AdService adService;
    std::unique_ptr<zb::Engine> engine;
    std::unique_ptr<zb::GameSystems> systems;

    World() {
        log.setEcho(false);
        zb::Services s{&prefs, &analytics, &notifications, &toast, &links, &screen, &quit, &clock};
        engine = std::make_unique<zb::Engine>(log, s, std::filesystem::path(ZB_SOURCE_DIR) / "assets");
        engine->addSystem(controls);
        engine->addSystem(riding);
        engine->addSystem(physics);
        engine->addSystem(appState);
        engine->addSystem(adService);
        systems = std::make_unique<zb::GameSystems>(*engine);
        engine->loadSceneIndex();
    }
};

World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zb::registerPlatformTypes();
    zb::registerGameTypes();
    world = new World;  // lives for the whole run, like the program's own
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zb::Engine& engine = *world->engine;
    zb::Scene& scene = engine.createScene("Fuzz");  // the previous input's scene goes
    // Its physics world is freed between frames, as in the game; without a frame between loads
    // every input's world would pile up until the fuzzer runs out of memory.
    engine.frame(0);
    zb::SceneLoader loader(engine, world->log);
    const bool loaded =
        loader.loadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                        scene);
    if (!loaded && loader.error().rfind("fuzz.json", 0) != 0) __builtin_trap();
    for (int i = 0; loaded && i < ZB_FUZZ_FRAMES; ++i) engine.frame(zb::Time::kFixedDelta);
    world->log.clear();
    return 0;
}
