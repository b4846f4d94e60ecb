#pragma once
// A whole engine for unit tests: in-memory services, a quiet log, one live scene.

#include <filesystem>
#include <memory>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"

namespace zb::test {

struct EngineFixture {
    Log log;
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;

    explicit EngineFixture(std::filesystem::path assets = std::filesystem::path(ZB_SOURCE_DIR) /
                                                          "tests" / "fixtures" / "assets",
                           Services services = {}) {
        log.setEcho(false);
        engine = std::make_unique<Engine>(log, services, assets);
        scene = &engine->createScene("Test");
    }
    // The engine goes first, so statics its last disable and destroy steps write are reset too.
    ~EngineFixture() {
        engine.reset();
        Registry::global().resetStatics();
    }

    GameObject* make(std::string name, GameObject* parent = nullptr) {
        return scene->createObject(std::move(name), parent);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    void seconds(float s, float dt = 1.0f / 60.0f) {
        frames(int(s / dt + 0.5f), dt);
    }
    bool logged(std::string_view text) const { return log.containsSince(0, text); }
};

}  // namespace zb::test
