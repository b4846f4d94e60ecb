#include "shared/game_pause.hpp"

#include "platform/audio/audio_system.hpp"

namespace zb {

namespace {

void applyVolume(Engine& engine, float volume) {
    if (auto* audio = engine.system<AudioSystem>()) audio->setListenerVolume(volume);
}

}  // namespace

void GamePause::hold(Engine& engine, PauseReason reason) {
    if (!paused()) {
        timeScale_ = engine.timeScale();
        auto* audio = engine.system<AudioSystem>();
        volume_ = audio ? audio->listenerVolume() : 1.0f;
        engine.setTimeScale(0);
        applyVolume(engine, 0);
    }
    reasons_ |= bit(reason);
}

void GamePause::release(Engine& engine, PauseReason reason) {
    if (!holds(reason)) return;
    reasons_ &= ~bit(reason);
    if (paused()) return;
    engine.setTimeScale(timeScale_);
    applyVolume(engine, volume_);
}

void GamePause::setTimeScale(Engine& engine, float scale) {
    if (paused())
        timeScale_ = scale < 0 ? 0 : scale;
    else
        engine.setTimeScale(scale);
}

void GamePause::setVolume(Engine& engine, float volume) {
    if (paused())
        volume_ = volume;
    else
        applyVolume(engine, volume);
}

void setGameTimeScale(Engine& engine, float scale) {
    if (auto* pause = engine.system<GamePause>())
        pause->setTimeScale(engine, scale);
    else
        engine.setTimeScale(scale);
}

void setGameVolume(Engine& engine, float volume) {
    if (auto* pause = engine.system<GamePause>())
        pause->setVolume(engine, volume);
    else
        applyVolume(engine, volume);
}

}  // namespace zb
