/*
 * Plays a tween described by scene data on the object that carries it. restart() resolves the
 * property path, checks the values against it, stops rivals for the same property, then has
 * TweenSystem run a float from 0 to 1 that blends `from` into `to`. The component keeps only a Ref
 * to that tween, which kill() and isPlaying() go through. Enabling and disabling the component
 * lead to the same restart() and kill().
 */
#include "platform/tween/tween_animation.hpp"

#include "platform/anim/property_path.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/tween/tween_system.hpp"

namespace zb {

void TweenAnimation::reflect(TypeBuilder<TweenAnimation>& t) {
    t.field("id", &TweenAnimation::id);
    t.field("property", &TweenAnimation::property);
    t.field("from", &TweenAnimation::from);
    t.field("to", &TweenAnimation::to);
    t.field("duration", &TweenAnimation::duration);
    t.field("delay", &TweenAnimation::delay);
    t.field("ease", &TweenAnimation::ease);
    t.field("loops", &TweenAnimation::loops);
    t.field("loopMode", &TweenAnimation::loopMode);
    t.field("autoplay", &TweenAnimation::autoplay);
    t.field("unscaledTime", &TweenAnimation::unscaledTime);
    // The operations bind the capitalised wrappers, which forward to restart(), restartById() and
    // kill().
    t.op("Restart", &TweenAnimation::Restart);
    t.op("RestartById", &TweenAnimation::RestartById);
    t.op("Kill", &TweenAnimation::Kill);
}

void TweenAnimation::restart() {
    // The old tween stops before anything is checked, so a restart that fails below leaves this
    // animation stopped.
    kill();
    std::string where = "TweenAnimation \"" + id + "\" on " + gameObject().path() + ": ";
    auto* tweens = engine().system<TweenSystem>();
    if (!tweens) {
        engine().log().error(where + "no tween system is running");
        return;
    }
    std::string error;
    auto prop = PropertyPath::parse(property, error);
    if (!prop || !prop->bind(gameObject(), error)) {
        engine().log().error(where + error);
        return;
    }
    size_t n = size_t(prop->arity());
    if (from.size() != n || to.size() != n) {
        engine().log().error(where + "\"" + property + "\" takes " + std::to_string(n) +
                             " number(s) in from and to, got " + std::to_string(from.size()) +
                             " and " + std::to_string(to.size()));
        return;
    }
    // Rivals are stopped only once this animation is known to fit, so a failed restart leaves them
    // running. They are matched by the exact property text.
    for (auto& c : gameObject().components())
        if (auto* other = dynamic_cast<TweenAnimation*>(c.get()))
            if (other != this && other->property == property) other->kill();

    // The values are copied into the writer, so editing `from` or `to` affects the next restart,
    // not the running tween.
    Tween& tw = tweens->floatTo(*this, 0, 1, duration,
                                [prop = std::move(*prop), a = from, b = to](float k) {
                                    // Room for four numbers, so this relies on a property's arity
                                    // being no more than that.
                                    float v[4];
                                    // At k == 1 the end value is taken directly, since a + (b - a)
                                    // can miss b by a rounding error.
                                    for (size_t i = 0; i < a.size(); ++i)
                                        v[i] = k == 1 ? b[i] : a[i] + (b[i] - a[i]) * k;
                                    prop.write(v);
                                });
    tw.setEase(ease)
        .setDelay(delay)
        .setId(id)
        .setLoops(loops, loopMode)
        .setIndependentOfTimeScale(unscaledTime);
    // TweenSystem destroys ended tweens, so a plain pointer would dangle.
    tween_ = refTo(&tw);
}

void TweenAnimation::kill() {
    if (Tween* t = tween_.get()) t->kill();
    tween_ = {};
}

bool TweenAnimation::isPlaying() const {
    Tween* t = tween_.get();
    return t && t->isActive();
}

int TweenAnimation::restartById(GameObject& object, std::string_view tweenId) {
    std::vector<TweenAnimation*> matches;
    for (auto& c : object.components())
        if (auto* t = dynamic_cast<TweenAnimation*>(c.get()))
            if (t->id == tweenId) matches.push_back(t);
    // Restarts run in component order, so of two matches with the same property the later stops
    // the earlier. The returned count includes those whose restart failed with an error line.
    for (auto* t : matches) t->restart();
    return int(matches.size());
}

void TweenAnimation::onEnable() {
    if (autoplay) restart();
}

void TweenAnimation::onDisable() {
    kill();
}

}  // namespace zb
