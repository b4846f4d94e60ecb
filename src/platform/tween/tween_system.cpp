/*
 * Owns the running tweens and moves each on once per frame. floatTo and textTo wrap the caller's
 * apply function in a writer that turns eased progress into a value or text, and add() stores the
 * new tween. Killing only marks a tween; animate() advances the list and then erases the inactive
 * ones. A returned reference therefore holds until that sweep.
 */
#include "platform/tween/tween_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_animation.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    engine.addSystem(*this);
}

TweenSystem::~TweenSystem() {
    engine_.removeSystem(*this);
}

Tween& TweenSystem::add(Component& owner, float duration, Tween::Writer write) {
    // Each tween has its own allocation, so references handed out stay valid when the vector
    // grows.
    tweens_.push_back(
        std::make_unique<Tween>(owner, duration, std::move(write), engine_.time().frameCount));
    return *tweens_.back();
}

Tween& TweenSystem::floatTo(Component& owner, float from, float to, float duration,
                            std::function<void(float)> apply) {
    return add(owner, duration,
               [from, to, apply = std::move(apply)](const Tween& tw, float p, bool atEnd) {
                   // At the end p is 1, or 0 for a yoyo that came back, and the stored endpoint is
                   // used so that no rounding error shows.
                   float v = atEnd ? (p >= 1 ? to : from) : from + (to - from) * p;
                   apply(tw.snapping() ? std::round(v) : v);
               });
}

Tween& TweenSystem::textTo(Component& owner, std::string from, std::string to, float duration,
                           std::function<void(const std::string&)> apply, bool richText,
                           ScrambleMode mode, std::string scrambleChars) {
    // The tokens are cut once, before `from` and `to` are moved into the writer, which keeps the
    // whole strings for the final text.
    auto fromTokens = splitText(from, richText);
    auto toTokens = splitText(to, richText);
    auto scramble = scrambleSet(mode, scrambleChars);
    return add(
        owner, duration,
        [this, from = std::move(from), to = std::move(to), fromTokens = std::move(fromTokens),
         toTokens = std::move(toTokens), scramble = std::move(scramble),
         apply = std::move(apply)](const Tween&, float p, bool atEnd) {
            if (atEnd)
                apply(p >= 1 ? to : from);
            else
                apply(revealText(fromTokens, toTokens, p, scramble, rng_));
        });
}

void TweenSystem::killAll(const Component& owner) {
    for (auto& t : tweens_)
        if (t->owner() == &owner) t->kill();
}

size_t TweenSystem::killById(std::string_view id) {
    size_t n = 0;
    for (auto& t : tweens_)
        if (t->isActive() && t->id() == id) {
            t->kill();
            ++n;
        }
    return n;
}

size_t TweenSystem::activeCount() const {
    // The list can still hold ended tweens until the next sweep, so its size would count too many.
    return size_t(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->isActive(); }));
}

void TweenSystem::animate(Engine& engine) {
    const Time& time = engine.time();
    // Tweens made by callbacks while this runs start in the next frame; ended ones go after.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference is to the tween itself, not to its slot, so a callback that adds tweens
        // and reallocates the vector does not disturb it.
        Tween& t = *tweens_[i];
        t.advance(t.unscaled_ ? time.unscaledDeltaTime : time.deltaTime, time.frameCount);
    }
    // isActive() also turns false when the owner is gone, so orphaned tweens are dropped here too.
    std::erase_if(tweens_, [](auto& t) { return !t->isActive(); });
}

void registerTweenTypes() {
    registerTypes<TweenAnimation>();
}

}  // namespace zb
