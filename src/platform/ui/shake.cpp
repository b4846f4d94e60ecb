/*
 * Computes a repeating wobble and swell purely from elapsed time and applies it over a remembered
 * rest pose. Enabling stores that pose and the start time, each update writes pose plus offset,
 * and disabling puts the pose back.
 */
#include "platform/ui/shake.hpp"

#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void Shake::reflect(TypeBuilder<Shake>& t) {
    t.field("amplitude", &Shake::amplitude);
    t.field("shakeSeconds", &Shake::shakeSeconds);
    t.field("restSeconds", &Shake::restSeconds);
    t.field("wobbles", &Shake::wobbles);
    t.field("swell", &Shake::swell);
}

namespace {

// Where inside a shake this moment lies, 0 to 1, or nullopt while resting.
std::optional<double> shakePhase(double seconds, float shake, float rest) {
    if (shake <= 0 || seconds < 0) return std::nullopt;
    double cycle = double(shake) + (rest > 0 ? double(rest) : 0.0);
    // With 0.6 s of shake and 1.2 s of rest the cycle is 1.8 s, so 2.1 s falls 0.3 s into the
    // second shake: phase 0.5.
    double in = std::fmod(seconds, cycle);
    if (in >= shake) return std::nullopt;
    return in / shake;
}

}  // namespace

Vec2 Shake::offsetAt(double seconds) const {
    auto p = shakePhase(seconds, shakeSeconds, restSeconds);
    if (!p) return {};
    // Fades in and out so the element leaves and comes back to rest without a jump.
    double envelope = std::sin(M_PI * *p);
    // With amplitude 8 and 3 wobbles, phase 0.25 gives 8 * 0.707 * -1, about -5.7.
    return {float(amplitude * envelope * std::sin(2 * M_PI * wobbles * *p)), 0};
}

float Shake::scaleAt(double seconds) const {
    auto p = shakePhase(seconds, shakeSeconds, restSeconds);
    if (!p) return 1;
    return 1 + swell * float(std::sin(M_PI * *p));
}

void Shake::onEnable() {
    began_ = engine().time().unscaledTime;
    // Must be read before the first apply, or a shaken position would become the rest position.
    if (auto& r = gameObject().rect()) restPos_ = r->pos;
    restScale_ = transform().localScale();
}

void Shake::onUpdate() { apply(engine().time().unscaledTime - began_); }

void Shake::onDisable() {
    if (auto& r = gameObject().rect(); r && restPos_) r->pos = *restPos_;
    transform().setLocalScale(restScale_);
}

void Shake::apply(double seconds) {
    // Starts from the rest pose each time, so offsets never add up; other writes to pos or scale
    // are overwritten while this runs.
    if (auto& r = gameObject().rect(); r && restPos_) r->pos = *restPos_ + offsetAt(seconds);
    transform().setLocalScale(restScale_ * scaleAt(seconds));
}

}  // namespace zb
