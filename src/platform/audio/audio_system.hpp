#pragma once
// The audio module of the frame: owns the sound backend, the synthesised clips (each built the
// first time it plays) and the global listener volume. Constructing it adds it to the engine and registers the "AudioClip" asset
// loader, so scene data names clips ("clip": "coin"). The engine must outlive it.
//
//   AudioSystem audio(engine);                         // null backend: plays nothing, records
//   AudioSystem audio(engine, makeSdlMixerBackend());  // windowed builds
//   engine.system<AudioSystem>()->setListenerVolume(0);

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/music_player.hpp"
#include "platform/engine/system.hpp"

namespace zb {

class AudioSystem : public System {
  public:
    explicit AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);  // clamped to 0..1; 0 mutes everything
    // The player's own volumes (clamped to 0..1), on top of each source's: music sources follow
    // the music volume, all others the sound volume. Sounding clips follow by the end of the frame.
    float musicVolume() const { return musicVolume_; }
    float soundVolume() const { return soundVolume_; }
    void setMusicVolume(float volume);
    void setSoundVolume(float volume);

    // One of the synthesised clips by name (see clip_synth.hpp); null if there is none.
    std::shared_ptr<AudioClip> clip(std::string_view name) const;

    AudioBackend& backend() { return *backend_; }
    // The one tune of the game, across scene loads; music sources play through it.
    MusicPlayer& music() { return *music_; }

    void input(Engine& engine) override;

    using ClipSet = std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>;

  private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<MusicPlayer> music_;  // before the backend goes, it stops its voices
    std::shared_ptr<const ClipSet> clips_;  // shared with the asset loader, which may outlive us
    float listenerVolume_ = 1;
    float musicVolume_ = 1, soundVolume_ = 1;
};

void registerAudioTypes();

}  // namespace zb
