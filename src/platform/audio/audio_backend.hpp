#pragma once
// What the audio system asks of a sound device. The SDL_mixer backend and the null backend of
// headless runs both fulfil it; nothing above this interface knows which one is in use.

#include <cstdint>

#include "platform/audio/audio_clip.hpp"

namespace zb {

struct Time;

using VoiceId = uint64_t;  // 0 is never a voice

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Fire and forget: plays to its end beside everything else. The id only lets a source cut
    // it short when the source is disabled.
    virtual VoiceId playOneShot(const AudioClip& clip, float volume, float pitch) = 0;
    // A voice its owner controls: it loops until stopped, or plays once when loop is false.
    virtual VoiceId startVoice(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void updateVoice(VoiceId voice, float volume, float pitch) = 0;
    virtual void stopVoice(VoiceId voice) = 0;  // any voice, one-shots too; unknown ids are ignored
    // The global listener volume, 0..1, applied on top of every voice.
    virtual void setMasterVolume(float volume) = 0;
    // A clip likely to play soon: a backend that needs samples may start building it now, off
    // the main thread. A backend that plays nothing builds nothing.
    virtual void prepare(const AudioClip& /*clip*/) {}
    // Called at the start of every frame; a backend may reap finished voices here.
    virtual void beginFrame(const Time& /*time*/) {}
};

}  // namespace zb
