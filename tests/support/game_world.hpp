#pragma once
// The game's engine with every system it runs and in-memory services, for tests and benchmarks
// that play shipped scenes without the program around them.

#include <filesystem>
#include <memory>

#include "app/game_systems.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/time.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/toast.hpp"
#include "platform/vehicle/player_riding.hpp"

namespace zb::test {

struct GameWorld {
    Log log;
    MemoryPrefs prefs;
    Analytics analytics;
    Toast toast{log};
    Controls controls;
    PlayerRiding riding{controls};
    PhysicsSystem physics;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameSystems> systems;
    bool indexLoaded = false;

    // The component types must be registered first (registerPlatformTypes, registerGameTypes).
    explicit GameWorld(const std::filesystem::path& assets) {
        log.setEcho(false);
        Services s;
        s.prefs = &prefs;
        s.analytics = &analytics;
        s.toast = &toast;
        engine = std::make_unique<Engine>(log, s, assets);
        engine->addSystem(controls);
        engine->addSystem(riding);
        engine->addSystem(physics);
        systems = std::make_unique<GameSystems>(*engine);
        indexLoaded = engine->loadSceneIndex();
    }
    // The systems take the scenes with them; statics are reset last.
    ~GameWorld() {
        systems.reset();
        engine.reset();
        Registry::global().resetStatics();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(Time::kFixedDelta);
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
};

}  // namespace zb::test
