#pragma once
// The game's music: one tune at a time, owned by the audio system, so it outlives scene loads.
// A music source (AudioSource with music and loop set) asks for its clip here instead of
// playing it itself. When the next scene asks for the tune that is already playing, the tune
// carries on where it is; another tune crossfades in (the first one starts at full volume); a
// tune nobody asks for by the next frame fades out.
//
//   player.claim(source, clip, volume, pitch);   // on play
//   player.release(source);                      // on stop, disable, destroy

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"

namespace zb {

class MusicPlayer {
  public:
    static constexpr double kFadeIn = 0.4, kFadeOut = 0.8;  // seconds

    explicit MusicPlayer(AudioBackend& backend) : backend_(backend) {}
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // `owner` only tells one asker from another; it is never dereferenced.
    void claim(const void* owner, const std::shared_ptr<AudioClip>& clip, float volume, float pitch);
    void adjust(const void* owner, float volume, float pitch);  // the owner's volume or pitch moved
    void release(const void* owner);                            // nothing unless it is the owner
    void update(double unscaledDelta);                          // once a frame: fades

    const AudioClip* playing() const { return current_ ? current_->clip.get() : nullptr; }
    VoiceId voice() const { return current_ ? current_->voice : 0; }
    size_t fadingOut() const { return leaving_.size(); }

  private:
    struct Track {
        std::shared_ptr<AudioClip> clip;
        VoiceId voice = 0;
        float fade = 0;   // 0..1
        float level = 1;  // the owner's volume; a leaving tune keeps the last one
        float sent = -1;  // what the backend last heard
    };
    void send(Track& t);

    AudioBackend& backend_;
    std::unique_ptr<Track> current_;
    std::vector<Track> leaving_;
    const void* owner_ = nullptr;
    bool released_ = false;
    float pitch_ = 1;
};

}  // namespace zb
