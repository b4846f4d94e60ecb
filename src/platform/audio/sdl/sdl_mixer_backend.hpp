#pragma once
// Sound through SDL_mixer. One-shots take any free mixer channel, so they overlap; a voice
// keeps its channel until it stops. Pitch plays a chunk resampled for that pitch step (cached
// per clip and step); a voice whose pitch changes continues the new chunk where the old one
// was, so a revving engine loop never restarts. The listener volume is the mixer's master
// volume. A long clip not yet synthesised (a tune) is built on a worker thread; its voice
// counts as sounding at once and starts in the first frame after the build. prepare() starts
// such a build ahead of time.
//
//   auto backend = openSdlMixerBackend(log);  // null backend, with one line, if no device

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/engine/log.hpp"

struct Mix_Chunk;

namespace zb {

class SdlMixerBackend : public AudioBackend {
public:
    static constexpr int kSampleRate = 44100;

    // Opens the default sound device; null with the reason when there is none.
    static std::unique_ptr<SdlMixerBackend> open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    VoiceId playOneShot(const AudioClip& clip, float volume, float pitch) override;
    VoiceId startVoice(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void updateVoice(VoiceId voice, float volume, float pitch) override;
    void stopVoice(VoiceId voice) override;
    void setMasterVolume(float volume) override;
    void prepare(const AudioClip& clip) override;
    void beginFrame(const Time& time) override;

    bool sounding(VoiceId voice) const;  // as of the last beginFrame or call; waiting ones too
    bool waiting(VoiceId voice) const { return waiting_.count(voice) != 0; }  // for its clip
    int channelOf(VoiceId voice) const;  // -1 when it is not sounding
    size_t cachedChunks() const { return cache_.size(); }
    int channels() const { return channelCount_; }
    float masterVolume() const { return master_; }

private:
    struct Resampled;
    struct Voice;
    SdlMixerBackend() = default;

    std::shared_ptr<Resampled> chunkFor(const AudioClip& clip, int step, bool loop);
    VoiceId start(const AudioClip& clip, float volume, float pitch, bool loop, bool oneShot);
    VoiceId startAs(VoiceId id, const AudioClip& clip, float volume, float pitch, bool loop);
    bool play(Voice& v, int channel, size_t startFrame);
    void forget(std::map<VoiceId, Voice>::iterator it);
    void trimCache();

    struct Key {
        const AudioClip* clip;
        const int16_t* samples;
        size_t size;
        int step;
        bool loop;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    std::map<Key, std::shared_ptr<Resampled>> cache_;
    std::list<Key> recent_;  // most recently used first
    std::map<VoiceId, Voice> voices_;
    struct Waiting {
        const AudioClip* clip;
        float volume, pitch;
        bool loop;
    };
    std::map<VoiceId, Waiting> waiting_;  // voices whose clip is still being synthesised
    std::vector<VoiceId> owner_;  // per channel: the voice on it, 0 when free
    std::unique_ptr<std::atomic<uint64_t>[]> mixed_;  // per channel: bytes mixed since play
    int channelCount_ = 0;
    VoiceId next_ = 0;
    float master_ = 1;
};

// The backend for windowed runs: SDL_mixer on the default device, or, with no device (as on a
// build machine), the null backend and one informational line saying sound is off.
std::unique_ptr<AudioBackend> openSdlMixerBackend(Log& log);

}  // namespace zb
