/*
 * Builds one lazy clip per built-in name, offers them by name and through an asset loader, and
 * keeps the listener, music and sound volumes. From here only the listener volume goes to the
 * backend; the other two are just stored for others to read. Each frame input() first moves the
 * backend on to the new time and then advances the music fades.
 */
#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/clip_synth.hpp"
#include "platform/audio/engine_pitch.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/time.hpp"

namespace zb {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    auto clips = std::make_shared<ClipSet>();
    for (auto name : builtinClipNames()) clips->emplace(std::string(name), lazyClip(name));
    clips_ = clips;
    // The tunes take a while to synthesise: a sounding backend builds them on a worker while the
    // first scenes load, so the menu tune is ready when the menu shows.
    for (auto name : builtinClipNames())
        if (name.starts_with("music")) backend_->prepare(*clips->at(std::string(name)));
    engine.resources().registerAssetLoader(
        AudioClip::kAssetType,
        [clips = clips_](std::string_view path, std::string& error) -> std::shared_ptr<void> {
            // Each request for a name gets the same shared clip. MusicPlayer::claim relies on
            // that: it compares pointers to tell that a tune is already playing.
            if (auto it = clips->find(path); it != clips->end()) return it->second;
            error = "there is no clip of that name; the clips are";
            for (auto name : builtinClipNames()) error += " " + std::string(name);
            return nullptr;
        });
    music_ = std::make_unique<MusicPlayer>(*backend_);
    backend_->setMasterVolume(listenerVolume_);
    engine.addSystem(*this);
}

AudioSystem::~AudioSystem() {
    engine_.removeSystem(*this);
    // The player's destructor stops its voices through the backend, so it has to run while
    // backend_ still exists.
    music_.reset();
}

void AudioSystem::setListenerVolume(float volume) {
    // std::clamp lets NaN through, so it is caught first and becomes silence.
    listenerVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->setMasterVolume(listenerVolume_);
}

void AudioSystem::setMusicVolume(float volume) {
    musicVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setSoundVolume(float volume) {
    soundVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

std::shared_ptr<AudioClip> AudioSystem::clip(std::string_view name) const {
    auto it = clips_->find(name);
    return it == clips_->end() ? nullptr : it->second;
}

void AudioSystem::input(Engine& engine) {
    backend_->beginFrame(engine.time());
    music_->update(engine.time().unscaledDeltaTime);
}

void registerAudioTypes() {
    registerTypes<AudioSource, EnginePitch>();
}

}  // namespace zb
