#pragma once
// Plays one AnimationClip on behalf of an animator or a timeline: binds the tracks to the
// owner's object tree, fires events as playback passes them and writes the pose.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.hpp"
#include "platform/anim/property_path.hpp"

namespace zb {

class ClipPlayer {
  public:
    // Restarts at time 0 with a copy of clip. Tracks and events that do not fit the owner's
    // objects are logged as errors naming `where` and left out; the rest still plays.
    void start(Component& owner, const AnimationClip& clip, std::string where);
    void clear();  // no clip
    void stop() {
        playing_ = false;
        ++generation_;
    }

    // Moves playback on by dt seconds: calls the events passed, in time order, then writes
    // the pose. The first advance after start includes events at time 0. A clip that does
    // not loop ends at its length, with its last pose written.
    void advance(double dt);

    bool hasClip() const { return hasClip_; }
    bool playing() const { return playing_; }
    double time() const { return time_; }
    const AnimationClip& clip() const { return clip_; }

  private:
    struct BoundTrack {
        size_t index;
        PropertyPath property;
    };
    struct BoundEvent {
        size_t index;
        std::string type;
        std::string op;
        ArgKind argKind = ArgKind::None;
        Value arg;
        bool broken = false;
    };

    void bindTracks(GameObject& root, Log& log);
    void bindEvents(Log& log);
    // False when an event call restarted, stopped or destroyed this player's owner.
    bool fire(double from, double to, bool inclusive);
    bool applyPose();
    GameObject* targetOf(const std::string& path) const;

    AnimationClip clip_;
    Ref<Component> owner_;
    std::string where_;
    std::vector<BoundTrack> tracks_;
    std::vector<BoundEvent> events_;  // by time
    double time_ = 0;
    bool hasClip_ = false;
    bool playing_ = false;
    bool fresh_ = false;
    uint64_t generation_ = 0;
};

// The time of the latest key or event: the length of a timeline that gives none.
double lastKeyTime(const std::vector<AnimationTrack>& tracks,
                   const std::vector<AnimationEvent>& events);

}  // namespace zb
