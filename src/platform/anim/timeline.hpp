#pragma once
// A cut scene: tracks and events like an animation clip (a camera child flying over the level
// is a position and a rotation track on "Camera"), played once from the start whenever its
// object is enabled, in scaled time.
//
//   { "type": "Timeline", "duration": 6, "wrapMode": "hold",
//     "tracks": [ { "target": "Camera", "property": "position", "keys": [...] } ] }
//
// At the end the last pose stays. With wrapMode "hold" time() stays at duration(); with "none"
// playback resets to time 0 without writing that pose.

#include <vector>

#include "platform/anim/anim_system.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/clip_player.hpp"

namespace zb {

enum class TimelineWrap { Hold, None };

class Timeline : public Component, public Animated {
    ZB_COMPONENT(Timeline)
  public:
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    TimelineWrap wrapMode = TimelineWrap::Hold;
    bool playOnAwake = true;

    static void reflect(TypeBuilder<Timeline>& t);

    // The "duration" field, or when it is not set (0) the time of the last key or event.
    double duration() const;
    void setDuration(double seconds) { duration_ = seconds; }
    double time() const;
    bool isPlaying() const { return player_.playing(); }
    void play();  // from the start
    void stop();  // holds the pose where it is

    void Play() { play(); }
    void Stop() { stop(); }

    void onEnable() override;
    void onDisable() override;
    void animateFrame(const Time& time) override;

  private:
    double duration_ = 0;
    ClipPlayer player_;
    uint64_t startedFrame_ = 0;
};

}  // namespace zb

ZB_ENUM(zb::TimelineWrap, {"hold", 0}, {"none", 1})
