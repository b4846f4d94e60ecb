#pragma once
// An engine with the audio (null backend), animation and tween systems, and the scenes of
// tests/platform/media/assets.

#include <filesystem>
#include <memory>

#include "platform/anim/anim_system.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/tween/tween_system.hpp"
#include "support/engine_fixture.hpp"

namespace zb::test {

inline std::filesystem::path mediaAssets() {
    return std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "platform" / "media" / "assets";
}

inline std::unique_ptr<NullAudioBackend> registeredMedia(NullAudioBackend*& out) {
    registerAudioTypes();
    registerAnimTypes();
    registerTweenTypes();
    auto backend = std::make_unique<NullAudioBackend>();
    out = backend.get();
    return backend;
}

struct MediaFixture {
    EngineFixture f{mediaAssets()};  // first, so the systems go before the engine
    NullAudioBackend* sound = nullptr;
    AudioSystem audio{*f.engine, registeredMedia(sound)};
    AnimSystem anim{*f.engine};
    TweenSystem tweens{*f.engine};

    Engine& engine() { return *f.engine; }
    GameObject* make(std::string name, GameObject* parent = nullptr) {
        return f.make(std::move(name), parent);
    }
    // Frames of exactly 1/8 s, so key and event times land on frames without rounding.
    void steps(int n) { f.frames(n, 0.125f); }
};

}  // namespace zb::test
