/*
 * Runs the clock of one tween and hands eased progress to its writer. advance adds the frame time,
 * takes off the delay, splits the rest into whole cycles and a fraction, and calls finish when the
 * loops are used up. complete jumps to finish directly, whatever delay or loops remain.
 */
#include "platform/tween/tween.hpp"

#include <cmath>

namespace zb {

Tween::Tween(Component& owner, float duration, Writer write, uint64_t frame)
    : owner_(refTo(&owner)),
      write_(std::move(write)),
      duration_(std::isnan(duration) || duration < 0 ? 0 : duration),
      createdFrame_(frame) {}

Tween& Tween::setEase(Ease curve) {
    ease_ = curve;
    return *this;
}
Tween& Tween::setDelay(float seconds) {
    delay_ = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::setId(std::string id) {
    id_ = std::move(id);
    return *this;
}
Tween& Tween::setSnapping(bool on) {
    snapping_ = on;
    return *this;
}
Tween& Tween::setIndependentOfTimeScale(bool on) {
    unscaled_ = on;
    return *this;
}
Tween& Tween::setLoops(int count, LoopMode mode) {
    // Any negative count means endless, and 0 still plays once.
    loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
    loopMode_ = mode;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

void Tween::finish() {
    // Cleared before the writer and the callback run, so a complete() called from either does
    // nothing.
    active_ = false;
    // An even number of yoyo passes ends where it began: 2 loops finish at 0, 3 at 1.
    bool back = loopMode_ == LoopMode::Yoyo && loops_ > 0 && loops_ % 2 == 0;
    write_(*this, back ? 0.0f : 1.0f, true);
    if (onComplete_ && owner_) {
        auto fn = std::move(onComplete_);  // may start new tweens or kill this owner's
        fn();
    }
}

void Tween::complete() {
    if (isActive()) finish();
}

void Tween::advance(float dt, uint64_t frame) {
    if (!isActive()) return;
    // A tween made during a frame shows its start in that frame and moves from the next one.
    if (frame == createdFrame_) dt = 0;
    if (dt <= 0 && written_) return;  // frozen: nothing new to show
    elapsed_ += dt;
    double t = elapsed_ - delay_;
    if (t < 0) return;
    written_ = true;
    if (duration_ <= 0) {
        finish();
        return;
    }
    double cycle = std::floor(t / duration_);
    if (loops_ > 0 && cycle >= loops_) {
        finish();
        return;
    }
    float u = float(t / duration_ - cycle);
    // Odd cycles run backwards: with duration 2 and t 2.5, cycle is 1 and u turns from 0.25 into
    // 0.75.
    if (loopMode_ == LoopMode::Yoyo && std::fmod(cycle, 2.0) == 1.0) u = 1 - u;
    write_(*this, ease(ease_, u), false);
}

}  // namespace zb
