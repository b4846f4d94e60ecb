/*
 * Assembles a whole engine around in-memory services, then gives tests short helpers to build
 * objects, advance frames and query what happened. Construction runs in a fixed order: type
 * registration, services, engine, systems, scene index and finally the starting scene. Tests add
 * objects to that scene, step frames, and read the log and analytics, which collect everything
 * since the world was made.
 */
#pragma once
// The classic screens in a live scene built in code: every game system, physics, an in-memory
// progress store, recorded analytics, logged links, and an asset tree whose scene index lists
// Level1 ... Level15, "Game Over", "Main Menu" and "Game Play" (all blank), so scene loads and
// their fall-backs can be watched.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_systems.hpp"
#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/links.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/toast.hpp"
#include "platform/ui/text.hpp"

namespace zb::test {

// The services are declared before the engine that is given pointers to them, so they outlive it.
struct ClassicWorld {
    Log log;
    MemoryPrefs prefs;
    Analytics analytics;
    Toast toast{log};
    Links links{log, true};
    Screen screen;
    Controls controls;
    PhysicsSystem physics;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameSystems> systems;
    // Set once to the starting scene and not updated by scene loads; activeScene() asks the engine
    // for the current one.
    Scene* scene = nullptr;

    ClassicWorld() {
        // A static initialiser runs once in the process, so the types are registered by the first
        // world only, however many tests build one.
        static bool registered = (registerPlatformTypes(), registerGameTypes(), true);
        (void)registered;
        log.setEcho(false);
        Services s;
        s.prefs = &prefs;
        s.analytics = &analytics;
        s.toast = &toast;
        s.links = &links;
        s.screen = &screen;
        engine = std::make_unique<Engine>(
            log, s, std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "game" / "classic" / "assets");
        engine->addSystem(controls);
        engine->addSystem(physics);
        systems = std::make_unique<GameSystems>(*engine);
        EXPECT_TRUE(engine->loadSceneIndex());
        scene = &engine->createScene("Level4");
    }
    ~ClassicWorld() {
        // The game systems were built on the engine, so they go first. The statics are reset last,
        // so that the next test's world does not find instances left by this one.
        systems.reset();
        engine.reset();
        Registry::global().resetStatics();
    }

    GameObject* make(std::string name, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = scene->createObject(std::move(name), parent);
        // Applied before the caller adds components, so those on an inactive object wait for its
        // activation.
        o->setActive(active);
        return o;
    }
    Text* text(std::string name, GameObject* parent = nullptr) {
        return make(std::move(name), parent)->addComponent<Text>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(Time::kFixedDelta);
    }
    // Counts 60 frames to the second, rounded to the nearest frame: 0.1 s gives 6.5, cut to 6.
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    std::string activeScene() const {
        return engine->activeScene() ? engine->activeScene()->name() : "";
    }
    // Frames until the scene named is active, at most `limit`; false when it never comes.
    bool reaches(const std::string& name, int limit = 10) {
        // The name is checked before each frame, so a scene that is already active costs no
        // frames.
        for (int i = 0; i < limit && activeScene() != name; ++i) frames(1);
        return activeScene() == name;
    }
    bool sent(std::string_view name) const {
        auto& e = analytics.events();
        return std::any_of(e.begin(), e.end(),
                           [&](const AnalyticsEvent& ev) { return ev.name == name; });
    }
    int count(std::string_view name) const {
        auto& e = analytics.events();
        return int(std::count_if(e.begin(), e.end(),
                                 [&](const AnalyticsEvent& ev) { return ev.name == name; }));
    }
    // Matches lines of error level only, while logged() accepts a line of any level.
    bool loggedError(std::string_view part) const {
        return std::any_of(log.lines().begin(), log.lines().end(), [&](auto& l) {
            return l.level == LogLevel::Error && l.text.find(part) != std::string::npos;
        });
    }
    bool logged(std::string_view part) const { return log.containsSince(0, part); }
};

}  // namespace zb::test
