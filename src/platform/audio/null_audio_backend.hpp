#pragma once
// The backend of headless runs and tests: it plays nothing and records what it was asked.

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace zb {

class NullAudioBackend : public AudioBackend {
  public:
    struct Play {
        std::string clip;
        VoiceId voice;
        bool oneShot;
        bool loop;
        float volume;
        float pitch;
        double time;  // unscaled seconds since start, of the frame it was asked in
        uint64_t frame;
    };
    struct Voice {
        std::string clip;
        bool oneShot;
        bool loop;
        float volume;
        float pitch;
        double endsAt;  // unscaled seconds; never for a loop
    };

    VoiceId playOneShot(const AudioClip& clip, float volume, float pitch) override;
    VoiceId startVoice(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void updateVoice(VoiceId voice, float volume, float pitch) override;
    void stopVoice(VoiceId voice) override;
    void setMasterVolume(float volume) override { master_ = volume; }
    void beginFrame(const Time& time) override;

    const std::vector<Play>& plays() const { return plays_; }           // every request, in order
    const std::map<VoiceId, Voice>& voices() const { return voices_; }  // sounding now
    bool sounding(VoiceId voice) const { return voices_.count(voice) != 0; }
    float masterVolume() const { return master_; }
    void clearLog() { plays_.clear(); }

  private:
    VoiceId add(const AudioClip& clip, float volume, float pitch, bool loop, bool oneShot);

    std::vector<Play> plays_;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 0;
    float master_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace zb
