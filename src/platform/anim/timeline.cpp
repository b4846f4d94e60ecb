/*
 * Plays a cut scene through player_: play() packs the tracks and events into a temporary clip,
 * which start() copies, and animateFrame() then moves it on. The object registers with the
 * animation system while enabled. Enabling clears the player before playOnAwake can start it, so
 * each enable begins afresh.
 */
#include "platform/anim/timeline.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void Timeline::reflect(TypeBuilder<Timeline>& t) {
    t.field("duration", &Timeline::duration_);
    t.field("tracks", &Timeline::tracks);
    t.field("events", &Timeline::events);
    t.field("wrapMode", &Timeline::wrapMode);
    t.field("playOnAwake", &Timeline::playOnAwake);
    t.op("Play", &Timeline::Play);
    t.op("Stop", &Timeline::Stop);
}

// A negative duration also counts as unset: with 0 or -1 and the last key at 4.5, this gives 4.5.
double Timeline::duration() const {
    return duration_ > 0 ? duration_ : lastKeyTime(tracks, events);
}

double Timeline::time() const {
    if (wrapMode == TimelineWrap::None && !player_.playing()) return 0;
    return player_.time();
}

void Timeline::play() {
    if (!isActiveAndEnabled()) {
        engine().log().error("Timeline on " + gameObject().path() +
                             ": cannot play while it is inactive");
        return;
    }
    AnimationClip clip;
    clip.name = gameObject().name();
    clip.length = float(duration());
    clip.tracks = tracks;
    clip.events = events;
    player_.start(*this, clip, "Timeline on " + gameObject().path());
    startedFrame_ = engine().time().frameCount;
}

void Timeline::stop() {
    player_.stop();
}

void Timeline::onEnable() {
    player_.clear();
    if (auto* sys = engine().system<AnimSystem>()) sys->add(*this, *this);
    if (playOnAwake) play();
}

void Timeline::onDisable() {
    if (auto* sys = engine().system<AnimSystem>()) sys->remove(*this);
    player_.clear();
}

void Timeline::animateFrame(const Time& time) {
    if (!player_.playing()) return;
    // In the frame play() ran, a step of 0 shows the opening pose and fires events at time 0,
    // instead of skipping deltaTime ahead.
    player_.advance(time.frameCount == startedFrame_ ? 0.0 : double(time.deltaTime));
}

}  // namespace zb
