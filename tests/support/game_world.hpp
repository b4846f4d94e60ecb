#pragma once
// The game's engine with every system it runs and in-memory services, for tests and benchmarks
// that play shipped scenes without the program around them.

#include <filesystem>
#include <memory>

#include "platform/anim/anim_system.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/toast.hpp"
#include "platform/tween/tween_system.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb::test {

struct GameWorld {
    Log log;
    MemoryPrefs prefs;
    Analytics analytics;
    Toast toast{log};
    Controls controls;
    PhysicsSystem physics;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AnimSystem> anim;
    std::unique_ptr<TweenSystem> tweens;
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
        engine->addSystem(physics);
        ui = std::make_unique<UiSystem>(*engine);
        audio = std::make_unique<AudioSystem>(*engine);
        anim = std::make_unique<AnimSystem>(*engine);
        tweens = std::make_unique<TweenSystem>(*engine);
        indexLoaded = engine->loadSceneIndex();
    }
    // Scenes go before the systems their components reach; statics are reset last.
    ~GameWorld() {
        engine->unloadAll();
        tweens.reset();
        anim.reset();
        audio.reset();
        ui.reset();
        engine.reset();
        Registry::global().resetStatics();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(Time::kFixedDelta);
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
};

}  // namespace zb::test
