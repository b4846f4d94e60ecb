#pragma once
// A sound emitter on a scene object. Its main clip plays with play() (or on enable when
// playOnAwake): a looping clip until stop() or disable, otherwise for its length at its pitch.
// playOneShot() layers extra sounds that overlap each other and the main clip and never stop
// or replace anything. Disabling the component or deactivating its object silences all of it.
//
// A looping music source plays its clip through the audio system's music player, which
// outlives the scene: the next scene's source with the same clip carries the tune on.
//
// Volume, pitch and mute changes reach a sounding main clip by the end of the frame.
// Playback runs in unscaled time: pausing the game (time scale 0) does not stop sounds; the
// listener volume does.

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class AudioSystem;
class MusicPlayer;

class AudioSource : public Component {
    ZB_COMPONENT(AudioSource)
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed; kept within 0.1..4
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool music = false;  // follows the music volume rather than the sound volume

    static void reflect(TypeBuilder<AudioSource>& t);

    void play();             // restarts the main clip; nothing without a clip or while disabled
    void stop();             // the main clip only
    bool isPlaying() const;  // the main clip
    void playOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale = 1);

    void Play() { play(); }
    void Stop() { stop(); }

    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;
    void onDestroy() override;

  private:
    struct Shot {
        VoiceId voice;
        double endsAt;
    };

    AudioBackend* backend() const;
    MusicPlayer* player() const;  // for a looping music source
    double now() const;
    float sentVolume() const;
    float sentPitch() const;
    void silenceAll();

    bool playing_ = false;
    VoiceId voice_ = 0;
    double endsAt_ = 0;  // non-looping main clip
    bool looping_ = false;
    bool inPlayer_ = false;  // the main clip plays through the music player
    float lastVolume_ = -1, lastPitch_ = -1;
    std::vector<Shot> shots_;
};

}  // namespace zb
