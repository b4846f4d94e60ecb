#pragma once
// Plays keyframe clips authored in scene data on its object and children. Enabling the object
// (re)starts the default clip from 0; the current clip, and so currentClipLength(), is known
// from the moment the object is active, before any frame has run.
//
//   { "type": "Animator", "defaultClip": "count", "clips": [ { "name": "count", ... } ] }
//
// Clips run in scaled time unless unscaledTime is set; see animation_clip.hpp for the format.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_system.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/clip_player.hpp"

namespace zb {

class Animator : public Component, public Animated {
    ZB_COMPONENT(Animator)
  public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // "" plays the first clip
    float speed = 1;          // below 0 holds
    bool unscaledTime = false;

    static void reflect(TypeBuilder<Animator>& t);

    // Restarts the named clip from 0; false with an error line when there is no such clip.
    bool play(std::string_view clipName);
    void stop();  // holds the pose where it is
    bool isPlaying() const;
    // Position in the current clip, 0..1: a clip that does not loop stays at 1 once ended.
    float normalizedTime() const;
    float currentClipLength() const;  // 0 when there is no clip
    const std::string& currentClipName() const;

    void Play(std::string clipName) { play(clipName); }
    void Stop() { stop(); }

    void onEnable() override;
    void onDisable() override;
    void animateFrame(const Time& time) override;

  private:
    const AnimationClip* find(std::string_view name) const;
    const AnimationClip* defaultOne() const;
    void begin(const AnimationClip& clip);

    ClipPlayer player_;
    uint64_t startedFrame_ = 0;
};

}  // namespace zb
