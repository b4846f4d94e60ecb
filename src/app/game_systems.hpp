#pragma once
// The systems every run of the game adds to its engine (interface, sound, animation, tweens),
// and the order they leave in: the scenes go first, since their disable and destroy steps still
// reach every system.

#include <memory>

#include "platform/anim/anim_system.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/engine/engine.hpp"
#include "platform/tween/tween_system.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

struct GameSystems {
    Engine& engine;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AnimSystem> anim;
    std::unique_ptr<TweenSystem> tweens;

    // Without a backend the sound is silent (headless runs, tests).
    explicit GameSystems(Engine& e, std::unique_ptr<AudioBackend> backend = nullptr)
        : engine(e),
          ui(std::make_unique<UiSystem>(e)),
          audio(std::make_unique<AudioSystem>(e, std::move(backend))),
          anim(std::make_unique<AnimSystem>(e)),
          tweens(std::make_unique<TweenSystem>(e)) {}
    ~GameSystems() {
        engine.unloadAll();
        tweens.reset();
        anim.reset();
        audio.reset();
        ui.reset();
    }
    GameSystems(const GameSystems&) = delete;
    GameSystems& operator=(const GameSystems&) = delete;
};

}  // namespace zb
