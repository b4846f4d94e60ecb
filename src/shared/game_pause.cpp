/*
 * Turns the set of held reasons into the engine's time scale and listener volume. The first hold
 * saves both engine values, later holds and releases edit the two bit masks, and the last release
 * writes the saved values back. Setters called in between update the saved copies instead, and the
 * screens' own bits are folded into the single Screen reason.
 */
#include "shared/game_pause.hpp"

#include "shared/screen_pauses.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

void applyVolume(Engine& engine, float volume) {
    if (auto* audio = engine.system<AudioSystem>()) audio->setListenerVolume(volume);
}

}  // namespace

void GamePause::applyHeldVolume(Engine& engine) const {
    applyVolume(engine, muted() ? 0 : volume_);
}

void GamePause::hold(Engine& engine, PauseReason reason, bool mute) {
    // Only the first reason saves: by the second the engine already runs at 0, and saving that
    // would leave the game frozen after the last release.
    if (!paused()) {
        timeScale_ = engine.timeScale();
        auto* audio = engine.system<AudioSystem>();
        volume_ = audio ? audio->listenerVolume() : 1.0f;
        engine.setTimeScale(0);
    }
    reasons_ |= bit(reason);
    if (mute)
        mutes_ |= bit(reason);
    else
        mutes_ &= ~bit(reason);
    applyHeldVolume(engine);
}

void GamePause::release(Engine& engine, PauseReason reason) {
    if (!holds(reason)) return;
    reasons_ &= ~bit(reason);
    mutes_ &= ~bit(reason);
    if (paused()) {
        applyHeldVolume(engine);
        return;
    }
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
    if (paused()) {
        volume_ = volume;
        // A hold that leaves the sound on lets the new volume be heard at once; under a muting one
        // it waits in volume_.
        if (!muted()) applyVolume(engine, volume);
    } else {
        applyVolume(engine, volume);
    }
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

void ScreenPauses::set(Engine& engine, unsigned screen, bool up, bool mutes) {
    const unsigned b = 1u << screen;
    up_ = up ? up_ | b : up_ & ~b;
    // Closing a screen clears its muting bit whatever `mutes` says. With screen 0 muting and
    // screen 1 not, up_ is 3 and muting_ is 1; closing screen 0 leaves 2 and 0, so time stays
    // frozen while the screens no longer mute.
    muting_ = up && mutes ? muting_ | b : muting_ & ~b;
    const bool held = up_ != 0, mute = muting_ != 0;
    if (auto* pause = engine.system<GamePause>()) {
        pause->set(engine, PauseReason::Screen, held, mute);
    } else if (held) {
        engine.setTimeScale(0);
        if (mute) applyVolume(engine, 0);
    }
}

void ScreenPauses::closeAll(Engine& engine) {
    up_ = muting_ = 0;
    if (auto* pause = engine.system<GamePause>()) pause->release(engine, PauseReason::Screen);
}

}  // namespace zb
