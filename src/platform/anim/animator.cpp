/*
 * Picks the clip to run and feeds frame time to a ClipPlayer, which does the binding, events and
 * posing. Enabling registers with the AnimSystem and begins the default clip, play() begins a
 * named one, and animateFrame() then advances whichever began last. Name and length queries answer
 * from the player's clip and fall back to the default clip while it has none.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("clips", &Animator::clips);
    t.field("defaultClip", &Animator::defaultClip);
    t.field("speed", &Animator::speed);
    t.field("unscaledTime", &Animator::unscaledTime);
    t.op("Play", &Animator::Play);
    t.op("Stop", &Animator::Stop);
}

const AnimationClip* Animator::find(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimationClip* Animator::defaultOne() const {
    // Only an empty name falls back to the first clip; a name that matches nothing gives null,
    // which onEnable() reports.
    if (defaultClip.empty()) return clips.empty() ? nullptr : &clips.front();
    return find(defaultClip);
}

void Animator::begin(const AnimationClip& clip) {
    player_.start(*this, clip,
                  "Animator on " + gameObject().path() + " clip \"" + clip.name + "\"");
    startedFrame_ = engine().time().frameCount;
}

void Animator::onEnable() {
    player_.clear();
    if (auto* sys = engine().system<AnimSystem>()) sys->add(*this, *this);
    const AnimationClip* clip = defaultOne();
    if (!clip) {
        engine().log().error("Animator on " + gameObject().path() +
                             (clips.empty()
                                  ? " has no clips"
                                  : " has no clip \"" + defaultClip + "\" to start with"));
        return;
    }
    begin(*clip);
}

void Animator::onDisable() {
    if (auto* sys = engine().system<AnimSystem>()) sys->remove(*this);
    player_.clear();  // the next enable starts over from the default clip
}

bool Animator::play(std::string_view clipName) {
    const AnimationClip* clip = find(clipName);
    if (!clip) {
        engine().log().error("Animator on " + gameObject().path() + " has no clip \"" +
                             std::string(clipName) + "\"");
        return false;
    }
    // A disabled animator is not in the AnimSystem's list, so nothing would advance the clip, and
    // the next onEnable() would replace it with the default one.
    if (!isActiveAndEnabled()) {
        engine().log().error("Animator on " + gameObject().path() + ": cannot play \"" +
                             std::string(clipName) + "\" while it is inactive");
        return false;
    }
    begin(*clip);
    return true;
}

void Animator::stop() {
    player_.stop();
}

bool Animator::isPlaying() const {
    return player_.playing();
}

float Animator::currentClipLength() const {
    if (player_.hasClip()) return player_.clip().length;
    const AnimationClip* clip = defaultOne();
    return clip ? clip->length : 0.0f;
}

const std::string& Animator::currentClipName() const {
    // Static, so the returned reference stays valid when there is no clip to name.
    static const std::string none;
    if (player_.hasClip()) return player_.clip().name;
    const AnimationClip* clip = defaultOne();
    return clip ? clip->name : none;
}

float Animator::normalizedTime() const {
    // The length test also keeps the division below from dividing by zero. At time 1 of a clip of
    // length 4 the result is 0.25.
    if (!player_.hasClip() || player_.clip().length <= 0) return 0;
    return float(std::clamp(player_.time() / player_.clip().length, 0.0, 1.0));
}

void Animator::animateFrame(const Time& time) {
    if (!player_.playing()) return;
    float dt = unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    if (time.frameCount == startedFrame_) dt = 0;  // first pose only, see anim_system.hpp
    // Called even when dt is 0, since that is what writes the first pose and fires the events at
    // time 0. A negative speed counts as 0.
    player_.advance(double(dt) * std::max(0.0f, speed));
}

}  // namespace zb
